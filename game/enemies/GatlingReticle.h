// A gatling soldier's mark: it waits in front of the play layer until its gunner fires
// at it, then drops a tile into the play layer, plays its "Attack" clip, which hurts
// the heroine where its frames carry an attack box, and removes itself.
#pragma once

#include "game/enemies/Enemy.h"

class GatlingSoldier;

class GatlingReticle : public Enemy
{
public:
    static constexpr int16_t kEntityType = 31;

    enum State : int32_t
    {
        kStateAim = 9,
        kStateStrike = 10,
    };
    enum AnimState : int32_t
    {
        kAnimHeld = 0,
        kAnimAim = 4,
        kAnimAttack = 5,
    };
    static constexpr int32_t kAimPlane = 24;
    static constexpr float kAimDepth = 6200.0f;
    static constexpr float kStrikeDepth = 5901.0f;

    // Made only by its gunner.
    GatlingReticle(Plane* plane, Position position, GatlingSoldier* owner);
    // Clears its gunner's slot when the slot still points to it.
    ~GatlingReticle() override;

    void InitState() override;
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // Null once the gunner is gone.
    GatlingSoldier* owner = nullptr;

private:
    void tick();

    Zentrel::Process::Node m_reticleTick;
};
