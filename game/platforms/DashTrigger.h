// An invisible target that only the heroine's dash sets off. Any other hit is refused
// as if it had been registered already; a dash hit, while the trigger is armed
// (behaviour state 9), calls onDashTriggered, which a subclass overrides to do what
// the trigger is for. Its hit points never change, so it is never killed by hits.
#pragma once

#include "game/world/DungeonCollidable.h"

#include <cstdint>

class DashTrigger : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_DashTrigger;
    enum State : int32_t
    {
        kStateArmed = 9,
        kStateIdle = 10,
    };
    static constexpr uint32_t kHurtCategory = 0x08;
    static constexpr uint16_t kCategory = 0x0200;
    static constexpr uint16_t kTouchMask = 0x02;
    static constexpr float kDepthBase = 5850.0f;

    DashTrigger(Plane* plane, Position position, AutoStart* record);
    ~DashTrigger() override;

    // Refused with kHitRemembered unless the room's heroine is dashing; then the base
    // rule decides.
    int32_t registerHit(HitInfo hit) override;
    // Calls onDashTriggered while armed; the hit points stay as they are.
    void takeDamage(HitInfo& hit) override;
    void onHurt(HitInfo hit) override { (void)hit; }

    // What a dash hit on an armed trigger does: nothing here.
    virtual void onDashTriggered() {}
};
