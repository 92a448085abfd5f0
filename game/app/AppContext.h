// The one application object: the game window, the audio reference, the process list
// that screens and dialogs join, the stack of screen layers with their UI trees, the
// mouse cursor, the letterbox viewport of the 1920 x 1080 virtual screen and the
// counts of keyboard and controller use. Its frame step is how every loop of the
// program advances one frame. Game thread only.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/NoCopy.h"
#include "engine/Core/Process.h"
#include "engine/gfx/Context.h"
#include "engine/gfx/Display.h"
#include "engine/gfx/ScreenFit.h"
#include "game/app/GameControls.h"
#include "game/app/Options.h"
#include "game/sound/Snd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zentrel::Audio
{
class Global_impl;
}
namespace Zentrel::Gfx
{
class FrameRateRequest;
class RenderTarget;
class Texture;
class Window;
} // namespace Zentrel::Gfx
namespace Zentrel::Render
{
class Image;
}
namespace Zentrel::Ui
{
class VisibleTree;
}

// Counts frames with keyboard or controller use and names the dominant device every
// 36000 frames, when it changed since the last report.
class InputStatistics
{
public:
    static constexpr uint32_t kReportInterval = 36000;

    // One frame; returns the device to report ("Keyboard" or "Controller") at a
    // report point where it differs from the last one reported, else null.
    const char* countFrame(bool controllerUsed, bool keyboardUsed);

    uint32_t getKeyboardFrames() const { return m_keyboardFrames; }
    uint32_t getControllerFrames() const { return m_controllerFrames; }
    uint32_t getFramesSinceReport() const { return m_framesSinceReport; }

private:
    // Totals since start; never reset.
    uint32_t m_keyboardFrames = 0;
    uint32_t m_controllerFrames = 0;
    uint32_t m_framesSinceReport = 0;
    std::string m_lastReported;
};

namespace Zentrel::Ui
{
class GlyphDrawer;
}

class AppContext : private PointerScreen, Zentrel::NoCopy, Zentrel::NoMove
{
public:
    static constexpr float kVirtualWidth = 1920.0f;
    static constexpr float kVirtualHeight = 1080.0f;
    // Lower layers are drawn from their cache tinted with this colour.
    static constexpr uint32_t kCoveredLayerTint = 0x737373;

    // What the constructor takes from its surroundings; every part defaults to the
    // game's own.
    struct Setup
    {
        // The sound manager's audio port and mix table (its frame step is this object's).
        SndSetup sound;
        // The adapter whose outputs are the monitors; the system's when null.
        std::shared_ptr<Zentrel::Gfx::Adapter> adapter;
    };

    // One level of the screen stack with its four UI trees. Constructing a layer puts
    // it on top of its owner's stack; destroying it removes it from wherever it stands.
    class ScreenLayer : Zentrel::NoCopy, Zentrel::NoMove
    {
    public:
        explicit ScreenLayer(AppContext& app);
        ~ScreenLayer();

        Zentrel::Ui::VisibleTree* getVisibleObjects() const { return m_visibleObjects; }
        Zentrel::Ui::VisibleTree* getPauseVisibleObjects() const { return m_pauseVisibleObjects; }
        Zentrel::Ui::VisibleTree* getBottomVisibleObjects() const { return m_bottomVisibleObjects; }
        Zentrel::Ui::VisibleTree* getUiVisibleObjects() const { return m_uiVisibleObjects; }
        // The picture of the layer while another one covers it; null while on top.
        Zentrel::Gfx::RenderTarget* getCachedTarget() const { return m_cachedTarget.get(); }

    private:
        friend class AppContext;
        // "visibleObjects", "uiVisibleObjects", "pause visible objects", in that order.
        void drawTrees();

        AppContext* m_app;
        Zentrel::Ui::VisibleTree* m_visibleObjects;
        Zentrel::Ui::VisibleTree* m_pauseVisibleObjects;
        Zentrel::Ui::VisibleTree* m_bottomVisibleObjects;
        Zentrel::Ui::VisibleTree* m_uiVisibleObjects;
        Zentrel::IntrusivePtr<Zentrel::Gfx::RenderTarget> m_cachedTarget;
    };

