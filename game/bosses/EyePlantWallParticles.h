// The sparks the eye plant's beam throws where it meets the arena's floor or walls: a
// burst thrown around one direction that falls, stops flat where it lands on a floor,
// slides back off a wall, and fades over its last ticks. Lit like the room; a burst
// that found no room in the game's particle budget removes itself on its first tick.
#pragma once

#include "game/effects/Burst.h"

struct TileHit;

class EyePlantWallParticles : public Burst<ChipParticle>
{
public:
    static constexpr int16_t kEntityType = kEntityType_EyePlantWallParticles;
    static constexpr const char* kTexture = "FX_eyeplant_wall.texture";
    static constexpr uint32_t kFramesPerRow = 4;
    // Codes the landing sweep lets through: empty, ladder, water.
    static constexpr uint32_t kSweepPassMask = 0x1000021;
    static constexpr float kHalfSize = 0.1f;
    // A spark that lands on a floor lies this far below the contact.
    static constexpr float kFloorSink = 0.125f;
    static constexpr float kWallStep = 0.0625f;

    // count sparks at most, spread about position and thrown along velocity.
    EyePlantWallParticles(Plane* plane, Position position, Position spread, Position velocity, uint8_t count,
                          int32_t depth);

private:
    void moveParticle(ChipParticle& r) override;
    // Where a spark's step from P to Q meets a blocking cell; false when it does not.
    bool sweep(const ChipParticle& r, TileHit& hit) const;
};
