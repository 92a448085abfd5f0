/*
 * Cannon entity on top of WallShooter: registerCreator makes one from a spawn record, and fire
 * builds a single EnemySummon cannon ball at the given muzzle point and returns it. The ball flies
 * level along the cannon's facing, bounces a fixed number of times, ends at a wall and falls back
 * on a "SmallPoof" effect.
 */
#include "game/enemies/CannonSpitter.h"

#include "game/effects/EnemySummon.h"
#include "game/world/EntityFactory.h"

const HitInfo CannonSpitter::kBallAttack{60, 1, 2, 0x2F, 0, kEntityType_CannonBall, {0.0f, 0.0f}, {0.0f, 0.0f},
                                         0,  0, -1};

CannonSpitter::CannonSpitter(Plane* plane, Position position, AutoStart* record)
    : WallShooter(plane, position, record, kEntityType, kReleaseDistance)
{
}

CannonSpitter::~CannonSpitter() = default;

void CannonSpitter::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new CannonSpitter(spawn.plane, spawn.position, &spawn.record);
    });
}

EnemySummon* CannonSpitter::fire(Position muzzle)
{
    auto* ball = new EnemySummon(this, getPlane(), "Cannonball.anim", muzzle.x, muzzle.y, kBallAttack, "Idle", true,
                                 "Impact", true, false, "SmallPoof.anim", "Idle", nullptr, true, 0.0f);
    // A ball whose anim has no impact clip just ends, leaving nothing behind.
    if (!ball->getAnim() || ball->getAnim()->findClip("Impact") < 0)
        ball->setChain(nullptr, nullptr);
    // A facing of zero or more fires right, so an unset facing of 0 also shoots right, at 0.175
    // per tick.
    ball->addVelocity({getFacing() >= 0.0f ? kShotSpeed : -kShotSpeed, 0.0f});
    ball->touchMask = 3;
    ball->setCollisionCategory(8);
    // With no gravity the ball keeps the muzzle's height until it bounces or ends.
    ball->setGravity(0.0f);
    ball->setSounds(nullptr, "cannon_blast");
    ball->hurtCategory |= 8;
    ball->bounceCount = kBallBounces;
    ball->endAtWall = true;
    ball->despawnOffscreen = false;
    return ball;
}