    // While held, the mouse points: clicks count as pointer input and the cursor shows.
    class PointerScope : Zentrel::NoCopy
    {
    public:
        explicit PointerScope(AppContext& app, bool hold = true);
        ~PointerScope() { release(); }
        void hold();
        void release();
        bool isHeld() const { return m_held; }

    private:
        AppContext* m_app;
        bool m_held = false;
    };

    // The display choices of the options menu.
    struct DisplaySettings
    {
        Zentrel::Gfx::MonitorRef monitor;
        Zentrel::Gfx::DisplayMode fullscreenMode;
        uint32_t windowedWidth = 0;
        uint32_t windowedHeight = 0;
        bool windowed = true;
    };

    // Sets up sound, options, key bindings and the window; then this object is the
    // current application.
    explicit AppContext(const Setup& setup = Setup());
    // Writes the options, then ends the program with a fatal error when a process or a
    // UI node is still registered.
    ~AppContext();

    // The constructed application: null before its constructor has finished and
    // after its destructor has run.
    static AppContext* getCurrent();
    // The frame time that the last stepFrame measured, in seconds.
    static float getLastFrameTime();

    // One whole frame: update, draw, drawOverlays, the engine frame.
    void stepFrame();
    void update();
    void draw();
    void drawOverlays();
    // draw, drawOverlays and the engine frame, without an update.
    void renderFrame();
    // The engine frame only.
    void endFrame();
    // Starts the fade-out and runs frames until the screen is covered; returns true.
    bool fadeOutAndWait();

    Zentrel::Process* getProcesses() const { return m_processes.get(); }
    // The named trees of the top layer.
    Zentrel::Ui::VisibleTree* getVisibleObjects() const { return m_layers.back()->getVisibleObjects(); }
    Zentrel::Ui::VisibleTree* getPauseVisibleObjects() const { return m_layers.back()->getPauseVisibleObjects(); }
    Zentrel::Ui::VisibleTree* getBottomVisibleObjects() const { return m_layers.back()->getBottomVisibleObjects(); }
    Zentrel::Ui::VisibleTree* getUiVisibleObjects() const { return m_layers.back()->getUiVisibleObjects(); }
    const std::vector<ScreenLayer*>& getLayers() const { return m_layers; }
    ScreenLayer& getBaseLayer() const { return *m_baseLayer; }
    Zentrel::Gfx::RenderTargetDesc* getRenderTargetDesc() { return &m_renderTargetDesc; }
    // The whole target until the first update, then the letterbox rectangle.
    bool isViewportWholeTarget() const { return m_viewportWholeTarget != 0; }
    const Zentrel::Gfx::PixelRect& getLetterbox() const { return m_letterbox; }
    Zentrel::Gfx::Window& getWindow() const { return *m_window; }
    // The adapter whose outputs are the monitors.
    Zentrel::Gfx::Adapter& getAdapter() const { return *m_adapter; }

    static float getVirtualWidth() { return kVirtualWidth; }
    static int32_t getVirtualWidthInt() { return 1920; }
    static float getVirtualHeight() { return kVirtualHeight; }

    // A window position in virtual-screen units.
    Vec2& windowToScreen(Vec2& out, const Vec2& windowPoint) const override;
    bool isPointerActive() const override { return m_pointerModeCount > 0; }
    int32_t getPointerModeCount() const { return m_pointerModeCount; }
    float getCursorAlpha() const { return m_cursorAlpha; }
    // The cursor alpha at once: 1 while some pointer scope is held, else 0.
    void snapCursorAlpha();
    // While the count is above 0 the overlays cover the window outside the 16:9
    // picture with opaque black bars. Screens raise it for their run.
    void raiseLetterbox() { ++m_letterboxCount; }
    void lowerLetterbox() { --m_letterboxCount; }
    int32_t getLetterboxCount() const { return m_letterboxCount; }
    bool isStoreOverlayActive() const;
    bool isWindowInBackground() const;
    const InputStatistics& getInputStatistics() const { return m_inputStatistics; }

