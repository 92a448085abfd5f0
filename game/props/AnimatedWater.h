// Waves on open water: a scene layer's strip of wave clips, see-through by the scene's
// alpha. Every piece restarts its clip on each 32nd World update, so the strips of a
// room stay in step.
#pragma once

#include "game/props/SceneryProp.h"
#include "game/world/EntityTypes.h"

class AnimatedWater : public SceneryProp
{
public:
    static constexpr int16_t kEntityType = kEntityType_AnimatedWater;
    static constexpr uint32_t kRestartPeriod = 32;

    // waveType 0 "Wave3", 1 "Wave2", 2 "Wave1".
    AnimatedWater(Plane* plane, Position position, AutoStart* record, uint8_t waveType, float alpha);

    uint8_t getWaveType() const { return waveType; }

    static void registerCreator();

protected:
    void tick() override;

private:
    uint8_t waveType;
};
