/*
 * Simulates a cloud of sparks kept in coordinates relative to the cloud's centre and pulled back
 * toward it each update. While the heroine is in her lamp state, lampTest glides the cloud toward
 * her box and sets absorbing; absorbing sparks shrink inward and are retired. The cloud is
 * collected and killed once it reaches her with no sparks left. updateSparks applies the rules
 * passed in and either respawns each spent spark or retires it.
 */
#include "game/effects/SparkCloud.h"

#include "game/app/Geometry.h"
#include "game/player/Tavessa.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

SparkCloud::SparkCloud(Plane* plane, float x, float y, AutoStart* record, int16_t type)
    : ParticleEffect(plane, {x, y}, record, kCapacity, type, {false, true})
{
    despawns = 0;
}

void SparkCloud::addFirstSparks(uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        // A spark is skipped when the budget is spent or the buffer is full, so fewer than count
        // may be added.
        if (!underBudget()) continue;
        if (CloudSpark* spark = pushParticle()) initSpark(*spark, true);
    }
}

bool SparkCloud::lampTest()
{
    Tavessa* heroine = getWorld()->getPlayer();
    Rect box;
    if (heroine && heroine->getState() == kLampState) heroine->getCollisionBox(box, Collidable::kBoxOther);
    // Leaving the lamp state, or a box with no area, clears absorbing and stops the glide.
    if (!heroine || heroine->getState() != kLampState || !box.hasArea())
    {
        absorbing = false;
        return false;
    }
    const Vec2 c = box.getCenter();
    const Position p = getPosition();
    // Each call moves the cloud kGlideShare of the remaining way to the box centre.
    setPosition({p.x + (c.x - p.x) * kGlideShare, p.y + (c.y - p.y) * kGlideShare});
    const float dx = std::fabs(getPosition().x - c.x);
    const float dy = std::fabs(getPosition().y - c.y);
    // The cloud is collected only after every spark is gone, even when it has already arrived.
    if (dx < kArrivedDistance && dy < kArrivedDistance && liveCount == 0)
    {
        collect();
        kill();
        return true;
    }
    if (dx < kAbsorbDistance && dy < kAbsorbDistance) absorbing = true;
    return false;
}

void SparkCloud::updateSparks(const Rules& rules)
{
    const uint16_t rebornLife = uint16_t(rules.longLife + kFadeLife);
    forEachParticle(
        [&](CloudSpark& s)
        {
            // With flatDistance, z is ignored and a fixed 0.25 is added so the distance is never
            // zero.
            const float dSq =
                rules.flatDistance ? s.x * s.x + s.y * s.y + 0.25f : s.x * s.x + s.y * s.y + s.z * s.z;
            if (absorbing)
            {
                s.x *= 0.75f;
                s.y *= 0.75f;
                s.z *= 0.75f;
            }
            // Dissolving takes 5 ticks of life per update, down to 0.
            if (rules.dissolving && s.life != 0) s.life = uint16_t(std::max(int32_t(s.life) - 5, 0));
            if (s.life > kFarLife && dSq > kFarDistanceSq) s.life = kFarLife;
            // The pull on each axis is that coordinate divided by q = dSq / kStep. A spark whose q
            // is not above zero is respawned instead, or retired while absorbing.
            const float q = dSq / kStep;
            if (q <= 0.0f)
            {
                if (absorbing)
                {
                    retireParticle(s);
                    return;
                }
                initSpark(s, false);
            }
            else
            {
                s.vx -= s.x / q;
                s.vy -= s.y / q;
                s.vz -= (rules.flatPull ? 0.5f : s.z) / q;
                // A spark moving faster than kFastSpeedSq jumps to the fade stage.
                if (s.life > kFadeLife && s.vx * s.vx + s.vy * s.vy + s.vz * s.vz > kFastSpeedSq)
                    s.life = kFadeLife;
            }
            if (rules.flatMove)
            {
                s.x += s.vx * 0.05f;
                s.y += s.vy * 0.05f;
            }
            else
            {
                s.x += s.vx * kStep;
                s.y += s.vy * kStep;
                s.z += s.vz * kStep;
            }
            if (s.life == 0)
            {
                // A spent spark is respawned unless the cloud is absorbing or dissolving.
                if (absorbing || rules.dissolving)
                    retireParticle(s);
                else
                    initSpark(s, false);
                return;
            }
            // Alpha is life * 8 in the last kFadeLife ticks. Above longLife it fades in: at
            // longLife + 1 the spark's alpha is (kFadeLife - 1) * 8.
            if (s.life <= kFadeLife)
                s.alpha = uint8_t(s.life * 8);
            else if (s.life > rules.longLife)
                s.alpha = uint8_t((rebornLife - s.life) * 8);
            --s.life;
        });
}
