// Specks carried up by updraft tiles: the more updraft cells around a speck, the
// faster it rises; once out of the updraft it sinks until its life ends. The specks
// follow the room's lighting.
#pragma once

#include "game/effects/ParticleEffect.h"

#include <cstdint>

struct WindParticle
{
    static constexpr ParticleLayout kLayout = ParticleLayout::ScaledFramed;
    float x, y, z;
    uint8_t frame;
    uint8_t alpha;
    uint8_t unused[2];
    float scale;
    uint8_t life;
    uint8_t pad[3];
    float vx, vy;
    bool inUpdraft;
    uint8_t phase;
    uint8_t tail[2];
};
static_assert(sizeof(WindParticle) == 36);

class WindParticleSpawner : public ParticleEffect<WindParticle>
{
public:
    static constexpr uint32_t kCapacity = 100;
    // While this event flag of the world is set no speck is added.
    static constexpr uint16_t kCalmEventFlag = 4;

    WindParticleSpawner(Plane* plane, float x, float y, AutoStart* record, uint8_t strength);

    // The specks move with the spawner.
    void setPosition(const Position& position) override { Drawable::setPosition(position); }

    // 0 outside an updraft cell; else a random lift that grows with the number of
    // updraft cells around it (itself included, 1 to 9).
    float updraftStrength(int32_t cellX, int32_t cellY) const;

    int32_t spawnCountdown;
    uint8_t spawnInterval;
    uint8_t strength;
    uint8_t nextPhase = 0;
    bool inFront;

private:
    void tickParticles() override;
    void spawn();
    void moveSpeck(WindParticle& p);
};
