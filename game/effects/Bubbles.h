// Bubbles that appear in water just above the floor around a placed point, rise,
// and burst when they leave the water.
#pragma once

#include "game/effects/ParticleEffect.h"

#include <cstdint>

struct BubbleParticle
{
    static constexpr ParticleLayout kLayout = ParticleLayout::ScaledFramed;
    float x, y, z;
    uint8_t frame;
    uint8_t alpha;
    uint8_t unused[2];
    float scale;
    uint16_t life;
    uint16_t pad;
    float vx, vy;
};
static_assert(sizeof(BubbleParticle) == 32);

class Bubbles : public ParticleEffect<BubbleParticle>
{
public:
    static constexpr uint32_t kCapacity = 10;
    static constexpr uint16_t kLife = 240;

    // At (x, y) truncated to whole tiles; range byte r gives a square of half size
    // (r + 1) / 16 tiles, at least 2.
    Bubbles(Plane* plane, float x, float y, AutoStart* record, uint8_t spawnRate, uint8_t rangeByte);

    // The bubbles move with the emitter.
    void setPosition(const Position& position) override { Drawable::setPosition(position); }

    uint8_t spawnRate;
    uint16_t countdown;
    float range;

private:
    void tickParticles() override;
    void trySpawn();
};
