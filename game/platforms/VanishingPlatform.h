// A still one-way platform, hidden until its switch changes. Each change, on or off,
// makes it appear; it stays for its time, fades out over the last 20 ticks of it (or
// over all of it when that is shorter), stops carrying anyone once faded and hides
// again. A change while it shows gives it its whole time again.
//
// Record: p0 the time in quarter seconds (0 counts as 1), p4 its low byte the switch.
// Behaviour state 0 shown, 1 counting down, 2 hidden.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonPlatform.h"

#include <cstdint>

class VanishingPlatform : public DungeonPlatform
{
public:
    static constexpr int16_t kEntityType = kEntityType_VanishingPlatform;
    static constexpr const char* kAnimFile = "Vanishing_Platform.anim";
    static constexpr int32_t kTicksPerUnit = 15;
    static constexpr int32_t kFadeTicks = 20;
    static constexpr float kRadius = 4.0f;

    enum State : int32_t
    {
        kStateShown = 0,
        kStateCounting = 1,
        kStateHidden = 2,
    };

    VanishingPlatform(Plane* plane, Position position, AutoStart* spawnRecord);
    ~VanishingPlatform() override;

    void InitState() override;
    // State 0 is the clip "Idle" played once; nothing for others.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    int32_t getVisibleTicks() const { return visibleTicks; }
    int32_t getFadeTimer() const { return fadeTimer; }

    static void registerCreator();

private:
    void tick();
    bool switchChanged() const;

    uint8_t switchId = 0;
    int32_t visibleTicks = kTicksPerUnit;
    int32_t fadeTimer = 0;
    uint8_t lastSwitchState = 0;
    Zentrel::Process::Node m_vanishTick;
};
