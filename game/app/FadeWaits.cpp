/*
 * Runs application frames while the screen or the music fades out. The volume drops by 1 /
 * (seconds x 60) per frame, so a fade of 0.5 seconds takes 30 steps.
 */
#include "game/app/FadeWaits.h"

#include "game/app/AppContext.h"
#include "game/app/Transition.h"
#include "game/sound/Snd.h"

namespace
{

bool fadeOutScreen(AppContext& app, float seconds, bool sounds)
{
    Transition::setDuration(seconds);
    Transition::fadeOut();
    const float step = 1.0f / (seconds * 60.0f);
    while (!Transition::isFadedOut())
    {
        // Audio is lowered only on frames the transition reports as fading out.
        if (Transition::isFadingOut())
        {
            Snd::fadeOutMusicBy(step);
            if (sounds)
                Snd::fadeOutSounds(step);
        }
        app.stepFrame();
    }
    return true;
}

} // namespace

void fadeOutMusicAndWait(AppContext& app, float seconds)
{
    const float step = 1.0f / (seconds * 60.0f);
    // The loop ends once the music fade returns 0.
    while (Snd::fadeOutMusicBy(step) != 0.0f)
        app.stepFrame();
}

bool fadeOutScreenAndMusic(AppContext& app, float seconds)
{
    return fadeOutScreen(app, seconds, false);
}

bool fadeOutScreenAndAllAudio(AppContext& app, float seconds)
{
    return fadeOutScreen(app, seconds, true);
}
