// The two modal loops the room loop runs during play: the pause menu (continue,
// options, return to the title, leave the game) over the frozen room, and the
// sub-screen switch that hands the frame loop to the HUD's pages.
#pragma once

#include "engine/Core/Process.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/Nodes.h"
#include "game/widgets/Dialog.h"
#include "game/widgets/SelectionBracket.h"

#include <memory>

namespace Zentrel
{
class ExpiryTracker;
}

class PauseDialog : public Dialog
{
public:
    enum ButtonId : int32_t
    {
        kContinue = 0,
        kOptions = 1,
        kMainMenu = 2,
        kExitGame = 3,
    };
    static constexpr int32_t kButtonCount = 4;

    PauseDialog(AppContext& app, Zentrel::Ui::Visible* parent);
    ~PauseDialog() override;

    // Keeps the bracket on the focused button.
    void update();

    const Zentrel::Ui::Button& getButton(int32_t id) const { return *m_buttons[id]; }
    const SelectionBracket& getBracket() const { return *m_bracket; }

private:
    Zentrel::Process::Node m_node;
    Zentrel::Ui::VisibleText m_title;
    std::shared_ptr<Zentrel::Ui::Button> m_buttons[kButtonCount];
    // Made after the buttons, so that it draws over them.
    std::unique_ptr<SelectionBracket> m_bracket;
};

// A wide button with its label ("ButtonBG_Wide.image", "ButtonBg_Wide_HL.image").
void makePauseButton(std::shared_ptr<Zentrel::Ui::Button>& out, Zentrel::Ui::Control* parent, const char* label,
                     int32_t id);

// Runs the pause menu under a new screen layer; 1 when the player confirmed the
// return to the title, else 0.
int32_t RunPauseMenu(AppContext& app);

// What the sub-screen switch needs of the HUD.
class SubScreenHud
{
public:
    virtual ~SubScreenHud() = default;
    // One frame of the HUD.
    virtual void update() = 0;
    // Draws the current bottom-screen page.
    virtual void drawBottomScreen() = 0;
    virtual void setSubScreenActive(bool active) = 0;
    // The HUD clears the flag itself when it closes the sub-screen.
    virtual bool isSubScreenActive() const = 0;
    // 4 inventory, 5 key items, 6 map.
    virtual int32_t getPage() const = 0;
};

// Runs the HUD's sub-screen on the main screen until the player or the HUD closes it.
void RunSubScreen(AppContext& app, Zentrel::ExpiryTracker& tracker, SubScreenHud& hud);