    DisplaySettings& getDisplaySettings(DisplaySettings& out);
    void applyDisplaySettings(const DisplaySettings& settings);
    // Writes "options.txt" beside the program; a failure is ignored.
    void saveOptions();
    // The size written in a resolution value, or (0, 0).
    static SizePair& parseResolution(SizePair& out, const std::string& text);
    // The path of "options.txt": the program's directory.
    static std::string getOptionsPath();

    // The leak report of the destructor; empty when nothing is left registered.
    std::string findLeaks() const;

private:
    void readOptions();
    void createWindow();
    void drawCursor();
    void drawLetterboxBars();
    void cacheLayer(ScreenLayer& layer);

    Zentrel::IntrusivePtr<Zentrel::Process> m_processes;
    std::vector<ScreenLayer*> m_layers;
    uint8_t m_viewportWholeTarget = 1;
    Zentrel::Gfx::PixelRect m_letterbox;
    Zentrel::Gfx::PixelRect m_letterboxBars[4];
    uint32_t m_letterboxBarCount = 0;
    int32_t m_letterboxCount = 0;
    Zentrel::Gfx::RenderTargetDesc m_renderTargetDesc;
    std::unique_ptr<Zentrel::Gfx::FrameRateRequest> m_frameRateRequest;

    // The display choices read from the options: the monitors' full-screen modes, the
    // full-screen client area and the window's sizes.
    std::shared_ptr<Zentrel::Gfx::Adapter> m_adapter;
    SizePair m_fullScreenArea;
    Zentrel::Gfx::DisplayMode m_fullscreenMode;
    SizePair m_windowedSize;
    bool m_startFullscreen = false;

    std::shared_ptr<Zentrel::Gfx::Window> m_window;
    // The text of every screen draws its glyphs through this thread's basic drawing.
    Zentrel::Gfx::Context::Ref m_graphicsContext;
    std::unique_ptr<Zentrel::Ui::GlyphDrawer> m_glyphDrawer;
    std::unique_ptr<ScreenLayer> m_baseLayer;
    // The audio global's and this thread's particle state's references.
    struct AudioHold
    {
        Zentrel::Audio::Global_impl* global = nullptr;
        void reset();
        ~AudioHold() { reset(); }
    };
    struct ParticleStateHold
    {
        bool held = false;
        void reset();
        ~ParticleStateHold() { reset(); }
    };
    AudioHold m_audio;
    ParticleStateHold m_particleState;

    int32_t m_pointerModeCount = 0;
    Zentrel::IntrusivePtr<Zentrel::Render::Image> m_cursorImage;
    Zentrel::IntrusivePtr<Zentrel::Gfx::Texture> m_cursorTexture;
    // From the left and from the bottom of the image.
    float m_cursorHotSpot[2] = {0.0f, 0.0f};
    float m_cursorAlpha = 0.0f;

    InputStatistics m_inputStatistics;
};

// The display-mode lists the options offer: per monitor with at least one mode, its
// 60 Hz modes between 800 x 450 and 1920 x 1080.
struct MonitorModeList
{
    Zentrel::Gfx::MonitorRef monitor;
    std::vector<Zentrel::Gfx::DisplayMode> modes;
};
void buildFullscreenModeLists(std::vector<MonitorModeList>& out, Zentrel::Gfx::Adapter& adapter);
// The full-screen client area of the adapter's first output; (0, 0) without one.
SizePair getFullScreenArea(Zentrel::Gfx::Adapter& adapter);
size_t findNearestModeIndex(const Zentrel::Gfx::DisplayMode* modes, size_t count,
                            const Zentrel::Gfx::DisplayMode& target);
size_t findNearestModeIndexBySize(const Zentrel::Gfx::DisplayMode* modes, size_t count, uint32_t width,
                                  uint32_t height);
