// The stone debris of a dragon's block smashed by its tail: chips thrown along the
// tail's pass that fall, bounce off the tiles at half speed and settle, lit like the
// room. None is made once the game's particle budget is spent.
#pragma once

#include "game/effects/BreakParticles.h"

class DagronBlockParticles : public BreakParticles
{
public:
    static constexpr int16_t kEntityType = kEntityType_DagronBlockParticles;
    static constexpr const char* kTexture = "FX_dagron_block.texture";
    static constexpr uint8_t kFramesPerRow = 4;

    // count chips at most, spread about position and thrown along velocity.
    DagronBlockParticles(Plane* plane, Position position, float spread, Position velocity, uint8_t count);
};
