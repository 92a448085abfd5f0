// The shared body of the dust puffs: half-transparent records that spread, slow down
// and fade, without gravity or tiles, drawn untinted.
#pragma once

#include "game/effects/Burst.h"

class PuffBurst : public Burst<PuffParticle>
{
protected:
    // Throws count puffs with the given speed and size factor (1 for none).
    PuffBurst(Plane* plane, Position position, const BurstThrow& t, float sizeFactor, const char* textureName,
              uint32_t cellsPerRow, float particleSize, int32_t depth);

private:
    void moveParticle(PuffParticle& r) override;
};
