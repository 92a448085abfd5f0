// The options menu: windowed or full-screen display, the window size or full-screen
// resolution, the music and effect volumes, and the way to the key binding menu.
// Nothing changes until apply, which sets the display and the volumes and writes
// "options.txt"; Back asks before it drops unapplied changes. The panels slide in
// diagonally from the corners and leave the same way.
#pragma once

#include "engine/Core/Process.h"
#include "engine/Ui/Nodes.h"
#include "engine/text/Layout.h"
#include "game/app/AppContext.h"
#include "game/app/Options.h"
#include "game/frontend/ConfigControlsMenu.h"
#include "game/frontend/ControllerDiagram.h"
#include "game/frontend/SelectorBox.h"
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

struct FrontEndScreens;

class OptionsDialog : public Dialog
{
public:
    enum ControlId : int32_t
    {
        kScreenModeId = 0,
        kResolutionId = 1,
        kMusicId = 2,
        kSfxId = 3,
        kConfigureId = 4,
        kApplyId = 5,
    };

    explicit OptionsDialog(AppContext& app);
    ~OptionsDialog() override;

    // The slide, the background fade, the positions and the bracket (process list).
    void update();
    // The menu's input for one frame (from the run's loop).
    void updateInput();
    bool hasUnappliedChanges() const;
    void apply();
    void rebuildResolutionList();
    void storePendingResolution();

    void drawPanel();
    void drawLabels();

    // 1.0 sends the panels out, 0 brings them in.
    void setSlideTarget(float target) { m_slide.setTarget(target); }
    float getSlideTarget() const { return m_slide.target(); }
    float getSlide() const { return m_slide.value(); }
    void close() { m_closing = 1; }
    bool isClosing() const { return m_closing != 0; }

    SelectorBox& getScreenMode() const { return *m_screenMode; }
    SelectorBox& getResolution() const { return *m_resolution; }
    Slider& getMusic() const { return *m_music; }
    Slider& getSfx() const { return *m_sfx; }
    ColorButton& getApplyButton() const { return *m_applyButton; }
    const SelectionBracket& getBracket() const { return *m_bracket; }
    const AppContext::DisplaySettings& getCurrent() const { return m_current; }
    const SizePair& getPendingWindowSize() const { return m_pendingWindowSize; }
    const Zentrel::Gfx::DisplayMode& getPendingMode() const { return m_pendingMode; }
    const Zentrel::Text::Format& getLabel(size_t index) const { return m_labels[index].format; }

private:
    struct Label
    {
        Zentrel::Text::Format format;
        float x;
        float y;
    };
    bool isWindowedChoice() const { return m_screenMode->getIndex() == 0; }
    const std::vector<Zentrel::Gfx::DisplayMode>* firstMonitorModes() const;
    void layoutVolumeLabel(Label& label, const char* key, float value);

    AppContext* m_app;
    Zentrel::Process::Node m_node;
    std::vector<SizePair> m_windowedSizes;
    std::vector<MonitorModeList> m_fullscreenModes;
    AppContext::DisplaySettings m_current;
    SizePair m_pendingWindowSize;
    Zentrel::Gfx::DisplayMode m_pendingMode;
    int32_t m_musicPercent = 100;
    int32_t m_sfxPercent = 100;
    Zentrel::Ui::VisibleImage m_background;
    Zentrel::Ui::Visible m_panel;
    std::shared_ptr<WindowFrame> m_frame;
    Zentrel::Ui::VisibleText m_title;
    std::unique_ptr<ControllerDiagram> m_diagram;
    Zentrel::Ui::Visible m_labelsNode;
    Zentrel::Text::FontRef m_labelFont;
    std::vector<Label> m_labels;
    std::shared_ptr<SelectorBox> m_screenMode;
    std::shared_ptr<SelectorBox> m_resolution;
    std::shared_ptr<Slider> m_music;
    std::shared_ptr<Slider> m_sfx;
    ColorButtonPtr m_configureButton;
    ColorButtonPtr m_applyButton;
    ButtonPtr m_backButton;
    std::unique_ptr<SelectionBracket> m_bracket;
    uint8_t m_closing = 0;
    float m_backgroundAlpha = 0.0f;
    MenuApproach m_slide{1.0f, 0.0f};
};

// Runs the options menu until the player leaves it; the dialog slides out afterwards
// while the caller goes on clearing the tracker's expired objects.
void RunOptionsMenu(AppContext& app, Zentrel::ExpiryTracker& tracker);
// The same with a dialog made by the caller, who may watch it.
void RunOptionsMenu(AppContext& app, Zentrel::ExpiryTracker& tracker, std::shared_ptr<OptionsDialog> dialog);

// Registers the options menu that the pause menu and the file select open.
void registerOptionsMenu(FrontEndScreens& screens);
