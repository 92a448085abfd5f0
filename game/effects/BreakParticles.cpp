/*
 * A break burst picks a chip texture, either from the table by index or from a subclass's Chips,
 * then throws all its chips once in the constructor with size, depth and the room's ambient tint.
 * Afterwards each chip moves and fades every tick, and a tile hit halves and reflects its speed
 * and, when vertical speed is small, stops it and shortens its life.
 */
#include "game/effects/BreakParticles.h"

#include "game/world/Tilemap.h"

#include <algorithm>
#include <cmath>

namespace
{

struct ChipTexture
{
    const char* name;
    uint8_t cells;
};

constexpr ChipTexture kTextures[] = {
    {"FX_crushblock_particle.texture", 1},   {"FX_generic_break_particle.texture", 4},
    {"FX_whipblock_particle.texture", 4},    {"FX_towerfalling_particle.texture", 4},
    {"FX_SpookyDirt.texture", 4},
};

} // namespace

BreakParticles::BreakParticles(Plane* plane, float x, float y, float spreadX, float spreadY, float vx, float vy,
                               uint8_t count, uint8_t textureChoice, float sizeFactorValue)
    : ChipBurst(plane, {x, y}, count, kEntityType_BreakParticles), sizeFactor(sizeFactorValue)
{
    // An index past the five entries falls back to an untextured single cell instead of reading
    // outside the table.
    if (textureChoice < std::size(kTextures))
    {
        cellCount = kTextures[textureChoice].cells;
        setParticleTexture(kTextures[textureChoice].name, cellCount);
    }
    else
        setParticleTexture(nullptr, 1);
    throwChips(spreadX, spreadY, vx, vy, count);
}

BreakParticles::BreakParticles(Plane* plane, float x, float y, float spreadX, float spreadY, float vx, float vy,
                               uint8_t count, const Chips& chips, float sizeFactorValue)
    : ChipBurst(plane, {x, y}, count, chips.type), sizeFactor(sizeFactorValue), cellCount(chips.cells)
{
    setParticleTexture(chips.texture, cellCount);
    throwChips(spreadX, spreadY, vx, vy, count);
}

void BreakParticles::throwChips(float spreadX, float spreadY, float vx, float vy, uint8_t count)
{
    renderer->setParticleSize(1.0f);
    setParticleDepth(kDepth);
    setTint(getWorld()->getAmbientColor());
    const BurstThrow t{spreadX, spreadY, vx, vy, count};
    // The cell count set just before goes into the shape, so the table entry or the Chips value
    // decides how many cells the chips pick from.
    throwParticles(t, Shape{0.5f * strength(t), kPi / 4.0f, sizeFactor, 80, 255, false, cellCount, true});
}

BreakParticles::BreakParticles(Plane* plane, float x, float y, float spread, float vx, float vy, uint8_t count,
                               uint8_t textureChoice, float sizeFactorValue)
    : BreakParticles(plane, x, y, spread, spread, vx, vy, count, textureChoice, sizeFactorValue)
{
}

void BreakParticles::moveParticle(ChipParticle& r)
{
    moveChip(r, sizeFactor);
    fade(r);
}

void BreakParticles::onHit(ChipParticle& r, const TileHit& hit)
{
    // A bounce keeps half of every component and flips only the axis the normal lies along, so a
    // floor hit with vy 0.4 leaves vy -0.2.
    r.vx *= 0.5f;
    r.vy *= 0.5f;
    r.vz *= 0.5f;
    if (hit.normalX != 0.0f)
        r.vx = -r.vx;
    if (hit.normalY != 0.0f)
        r.vy = -r.vy;
    if (std::fabs(r.vy) < kRestSpeed)
    {
        r.vy = 0.0f;
        // min keeps a chip already near its end from being given more life.
        r.life = std::min(r.life, kRestLife);
    }
}
