/*
 * Fog puffs: each constructor sets the two-cell fog texture, tints the particles with the colour
 * and sorts them at the followed object's depth or the plane's, shifted by depthOffset.
 * initParticle gives a new puff a random speed, cell, size and life; updateParticle then makes
 * mode 0 puffs sink and stop at walls, freezes other modes' puffs outside water, and fades and
 * grows each puff near its end. fromRecord builds placed fog, and registerCreator hands it to the
 * entity factory.
 */
#include "game/effects/FogEmitter.h"

#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"

#include <algorithm>

namespace
{

constexpr float kSink = 0.001f;
constexpr float kSpread = 0.03125f;
constexpr ParticleStyle kFogStyle{true, false};

} // namespace

FogEmitter::FogEmitter(Plane* plane, Drawable* followed, float offsetX, float offsetY, uint32_t colourValue,
                       float baseVelocityXValue, uint8_t modeValue, int16_t depthOffsetValue)
    : Emitter(plane, followed, {offsetX, offsetY}, kLimit, kEntityType_FogEmitter, kFogStyle),
      baseVelocityX(baseVelocityXValue), mode(modeValue), colour(colourValue), depthOffset(depthOffsetValue),
      sink(kSink), spread(kSpread)
{
    setParticleTexture("FX_fog2.texture", 2);
    setTint(colour);
    setParticleDepth(wholeSortKey(followDepth() + float(depthOffset)));
}

FogEmitter::FogEmitter(Plane* plane, Position position, uint32_t colourValue, float baseVelocityXValue,
                       uint8_t modeValue, int16_t depthOffsetValue)
    : Emitter(plane, position, nullptr, kLimit, kEntityType_FogEmitter, kFogStyle), baseVelocityX(baseVelocityXValue),
      mode(modeValue), colour(colourValue), depthOffset(depthOffsetValue)
{
    setParticleTexture("FX_fog2.texture", 2);
    setTint(colour);
    setParticleDepth(wholeSortKey(World::depthToSortKey(plane->getDepth()) + float(depthOffset)));
}

FogEmitter* FogEmitter::fromRecord(Plane* plane, AutoStart& record)
{
    auto* fog = new FogEmitter(plane, Position{record.x, record.y}, record.tint, 0.0f, 0, -1);
    fog->baseLife = record.p0;
    fog->randomLife = record.p1;
    fog->maxAlpha = record.p2;
    fog->interval = record.p3;
    fog->growth = record.areaSize[0];
    // The position constructor leaves sink and spread at 0, so without these two lines a record's
    // fog would neither sink nor scatter.
    fog->sink = kSink;
    fog->spread = kSpread;
    return fog;
}

void FogEmitter::initParticle(EmitterParticle& r)
{
    if (mode == 0)
    {
        // Mode 0 scatters sideways only: with spread 0.03125, vx lies within 0.03125 of
        // baseVelocityX.
        r.vx = Zentrel::randomFloatRange(-spread, spread) + baseVelocityX;
        r.vy = 0.0f;
    }
    else
    {
        // Other modes scatter on both axes with half the spread, within 0.015625 by default.
        r.vy = Zentrel::randomFloatRange(-spread / 2.0f, spread / 2.0f);
        r.vx = Zentrel::randomFloatRange(-spread / 2.0f, spread / 2.0f) + baseVelocityX;
    }
    r.vz = 0.0f;
    r.frame = uint8_t(Zentrel::randomInt(2));
    r.alpha = maxAlpha;
    r.scale = Zentrel::randomFloatRange(0.75f, 1.75f);
    // With the defaults 80 and 20 a puff lives about 80 to 100 ticks; the sum is cut to 8 bits.
    r.life = uint8_t(baseLife + Zentrel::randomInt(randomLife));
}

bool FogEmitter::updateParticle(EmitterParticle& r)
{
    // A false from ageAndDrift is passed on at once, before any movement rule.
    if (!ageAndDrift(r))
        return false;
    r.vx *= 0.999f;
    const World& world = *getWorld();
    Zentrel::Render::Vec2 p;
    // The puff's offset is added to the emitter's main-plane position so the solid and water tests
    // use world coordinates.
    getPlane()->toMainPlane(p, getPosition().x, getPosition().y);
    p.x += r.x;
    p.y += r.y;
    if (mode == 0)
    {
        r.vy -= sink;
        if (world.isSolidAt(p.x, p.y) || world.isWaterAt(p.x, p.y))
            r.vy = 0.01f;
        // Probes half a unit ahead and a quarter unit down, so a puff stops at a wall in its path.
        if (r.vx > 0.0f && world.isSolidAt(p.x + 0.5f, p.y + 0.25f))
            r.vx = 0.0f;
        if (r.vx < 0.0f && world.isSolidAt(p.x - 0.5f, p.y + 0.25f))
            r.vx = 0.0f;
    }
    else if (!world.isWaterAt(p.x, p.y))
        r.vx = r.vy = 0.0f;
    const float before = r.scale;
    r.scale = 1.005f * before;
    // In the last 30 ticks alpha is life times 4 held to maxAlpha (life 20 gives 80) and growth
    // joins the 0.5% growth per tick.
    if (r.life < 31)
    {
        r.alpha = uint8_t(std::min<uint32_t>(r.life * 4u, maxAlpha));
        r.scale = 1.005f * growth * before;
    }
    return true;
}

void FogEmitter::registerCreator()
{
    registerEntityCreator(kEntityType_FogEmitter,
                          [](const EntitySpawn& spawn) -> Drawable* { return fromRecord(spawn.plane, spawn.record); });
}
