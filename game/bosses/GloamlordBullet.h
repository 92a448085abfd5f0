// The fireball of the final fight: a straight projectile that leaves a fading trail of
// copies and can be shrunk, sprite and hit boxes together. Its flight, hits and end
// are the projectile's; this class adds its type, the scaled boxes and the trail.
#pragma once

#include "engine/Core/Process.h"
#include "game/effects/Projectile.h"

#include <cmath>
#include <cstdint>

class GloamlordBullet : public Projectile
{
public:
    static constexpr int16_t kEntityType = kEntityType_GloamlordBullet;
    static constexpr const char* kAnimFile = "Gloamlord_Fireball.anim";
    // The clip it flies and its trail copies show; the projectile's start and impact
    // clips are optional.
    static constexpr const char* kFlightClip = "Idle";
    // Ticks between two trail copies, after the one of the first tick.
    static constexpr int32_t kTrailGap = 6;
    static constexpr float kTrailDepth = 5850.0f;
    static constexpr float kTrailDrift = 0.25f;

    // What the first form and its puppets shoot: straight, unturned, without gravity.
    static const ProjectileParams kFireball;
    // The fireball's block at another speed and attacker type: what the final fight's
    // other shooters fire. A function, so other files' constants can be built from it
    // at start-up whatever the order.
    static ProjectileParams fireballParams(float speed, int32_t attackerType = kEntityType_Gloamlord);

    // Launched along (dx, dy) of any length at the parameters' speed.
    GloamlordBullet(Plane* plane, Position position, Position direction, ProjectileParams params);
    ~GloamlordBullet() override;

    // Where a shooter's bullets start: the centre of its body box, or the shooter's own
    // position when that box is empty.
    static Position launchPoint(Collidable& shooter);
    // A fan from the point: a bullet along (facing x cos a, sin a) for a = centre, then
    // centre + step and centre - step for each pair; each pair is drawn 5 further back.
    // Each bullet goes to the visitor as it is made.
    template <typename Visit>
    static void fireFan(Plane* plane, Position from, float facing, float centre, float step, int32_t pairs,
                        Visit&& visit);

    // The projectile's boxes with every edge times collisionScale (the world box then
    // moved to the position).
    void getCollisionBox(Rect& out, uint32_t box) override;
    void getLocalCollisionBox(Rect& out, uint32_t box) override;

    // Shooters that shrink a bullet write this and set the sprite's scale alike.
    float collisionScale = 1.0f;
    int32_t trailCountdown = 0;

private:
    void tick();

    Zentrel::Process::Node tickNode;
};

template <typename Visit>
void GloamlordBullet::fireFan(Plane* plane, Position from, float facing, float centre, float step, int32_t pairs,
                              Visit&& visit)
{
    constexpr float kDegrees = 3.14159265f / 180.0f;
    constexpr float kPairDepth = -5.0f;
    for (int32_t pair = 0; pair <= pairs; ++pair)
        for (const float side : {1.0f, -1.0f})
        {
            if (pair == 0 && side < 0.0f)
                continue;
            const float a = (centre + side * step * float(pair)) * kDegrees;
            auto* bullet = new GloamlordBullet(plane, from, {facing * std::cos(a), std::sin(a)}, kFireball);
            bullet->setDepth(bullet->getDepth() + kPairDepth * float(pair));
            visit(*bullet);
        }
}
