// A fan turning in a background layer at the speed its scene gives, with a looping
// whoosh the World plays at its place. In the lab room "LAB_IS_08" a fan built while
// switch 17 is off stands still until the switch turns on, then turns for good.
#pragma once

#include "game/props/SceneryProp.h"
#include "game/world/EntityTypes.h"

class BackgroundFan : public SceneryProp
{
public:
    static constexpr int16_t kEntityType = kEntityType_BackgroundFan;
    // Radians a tick per unit of the scene's speed (pi / 400).
    static constexpr float kSpeedUnit = 0.007853982f;
    static constexpr int kHoldSwitch = 17;

    BackgroundFan(Plane* plane, Position position, AutoStart* record);

    float rotationSpeed = 0.0f;
    float heldSpeed = 0.0f;
    uint8_t waitForSwitch = 0;

    static void registerCreator();

protected:
    void tick() override;
};
