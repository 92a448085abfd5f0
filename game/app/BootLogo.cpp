/*
 * Plays the maker's splash and, around it, prepares the volumes that later screens rely on. Each
 * pass of the splash loop draws the current anim frame twice over that frame's own background
 * colour and polls the start button after each draw. It then advances one frame and three colour
 * bytes. After the last frame, or after an accepted skip, the loop holds for a number of passes.
 * Then on each pass it lowers the jingle a step and asks the transition to fade out. The loop ends
 * only when the transition reports that it has faded out. When playMakerSplash returns, Jingle's
 * destructor stops the voice and releases the wave.
 */
#include "game/app/BootLogo.h"

#include "engine/Core/File.h"
#include "engine/Core/Volume.h"
#include "engine/gfx/Context.h"
#include "engine/gfx/StockQuads.h"
#include "engine/render/Anim.h"
#include "game/app/Analytics.h"
#include "game/app/AppContext.h"
#include "game/app/GameControls.h"
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/app/VolumeLists.h"
#include "game/sound/Snd.h"

namespace
{

// Frames the picture must have been fully visible before the start button ends it.
constexpr uint32_t kSkipAfterVisibleFrames = 60;
// Passes the last frame stays before the fade-out starts.
constexpr int kHoldPasses = 40;
// From a volume of 1.0, twenty steps reach zero and stop the voice.
constexpr float kJingleFadeStep = 0.05f;

// The jingle's voice, stopped and its wave let go when the splash ends in any way.
class Jingle
{
public:
    // m_wave's initialiser uses m_audio, so m_audio must stay declared before m_wave.
    explicit Jingle(const char* name) : m_audio(Snd::audio()), m_wave(m_audio.loadWave(name))
    {
        Zentrel::Audio::PlayParams params;
        params.priority = Snd::kMusicPriority;
        params.volume = Snd::getMusicVolume();
        params.loops = 1;
        m_audio.playWave(&m_voice, m_wave, params);
    }
    ~Jingle()
    {
        m_audio.stopVoice(&m_voice);
        m_audio.releaseWave(m_wave);
    }
    Jingle(const Jingle&) = delete;
    Jingle& operator=(const Jingle&) = delete;

    // Lowers the volume by the step; a voice with nothing left is stopped.
    void fadeStep()
    {
        const float volume = m_audio.getVoiceVolume(&m_voice) - kJingleFadeStep;
        if (volume <= 0.0f)
            m_audio.stopVoice(&m_voice);
        else
            m_audio.setVoiceVolume(&m_voice, volume);
    }

private:
    AudioPort& m_audio;
    AudioPort::Wave* m_wave;
    Zentrel::Audio::VoiceHandle m_voice = 0;
};

// One display frame of the splash: the background colour over everything, the anim
// frame in front.
void showSplashFrame(AppContext& app, const Zentrel::Render::Anim& anim, uint32_t frame, uint32_t colour)
{
    app.update();
    app.draw();
    {
        const Zentrel::Gfx::PixelRect& box = app.getLetterbox();
        const Zentrel::Gfx::ViewportScope viewport(app.isViewportWholeTarget() ? 1 : 0, box.left, box.top, box.right,
                                                   box.bottom);
        const Zentrel::Gfx::RenderTargetScope description(*app.getRenderTargetDesc());
        // The six floats form the identity 2D transform, so the quad and the anim are drawn
        // untransformed.
        const float identity[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
        Zentrel::Gfx::drawTexturedQuad(identity, {10000.0f, 10000.0f}, nullptr, colour, 255);
        // Frame numbers past the anim's last frame show only the background.
        if (frame < anim.getFrameCount())
            anim.drawFrame(frame, identity, 0xFFFFFF, 255, 0);
    }
    app.drawOverlays();
    app.endFrame();
}

} // namespace

uint32_t splashColourAt(const uint8_t* colours, uint32_t size, uint32_t offset)
{
    // Checking offset > size first keeps size - offset from wrapping around. With 9 bytes, offset
    // 6 reads the last three bytes, and offset 7 gives black.
    if (offset > size || size - offset < 3)
        return 0x000000;
    return uint32_t(colours[offset]) << 16 | uint32_t(colours[offset + 1]) << 8 | colours[offset + 2];
}

void playMakerSplash(AppContext& app)
{
    const AnalyticsScreen screen("PV_Splash");
    const Zentrel::IntrusivePtr<Zentrel::Render::Anim> anim = Zentrel::Render::Anim::load("Plovercast25.anim");
    const Zentrel::File colours = Zentrel::File::open("pv25logo_colors.bin");
    Transition::fadeIn();
    Jingle jingle("PV_Logo_Music.wave");

    uint32_t frame = 0;
    uint32_t colourOffset = 0;
    int countdown = kHoldPasses;
    bool skipRequested = false;
    bool done = false;
    while (!Transition::isFadedOut())
    {
        const uint32_t colour = splashColourAt(colours.getData(), colours.getSize(), colourOffset);
        // Each anim frame stays on screen for two display frames.
        for (int shown = 0; shown < 2; ++shown)
        {
            showSplashFrame(app, *anim, frame, colour);
            // Asked after each display frame, so that no press goes unseen.
            if (GameControls::isStartPressed())
                skipRequested = true;
        }
        // skipRequested is never cleared, so a press made before the picture has been visible for
        // long enough still ends the splash once it has.
        if (skipRequested && Transition::getVisibleFrames() > kSkipAfterVisibleFrames)
            done = true;

        // With a 100-frame anim, frame 99 is reached on pass 99. The next 40 passes hold it, and
        // from then on each pass fades the audio and the screen.
        if (frame + 1 >= anim->getFrameCount() || done)
        {
            if (countdown > 0)
            {
                --countdown;
            }
            else
            {
                jingle.fadeStep();
                Transition::fadeOut();
            }
        }
        else
        {
            ++frame;
            // The colour file stores 3 bytes per anim frame, so the offset follows the frame.
            colourOffset += 3;
        }
    }
}

void showBootLogo(AppContext& app)
{
    Zentrel::VolumeRef bootLogo = Zentrel::Volume::mount("BootLogo.vol");
    Transition::set(0.0f, 0.0f);
    Global::reserveVolumeList();
    ReserveGameVolumes();
    ReserveMusicVolumes();
    Snd::reserveSpecialMusicVolumes();
    Global::loadGlobalVolume(app);
    // App frames keep running while the boot volume loads, so the window stays alive during the
    // wait.
    bootLogo->waitUntilLoaded([&app] { app.stepFrame(); });
    playMakerSplash(app);
    app.stepFrame();
    // The boot volume is released only after the splash has finished with its anim and colour
    // file.
    bootLogo.reset();
}
