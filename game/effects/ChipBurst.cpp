/*
 * Moves one chip record per call. It looks at the cell the record's next step enters and picks one
 * of three cases: a fall through open cells, drag in water, or a box sweep whose hit is passed to
 * the subclass.
 */
#include "game/effects/ChipBurst.h"

#include "game/app/Global.h"
#include "game/world/Tilemap.h"

#include <cmath>

ChipBurst::ChipBurst(Plane* plane, Position position, uint8_t count, int16_t type)
    : Burst<ChipParticle>(plane, position, count, type, ParticleStyle{true, false})
{
}

void ChipBurst::moveChip(ChipParticle& r, float gravityScale)
{
    const float g = getWorld()->getGravity();
    const Position& origin = getPosition();
    const auto* mapRef = getTilemapRef();
    const Tilemap* map = mapRef ? mapRef->get() : nullptr;
    // With no collision map there are no cell checks, and the full gravity applies.
    if (!map)
    {
        move(r);
        r.vy += g;
    }
    else
    {
        // Records are stored relative to the burst's origin: p is the record now, and n is where
        // it will be after one velocity step.
        const Zentrel::Render::Vec2 p{origin.x + r.x, origin.y + r.y};
        const Zentrel::Render::Vec2 n{p.x + r.vx, p.y + r.vy};
        const uint8_t code = map->getTile(floorCell(n.x), floorCell(n.y));
        // The check code < 32 keeps the shift inside the 32-bit mask, so codes of 32 or more are
        // never open.
        if (code < 32 && (kOpenCodes >> code & 1u))
        {
            move(r);
            r.vy += g * gravityScale;
        }
        else if (code == kTile_Water)
        {
            move(r);
            r.vx *= 0.75f;
            r.vy *= 0.75f;
            r.vz *= 0.75f;
            r.vy += g * 0.5f;
            // tickParticles takes one life off every tick, so giving one back on odd frames makes
            // a chip in water last about twice as long.
            if (Global::getFrameCount() & 1u)
                ++r.life;
        }
        else
        {
            TileHit hit;
            const Zentrel::Render::Vec2 half{kHalfSize, kHalfSize};
            // The record is moved to the swept centre, which is converted back to origin-relative
            // coordinates, before onHit decides the new velocity. A sweep that finds no hit falls
            // with full gravity.
            if (Tilemap::collideBox(map, {1.0f, 1.0f}, kSweepPassMask, 0, p, half, n, half, hit))
            {
                r.x = hit.x - origin.x;
                r.y = hit.y - origin.y;
                onHit(r, hit);
            }
            else
            {
                move(r);
                r.vy += g;
            }
        }
    }
}
