// A two-tile platform that hangs upside down, spikes up and no floor, until the
// heroine strikes it: it turns over in ten frames and becomes a floor, and turns back
// 150 frames after she last stood on it or struck it. It is never hurt.
#pragma once

#include "engine/Core/Process.h"
#include "game/enemies/SpikedPlatform.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class FlipPlatform : public SpikedPlatform
{
public:
    static constexpr int16_t kEntityType = kEntityType_FlipPlatform;
    static constexpr float kTurnStep = 0.31415927f;
    static constexpr float kHalfTurn = 3.1415927f;

    enum : int32_t
    {
        kStateReversed = 9,
        kStateTurningOver = 10,
        kStateFloor = 11,
        kStateTurningBack = 12,
    };
    enum : int32_t
    {
        kAnimFloor = 4,
        kAnimReversed = 5,
    };

    FlipPlatform(Plane* plane, Position position, AutoStart* record);
    ~FlipPlatform() override = default;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void InitState() override;
    void takeDamage(HitInfo& hit) override;
    void onHurt(HitInfo hit) override;

    static void registerCreator();

    uint8_t returnDelay = uint8_t(kFrameRhythm);
    uint8_t reversed = 0;

protected:
    bool showsAttack(float centreY, DungeonCollidable* heroine) override;

private:
    void tick();
    bool heroineStandsOn();

    Zentrel::Process::Node m_tick;
};
