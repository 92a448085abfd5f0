/*
 * Builds the pause dialog and runs the two modal loops that take over the frame loop during play.
 * PauseDialog lays out a title, four wide buttons in a wrapping column and a SelectionBracket, and
 * its process node moves the bracket onto the focused button each update. RunPauseMenu polls the
 * dialog once per frame, sends each result to the options menu, a return-to-title question, the
 * exit confirmation or a plain leave, and steps the frame between polls. RunSubScreen hands each
 * frame to the HUD and draws its bottom-screen page on the main screen until it closes. Both loops
 * hold the pointer while they run and tear down in reverse order of creation.
 */
#include "game/widgets/PauseMenu.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Expirable.h"
#include "engine/Ui/Visible.h"
#include "game/app/Analytics.h"
#include "game/app/AppContext.h"
#include "game/app/GameControls.h"
#include "game/app/Text.h"
#include "game/widgets/FrontEndScreens.h"
#include "game/widgets/MessageBox.h"
#include "game/widgets/UiResources.h"

using Zentrel::Ui::Transform;

void makePauseButton(std::shared_ptr<Zentrel::Ui::Button>& out, Zentrel::Ui::Control* parent, const char* label,
                     int32_t id)
{
    const auto normal = loadUiImage("ButtonBG_Wide.image");
    const auto highlighted = loadUiImage("ButtonBg_Wide_HL.image");
    out = std::make_shared<Zentrel::Ui::Button>(parent,
                                                Zentrel::Ui::ButtonImages{normal.get(), highlighted.get(), nullptr});
    Zentrel::Text::Format format;
    const Zentrel::Text::FontRef font = loadFont("UiSmall.font");
    // The label wraps at the normal image's width less 60, so it stays inside the button's art;
    // the layout is then raised by 4 units.
    Zentrel::Text::layoutText(label, -1, -1, font.get(), 0, int32_t(normal->getFloatWidth()) - 60, 2, 0, format);
    format.translate(0, 4);
    out->setText(format);
    // The id equals the button's index, so the dialog's result compares directly with the ButtonId
    // values.
    out->setId(static_cast<uint32_t>(id));
}

PauseDialog::PauseDialog(AppContext& app, Zentrel::Ui::Visible* parent)
    : Dialog(app.getProcesses(), parent), m_node(app.getProcesses(), Zentrel::makeDelegate<&PauseDialog::update>(this))
{
    // The title, centred, the bottom of its layout at (0, 480).
    Zentrel::Text::Format format;
    {
        const Zentrel::Text::FontRef font = loadFont("BossName.font");
        Zentrel::Text::layoutText(Text::getString("pause_paused"), -1, -1, font.get(), 0, -1, 2, 4, format);
    }
    m_title.reset(getVisible(), format, Transform::translation(0.0f, 480.0f));
    m_title.setOutline(0, 0);

    // The order must match ButtonId: continue, options, main menu, exit game.
    const char* labels[kButtonCount] = {Text::getString("pause_continue"), Text::getString("options"),
                                        Text::getDesktopString("pause_main_menu"),
                                        Text::getDesktopString("exit_game")};
    for (int32_t id = 0; id < kButtonCount; ++id)
    {
        makePauseButton(m_buttons[id], this, labels[id], id);
        // Buttons step down by 200 units: ids 0 to 3 sit at y 210, 10, -190 and -390.
        m_buttons[id]->setPosition(0.0f, 210.0f - 200.0f * float(id));
        // A wrapping column.
        setNeighbours(id, (id + kButtonCount - 1) % kButtonCount, (id + 1) % kButtonCount, id, id);
        setActivateSound(id, "menu_tap_select_item");
    }
    m_bracket = std::make_unique<SelectionBracket>(app.getProcesses(), getVisible());
    m_bracket->setVisible(true);
}

PauseDialog::~PauseDialog() = default;

void PauseDialog::update()
{
    // With no focused button the bracket keeps its last target.
    if (getFocusId() < 0 || getFocusId() >= kButtonCount)
        return;
    const float* position = m_buttons[getFocusId()]->getPositionPtr();
    // Frames the focused button's position with a 416 by 152 rectangle.
    m_bracket->setTarget(position[0], position[1], 416.0f, 152.0f);
}

