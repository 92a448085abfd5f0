// The dust puff with the caller's texture, cells per row, particle size and depth;
// the same entity type as the dust.
#pragma once

#include "game/effects/PuffBurst.h"

class GenericParticles : public PuffBurst
{
public:
    GenericParticles(Plane* plane, float x, float y, float spreadX, float spreadY, float vx, float vy, uint8_t count,
                     const char* textureName, uint32_t cellsPerRow, float particleSize, int32_t depth);

    const char* getTextureName() const { return textureName; }

private:
    const char* textureName;
    uint32_t cellsPerRow;
    float particleSize;
    int32_t depth;
};
