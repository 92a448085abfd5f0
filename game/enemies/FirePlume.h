// A jet of fire that erupts, burns, dies down and stays hidden, over and over, in a
// rhythm its record sets: a run of main eruptions, then a shorter filler run whose
// burn repeats its loop a different number of times. Hidden it is out of reach; one
// accepted hit while it shows puts it out for good. Conversations do not stop it.
#pragma once

#include "engine/Core/Process.h"
#include "game/enemies/Enemy.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class FirePlume : public Enemy
{
public:
    static constexpr int16_t kEntityType = kEntityType_FirePlume;

    enum State : int32_t
    {
        kStateHidden = 9,
        kStateBurning = 10,
        kStateDyingDown = 11,
        kStateRising = 12,
    };
    enum Anim : int32_t
    {
        kAnimHidden = 4,
        kAnimLoop = 5,
        kAnimEnd = 6,
        kAnimStart = 7,
    };
    static constexpr uint8_t kDefaultRun = 3;
    static constexpr uint16_t kDefaultLoops = 3;
    static constexpr uint32_t kHiddenTicksPerStep = 25;

    FirePlume(Plane* plane, Position position, AutoStart* record);
    ~FirePlume() override = default;

    void InitState() override;
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

    uint16_t hiddenTimer = 0;
    uint16_t hiddenTicks = 2 * kHiddenTicksPerStep;
    uint8_t mainCount = 0;
    uint8_t mainLength = kDefaultRun;
    uint8_t mainLoops = kDefaultRun;
    uint8_t fillerCounter = kDefaultRun;
    uint8_t fillerStart = kDefaultRun;
    uint16_t fillerLoops = kDefaultLoops;

private:
    void tick();

    Zentrel::Process::Node m_tick;
};
