// Chips of a broken block, prop or wall: they fly out, fall, bounce off the tiles at
// half speed and settle; lit like the room.
#pragma once

#include "game/effects/ChipBurst.h"

class BreakParticles : public ChipBurst
{
public:
    static constexpr int32_t kDepth = 6200;
    static constexpr uint8_t kRestLife = 40;

    // textureChoice 0 to 4 picks the chips' picture; others draw plain quads.
    BreakParticles(Plane* plane, float x, float y, float spreadX, float spreadY, float vx, float vy, uint8_t count,
                   uint8_t textureChoice, float sizeFactor);
    BreakParticles(Plane* plane, float x, float y, float spread, float vx, float vy, uint8_t count,
                   uint8_t textureChoice, float sizeFactor);

    float getSizeFactor() const { return sizeFactor; }
    uint8_t getCellCount() const { return cellCount; }

private:
    void moveParticle(ChipParticle& r) override;
    void onHit(ChipParticle& r, const TileHit& hit) override;

    float sizeFactor;
    uint8_t cellCount = 1;
};
