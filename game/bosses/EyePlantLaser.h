// The eye plant's beam: it charges, fires and fades on the boss's order. While it
// fires it hurts the heroine wherever its width crosses her hurt box, a new attack
// every tick, and throws sparks where its centre line meets the arena's floor or walls.
// It shares the boss's entity type; the boss aims it and never removes it.
#pragma once

#include "engine/Core/Process.h"
#include "game/app/Geometry.h"
#include "game/sound/Snd.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class EyePlantLaser : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_EyePlant;
    static constexpr const char* kAnimFile = "EyePlantLaser.anim";
    static constexpr float kLength = 18.75f;
    static constexpr float kHalfWidth = 0.4375f;
    static constexpr float kDepth = 6200.0f;
    // One burst, then this many ticks of contact before the next.
    static constexpr int32_t kSparkInterval = 10;
    static constexpr float kSparkSpeed = 0.34375f;
    static constexpr uint8_t kSparkCount = 10;
    static constexpr int32_t kSparkDepth = 6600;
    static constexpr HitInfo kBeamAttack{200, 1, 0, 1, 0, kEntityType_EyePlant, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};

    enum State : int32_t
    {
        kStateHidden = 0,
        kStateCharging = 1,
        kStateFiring = 2,
        kStateStopping = 3,
    };

    EyePlantLaser(Plane* plane, float x, float y);
    ~EyePlantLaser() override;

    void InitState() override;
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // Puts the beam's root at origin, turned by degrees (plus half a turn).
    void aim(Position origin, float degrees);
    bool isFiring() const { return state == kStateCharging || state == kStateFiring; }
    // The two beam edges and its centre line, from the root along the rotation.
    Vec2 beamDirection() const;

    // The crossing of the segments p1-p2 and p3-p4, bounds included; false for
    // parallel lines (which includes a beam running along a surface).
    static bool intersectSegments(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, Vec2& out);

    // The firing tick's two steps.
    void hitHeroine();
    void sparkOnWalls();

    int32_t sparkCountdown = 0;
    Snd::VoiceHandle beamVoice = 0;

private:
    void tick();
    void stopBeamSound();

    Zentrel::Process::Node tickNode;
};
