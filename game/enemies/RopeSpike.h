// A spinning spiked ball that slides up and down a climbable column (ladder or rope
// cells), reversing where the column ends. It hurts the heroine with the contact
// attack and has no behaviour of its own for being hit.
#pragma once

#include "game/enemies/Enemy.h"

class RopeSpike : public Enemy
{
public:
    static constexpr int16_t kEntityType = 90;

    enum State : int32_t
    {
        kStateUp = 9,
        kStateDown = 10,
    };
    static constexpr int32_t kAnimSpin = 4;
    static constexpr float kSpeed = 0.125f;
    // Radians per tick (6 degrees).
    static constexpr float kSpinStep = 0.104719758f;
    // How far ahead of its position the column must go on.
    static constexpr float kLookAhead = 1.5f;
    // Columns searched to either side for the nearest climbable one.
    static constexpr int32_t kSnapReach = 4;

    // The record's p0 != 0 starts it moving down.
    RopeSpike(Plane* plane, Position position, AutoStart* spawnRecord);
    ~RopeSpike() override;

    void InitState() override;
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // Moves to the centre of the nearest climbable column within reach on its row,
    // the right side first at each distance; unchanged when there is none.
    void snapToLadder();

    static void registerCreator();

private:
    void tick();

    Zentrel::Process::Node m_ropeSpikeTick;
};
