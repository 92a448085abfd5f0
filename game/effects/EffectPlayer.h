// A one-shot animation at a point of a room: explosions, puffs, splashes, hit sparks.
// It plays the clip "Idle" of its anim file and, as a rule, removes itself when the
// clip ends. Creators may make it drift, slow down or grow through its public
// factors, fade it out, or keep it floating on the room's water line.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/Drawable.h"

#include <cstdint>

class EffectPlayer : public Drawable
{
public:
    // The anim is loaded at once; its clip state is built by the sequencer's first
    // update. loopCount: 1 once, -1 forever; a negative facing mirrors the sprite.
    EffectPlayer(Plane* plane, float x, float y, const char* animFile, int32_t loopCount, float facing,
                 bool destroyWhenDone, float clipSpeed, bool keepOnWaterSurface);
    ~EffectPlayer() override;

    // The clip state exists and its sequence has ended.
    bool isFinished() const;
    void setFadeOut(bool fade, float step)
    {
        isFadingOut = fade;
        fadeStep = step;
    }

    // State 0 is the clip "Idle"; any other state ends the program.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // Multiplied into the velocity and into the sprite scale every tick.
    float velocityScale = 1.0f;
    float scaleFactor = 1.0f;

private:
    void effectTick();

    Zentrel::Process::Node m_effectTick;
    int32_t loopCount;
    float clipSpeed;
    bool hasClipState = false;
    bool destroyWhenDone;
    bool keepOnWaterSurface;
    bool isFadingOut = false;
    float fadeStep = 0.0f;
};
