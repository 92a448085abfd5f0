/*
 * Builds the controls configuration screen. Each ControlButton row shows an action's label and its
 * bound key inside two frames that widen on a spring. ConfigControlsDialog lays the rows out in
 * columns of five, keeps a pending copy of the bindings, and slides its panel and corner buttons
 * in and out. RunConfigControls drives the dialog in a frame-stepping loop, turning each chosen id
 * into a listen, reset, apply or back action, with confirmations where needed. Edits change only
 * the pending copy until Apply writes them; closing folds the rows, slides the parts out and then
 * expires the dialog.
 */
#include "game/frontend/ConfigControlsMenu.h"

#include "engine/Core/Expirable.h"
#include "game/app/Analytics.h"
#include "game/app/AppContext.h"
#include "game/app/GameControls.h"
#include "game/app/Text.h"
#include "game/frontend/SelectorBox.h"
#include "game/sound/Snd.h"
#include "game/widgets/MessageBox.h"
#include "game/widgets/UiResources.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

using Zentrel::Text::Format;
using Zentrel::Ui::Transform;

namespace
{

constexpr float kSqrt2 = 1.4142135f;
constexpr float kTwoPi = 6.2831855f;
// 4 degrees per frame: a 90-frame pulse.
constexpr float kPulseStep = 0.06981317f;

} // namespace

MenuApproach::MenuApproach(float start, float target)
{
    m_spring.x = start;
    m_spring.targetX = target;
}

void MenuApproach::step(float acceleration, float speedPerUnit)
{
    m_spring.step(acceleration, speedPerUnit, FLT_MAX);
}

ControlButton::ControlButton(Zentrel::Process* process, Zentrel::Ui::Visible* parentNode, const char* label, float x,
                             float y)
    : Control(process, parentNode), m_node(process, Zentrel::makeDelegate<&ControlButton::update>(this)),
      m_drawNode(getVisible(), Zentrel::makeDelegate<&ControlButton::draw>(this)),
      m_labelFont(loadFont("UiTiny2.font")), m_keyFont(loadFont("UiSmall4.font")),
      m_noteFont(loadFont("UiSmall5.font"))
{
    setPosition(x, y);
    makeWindowFrameShared(m_labelFrame, Zentrel::Gfx::TextureResource::load("Configure_LabelFrame.texture"),
                          FrameRect{});
    m_labelFrame->setBorders(40, 40, 40, 40);
    makeWindowFrameShared(m_keyFrame, Zentrel::Gfx::TextureResource::load("Configure_ButtonFrame.texture"),
                          FrameRect{});
    m_keyFrame->setBorders(39, 64, 48, 38);

    // A null label lays out as empty text.
    std::string text = label ? label : "";
    Zentrel::Text::layoutText(text.c_str(), -1, -1, m_labelFont.get(), 0, 200, 2, 0, m_labelText);
    const size_t slash = text.find('/');
    // For a label whose ink runs past 190, such as "A/B", the text is laid out again as "A/" and
    // "B" on two lines. Without a slash, the first layout is kept.
    if (m_labelText.getInkWidth() > 190 && slash != std::string::npos)
    {
        // A long label breaks after its slash.
        text = text.substr(0, slash + 1) + "\n" + text.substr(slash + 1);
        m_labelText.clear();
        Zentrel::Text::layoutText(text.c_str(), -1, -1, m_labelFont.get(), 0, 200, 2, 0, m_labelText);
    }
    if (m_labelText.getLineCount() > 1)
    {
        m_labelText.shiftLines(-12);
        m_labelText.alignInkBounds(0);
        m_labelText.translate(0, 1); // layout y runs downward
    }
    Zentrel::Text::layoutText(Text::getDesktopString("bind_key_listen"), -1, -1, m_noteFont.get(), 0, 180, 2, 0,
                              m_listenText);
    Zentrel::Text::layoutText(Text::getDesktopString("no_binding"), -1, -1, m_noteFont.get(), 0, 180, 2, 0,
                              m_noBindingText);
}

ControlButton::~ControlButton() = default;

bool ControlButton::hitTest(float x, float y)
{
    Transform inverse;
    getVisible()->getInverseWorldTransform(inverse);
    float localX = 0.0f;
    float localY = 0.0f;
    inverse.apply(x, y, localX, localY);
    // The hit box is 304 by 96, centred on the button's origin in its own space, so any parent
    // scale or rotation is taken into account.
    return std::fabs(localX) < 152.0f && std::fabs(localY) < 48.0f;
}

