/*
 * Emits smoke or spark particles, either trailing an object or from a fixed point, and builds the
 * placed smoke of a level record. The kind picks the texture and its cell count before any
 * particle is made. initParticle sets each particle's speed, frame, size and life, and
 * updateParticle slows, lifts, grows and finally fades it until ageAndDrift reports it gone.
 */
#include "game/effects/SmokeEmitter.h"

#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"

#include <algorithm>
#include <cmath>

namespace
{

// Smoke uses the particle style flags true, false.
constexpr ParticleStyle kSmokeStyle{true, false};

// A whole count of tiles scaled by s (positive and finite), held inside the field's
// largest value.
uint32_t scaledCount(float base, float s, uint32_t largest)
{
    // For example, base 40 at s = 2.5 gives 100; a product at or above largest gives largest.
    const float v = std::trunc(base * s);
    return v >= float(largest) ? largest : uint32_t(v);
}

} // namespace

SmokeEmitter::SmokeEmitter(Plane* plane, Drawable* followed, float offsetX, float offsetY, Position baseVelocityValue,
                           uint16_t count, uint8_t intervalValue, uint8_t baseLifeValue, uint8_t kindValue,
                           float scaleValue, uint8_t depthBiasValue)
    : Emitter(plane, followed, {offsetX, offsetY}, count, kEntityType_SmokeEmitter, kSmokeStyle),
      baseVelocity(baseVelocityValue), limit(count), interval(intervalValue), baseLife(baseLifeValue),
      kind(kindValue), depthBias(depthBiasValue), scale(scaleValue)
{
    setKindTexture();
    // Particles sort one depth below the followed object, moved back by depthBias.
    setParticleDepth(wholeSortKey(followDepth() - 1.0f + float(depthBias)));
}

SmokeEmitter::SmokeEmitter(Plane* plane, Position position, Position baseVelocityValue, uint16_t count,
                           uint8_t intervalValue, uint8_t baseLifeValue, uint8_t kindValue, float scaleValue)
    : SmokeEmitter(plane, position, nullptr, baseVelocityValue, count, intervalValue, baseLifeValue, kindValue,
                   scaleValue)
{
}

SmokeEmitter::SmokeEmitter(Plane* plane, Position position, AutoStart* record, Position baseVelocityValue,
                           uint16_t count, uint8_t intervalValue, uint8_t baseLifeValue, uint8_t kindValue,
                           float scaleValue)
    : Emitter(plane, position, record, count, kEntityType_SmokeEmitter, kSmokeStyle), baseVelocity(baseVelocityValue),
      limit(count), interval(intervalValue), baseLife(baseLifeValue), kind(kindValue), scale(scaleValue)
{
    setKindTexture();
    // Smoke on the main plane uses the fixed depth 6200; smoke on any other plane uses that
    // plane's depth as a sort key.
    if (plane == getWorld()->getMainPlane())
        setParticleDepth(kMainPlaneDepth);
    else
        setParticleDepth(wholeSortKey(World::depthToSortKey(plane->getDepth())));
}

float SmokeEmitter::placedScale(float value)
{
    // NaN, infinities, zero and negative values all become 1.
    return std::isfinite(value) && value > 0.0f ? value : 1.0f;
}

SmokeEmitter* SmokeEmitter::fromRecord(Plane* plane, AutoStart& record)
{
    const float s = placedScale(record.areaSize[0]);
    // At s = 2, placed smoke gets 80 particles and a base life of 160 ticks, with interval 7 and
    // kind 0. Both counts are capped at their fields' maximums.
    auto* smoke = new SmokeEmitter(plane, Position{record.x, record.y}, &record, Position{0.045f, 0.04f},
                                   uint16_t(scaledCount(40.0f, s, UINT16_MAX)), 7,
                                   uint8_t(scaledCount(80.0f, s, UINT8_MAX)), 0, s);
    smoke->setTint(record.tint);
    return smoke;
}

void SmokeEmitter::setKindTexture()
{
    // cells is set before the texture because initParticle draws each frame from 0 to cells - 1.
    // Kinds above 1 use one plain, untextured cell.
    switch (kind)
    {
    case 0:
        cells = 2;
        setParticleTexture("FX_smoke.texture", cells);
        break;
    case 1:
        cells = 8;
        setParticleTexture("FX_firesparks.texture", cells);
        break;
    default:
        cells = 1;
        setParticleTexture(nullptr, cells);
        break;
    }
}

void SmokeEmitter::initParticle(EmitterParticle& r)
{
    // Horizontal speed varies by up to ±10% of the base; vertical speed is the base exactly.
    r.vx = baseVelocity.x + Zentrel::randomFloatRange(-0.1f * baseVelocity.x, 0.1f * baseVelocity.x);
    r.vy = baseVelocity.y;
    r.vz = 0.0f;
    r.frame = uint8_t(Zentrel::randomInt(cells));
    r.alpha = 255;
    r.scale = Zentrel::randomFloatRange(0.75f, 1.75f) * scale;
    r.life = uint8_t(Zentrel::randomInt(20) + baseLife);
}

bool SmokeEmitter::updateParticle(EmitterParticle& r)
{
    if (!ageAndDrift(r))
        return false;
    // Each tick horizontal drift decays by 0.1% and vertical speed grows by 0.0001.
    r.vx *= 0.999f;
    r.vy += 0.0001f;
    const float before = r.scale;
    r.scale = 1.005f * before;
    // In the last 62 ticks alpha is life * 4 (248 at life 62, 40 at life 10), and the particle
    // grows slightly faster, about 0.6% a tick instead of 0.5%.
    if (r.life < 63)
    {
        r.alpha = uint8_t(r.life * 4);
        r.scale = 1.005f * 1.001f * before;
    }
    return true;
}

void SmokeEmitter::registerCreator()
{
    // The factory builds record-placed smoke through fromRecord with the spawn's plane and record.
    registerEntityCreator(kEntityType_SmokeEmitter,
                          [](const EntitySpawn& spawn) -> Drawable* { return fromRecord(spawn.plane, spawn.record); });
}
