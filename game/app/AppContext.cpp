/*
 * Builds and drives the application object. The constructor sets up sound, options, the window,
 * glyph drawing, the base screen layer, the audio and particle references and the cursor, then
 * makes itself the current application and the frame step that loading waits call. Each stepFrame
 * runs update, then draw, which paints the top layer's trees live and every lower layer from a
 * cached picture, then the overlays and the engine frame. Screen layers and pointer scopes change
 * the application's layer stack and pointer count directly. The destructor saves the options and
 * treats any process or UI node still registered as a fatal error.
 */
#include "game/app/AppContext.h"

#include "engine/Ui/GlyphDraw.h"

#include "engine/Audio/Audio.h"
#include "engine/Core/Exception.h"
#include "engine/Ui/Visible.h"
#include "engine/gfx/Cursor.h"
#include "engine/gfx/Frame.h"
#include "engine/gfx/StockQuads.h"
#include "engine/gfx/SwapChainWindow.h"
#include "engine/gfx/Texture.h"
#include "engine/magic/ParticleRenderer.h"
#include "engine/render/Anim.h"
#include "engine/store/SteamGlobal.h"
#include "game/app/Achievements.h"
#include "game/app/Analytics.h"
#include "game/app/InputScript.h"
#include "game/app/MathHelpers.h"
#include "game/app/Text.h"
#include "game/app/Transition.h"
#include "game/app/VolumeLists.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace Gfx = Zentrel::Gfx;

namespace
{

// Set only at the end of the constructor and cleared by the destructor of that same object.
AppContext* g_current = nullptr;
float g_lastFrameTime = 0.0f;

// The frame step handed to the services that wait for loading volumes: the current
// application's frame, or the engine frame alone while there is none.
void stepCurrentApplication()
{
    if (AppContext* app = AppContext::getCurrent())
        app->stepFrame();
    else
        Gfx::nextFrame();
}

// The engine frame, then under stepped time the sound of its period, rendered here.
void endEngineFrame()
{
    Gfx::nextFrame();
    Zentrel::Audio::renderSteppedAudio();
    // Read after the engine frame and the stepped audio, so getLastFrameTime gives the value for
    // the frame just ended.
    g_lastFrameTime = Gfx::getFrameTime();
}

// x -960..960, y -540..540, z 0..1.
Gfx::Matrix44 virtualScreenProjection()
{
    Gfx::Matrix44 projection;
    return Zentrel::Math::ortho(projection, -AppContext::kVirtualWidth / 2, AppContext::kVirtualWidth / 2,
                                -AppContext::kVirtualHeight / 2, AppContext::kVirtualHeight / 2, 0.0f, 1.0f);
}

} // namespace

const char* InputStatistics::countFrame(bool controllerUsed, bool keyboardUsed)
{
    if (controllerUsed)
        ++m_controllerFrames;
    if (keyboardUsed)
        ++m_keyboardFrames;
    // Both flags may be set in one frame, raising both totals. The totals are never reset, so each
    // report weighs the whole run: with 20000 controller and 15000 keyboard frames at frame 36000
    // the result is "Controller", and a later report with the same leader returns null.
    if (++m_framesSinceReport < kReportInterval)
        return nullptr;
    m_framesSinceReport = 0;
    const char* dominant = nullptr;
    if (m_controllerFrames < m_keyboardFrames)
        dominant = "Keyboard";
    else if (m_controllerFrames > m_keyboardFrames)
        dominant = "Controller";
    // A tie names no device and leaves the last reported one unchanged; the comparison is by text,
    // since m_lastReported is a string.
    if (!dominant || m_lastReported == dominant)
        return nullptr;
    m_lastReported = dominant;
    return dominant;
}

AppContext::ScreenLayer::ScreenLayer(AppContext& app)
    : m_app(&app), m_visibleObjects(Zentrel::Ui::VisibleTree::create()),
      m_pauseVisibleObjects(Zentrel::Ui::VisibleTree::create()),
      m_bottomVisibleObjects(Zentrel::Ui::VisibleTree::create()),
      m_uiVisibleObjects(Zentrel::Ui::VisibleTree::create())
{
    m_app->m_layers.push_back(this);
}