void ControlButton::setKey(int32_t key)
{
    // The key name is laid out again only when the key actually changes.
    if (key == m_key)
        return;
    m_key = key;
    std::string name;
    GameControls::getBindingName(name, key);
    m_keyText.clear();
    Zentrel::Text::layoutText(name.c_str(), -1, -1, m_keyFont.get(), 0, -1, 2, 0, m_keyText);
}

void ControlButton::setListening(bool listening)
{
    m_listening = listening ? 1 : 0;
    // Restarting the phase makes each listen begin at half alpha, since sin 0 is 0, and brighten
    // first.
    m_pulsePhase = 0.0f;
}

void ControlButton::unfold(int32_t delay)
{
    m_hidden = 0;
    m_delay = delay;
}

void ControlButton::fold(int32_t delay)
{
    m_hidden = 1;
    m_delay = delay;
}

void ControlButton::update()
{
    // While the delay runs, the target stays where it was, which staggers rows that fold or unfold
    // together. The spring still steps, so any motion already under way carries on.
    if (m_delay > 0)
        --m_delay;
    else
        m_open.setTarget(m_hidden ? 0.0f : 1.0f);
    m_open.step(30.0f, 14.0f);

    // The open width splits into a label frame of up to 230 and a key frame for the rest, also
    // capped at 230. At open 0.75, width 360 gives label 230 and key 130. At open 0.4, width 192
    // gives label 192 and no key frame.
    const int32_t width = static_cast<int32_t>(std::floor(480.0f * m_open.value()));
    const int32_t labelWidth = std::min(width, 230);
    const int32_t keyWidth = std::clamp(width - 230, 0, 230);
    // The key frame starts exactly where the label frame ends; both are measured from x -350.
    m_labelFrame->setRect(FrameRect{-350, 0, labelWidth - 350, 0});
    m_keyFrame->setRect(FrameRect{labelWidth - 350, -9, labelWidth - 350 + keyWidth, 19});

    m_pulsePhase += kPulseStep;
    if (m_pulsePhase >= kTwoPi)
        m_pulsePhase -= kTwoPi;
}

void ControlButton::draw()
{
    const int32_t width = static_cast<int32_t>(std::ceil(480.0f * m_open.value()));
    // A folding button stops drawing once it is below half width (240). An unfolding one draws
    // from its first nonzero width, because the ceiling here turns any small open value into a
    // width of at least 1.
    if (width == 0 || (m_hidden && width < 240))
        return;
    Transform world;
    m_drawNode.getWorldTransform(world);
    m_labelFrame->draw(world, 0xFFFFFF, 255);
    m_keyFrame->draw(world, 0xFFFFFF, 255);
    // Text appears only once its frame is wide enough: the label at 200, and the key text at 390,
    // which is 160 into the key frame.
    if (width >= 200)
        Format::drawPlain(world.movedTo(-265.0f, 0.0f), m_labelText, -1, 0xFFFFFF, 255);
    if (width >= 390)
    {
        const Transform at = world.movedTo(-6.0f, 6.0f);
        if (m_listening)
        {
            // Alpha pulses between 0 and 255 over one phase cycle.
            const auto alpha = static_cast<uint32_t>(255.0f * (0.5f + 0.5f * std::sin(m_pulsePhase)));
            Format::drawPlain(at, m_listenText, -1, 0xFFFFFF, alpha);
        }
        else if (m_key == GameControls::kUnbound)
            Format::drawPlain(at, m_noBindingText, -1, 0xFFFF00, 255);
        else
            Format::drawPlain(at, m_keyText, -1, 0xFFFFFF, 255);
    }
}

