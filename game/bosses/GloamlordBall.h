// The cannonball of the final boss's second form. Fired out of the cannon it flies off
// to the upper left harmless (9); sent along the floor it bounces across the arena from
// the left edge to the right (11) or back (10), hurting the heroine on contact. It
// removes itself once it has left the arena past level marker 2 (rolling right) or
// marker 0 (otherwise). A volley's balls start their arcs a quarter turn apart.
#pragma once

#include "engine/Core/Process.h"
#include "game/bosses/GloamlordBeam.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class GloamlordBall : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_GloamlordBall;
    static constexpr const char* kAnimFile = "GloamlordBall.anim";
    static constexpr float kDepthZ = 10.0f;
    // Beyond the arena's edge markers by this much, a ball is gone.
    static constexpr float kLeaveMargin = 8.0f;
    static constexpr float kFloorAboveMarker = 3.0f;
    static constexpr float kArcHeight = 12.0f;
    static constexpr float kFlightSpeed = 0.625f;
    static constexpr float kRollSpeed = 0.375f;
    static const HitInfo kAttack;

    enum State : int32_t
    {
        kStateCannon = 9,
        kStateRollLeft = 10,
        kStateRollRight = 11,
    };

    // Not yet in any of its states: the creator calls launch, rollLeft or rollRight.
    GloamlordBall(Plane* plane, float x, float y, int32_t index, AutoStart* record);
    ~GloamlordBall() override;

    void getCollisionBox(Rect& out, uint32_t box) override { GloamlordBeam::attackBoxOnly(*this, out, box, false); }
    void getLocalCollisionBox(Rect& out, uint32_t box) override
    {
        GloamlordBeam::attackBoxOnly(*this, out, box, true);
    }
    void InitState() override;
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // Out of the cannon: no touch, no category, out of the hit list.
    void launch();
    void rollLeft();
    void rollRight();
    // A landing: the deep thud and a row of nine puffs along the floor.
    void bounceEffects();
    // Nineteen puffs in a ring around the muzzle.
    void smokeRing();

    // Arc phase, degrees.
    float angle = 0.0f;
    float launchY = 0.0f;
    float peakY = 0.0f;
    float floorY = 0.0f;
    // Its number within its volley, 0-3.
    int32_t index = 0;

private:
    void tick();
    bool hasLeftArena() const;

    Zentrel::Process::Node tickNode;
};
