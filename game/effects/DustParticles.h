// A puff of dust that spreads and slows down without gravity.
#pragma once

#include "game/effects/PuffBurst.h"

class DustParticles : public PuffBurst
{
public:
    static constexpr int32_t kDepth = 6200;

    DustParticles(Plane* plane, float x, float y, float spreadX, float spreadY, float vx, float vy, uint8_t count,
                  float sizeFactor);

    float getSizeFactor() const { return sizeFactor; }

private:
    float sizeFactor;
};
