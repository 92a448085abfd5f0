// Sparks that spray from a moving object, fall, and (half of them) bounce off solid
// tiles; lit like the room, and stopped by water.
#pragma once

#include "game/effects/Emitter.h"

// The record of the sparks: the emitters' record with a bounce flag and the position
// at the end of the previous tick, 48 bytes.
struct SparkParticle
{
    static constexpr ParticleLayout kLayout = ParticleLayout::ScaledFramed;
    float x, y, z;
    uint8_t frame;
    uint8_t alpha;
    float scale;
    uint8_t life;
    float vx, vy;
    float vz; // always 0
    uint8_t bounces;
    float previousX;
    float previousY;
};
static_assert(sizeof(SparkParticle) == 48 && offsetof(SparkParticle, bounces) == 36 &&
              offsetof(SparkParticle, previousX) == 40);

class SparkEmitter : public Emitter<SparkParticle>
{
public:
    static constexpr uint16_t kLimit = 50;
    static constexpr uint32_t kInterval = 5;

    // At (offsetX, offsetY) from the object; with inheritVelocity the sparks also
    // take the object's velocity.
    SparkEmitter(Plane* plane, Drawable* follow, float offsetX, float offsetY, uint32_t colour, float baseVelocityX,
                 int16_t depthOffset, bool inheritVelocity);

    float baseVelocityX;
    uint32_t colour;
    uint16_t interval = kInterval;
    uint8_t baseLife = 80;
    uint8_t randomLife = 20;
    int16_t depthOffset;
    float gravity = 0.0078125f;
    float spread = 0.0625f;
    uint8_t inheritVelocity;
    Position followVelocity{};

private:
    void onFollow(Drawable& followed) override { followVelocity = followed.getVelocity(); }
    bool updateParticle(SparkParticle& r) override;
    uint16_t nextSpawnTimer() override { return averageTimer(kInterval); }
    void initParticle(SparkParticle& r) override;
};
