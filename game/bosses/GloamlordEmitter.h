// The small particle fountain a puppet of the final boss carries: while emitting it
// sends a slow puff up every 12 to 14 ticks, and a burst throws ten more that fly off
// to one side. Its owner moves it; its puffs move with it.
#pragma once

#include "game/effects/ParticleEffect.h"
#include "game/effects/ParticleRecords.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class GloamlordEmitter : public ParticleEffect<EmitterParticle>
{
public:
    static constexpr int16_t kEntityType = kEntityType_Gloamlord;
    static constexpr const char* kTexture = "FX_gloamlordpuppet.texture";
    static constexpr uint32_t kFramesPerRow = 8;
    static constexpr uint32_t kCapacity = 50;
    // No emitter adds a puff while this many particles live in the whole game.
    static constexpr int32_t kGameWideLimit = 25;
    static constexpr uint32_t kBurstCount = 10;
    static constexpr uint8_t kLife = 60;

    GloamlordEmitter(Plane* plane, Position position, int32_t depth, int32_t firstDelay);

    // The owner carries its puffs along.
    void setPosition(const Position& position) override { Drawable::setPosition(position); }

    // Ten puffs (while the ring has room), then every live puff is thrown along the
    // direction's sign by 0.5 to 1.5 of it.
    void burst(float direction);
    // Every puff gone, given back to the game-wide count.
    void clear();

    // 1: no new puffs (as made); 0: emitting.
    int32_t stopped = 1;
    int32_t emitCountdown = 0;

private:
    void tickParticles() override;
    // A new puff, its countdown redrawn over [12, 12 + spread); null when the ring is full.
    EmitterParticle* addPuff(int32_t spread);

    float particleDepth = 0.0f;
};
