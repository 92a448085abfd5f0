// A one-way platform of the eye plant's arena. While its Global switch is on it rises
// 7.5 tiles, holds there for 175 ticks, sinks back and turns the switch off again:
// 48 ticks up, 175 at the top and 24 down. The boss makes two, on switches 1 and 2.
// One placed in a level obeys no switch and stays where it is placed.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonPlatform.h"

#include <cstdint>

class EyePlantPlatform : public DungeonPlatform
{
public:
    static constexpr int16_t kEntityType = kEntityType_EyePlantPlatform;
    static constexpr const char* kAnimFile = "EyePlant.anim";
    static constexpr float kRise = 7.5f;
    static constexpr float kRiseSpeed = 0.15625f;
    static constexpr float kSinkSpeed = 0.3125f;
    static constexpr uint16_t kHoldTicks = 175;
    // The platformIndex of a platform that obeys no switch.
    static constexpr int32_t kNoSwitch = -1;

    EyePlantPlatform(Plane* plane, float x, float y, AutoStart* spawnRecord);
    ~EyePlantPlatform() override;

    static void registerCreator();
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    bool raising = false;
    bool atTop = false;
    uint16_t holdTicks = 0;
    float baseY = 0.0f;
    float topY = 0.0f;
    int32_t platformIndex = kNoSwitch;

private:
    void tick();

    Zentrel::Process::Node tickNode;
};