ConfigControlsDialog::ConfigControlsDialog(AppContext& app)
    : Dialog(app.getProcesses(), app.getUiVisibleObjects()->getRoot()), m_app(&app),
      m_node(app.getProcesses(), Zentrel::makeDelegate<&ConfigControlsDialog::update>(this)),
      m_panel(getVisible(), Zentrel::makeDelegate<&ConfigControlsDialog::drawPanel>(this))
{
    // The rows edit m_pending, a working copy. The live bindings change only in applyBindings and
    // resetToDefaults.
    for (int i = 0; i < kRowCount; ++i)
        m_pending.push_back(GameControls::getBinding(i));

    makeWindowFrame(m_frame, FrameRect{});

    // The title: its left and top edges at its home.
    Format title;
    {
        const Zentrel::Text::FontRef font = loadFont("FileSelectBanner.font");
        Zentrel::Text::layoutText(Text::getString("configure"), -1, -1, font.get(), 0, -1, 0, 1 | 8, title);
    }
    m_title.reset(&m_panel, title, Transform::translation(m_titleHome[0], m_titleHome[1]));
    m_title.setOutline(0, 0);

    m_rowsNode.setParent(&m_panel);

    static constexpr int32_t kUnderColumn[3] = {kBackId, kResetId, kApplyId};
    for (int i = 0; i < kRowCount; ++i)
    {
        // Rows fill columns of five. For example, row 7 is column 1, row 2, placed at (115, 14).
        const int c = i / 5;
        const int r = i % 5;
        const std::string key = std::string("control_") + GameControls::getControlName(i);
        auto row = std::make_shared<ControlButton>(app.getProcesses(), &m_rowsNode, Text::getString(key.c_str()),
                                                   575.0f * float(c) - 460.0f, 250.0f - 118.0f * float(r));
        row->setKey(m_pending[size_t(i)]);
        const int32_t id = kFirstRowId + i;
        row->setId(static_cast<uint32_t>(id));
        addChild(row.get());
        // Stepping past either end of a column reaches the button under that column. Stepping
        // sideways off column 0 or column 2 wraps to the other edge column at the same row, which
        // assumes exactly three columns.
        setNeighbours(id, r == 0 ? kUnderColumn[c] : id - 1, r == 4 ? kUnderColumn[c] : id + 1,
                      c == 0 ? kFirstRowId + 10 + r : id - 5, c == 2 ? kFirstRowId + r : id + 5);
        m_rows.push_back(std::move(row));
    }

    makeResetButton(m_resetButton, this);
    m_resetButton->setId(kResetId);
    makeApplyButton(m_applyButton, this);
    m_applyButton->setId(kApplyId);
    // Apply starts disabled. update re-enables it on any frame where the pending copy differs from
    // the live bindings.
    m_applyButton->setEnabled(false);
    makeBackButton(m_backButton, this);
    // Back's home is read from wherever makeBackButton placed it, so placeParts slides it relative
    // to that spot.
    const float* back = m_backButton->getPositionPtr();
    m_backHome[0] = back[0];
    m_backHome[1] = back[1];

    // The three bottom buttons cycle sideways through Back, Reset and Apply. Vertically, each
    // reaches the top and bottom rows of the column above it.
    setNeighbours(kApplyId, kFirstRowId + 14, kFirstRowId + 10, kResetId, kBackId);
    setNeighbours(kResetId, kFirstRowId + 9, kFirstRowId + 5, kBackId, kApplyId);
    setNeighbours(kBackId, kFirstRowId + 4, kFirstRowId, kApplyId, kResetId);

    setFocusId(kFirstRowId);
    m_bracket = std::make_unique<SelectionBracket>(app.getProcesses(), getVisible());
    // Puts every part at the current slide offset before any update runs.
    placeParts();
}

ConfigControlsDialog::~ConfigControlsDialog() = default;

bool ConfigControlsDialog::hasPendingChanges() const
{
    for (int i = 0; i < kRowCount; ++i)
        if (m_pending[size_t(i)] != GameControls::getBinding(i))
            return true;
    return false;
}

bool ConfigControlsDialog::hasUnboundPending() const
{
    // A row left without a key makes RunConfigControls refuse Apply.
    return std::find(m_pending.begin(), m_pending.end(), GameControls::kUnbound) != m_pending.end();
}

void ConfigControlsDialog::unfoldRows()
{
    m_frameOpen.setTarget(1.0f);
    for (int i = 0; i < kRowCount; ++i)
        m_rows[size_t(i)]->unfold(2 * std::max(3 * (i / 5), i % 5));
}

void ConfigControlsDialog::foldRows()
{
    // This target test lets folding start only once per close, because after the first call the
    // target is 0 and later calls return early.
    if (m_frameOpen.target() != 1.0f)
        return;
    m_frameOpen.setTarget(0.0f);
    // Folding runs in the reverse order: column 2 folds at once, and column 0 folds from row 4 at
    // 0 frames up to row 0 at 8.
    for (int i = 0; i < kRowCount; ++i)
        m_rows[size_t(i)]->fold(2 * std::min(3 * (2 - i / 5), 4 - i % 5));
}

