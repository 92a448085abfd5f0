// Air bubbles rising from a swimming creature; they burst as soon as they leave the
// water. The emitter goes on under water and out of it.
#pragma once

#include "game/effects/Emitter.h"

class BubbleEmitter : public Emitter<EmitterParticle>
{
public:
    static constexpr uint16_t kLimit = 40;
    static constexpr uint8_t kLife = 240;

    // At (offsetX, offsetY) from the object; a bubble comes every rate ticks on
    // average, one in altChance (0: never) after altRate instead, never sooner than
    // minInterval; bubbles start in the box of half size spread, scaled scaleMin to
    // scaleMax.
    BubbleEmitter(Plane* plane, Drawable* follow, float offsetX, float offsetY, uint16_t rate, uint16_t minInterval,
                  Position spread, uint8_t altChance, uint16_t altRate, float scaleMin, float scaleMax);

    // No more bubbles; the emitter goes once the last has burst.
    void stop() { stopping = 1; }

    uint16_t rate;
    uint16_t minInterval;
    Position spread;
    uint8_t altChance;
    uint16_t altRate;
    float scaleMin;
    float scaleMax;

private:
    bool stopsInWater() const override { return false; }
    bool updateParticle(EmitterParticle& r) override;
    uint16_t nextSpawnTimer() override;
    void initParticle(EmitterParticle& r) override;
};
