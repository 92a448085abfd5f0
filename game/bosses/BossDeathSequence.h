// The end of a boss: a run of explosions that quicken while the screen whitens, a white
// flash held a moment, and the screen fading back. The single-body bosses (Boss) and the
// spider run it on these fields, one step a tick, and differ in how the body stops, what
// an explosion spawns, when the flash comes, and what the flash does.
#pragma once

#include "game/app/Geometry.h"
#include "game/sound/Snd.h"

#include <array>
#include <cstdint>

class Plane;

class BossDeathSequence
{
public:
    // How the sequence ends after its explosions: the flash held a moment and the
    // screen back; the screen left white while the screen-clear sound plays (the
    // class takes over at kStepWhiteHeld); or no whitening at all, the explosions
    // running on at the whitening's pace for kAfterTicks more ticks.
    enum class Ending
    {
        FlashAndReturn,
        WhiteOut,
        NoFade,
    };
    static constexpr int32_t kSlowInterval = 14;
    static constexpr int32_t kFastInterval = 6;
    static constexpr int32_t kWhiteningInterval = 2;
    // Ticks of slow explosions, and of all before the screen whitens.
    static constexpr int32_t kSlowTicks = 200;
    static constexpr int32_t kExplodingTicks = 400;
    static constexpr float kWhiteningSeconds = 4.0f;
    static constexpr float kReturnSeconds = 1.0f;
    // The flash is held just short of full white for this many ticks and one more.
    static constexpr int32_t kWhiteHoldTicks = 30;
    static constexpr float kWhiteHoldLevel = 0.01f;
    static constexpr uint32_t kWhite = 0xFFFFFF;
    static constexpr uint32_t kBlack = 0x000000;
    // The step the screen is back at; the boss's own ending follows.
    static constexpr int32_t kStepDone = 5;
    // The white-out's step after the flash; the sequence itself does nothing there.
    static constexpr int32_t kStepWhiteHeld = 6;
    static constexpr int32_t kAfterTicks = 200;
    // Each explosion pops at kExplosionPitch plus a random value below the range.
    static constexpr float kExplosionPitch = 0.75f;
    static constexpr float kExplosionPitchRange = 1.0f;

    virtual ~BossDeathSequence() = default;

    int32_t deathStep = 0;
    int32_t deathTimer = 0;
    int32_t explosionCountdown = 0;
    int32_t explosionVoiceIndex = 0;
    std::array<Snd::VoiceHandle, 3> explosionVoices{};
    // The white-out's "explode_screen_clear", kept to wait for its end.
    Snd::VoiceHandle screenClearVoice = 0;

    // Three "bossExplosion.anim" at centre-weighted points of the rectangle, untinted
    // by the world.
    static void spawnExplosions(Plane* plane, const Rect& area, float facing);

protected:
    // Steps 0 to 4, one a tick; the flash comes once the fade level is below flashBelow.
    // Nothing happens at step 5 and after. The explosions' pitches lie in
    // [kExplosionPitch, kExplosionPitch + pitchRange).
    void stepDeathSequence(float flashBelow, Ending ending = Ending::FlashAndReturn,
                           float pitchRange = kExplosionPitchRange);

    // Step 0: the body stops and leaves the hit list.
    virtual void onDeathStart() = 0;
    // Each explosion's effects.
    virtual void onDeathExplosion() = 0;
    // At the flash, before the sounds are cut: who moves where.
    virtual void onWhiteFlash() = 0;
    // At the flash, after "explode_screen_clear": the body goes.
    virtual void onHideBody() = 0;

private:
    void explode(int32_t interval, float pitchRange);
};
