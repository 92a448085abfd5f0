// One of the three pike balls: it orbits the heroine, 120 degrees from the others,
// while her timed pike-ball power-up runs, hurts the enemies it touches and leaves a
// trail of after-images (red ones for the super kind).
#pragma once

#include "game/effects/PowerUpCompanion.h"

class PBallPowerUp : public PowerUpCompanion
{
public:
    static constexpr const char* kAnimFile = "PBallPowerUp.anim";
    static constexpr const char* kSuperAnimFile = "SuperPBallPowerUp.anim";
    static constexpr HitInfo kAttack{15, 5, 0, 0x6, 0, kEntityType_PBallPowerUp, {0.0f, 0.0f}, {0.0f, 0.0f},
                                     0,  0, -1};
    static constexpr float kRadius = 2.5f;
    // Ticks of one turn, and of the orbit opening to its full radius.
    static constexpr uint32_t kTurnTicks = 60;
    static constexpr float kOpenStep = 1.0f / 15.0f;
    static constexpr uint32_t kSuperTrailTint = 0xFF0000;

    // index 0..2: the ball's place in the orbit.
    PBallPowerUp(Plane* plane, float x, float y, uint8_t index, AutoStart* record);
    ~PBallPowerUp() override;

    uint8_t getIndex() const { return index; }
    bool isSuperBall() const { return isSuper != 0; }
    float getRadiusScale() const { return radiusScale; }

private:
    void ballTick();
    void leaveTrail();

    uint8_t index;
    float radiusScale = 0.0f;
    Position centre;
    uint8_t isSuper;
};