int32_t RunPauseMenu(AppContext& app)
{
    AnalyticsScreen analytics("Pause");
    // One frame runs before the layer and dialog are built.
    app.stepFrame();
    auto layer = std::make_unique<AppContext::ScreenLayer>(app);
    auto tracker = std::make_unique<Zentrel::ExpiryTracker>();
    Zentrel::Ui::Visible* root = app.getVisibleObjects()->getRoot();
    auto dialog = std::make_shared<PauseDialog>(app, root);
    AppContext::PointerScope pointer(app);

    // -1 while the menu is open; 0 returns to play and 1 returns to the title.
    int32_t leave = -1;
    while (leave < 0)
    {
        dialog->updateMenuInput(true);
        const int32_t result = dialog->getResult();
        // Only a handled result is cleared, so a choice is acted on once and not again on the next
        // frame.
        bool stay = true;
        if (result == PauseDialog::kOptions)
        {
            FrontEndScreens& screens = frontEndScreens();
            // An options result with no options menu registered is fatal.
            if (!screens.optionsMenu)
                Zentrel::fatal("The pause menu has no options menu to open");
            screens.optionsMenu(app, *tracker);
        }
        else if (result == PauseDialog::kMainMenu)
        {
            // askUnder gives 1 only for OK, which then ends the menu with 1; Cancel leaves the
            // menu open.
            if (MessageBoxDialog::askUnder(app, *tracker, root, Text::getDesktopString("quit_to_main_menu_confirm"),
                                           MessageBoxDialog::kOkCancelKeysInactive))
                leave = 1;
        }
        else if (result == PauseDialog::kExitGame)
            Dialog::confirmExitGame(app, *tracker, true);
        else if (result == PauseDialog::kContinue || GameControls::isPausePressed() ||
                 GameControls::isMenuBackPressed())
        {
            // Pause or back close the menu without a button, so the tap sound is played here
            // instead.
            if (result != PauseDialog::kContinue)
                playMenuTapSound();
            leave = 0;
        }
        else
            stay = false;

        // Leaving breaks before the frame step; the final frame is stepped after the pointer is
        // released.
        if (leave >= 0)
            break;
        if (stay)
            dialog->clearResult();
        app.stepFrame();
        tracker->clearExpired();
    }

    // The dialog, tracker and layer are released in reverse of their creation, after one last
    // frame.
    pointer.release();
    app.snapCursorAlpha();
    app.stepFrame();
    dialog.reset();
    tracker.reset();
    layer.reset();
    return leave;
}

namespace
{

// Draws the HUD's bottom-screen page on the main screen.
struct BottomScreenNode
{
    // The node's draw delegate calls back into this object, so it must outlive the node it owns.
    BottomScreenNode(Zentrel::Ui::Visible* parent, SubScreenHud& hud)
        : hud(hud), node(parent, Zentrel::makeDelegate<&BottomScreenNode::draw>(this))
    {
    }
    void draw() { hud.drawBottomScreen(); }

    SubScreenHud& hud;
    Zentrel::Ui::Visible node;
};

// Gives the analytics screen name for HUD pages 4 to 6; any other page gives an empty name.
const char* pageScreenName(int32_t page)
{
    switch (page)
    {
    case 4: return "SubScreen_Inventory";
    case 5: return "SubScreen_KeyItems";
    case 6: return "SubScreen_Map";
    default: return "";
    }
}

} // namespace

// The tracker is not used. The exit test runs after each frame step, so at least one HUD frame
// always runs.
void RunSubScreen(AppContext& app, Zentrel::ExpiryTracker&, SubScreenHud& hud)
{
    AnalyticsScreen analytics("");
    app.stepFrame();
    AppContext::PointerScope pointer(app);
    auto node = std::make_unique<BottomScreenNode>(app.getVisibleObjects()->getRoot(), hud);
    hud.setSubScreenActive(true);
    for (;;)
    {
        // Renamed every frame, so changing page inside the sub-screen is tracked too.
        analytics.rename(pageScreenName(hud.getPage()));
        hud.update();
        app.stepFrame();
        // Leaves on the submenu or escape control, or once the HUD has cleared its own active
        // flag.
        if (GameControls::isSubmenuPressed() || !hud.isSubScreenActive() || GameControls::isEscapePressed())
            break;
    }
    // The HUD flag is cleared before the node that draws the bottom screen is released.
    hud.setSubScreenActive(false);
    pointer.release();
    app.snapCursorAlpha();
    node.reset();
}
