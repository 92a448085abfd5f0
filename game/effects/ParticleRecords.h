// The particle records of the bursts and emitters. Each begins with the renderer's
// prefix (x, y, z, frame or alpha, alpha, scale); the moving records then hold their
// ticks of life, their velocity and what their class adds.
#pragma once

#include "game/effects/ParticleEffect.h"

#include <cstddef>
#include <cstdint>

struct NoParticleExtra
{
};

// Scaled and framed, with a life and a velocity (vz moves z, which draws nothing),
// followed by the class's extra fields at offset 36.
template <typename Extra = NoParticleExtra>
struct MovingParticle
{
    static constexpr ParticleLayout kLayout = ParticleLayout::ScaledFramed;
    float x, y, z;
    uint8_t frame;
    uint8_t alpha;
    float scale;
    uint8_t life;
    float vx, vy, vz;
    [[no_unique_address]] Extra extra;
};

// Chips and slime blobs: an id taken from the world's object counter.
struct ChipExtra
{
    uint16_t objectId;
};
using ChipParticle = MovingParticle<ChipExtra>;

// The emitters' record.
using EmitterParticle = MovingParticle<>;

// Sparks: whether this one bounces, and its position at the end of the last tick.
struct SparkExtra
{
    uint8_t bounces;
    float previousX;
    float previousY;
};
using SparkParticle = MovingParticle<SparkExtra>;

static_assert(sizeof(EmitterParticle) == 36 && offsetof(EmitterParticle, scale) == 16 &&
              offsetof(EmitterParticle, life) == 20 && offsetof(EmitterParticle, vx) == 24);
static_assert(sizeof(ChipParticle) == 40 && offsetof(ChipParticle, extra) == 36);
static_assert(sizeof(SparkParticle) == 48 && offsetof(SparkParticle, extra) == 36);

// Dust puffs: scaled, 36 bytes.
struct PuffParticle
{
    static constexpr ParticleLayout kLayout = ParticleLayout::Scaled;
    float x, y, z;
    uint8_t alpha;
    float scale;
    uint8_t life;
    float vx, vy, vz;
};
static_assert(sizeof(PuffParticle) == 36 && offsetof(PuffParticle, scale) == 16 && offsetof(PuffParticle, life) == 20 &&
              offsetof(PuffParticle, vx) == 24);
