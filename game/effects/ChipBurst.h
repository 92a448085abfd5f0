// The shared body of the chip bursts (broken blocks and slime): records that fall
// under the world's gravity through open cells, slow down in water, and meet the
// other cells in a box sweep, where the class decides what a hit does.
#pragma once

#include "game/effects/Burst.h"

struct TileHit;

class ChipBurst : public Burst<ChipParticle>
{
public:
    // Codes an open cell may hold: empty, pit, ladder, updraft.
    static constexpr uint32_t kOpenCodes = 1u << kTile_Empty | 1u << kTile_Pit | 1u << kTile_Ladder | 1u << kTile_Updraft;
    // Codes the sweep lets through: empty, ladder, water.
    static constexpr uint32_t kSweepPassMask = 0x1000021;
    static constexpr float kHalfSize = 0.1f;
    // Below this vertical speed after a bounce a chip is at rest.
    static constexpr float kRestSpeed = 0.125f;

protected:
    ChipBurst(Plane* plane, Position position, uint8_t count, int16_t type);

    // One tick of motion of a record that still lives; gravityScale multiplies the
    // gravity of open cells. In a room without a collision map it falls freely.
    void moveChip(ChipParticle& r, float gravityScale);
    // The last 30 ticks fade out.
    static void fade(ChipParticle& r)
    {
        if (r.life < 31)
            r.alpha = uint8_t(r.life * 8);
    }
    // What a hit of the sweep does to the record, already moved to the resolved centre.
    virtual void onHit(ChipParticle& r, const TileHit& hit) = 0;

    static void move(ChipParticle& r)
    {
        r.x += r.vx;
        r.y += r.vy;
        r.z += r.vz;
    }
};
