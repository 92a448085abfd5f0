// A fading copy of a sprite left behind a fast mover: it replays one clip of the
// mover's animation file, as a rule from the mover's current frame, loses a fixed
// share of alpha every tick and shifts its colour word every tick. It never collides
// and never hurts; when asked to, it removes itself once faded (or at the clip's end).
#pragma once

#include "engine/Core/Process.h"
#include "game/world/Drawable.h"

#include <cstdint>

class AfterImage : public Drawable
{
public:
    static constexpr uint32_t kDefaultTint = 0x0000FF;
    static constexpr uint32_t kDefaultTargetTint = 0xFFFFFF;
    static constexpr float kDefaultAlphaStep = 0.05f;

    // loopCount: passes of the clip (-1 forever); startFrame: the frame of the clip it
    // starts from, 0 for the clip's first. A negative facing mirrors the sprite.
    AfterImage(Plane* plane, float x, float y, const char* animFile, int32_t loopCount, float facing,
               bool destroyWhenDone, float clipSpeed, const char* clipName, int32_t startFrame);
    ~AfterImage() override;

    // State 0 is the clip; any other state ends the program.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    bool hasClipState() const { return clipStateBuilt; }
    bool isDestroyedWhenDone() const { return destroyWhenDone; }
    uint32_t getTargetTint() const { return targetTint; }

    // Set by creators after construction.
    // Only the fade removes it; the clip's end does not.
    bool keepUntilFaded = false;
    // The world's hide request makes it transparent.
    bool isHideable = false;
    // Kept for the creator; the after-image never reads it.
    uint32_t initialTint = kDefaultTint;
    // The colour word applied every tick; it moves away from targetTint unless equal.
    uint32_t tint = kDefaultTint;
    float alphaStep = kDefaultAlphaStep;

private:
    void afterImageTick();

    Zentrel::Process::Node m_tickNode;
    const char* clipName;
    int32_t loopCount;
    float clipSpeed;
    bool clipStateBuilt = false;
    bool destroyWhenDone;
    uint32_t targetTint = kDefaultTargetTint;
    int32_t startFrame;
};
