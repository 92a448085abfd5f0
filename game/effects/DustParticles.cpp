/*
 * Builds the dust puff on the shared burst code with the crush-block particle texture at depth
 * 6200, and keeps the size factor for its getter.
 */
#include "game/effects/DustParticles.h"

DustParticles::DustParticles(Plane* plane, float x, float y, float spreadX, float spreadY, float vx, float vy,
                             uint8_t count, float sizeFactorValue)
    : PuffBurst(plane, {x, y}, BurstThrow{spreadX, spreadY, vx, vy, count}, sizeFactorValue,
                "FX_crushblock_particle.texture", 1, 1.0f, kDepth),
      sizeFactor(sizeFactorValue)
{
}
