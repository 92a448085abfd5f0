// The bubble shield: a bubble pulsing around the heroine while her timed shield runs;
// its attack pops the hittable enemy summons it reaches.
#pragma once

#include "game/effects/PowerUpCompanion.h"

class BubblePowerUp : public PowerUpCompanion
{
public:
    static constexpr const char* kAnimFile = "BubblePowerUp.anim";
    static constexpr HitInfo kAttack{60, 1, 2, 0x80, 0, kEntityType_BubblePowerUp, {0.0f, 0.0f}, {0.0f, 0.0f},
                                     0,  0, -1};
    // Ticks of one pulse from half to full alpha and back.
    static constexpr uint32_t kPulsePeriod = 30;

    // The heroine passes no record.
    BubblePowerUp(Plane* plane, float x, float y, AutoStart* record);
    ~BubblePowerUp() override;

private:
    void bubbleTick();
};
