// A wall-mounted cannon: it fires bouncing cannon balls that blast when they end.
#pragma once

#include "game/enemies/WallShooter.h"

class CannonSpitter : public WallShooter
{
public:
    static constexpr int16_t kEntityType = 63;
    static constexpr float kShotSpeed = 0.175f;
    static constexpr float kReleaseDistance = 1.5f;
    static constexpr int32_t kBallBounces = 5;
    static const HitInfo kBallAttack;

    CannonSpitter(Plane* plane, Position position, AutoStart* spawnRecord);
    ~CannonSpitter() override;

    static void registerCreator();

protected:
    EnemySummon* fire(Position muzzle) override;
};
