// The key binding menu: a grid of fifteen rows, one per game action, each showing
// the keyboard key bound to it. The menu edits a pending copy of the bindings: a row
// chosen listens for the next key, which it takes from any other row that held it;
// apply makes the pending set active and writes "options.txt", reset restores the
// defaults at once, and Back asks before it drops unapplied changes. The panel slides
// in from the left, the rows unfold one after another, and all of it folds and
// slides away when the menu is left.
#pragma once

#include "engine/Core/Process.h"
#include "engine/Ui/Control.h"
#include "engine/Ui/Nodes.h"
#include "engine/text/Layout.h"
#include "game/widgets/Dialog.h"
#include "game/widgets/MenuWidgets.h"
#include "game/widgets/SelectionBracket.h"
#include "game/widgets/WindowFrame.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Zentrel
{
class ExpiryTracker;
}

// One 1/60 s step of a value toward its target with the menus' spring: the velocity
// keeps its part toward the target and gains acceleration / 60, its speed is capped
// at speedPerUnit x the remaining distance, and passing the target snaps onto it.
struct MenuApproach
{
    explicit MenuApproach(float start = 0.0f, float target = 0.0f);
    void step(float acceleration, float speedPerUnit);
    float value() const { return m_spring.x; }
    float target() const { return m_spring.targetX; }
    void setTarget(float target) { m_spring.targetX = target; }

private:
    Spring2 m_spring;
};

// A row of the menu: the action's label in a box, and beside it a key box that shows
// the bound key, the no-binding note or, while listening, a pulsing prompt.
class ControlButton : public Zentrel::Ui::Control
{
public:
    ControlButton(Zentrel::Process* process, Zentrel::Ui::Visible* parentNode, const char* label, float x, float y);
    ~ControlButton() override;

    // |x| < 152 and |y| < 48 in the row's own space.
    bool hitTest(float x, float y) override;

    void setKey(int32_t key);
    int32_t getKey() const { return m_key; }
    void setListening(bool listening);
    bool isListening() const { return m_listening != 0; }
    // Opens (unfold) or closes (fold) after the given number of frames.
    void unfold(int32_t delay);
    void fold(int32_t delay);
    bool isHidden() const { return m_hidden != 0; }
    float getOpen() const { return m_open.value(); }

    const Zentrel::Text::Format& getLabelText() const { return m_labelText; }
    const Zentrel::Text::Format& getKeyText() const { return m_keyText; }
    const WindowFrame& getLabelFrame() const { return *m_labelFrame; }
    const WindowFrame& getKeyFrame() const { return *m_keyFrame; }

    void update();
    void draw();

private:
    Zentrel::Process::Node m_node;
    Zentrel::Ui::Visible m_drawNode;
    std::shared_ptr<WindowFrame> m_labelFrame;
    std::shared_ptr<WindowFrame> m_keyFrame;
    Zentrel::Text::FontRef m_labelFont;
    Zentrel::Text::FontRef m_keyFont;
    Zentrel::Text::FontRef m_noteFont;
    int32_t m_hidden = 1;
    int32_t m_delay = 0;
    MenuApproach m_open;
    Zentrel::Text::Format m_labelText;
    int32_t m_key = -1;
    Zentrel::Text::Format m_keyText;
    uint8_t m_listening = 0;
    float m_pulsePhase = 0.0f;
    Zentrel::Text::Format m_listenText;
    Zentrel::Text::Format m_noBindingText;
};

class ConfigControlsDialog : public Dialog
{
public:
    static constexpr int32_t kResetId = 0;
    static constexpr int32_t kApplyId = 1;
    static constexpr int32_t kFirstRowId = 500;
    static constexpr int kRowCount = 15;

    explicit ConfigControlsDialog(AppContext& app);
    ~ConfigControlsDialog() override;

    void update();
    void drawPanel();

    // Waits for a key for the row (a nested frame loop); Escape or controller B cancels.
    void listenForKey(int row);
    void assignKey(int row, int32_t key, bool onlyStopListening);
    void applyBindings();
    void resetToDefaults();
    void unfoldRows();
    void foldRows();

    // Some pending binding differs from the active one.
    bool hasPendingChanges() const;
    bool hasUnboundPending() const;
    void close() { m_closing = 1; }
    bool isClosing() const { return m_closing != 0; }

    float getSlide() const { return m_slide.value(); }
    float getFrameOpen() const { return m_frameOpen.value(); }
    const std::vector<int32_t>& getPending() const { return m_pending; }
    ControlButton& getRow(int row) const { return *m_rows[size_t(row)]; }
    ColorButton& getApplyButton() const { return *m_applyButton; }
    Zentrel::Ui::Button& getBackButton() const { return *m_backButton; }
    const SelectionBracket& getBracket() const { return *m_bracket; }
    const WindowFrame& getFrame() const { return *m_frame; }

private:
    // The panel and the buttons where the slide puts them.
    void placeParts();

    AppContext* m_app;
    Zentrel::Process::Node m_node;
    Zentrel::Ui::Visible m_panel;
    std::shared_ptr<WindowFrame> m_frame;
    float m_panelHome[2] = {0.0f, 50.0f};
    float m_titleHome[2] = {-850.0f, 330.0f};
    Zentrel::Ui::VisibleText m_title;
    uint8_t m_closing = 0;
    MenuApproach m_slide{1.0f, 0.0f};
    MenuApproach m_frameOpen;
    Zentrel::Ui::Visible m_rowsNode;
    std::vector<std::shared_ptr<ControlButton>> m_rows;
    float m_backHome[2] = {0.0f, 0.0f};
    ButtonPtr m_backButton;
    float m_resetHome[2] = {250.0f, -400.0f};
    ColorButtonPtr m_resetButton;
    float m_applyHome[2] = {650.0f, -400.0f};
    ColorButtonPtr m_applyButton;
    std::unique_ptr<SelectionBracket> m_bracket;
    std::vector<int32_t> m_pending;
};

// Runs the key binding menu until the player leaves it. The dialog is handed to the
// caller's tracker, which keeps it while it slides out after the return: the caller
// must go on clearing the tracker's expired objects every frame.
void RunConfigControls(AppContext& app, Zentrel::ExpiryTracker& tracker);
// The same with a dialog made by the caller, who may watch it.
void RunConfigControls(AppContext& app, Zentrel::ExpiryTracker& tracker, std::shared_ptr<ConfigControlsDialog> dialog);
