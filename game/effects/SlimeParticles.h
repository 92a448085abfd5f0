// Slime blobs: thrown with a "splat", they fall and stick to the floor, a wall or the
// ceiling where they land, showing the cell of that side; lit like the room.
#pragma once

#include "game/effects/ChipBurst.h"
#include "game/sound/Snd.h"

class SlimeParticles : public ChipBurst
{
public:
    static constexpr uint8_t kCells = 8;
    // Cells of a blob stuck to a surface: on a wall to its right, on a wall to its
    // left, on a floor, on a ceiling.
    static constexpr uint8_t kFrameWallRight = 4;
    static constexpr uint8_t kFrameWallLeft = 5;
    static constexpr uint8_t kFrameFloor = 6;
    static constexpr uint8_t kFrameCeiling = 7;

    // textureChoice 0 to 2 picks green, purple or blue slime; others draw plain quads.
    SlimeParticles(Plane* plane, float x, float y, float spreadX, float spreadY, float vx, float vy, uint8_t count,
                   uint8_t textureChoice, int32_t depth);
    SlimeParticles(Plane* plane, float x, float y, float spread, float vx, float vy, uint8_t count,
                   uint8_t textureChoice, int32_t depth);

    // The voice of the splat.
    Snd::VoiceHandle getSplatVoice() const { return m_splat; }

private:
    void moveParticle(ChipParticle& r) override;
    void onHit(ChipParticle& r, const TileHit& hit) override;

    float spreadX;
    float spreadY;
    uint8_t cellCount = kCells;
    Snd::VoiceHandle m_splat = 0;
};
