// A hazard hidden under a surface that rears up when the heroine comes close: it
// emerges fading in and coming forward in the drawing order, bites twice, sinks back
// fading out and rests before it can emerge again. Its bite is the contact attack
// through its animation's attack boxes. With a switch id it runs only while that
// switch is on. In rooms whose level data file has "IP_" in its name it is the lava
// dragon.
#pragma once

#include "game/enemies/Enemy.h"

class WaterDragon : public Enemy
{
public:
    static constexpr int16_t kEntityType = 79;

    enum State : int32_t
    {
        kStateHidden = 9,
        kStateEmerge = 10,
        kStateSink = 11,
        kStateBite = 12,
    };
    // It emerges when the heroine's point (+1 up) is closer (tiles).
    static constexpr float kRearRange = 6.25f;
    static constexpr uint16_t kRestTicks = 200;
    static constexpr float kAlphaDrop = 0.07f;
    // Draw depth = kDepthLow + kDepthRise x blend while it moves.
    static constexpr float kDepthLow = 2499.0f;
    static constexpr float kDepthRise = 3346.0f;
    static constexpr float kHiddenDepth = 1500.0f;

    WaterDragon(Plane* plane, Position position, AutoStart* spawnRecord);
    ~WaterDragon() override;

    void InitState() override;
    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    static void registerCreator();

    uint8_t biteDone = 0;
    float blend = 0.0f;
    uint8_t switchId = 0;
    uint16_t restTicks = 0;

private:
    void tick();

    Zentrel::Process::Node m_dragonTick;
};
