/*
 * Fireball projectiles for the Gloamlord fight. fireballParams builds the launch settings: no
 * gravity, 180 ticks of life, and a hit in the attacker type the caller passes; kFireball is that
 * set at speed 0.21875. Hit boxes scale by collisionScale about the bullet's origin before being
 * moved to its position. A tick hooked into the world's process leaves an after-image every
 * kTrailGap + 1 ticks, drifting at a fraction of the bullet's velocity.
 */
#include "game/bosses/GloamlordBullet.h"

#include "game/effects/AfterImage.h"
#include "game/world/World.h"

ProjectileParams GloamlordBullet::fireballParams(float speed, int32_t attackerType)
{
    ProjectileParams params;
    params.animFile = kAnimFile;
    params.clipSpeed = 0.125f;
    params.speed = speed;
    params.flags = kProjectileFlag_NoGravity | kProjectileFlag_NoInitialTurn;
    params.lifetime = 180;
    params.category = 8;
    params.mask = 2;
    params.attack = HitInfo{120, 8, 2, 1, 0, attackerType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};
    return params;
}

const ProjectileParams GloamlordBullet::kFireball = fireballParams(0.21875f);

GloamlordBullet::GloamlordBullet(Plane* plane, Position position, Position direction, ProjectileParams params)
    : Projectile(plane, position.x, position.y, direction.x, direction.y, params, false, "", nullptr),
      tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&GloamlordBullet::tick>(this))
{
    setEntityType(kEntityType);
    collisionScale = 1.0f;
    // Zero makes the first tick leave an after-image at once.
    trailCountdown = 0;
}

GloamlordBullet::~GloamlordBullet() = default;

Drawable::Position GloamlordBullet::launchPoint(Collidable& shooter)
{
    Rect body;
    shooter.getCollisionBox(body, kBoxBody);
    // A shooter without a body box fires from its position; otherwise the shot leaves from the
    // box's centre.
    if (body.isZero())
        return shooter.getPosition();
    return {(body.left + body.right) / 2.0f, (body.top + body.bottom) / 2.0f};
}

void GloamlordBullet::getLocalCollisionBox(Rect& out, uint32_t box)
{
    Collidable::getLocalCollisionBox(out, box);
    // The scaling is about the origin, not the box centre: left -4 and right 4 at scale 0.5 become
    // -2 and 2.
    out = {out.left * collisionScale, out.right * collisionScale, out.top * collisionScale,
           out.bottom * collisionScale};
}

void GloamlordBullet::getCollisionBox(Rect& out, uint32_t box)
{
    getLocalCollisionBox(out, box);
    // An empty box stays empty instead of becoming a point box at the bullet's position.
    if (out.isZero())
    {
        out = {};
        return;
    }
    const Position& at = getPosition();
    out = {out.left + at.x, out.right + at.x, out.top + at.y, out.bottom + at.y};
}

void GloamlordBullet::tick()
{
    if (trailCountdown > 0)
    {
        --trailCountdown;
        return;
    }
    trailCountdown = kTrailGap;
    const Position& at = getPosition();
    auto* copy = new AfterImage(getPlane(), at.x, at.y, kAnimFile, 1, getFacing(), true, 0.0f, kFlightClip,
                                getAnimSequencer().getFrameInSegment());
    copy->setScale(getScale());
    copy->setDepth(kTrailDepth);
    copy->setVelocity({getVelocity().x * kTrailDrift, getVelocity().y * kTrailDrift});
}
