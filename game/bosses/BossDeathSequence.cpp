/*
 * A boss's death as a step machine advanced once per call. deathStep selects the step and
 * deathTimer counts ticks within it. explode spaces explosions with explosionCountdown and rotates
 * three sound voices. The hooks of the boss class run at fixed points: the start, each explosion,
 * the flash and the body's hiding.
 */
#include "game/bosses/BossDeathSequence.h"

#include "engine/Audio/Audio.h"
#include "engine/Core/Random.h"
#include "game/app/Transition.h"
#include "game/effects/EffectPlayer.h"

void BossDeathSequence::stepDeathSequence(float flashBelow, Ending ending, float pitchRange)
{
    switch (deathStep)
    {
    // Step 0 lasts a single call: the body stops and the music stops.
    case 0:
        onDeathStart();
        Snd::stopMusic();
        deathStep = 1;
        deathTimer = 0;
        break;
    case 1:
    {
        // The interval is picked before the timer is incremented, so timers 0 to 200 give 14 and
        // later ones 6.
        const int32_t interval = deathTimer <= kSlowTicks ? kSlowInterval : kFastInterval;
        if (++deathTimer > kExplodingTicks)
        {
            // After 400 ticks the screen whitens over 4 seconds, unless the ending is NoFade.
            if (ending != Ending::NoFade)
            {
                Transition::setColour(kWhite);
                Transition::setDuration(kWhiteningSeconds);
                Transition::fadeOut();
            }
            deathTimer = 0;
            deathStep = 2;
        }
        explode(interval, pitchRange);
        break;
    }
    case 2:
        // NoFade: 200 more ticks of explosions at interval 2, then done.
        if (ending == Ending::NoFade)
        {
            if (++deathTimer > kAfterTicks)
            {
                deathTimer = 0;
                deathStep = kStepDone;
            }
            explode(kWhiteningInterval, pitchRange);
            break;
        }
        // The white-out keeps the screen-clear voice in screenClearVoice and stops at
        // kStepWhiteHeld, where the boss class takes over.
        if (ending == Ending::WhiteOut && Transition::getLevel() < flashBelow)
        {
            onWhiteFlash();
            Transition::set(kWhiteHoldLevel, kWhiteHoldLevel);
            Snd::stopAllSounds();
            Snd::playSound(&screenClearVoice, "explode_screen_clear", 31, 1, 1.0f, 0.0f, -1.0f);
            onHideBody();
            deathTimer = 0;
            deathStep = kStepWhiteHeld;
            break;
        }
        // The level is held at 0.01 before onWhiteFlash; the body is hidden only after the
        // screen-clear sound has started.
        if (Transition::getLevel() < flashBelow)
        {
            Transition::set(kWhiteHoldLevel, kWhiteHoldLevel);
            onWhiteFlash();
            Snd::stopAllSounds();
            Snd::VoiceHandle voice = 0;
            Snd::playSound(&voice, "explode_screen_clear", 31, 1, 1.0f, 0.0f, -1.0f);
            onHideBody();
            deathTimer = 0;
            deathStep = 3;
            break;
        }
        explode(kWhiteningInterval, pitchRange);
        break;
    case 3:
        // The level is re-set every tick. After 31 ticks the screen fades back in over 1 second.
        Transition::set(kWhiteHoldLevel, kWhiteHoldLevel);
        if (++deathTimer > kWhiteHoldTicks)
        {
            Transition::setColour(kWhite);
            Transition::setDuration(kReturnSeconds);
            Transition::fadeIn();
            deathTimer = 0;
            deathStep = 4;
        }
        break;
    case 4:
        // Once the screen is fully visible, the transition colour returns to black for later
        // fades.
        if (Transition::isFullyVisible())
        {
            Transition::setColour(kBlack);
            deathTimer = 0;
            deathStep = kStepDone;
        }
        break;
    default:
        break;
    }
}

void BossDeathSequence::explode(int32_t interval, float pitchRange)
{
    // The countdown is decremented before the test, so a reset to interval + r fires again on call
    // interval + r + 1. For example, interval 14 with r = 0 fires on the 15th call.
    if (--explosionCountdown >= 0)
        return;
    // Each slot is reused in turn, and a still-playing voice there is stopped first, so no more
    // than three explosion sounds overlap.
    Snd::VoiceHandle& voice = explosionVoices[size_t(explosionVoiceIndex) % explosionVoices.size()];
    if (Snd::audio().isVoicePlaying(&voice))
        Snd::audio().stopVoice(&voice);
    Snd::playSound(&voice, "explode_brief", 2, 1, 1.0f, 0.0f, kExplosionPitch + Zentrel::randomFloat(pitchRange));
    explosionVoiceIndex = (explosionVoiceIndex + 1) % int32_t(explosionVoices.size());
    explosionCountdown = interval + Zentrel::randomIntRange(0, 3);
    onDeathExplosion();
}

void BossDeathSequence::spawnExplosions(Plane* plane, const Rect& area, float facing)
{
    // Three effects are spawned per call, each at a centre-weighted random point of the rectangle.
    for (int32_t i = 0; i < 3; ++i)
    {
        Vec2 at;
        randomPointInRect(at, area.left, area.right, area.top, area.bottom, true);
        auto* effect = new EffectPlayer(plane, at.x, at.y, "bossExplosion.anim", 1, facing, true, 0.25f, false);
        effect->setNoWorldTint(true);
    }
}
