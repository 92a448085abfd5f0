/*
 * Holds up to 50 puffs in a ring, placed relative to the emitter. Each tick, while not stopped, it
 * adds at most one puff and then ages, fades, grows and drifts every live puff. burst adds puffs
 * on demand and throws them all sideways, and clear empties the ring and gives each puff back to
 * the game-wide count.
 */
#include "game/bosses/GloamlordEmitter.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/world/World.h"

#include <algorithm>

namespace
{

constexpr int32_t kCountdownBase = 12;
constexpr int32_t kTickSpread = 3;
constexpr int32_t kGloamlordEmitterBurstSpread = 12;
constexpr uint8_t kGloamlordEmitterFadeTicks = 8;
constexpr uint8_t kAlpha = 240;

} // namespace

GloamlordEmitter::GloamlordEmitter(Plane* plane, Position position, int32_t depth, int32_t firstDelay)
    : ParticleEffect<EmitterParticle>(plane, position, nullptr, kCapacity, kEntityType)
{
    setParticleDepth(depth);
    setParticleTexture(kTexture, kFramesPerRow);
    particleDepth = World::sortKeyToHalfDepth(float(depth));
    // The countdown only runs while emitting, so the first puff comes on the (firstDelay + 1)th
    // emitting tick at the earliest.
    emitCountdown = firstDelay;
    stopped = 1;
    // The puppet keeps a pointer to it: it never goes by distance.
    despawns = 0;
}

EmitterParticle* GloamlordEmitter::addPuff(int32_t spread)
{
    EmitterParticle* p = pushParticle();
    if (!p)
        return nullptr;
    emitCountdown = Zentrel::randomIntRange(0, spread) + kCountdownBase;
    p->z = particleDepth;
    p->alpha = kAlpha;
    p->life = kLife;
    p->vz = 0.0f;
    p->frame = uint8_t(Zentrel::randomInt(int32_t(kFramesPerRow)));
    return p;
}

void GloamlordEmitter::tickParticles()
{
    // The decrement comes last, so the countdown freezes while stopped or while either limit is
    // reached.
    if (!stopped && liveCount < kCapacity && Global::getParticleCount() < kGameWideLimit && --emitCountdown < 0)
        if (EmitterParticle* p = addPuff(kTickSpread))
        {
            p->x = Zentrel::randomFloatRange(-0.5f, 0.5f);
            p->y = 0.0f;
            p->scale = Zentrel::randomFloatRange(1.0f, 2.0f);
            p->vx = Zentrel::randomFloatRange(-0.15f, 0.15f);
            p->vy = Zentrel::randomFloatRange(0.05f, 0.1f);
        }
    forEachParticle(
        [this](EmitterParticle& r)
        {
            if (--r.life == 0)
            {
                retireParticle(r);
                return;
            }
            if (r.life < kGloamlordEmitterFadeTicks)
                r.alpha = uint8_t(r.life * kAlpha / kGloamlordEmitterFadeTicks);
            r.scale += 0.02f;
            r.vx *= 0.95f;
            r.x += r.vx;
            r.y += r.vy;
        });
}

void GloamlordEmitter::burst(float direction)
{
    for (uint32_t i = 0; i < kBurstCount; ++i)
        if (EmitterParticle* p = addPuff(kGloamlordEmitterBurstSpread))
        {
            p->x = Zentrel::randomFloatRange(0.0f, 2.0f);
            p->y = Zentrel::randomFloatRange(0.0f, 4.0f);
            p->scale = Zentrel::randomFloatRange(1.0f, 2.0f);
            p->vx = Zentrel::randomFloatRange(-0.25f, 0.25f);
            p->vy = 0.0f;
        }
    const float low = 0.5f * direction;
    const float high = 1.5f * direction;
    forEachParticle(
        [&](EmitterParticle& r)
        {
            // min and max order the range for either sign: direction -2 gives low -1 and high -3,
            // so each puff gains -3 to -1.
            r.vx += Zentrel::randomFloatRange(std::min(low, high), std::max(low, high));
            r.vy = Zentrel::randomFloatRange(-0.2f, 0.2f);
        });
}

void GloamlordEmitter::clear()
{
    EmitterParticle gone;
    // Popped puffs skip retireParticle, so each one's game-wide count is given back here.
    while (particles.popFront(gone))
        uncountParticle();
}
