/*
 * Throws dust puffs once in the constructor; moveParticle then drifts, slows and fades each one.
 */
#include "game/effects/PuffBurst.h"

PuffBurst::PuffBurst(Plane* plane, Position position, const BurstThrow& t, float sizeFactor, const char* textureName,
                     uint32_t cellsPerRow, float particleSize, int32_t depth)
    : Burst<PuffParticle>(plane, position, t.count, kEntityType_DustParticles, ParticleStyle{})
{
    setParticleTexture(textureName, cellsPerRow);
    renderer->setParticleSize(particleSize);
    setParticleDepth(depth);
    throwParticles(t, Shape{strength(t) / 18.0f, kPi / 4.0f, sizeFactor, 40, 127, false, 1, false});
}

void PuffBurst::moveParticle(PuffParticle& r)
{
    r.x += r.vx;
    r.y += r.vy;
    r.z += r.vz;
    // Speed keeps 95% per tick; in the last 16 ticks alpha is life × 8, so life 15 gives 120 and
    // it fades to 0.
    r.vx *= 0.95f;
    r.vy *= 0.95f;
    r.vz *= 0.95f;
    if (r.life < 16)
        r.alpha = uint8_t(r.life * 8);
}
