/*
 * Throws a burst of chip particles from one point and moves each one itself. A step that would end
 * in a solid tile is swept against the tilemap: a floor hit parks the particle and a side-wall hit
 * bounces it. A free step adds the world's gravity, and particles fade as their life drops below
 * 31.
 */
#include "game/bosses/EyePlantWallParticles.h"

#include "game/world/Tilemap.h"

#include <cmath>

EyePlantWallParticles::EyePlantWallParticles(Plane* plane, Position position, Position spread, Position velocity,
                                             uint8_t count, int32_t depth)
    : Burst<ChipParticle>(plane, position, count, kEntityType, ParticleStyle{true, false})
{
    setParticleDepth(depth);
    setParticleTexture(kTexture, kFramesPerRow);
    setTint(getWorld()->getAmbientColor());
    const BurstThrow t{spread.x, spread.y, velocity.x, velocity.y, count};
    throwParticles(t, Shape{0.5f * strength(t), kPi / 3.0f, 1.0f, 80, 255, false, 4, true});
    // The sparks drift in depth by half their rise.
    forEachParticle([](ChipParticle& r) { r.vz = std::fabs(r.vy * 0.5f); });
}

bool EyePlantWallParticles::sweep(const ChipParticle& r, TileHit& hit) const
{
    const auto* mapRef = getTilemapRef();
    const Tilemap* map = mapRef ? mapRef->get() : nullptr;
    // Without a tilemap nothing collides and every step is free.
    if (!map)
        return false;
    const Position& origin = getPosition();
    const Zentrel::Render::Vec2 p{origin.x + r.x, origin.y + r.y};
    const Zentrel::Render::Vec2 q{p.x + r.vx, p.y + r.vy};
    // Only a step whose end cell holds a tile is swept; one ending in an empty cell moves freely.
    if (map->getTile(floorCell(q.x), floorCell(q.y)) == 0)
        return false;
    const Zentrel::Render::Vec2 half{kHalfSize, kHalfSize};
    return Tilemap::collideBox(map, {1.0f, 1.0f}, kSweepPassMask, 0, p, half, q, half, hit);
}

void EyePlantWallParticles::moveParticle(ChipParticle& r)
{
    TileHit hit;
    if (sweep(r, hit))
    {
        const Position& origin = getPosition();
        r.x = hit.x - origin.x;
        r.y = hit.y - origin.y;
        // Positive normalY sinks the particle by kFloorSink and stops it for good; a pure side hit
        // shifts x by kWallStep against the normal's sign and reverses vx; any other hit just
        // keeps the contact point.
        if (hit.normalY > 0.0f)
        {
            r.y -= kFloorSink;
            r.vx = r.vy = r.vz = 0.0f;
        }
        else if (hit.normalY == 0.0f && hit.normalX != 0.0f)
        {
            r.x += hit.normalX > 0.0f ? -kWallStep : kWallStep;
            r.vx = -r.vx;
        }
    }
    else
    {
        r.x += r.vx;
        r.y += r.vy;
        r.z += r.vz;
        r.vy += getWorld()->getGravity();
    }
    // Life 30 gives alpha 240 and life 1 gives 8, a linear fade to nothing.
    if (r.life < 31)
        r.alpha = uint8_t(r.life * 8);
}