void ConfigControlsDialog::update()
{
    if (!m_closing)
    {
        // Rows unfold once the slide is more than halfway in. The frame-target check keeps this to
        // a single call.
        if (m_slide.value() < 0.5f && m_frameOpen.target() == 0.0f)
            unfoldRows();
    }
    else
    {
        foldRows();
        // The slide-out starts only when the frame is mostly shut, and only once, since its target
        // then becomes 1.
        if (m_frameOpen.value() < 0.5f && m_slide.target() == 0.0f)
        {
            m_slide.setTarget(1.0f);
            Snd::playOnce("menu_portrait_slides_out", 15);
        }
        // The dialog expires only when the slide is nearly out and the frame is also nearly shut.
        if (m_slide.value() > 0.99f && m_frameOpen.value() < 0.01f)
            expire();
    }

    const float before = m_slide.value();
    m_slide.step(30.0f, 14.0f);
    // The slide-in sound plays on the frame in which the slide crosses 0.3 on its way in.
    if (before > 0.3f && m_slide.value() <= 0.3f)
        Snd::playOnce("menu_portrait_slides_in", 15);

    placeParts();

    if (m_closing)
        m_frameOpen.step(10.0f, 8.0f);
    else
        m_frameOpen.step(30.0f, 14.0f);
    const float open = m_frameOpen.value();
    // The frame grows from the corner (-830, 275). At open 0.5 it spans x -830..0 and y 0..275; at
    // open 1 it covers the full 1660 by 550.
    m_frame->setRect(FrameRect{-830, 275 - static_cast<int32_t>(std::floor(550.0f * open)),
                               static_cast<int32_t>(std::floor(1660.0f * open)) - 830, 275});

    const int32_t focus = getFocusId();
    Zentrel::Ui::Control* focused = focus >= 0 ? findChild(static_cast<uint32_t>(focus)) : nullptr;
    if (focused)
    {
        Transform world;
        focused->getVisible()->getWorldTransform(world);
        // The bracket is sized to the focused control: wide for Reset and Apply, square for Back,
        // and row-sized otherwise. It is hidden while closing and whenever no control has focus.
        if (focus == kResetId || focus == kApplyId)
            m_bracket->setTarget(world.tx, world.ty + 8.0f, 320.0f, 104.0f);
        else if (focus == kBackId)
            m_bracket->setTarget(world.tx - 8.0f, world.ty - 16.0f, 120.0f, 120.0f);
        else
            m_bracket->setTarget(world.tx, world.ty, 280.0f, 80.0f);
        m_bracket->setVisible(!m_closing);
    }
    else
        m_bracket->setVisible(false);
    // Until the slide is fully in, the bracket jumps straight to its target so it moves with the
    // sliding parts.
    if (m_slide.value() > 0.01f)
        m_bracket->snapToTarget();

    m_applyButton->setEnabled(hasPendingChanges());
}

void ConfigControlsDialog::placeParts()
{
    // At slide 1 the panel moves 1200 left, and each corner button moves about 1697 along each
    // axis, diagonally. At slide 0 everything sits at its home.
    const float offset = 1200.0f * m_slide.value();
    m_panel.setPosition(m_panelHome[0] - offset, m_panelHome[1]);
    m_resetButton->setPosition(m_resetHome[0] + kSqrt2 * offset, m_resetHome[1] - kSqrt2 * offset);
    m_applyButton->setPosition(m_applyHome[0] + kSqrt2 * offset, m_applyHome[1] - kSqrt2 * offset);
    m_backButton->setPosition(m_backHome[0] - kSqrt2 * offset, m_backHome[1] - kSqrt2 * offset);
}

void ConfigControlsDialog::drawPanel()
{
    Transform world;
    m_panel.getWorldTransform(world);
    m_frame->draw(world, 0xFFFFFF, 255);
}

void ConfigControlsDialog::listenForKey(int row)
{
    // One frame passes before listening begins. The loop then steps one frame per poll, so this
    // call blocks its caller until a key or Back arrives.
    m_app->stepFrame();
    m_rows[size_t(row)]->setListening(true);
    while (!GameControls::isBackPressed())
    {
        const int32_t key = GameControls::findPressedUnreservedKey();
        // kUnbound here means nothing eligible was pressed this frame.
        if (key != GameControls::kUnbound)
        {
            assignKey(row, key, false);
            playMenuTapSound();
            m_app->stepFrame();
            return;
        }
        m_app->stepFrame();
    }
    // Back cancels the listen: the row stops pulsing and its binding stays unchanged.
    m_rows[size_t(row)]->setListening(false);
    playMenuTapSound();
    m_app->stepFrame();
}

