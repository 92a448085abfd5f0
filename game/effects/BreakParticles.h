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

protected:
    // Chips of a class's own type and texture (cells per row, all drawn at random).
    struct Chips
    {
        int16_t type;
        const char* texture;
        uint8_t cells;
    };
    BreakParticles(Plane* plane, float x, float y, float spreadX, float spreadY, float vx, float vy, uint8_t count,
                   const Chips& chips, float sizeFactor);

private:
    // The throw, once the texture is set.
    void throwChips(float spreadX, float spreadY, float vx, float vy, uint8_t count);

    void moveParticle(ChipParticle& r) override;
    void onHit(ChipParticle& r, const TileHit& hit) override;

    float sizeFactor;
    uint8_t cellCount = 1;
};