AppContext::ScreenLayer::~ScreenLayer()
{
    // Removes this layer wherever it stands, so layers may be destroyed out of order; the base
    // layer does this too when reset.
    std::erase(m_app->m_layers, this);
    m_cachedTarget.reset();
    m_visibleObjects->release();
    m_pauseVisibleObjects->release();
    m_bottomVisibleObjects->release();
    m_uiVisibleObjects->release();
}

void AppContext::ScreenLayer::drawTrees()
{
    m_visibleObjects->draw();
    m_uiVisibleObjects->draw();
    m_pauseVisibleObjects->draw();
}

AppContext::PointerScope::PointerScope(AppContext& app, bool hold) : m_app(&app)
{
    if (hold)
        this->hold();
}

void AppContext::PointerScope::hold()
{
    // Hold and release do nothing when already in that state, so one scope adds at most one to the
    // count, and its destructor undoes it.
    if (m_held)
        return;
    m_held = true;
    ++m_app->m_pointerModeCount;
}

void AppContext::PointerScope::release()
{
    if (!m_held)
        return;
    m_held = false;
    --m_app->m_pointerModeCount;
}

void AppContext::AudioHold::reset()
{
    // The pointer is cleared before release, so a second reset, such as the one in the destructor,
    // does nothing.
    if (global)
        Zentrel::Audio::Global::release(std::exchange(global, nullptr));
}

void AppContext::ParticleStateHold::reset()
{
    if (std::exchange(held, false))
        Zentrel::Magic::ParticleRenderer::releaseThreadState();
}

AppContext::AppContext(const Setup& setup)
    : m_processes(Zentrel::Process::create()),
      m_frameRateRequest(std::make_unique<Gfx::FrameRateRequest>(0, 0.0f))
{
    GameControls::resetBindingsForApp(this);

    SndSetup sound = setup.sound;
    // The sound manager's waits step the whole application, or only the engine frame while no
    // application is current.
    sound.stepFrame = &stepCurrentApplication;
    Snd::init(sound);

    m_adapter = setup.adapter ? setup.adapter : Gfx::getSystemAdapter();
    // Options come first because createWindow reads the windowed size, the full-screen flag and
    // the full-screen mode they set.
    readOptions();
    createWindow();
    m_glyphDrawer = std::make_unique<Zentrel::Ui::GlyphDrawer>(m_graphicsContext->getBasicDraw());

    // The base layer is the first entry on the stack, so the top-layer getters and findLeaks
    // always find one while it lives.
    m_baseLayer = std::make_unique<ScreenLayer>(*this);
    m_audio.global = Zentrel::Audio::Global::acquire();
    Zentrel::Magic::ParticleRenderer::acquireThreadState();
    m_particleState.held = true;

    m_pointerModeCount = 0;
    m_cursorImage = Zentrel::Render::Image::load("MouseCursor.image");
    int32_t hotSpotX = 0;
    int32_t hotSpotY = 0;
    const Gfx::CursorImage arrow =
        Gfx::makeSystemCursorImage(static_cast<uint32_t>(Gfx::SystemCursor::Arrow), &hotSpotX, &hotSpotY);
    m_cursorTexture = Gfx::Texture::createFromPixels(arrow.width, arrow.height, arrow.pixels.data());
    m_cursorHotSpot[0] = static_cast<float>(hotSpotX);
    m_cursorHotSpot[1] = static_cast<float>(hotSpotY);
    m_cursorAlpha = 0.0f;

    // Only now does stepCurrentApplication step this object; frame waits during construction ran
    // the engine frame alone.
    g_current = this;
    SetAppFrameStep(&stepCurrentApplication);
    Transition::create();
    m_frameRateRequest->set(0, 60.0f);
    m_inputStatistics = InputStatistics();
}