void ConfigControlsDialog::assignKey(int row, int32_t key, bool onlyStopListening)
{
    m_rows[size_t(row)]->setListening(false);
    if (onlyStopListening)
        return;
    // A key is bound to one action at most: taking it unbinds it elsewhere.
    for (size_t i = 0; i < m_pending.size(); ++i)
    {
        if (m_pending[i] == key)
        {
            m_pending[i] = GameControls::kUnbound;
            m_rows[i]->setKey(GameControls::kUnbound);
        }
    }
    m_pending[size_t(row)] = key;
    m_rows[size_t(row)]->setKey(key);
}

void ConfigControlsDialog::applyBindings()
{
    if (!hasPendingChanges())
        return;
    for (int i = 0; i < kRowCount; ++i)
        GameControls::setBinding(i, m_pending[size_t(i)]);
    m_app->saveOptions();
}

void ConfigControlsDialog::resetToDefaults()
{
    // Reset writes the defaults into the live bindings and saves at once, with no Apply needed.
    // Copying them back into m_pending leaves no pending changes.
    GameControls::resetBindings();
    for (int i = 0; i < kRowCount; ++i)
    {
        m_pending[size_t(i)] = GameControls::getBinding(i);
        m_rows[size_t(i)]->setKey(m_pending[size_t(i)]);
    }
    m_app->saveOptions();
}

void RunConfigControls(AppContext& app, Zentrel::ExpiryTracker& tracker)
{
    // The analytics object lives for the whole run of the screen.
    const AnalyticsScreen analytics("ConfigControls");
    RunConfigControls(app, tracker, std::make_shared<ConfigControlsDialog>(app));
}

void RunConfigControls(AppContext& app, Zentrel::ExpiryTracker& tracker, std::shared_ptr<ConfigControlsDialog> dialog)
{
    // The tracker holds the dialog until it expires at the end of its closing animation.
    tracker.watch(dialog);
    app.stepFrame();

    for (;;)
    {
        // Input is read only while the panel is nearly in and no result is waiting. A result
        // chosen here is handled later in the same pass.
        if (dialog->getSlide() <= 0.2f && dialog->getResult() == -1)
        {
            dialog->getApplyButton().setEnabled(dialog->hasPendingChanges());
            dialog->updateMenuInput(dialog->getBracket().isNearTarget());
            if (dialog->getResult() == Dialog::kBackId)
                blinkControl(app, dialog->getBackButton());
        }
        const int32_t result = dialog->getResult();
        if (result == Dialog::kBackId)
        {
            // Back with pending changes asks first. Yes leaves without applying anything; no
            // clears the result and stays on the screen.
            if (!dialog->hasPendingChanges() ||
                MessageBoxDialog::ask(app, tracker, Text::getString("unapplied_options_warning"),
                                      MessageBoxDialog::kYesNo))
                break;
            dialog->clearResult();
        }
        else if (result == ConfigControlsDialog::kResetId)
        {
            if (MessageBoxDialog::ask(app, tracker, Text::getString("reset_controls_confirm"),
                                      MessageBoxDialog::kYesNo))
                dialog->resetToDefaults();
            dialog->clearResult();
        }
        else if (result == ConfigControlsDialog::kApplyId)
        {
            // Apply with any unbound row shows an error and applies nothing.
            if (dialog->hasUnboundPending())
                MessageBoxDialog::ask(app, tracker, Text::getString("unbound_controls_error"), MessageBoxDialog::kOk);
            else
                dialog->applyBindings();
            dialog->clearResult();
        }
        else if (result >= ConfigControlsDialog::kFirstRowId)
        {
            // Any other id at or above kFirstRowId is a row. listenForKey blocks until a key is
            // chosen or the listen is cancelled.
            dialog->listenForKey(result - ConfigControlsDialog::kFirstRowId);
            dialog->clearResult();
        }
        app.stepFrame();
        tracker.clearExpired();
    }

    // close hands the dialog over to the closing path in update. One more frame is stepped before
    // returning.
    dialog->close();
    app.stepFrame();
}
