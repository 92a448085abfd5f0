/*
 * Shared behaviour for muck enemies. setMuckTraits turns off the hurt state and sets up collision.
 * A purple water drip can be kept attached, and it is stopped when replaced or when the enemy is
 * destroyed. Hurts and deaths throw purple slime along the hit's knockback.
 */
#include "game/enemies/MuckEnemy.h"

#include "game/effects/SlimeParticles.h"
#include "game/effects/WaterDrip.h"
#include "game/world/World.h"

MuckEnemy::MuckEnemy(Plane* plane, Position position, AutoStart* record) : Enemy(plane, position, record) {}

MuckEnemy::~MuckEnemy()
{
    stopDrip();
}

void MuckEnemy::setMuckTraits(uint16_t touchMask)
{
    hurtStateEnabled = 0;
    setCollisionCategory(4);
    setCollisionMask(touchMask);
    freezeOnDie() = 1;
}

WaterDrip* MuckEnemy::getDrip() const
{
    // The stored pointer is checked against the world, so a drip that is already gone yields null.
    return getWorld()->isObjectAlive(m_drip);
}

void MuckEnemy::startDrip(float x, float y, uint16_t spawnRate, uint8_t rangeByte)
{
    // Stopping the old drip first keeps at most one drip per enemy.
    stopDrip();
    m_drip = new WaterDrip(getPlane(), x, y, nullptr, spawnRate, rangeByte, kPurpleDrops, true);
    m_drip->despawns = 0;
}

void MuckEnemy::stopDrip()
{
    if (WaterDrip* drip = getDrip())
        drip->stop();
    m_drip = nullptr;
}

void MuckEnemy::splash(const HitInfo& hit, float scale, float lift, uint8_t count)
{
    Position centre;
    Position half;
    getBoxCentre(centre, 0);
    getBoxHalfSize(half, 0);
    // Particle speed is the knockback times scale, with lift added to the y part.
    new SlimeParticles(getPlane(), centre.x, centre.y, half.x, half.y, scale * hit.knockback.x,
                       scale * hit.knockback.y + lift, count, kPurpleSlime, static_cast<int32_t>(getDepth()));
}

void MuckEnemy::onHurt(HitInfo hit)
{
    Collidable::onHurt(hit);
    splash(hit, kHurtSplashScale, kSplashLift, kHurtSplashCount);
}

void MuckEnemy::burstOnDeath(const HitInfo& hit, float lift, uint8_t count)
{
    Collidable::onKilled(hit);
    setAlpha(0.0f);
    removeFromHitList();
    stopDrip();
    splash(hit, kDeathBurstScale, lift, count);
}