AppContext::~AppContext()
{
    // Options are written before the leak check, so they are kept even when the check ends the
    // program.
    saveOptions();
    const std::string leaks = findLeaks();
    if (!leaks.empty())
        Zentrel::fatal(leaks.c_str());
    if (g_current == this)
        g_current = nullptr;
    SetAppFrameStep(nullptr);
    m_frameRateRequest.reset();
    m_cursorTexture.reset();
    m_cursorImage.reset();
    // The base layer's destructor takes it off the stack; clearing the vector then drops any
    // pointers still listed without destroying those layers.
    m_baseLayer.reset();
    m_layers.clear();
    m_processes.reset();
    m_particleState.reset();
    m_audio.reset();
    m_glyphDrawer.reset();
    m_window.reset();
}

std::string AppContext::findLeaks() const
{
    // Only the top layer's trees are counted; during destruction that is the base layer when every
    // other layer is gone.
    const ScreenLayer& top = *m_layers.back();
    const uint32_t processes = m_processes->getCount();
    const uint32_t visible = top.m_visibleObjects->getNodeCount();
    const uint32_t pause = top.m_pauseVisibleObjects->getNodeCount();
    const uint32_t bottom = top.m_bottomVisibleObjects->getNodeCount();
    const uint32_t ui = top.m_uiVisibleObjects->getNodeCount();
    if (processes == 0 && visible == 0 && pause == 0 && bottom == 0 && ui == 0)
        return {};
    char text[256];
    // The report is cut to the 255 characters that fit the buffer.
    std::snprintf(text, sizeof text,
                  "AppContext destructor found leaks:\n%u processes\n%u visibleObjects\n%u pause visible objects\n%u "
                  "bottomVisibleObjects\n%u uiVisibleObjects",
                  processes, visible, pause, bottom, ui);
    return text;
}

AppContext* AppContext::getCurrent()
{
    return g_current;
}

float AppContext::getLastFrameTime()
{
    return g_lastFrameTime;
}

void AppContext::createWindow()
{
    Gfx::WindowParams params;
    params.title = Text::getDesktopString("window_title");
    params.width = static_cast<int32_t>(m_windowedSize.width);
    params.height = static_cast<int32_t>(m_windowedSize.height);
    params.fullscreen = m_startFullscreen;
    params.fullscreenMode = m_fullscreenMode;
    // The mode was chosen from the first monitor's list: full screen goes there.
    std::vector<MonitorModeList> modeLists;
    buildFullscreenModeLists(modeLists, *m_adapter);
    if (!modeLists.empty())
        params.monitor = modeLists.front().monitor;
    params.noHostingThread = true; // the window lives on the game thread
    params.altEnterSwitchesMode = true;
    params.resizable = false;
    params.allowOddSizes = false;
    m_window = Gfx::Display::get(0, params);
}

void AppContext::update()
{
    // Unlocks made while logged off are offered again every 64 frames.
    if (Gfx::getFrameNumber() % 64 == 0)
        Achievements::resendPastUnlocks();
    // While the store overlay is shown, processes and transitions stand still, but sound keeps
    // updating.
    if (!isStoreOverlayActive())
    {
        m_processes->run();
        Transition::update();
    }
    Snd::update();

    // The cursor shows fully while any pointer scope is held and otherwise fades by 6 per second,
    // from 1 to 0 in about a sixth of a second.
    if (m_pointerModeCount > 0)
        m_cursorAlpha = 1.0f;
    else
        m_cursorAlpha = std::max(0.0f, m_cursorAlpha - 6.0f * Gfx::getFrameTime());

    // From the first update on, draws are limited to the 16:9 letterbox rectangle, and the bars
    // around it are stored for drawLetterboxBars.
    m_viewportWholeTarget = 0;
    m_letterboxBarCount = Gfx::fitAspect(16.0f / 9.0f, m_window->state().width, m_window->state().height, 1.0f,
                                         &m_letterbox, m_letterboxBars);

    // Both projections map the 1920 x 1080 virtual screen onto whatever viewport is bound.
    m_renderTargetDesc.automaticProjection = 0;
    m_renderTargetDesc.projection = virtualScreenProjection();
    m_renderTargetDesc.projection2 = m_renderTargetDesc.projection;

    Analytics::updateScreenView();
    // The prompts of every screen follow the device used last, menus' presses included.
    GameControls::noteDeviceInUse();

    // A held d-pad counts as controller use and a held direction binding as keyboard use; a change
    // of dominant device is sent as the event "Using_Keyboard" or "Using_Controller".
    if (const char* device = m_inputStatistics.countFrame(GameControls::isDpadHeld(),
                                                          GameControls::isAnyDirectionBindingHeld()))
    {
        const std::string action = std::string("Using_") + device;
        Analytics::sendEvent("Experience", action.c_str(), "", "1");
    }

    // Scripted input for unattended runs, sent as window events for the coming pump.
    InputScript::runFrame(*this);
}

void AppContext::cacheLayer(ScreenLayer& layer)
{
    const Gfx::RenderTarget* backBuffer = m_window->getBackBuffer();
    const uint32_t width = backBuffer ? backBuffer->getWidth() : 0;
    const uint32_t height = backBuffer ? backBuffer->getHeight() : 0;
    const Gfx::RenderTarget* cached = layer.m_cachedTarget.get();
    // The cache is drawn again only when missing or when the back buffer's size changed, so a
    // covered layer shows its picture from the moment it was covered. Without a back buffer the
    // size is 0 and the old cache stays.
    const bool stale = !cached || cached->getWidth() != width || cached->getHeight() != height;
    if (!stale || width == 0 || height == 0)
        return;
    layer.m_cachedTarget = Gfx::RenderTarget::createColour(width, height);
    const Gfx::BindTargetScope target(layer.m_cachedTarget.get(), nullptr);
    // The whole cache target is the viewport, and the virtual-screen projection maps the trees
    // onto it.
    const Gfx::ViewportScope viewport(1, 0, 0, 0, 0);
    const Gfx::RenderTargetScope description(m_renderTargetDesc);
    Gfx::clear(0x000000);
    layer.drawTrees();
}

void AppContext::draw()
{
    m_window->bindAsDefaultTarget();
    const Gfx::ViewportScope viewport(m_viewportWholeTarget, m_letterbox.left, m_letterbox.top, m_letterbox.right,
                                      m_letterbox.bottom);
    const Gfx::RenderTargetScope description(m_renderTargetDesc);
    // A layer destroyed by a draw delegate leaves the stack: walk a copy.
    const std::vector<ScreenLayer*> layers = m_layers;
    // The top layer draws live and drops its cache, so it is pictured anew once another layer
    // covers it; each lower layer becomes one virtual-screen quad tinted grey.
    for (size_t i = 0; i < layers.size(); ++i)
    {
        ScreenLayer& layer = *layers[i];
        if (i + 1 == layers.size())
        {
            layer.m_cachedTarget.reset();
            layer.drawTrees();
            continue;
        }
        cacheLayer(layer);
        if (Gfx::RenderTarget* cached = layer.m_cachedTarget.get())
        {
            // An identity transform with no offset centres the quad on the virtual screen.
            const float centred[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
            Gfx::drawTexturedQuad(centred, {kVirtualWidth, kVirtualHeight}, cached->getTexture(), kCoveredLayerTint,
                                  255);
        }
    }
}

void AppContext::drawOverlays()
{
    Transition::draw();
    if (m_letterboxCount > 0)
        drawLetterboxBars();
    drawCursor();
}

void AppContext::drawLetterboxBars()
{
    // In the back buffer's pixels, centred and y up, like the cursor.
    const Gfx::RenderTargetScope description{Gfx::RenderTargetDesc()};
    const float width = m_window->state().widthF;
    const float height = m_window->state().heightF;
    for (uint32_t i = 0; i < m_letterboxBarCount; ++i)
    {
        const Gfx::PixelRect& bar = m_letterboxBars[i];
        // Converts the bar's top-left pixel rectangle to a centre in centred, y-up pixels: in a
        // 1920 x 1200 window a bar from (0, 0) to (1920, 60) is centred at (0, 570).
        const float centre[6] = {1.0f, 0.0f, 0.0f, 1.0f, float(bar.left + bar.right) / 2 - width / 2,
                                 height / 2 - float(bar.top + bar.bottom) / 2};
        Gfx::drawTexturedQuad(centre, {float(bar.right - bar.left), float(bar.bottom - bar.top)}, nullptr, 0x000000,
                              255);
    }
}

void AppContext::drawCursor()
{
    const Gfx::WindowState& window = m_window->state();
    // The alpha is truncated: 0.5 gives 127. The cursor is drawn only in full screen with the
    // mouse inside the window.
    const uint32_t alpha = static_cast<uint32_t>(std::trunc(m_cursorAlpha * 255.0f));
    if (!window.mouseInside || !window.fullscreen || alpha == 0)
        return;
    // The overlays draw in the back buffer's pixels, centred and y up, as the window
    // gives the mouse position.
    const Gfx::RenderTargetScope description{Gfx::RenderTargetDesc()};
    const float mouseX = static_cast<float>(window.mouseX);
    const float mouseY = static_cast<float>(window.mouseY);
    const float width = m_cursorTexture->getWidthF();
    const float height = m_cursorTexture->getHeightF();
    // The quad is placed by its centre, so shifting it by half its size less the hot spot puts the
    // hot spot on the mouse: a 32-pixel-wide image with hot-spot x 0 is centred 16 pixels right of
    // the mouse.
    const float placed[6] = {1.0f, 0.0f, 0.0f, 1.0f, mouseX + width / 2 - m_cursorHotSpot[0],
                             mouseY + height / 2 - m_cursorHotSpot[1]};
    Gfx::drawTexturedQuad(placed, {width, height}, m_cursorTexture.get(), 0xFFFFFF, alpha);
}

void AppContext::stepFrame()
{
    update();
    draw();
    drawOverlays();
    endEngineFrame();
    // The base layer's root goes back to the origin after each frame, so an offset set on it
    // applies only to the frame in which it was set.
    m_baseLayer->getVisibleObjects()->getRoot()->setPosition(0.0f, 0.0f);
}

void AppContext::renderFrame()
{
    draw();
    drawOverlays();
    endEngineFrame();
}

void AppContext::endFrame()
{
    endEngineFrame();
}

bool AppContext::fadeOutAndWait()
{
    Transition::fadeOut();
    // Runs whole frames, updates included, until the transition reports the screen covered.
    while (!Transition::isFadedOut())
        stepFrame();
    return true;
}

Vec2& AppContext::windowToScreen(Vec2& out, const Vec2& windowPoint) const
{
    const Gfx::PixelRect& box = m_letterbox;
    const float width = m_window->state().widthF;
    const float height = m_window->state().heightF;
    const float boxWidth = static_cast<float>(box.right - box.left);
    const float boxHeight = static_cast<float>(box.bottom - box.top);
    // The point is taken relative to the window centre: the letterbox centre's offset from it is
    // removed, then the box is scaled to the virtual screen. A full 1280 x 720 box scales by 1.5,
    // so x 100 becomes 150.
    out.x = (windowPoint.x - (static_cast<float>(box.left + box.right) / 2 - width / 2)) * kVirtualWidth / boxWidth;
    out.y = (windowPoint.y - (static_cast<float>(box.top + box.bottom) / 2 - height / 2)) * kVirtualHeight / boxHeight;
    return out;
}

void AppContext::snapCursorAlpha()
{
    m_cursorAlpha = m_pointerModeCount > 0 ? 1.0f : 0.0f;
}

bool AppContext::isStoreOverlayActive() const
{
    // The store global is acquired on each call; without a store client the overlay counts as
    // inactive.
    const Zentrel::Steam::Global store = Zentrel::Steam::Global::acquire();
    return store && store->isOverlayActive();
}

bool AppContext::isWindowInBackground() const
{
    return !m_window->isForeground();
}
