// An enemy disguised as a gravestone. Ducked down it shrugs off every hit but the
// heroine's charged run; after a random wait it pops up when she is near, walks back
// and forth for a random time, turning at walls and ledges, and ducks down again.
#pragma once

#include "game/enemies/Enemy.h"

class FakeGrave : public Enemy
{
public:
    static constexpr int16_t kEntityType = 34;

    enum State : int32_t
    {
        kStateDucked = 0,
        kStateWalk = 9,
        kStateDuck = 10,
        kStatePopUp = 11,
    };
    enum AnimState : int32_t
    {
        kAnimDucked = 0,
        kAnimDeath = 1,
        kAnimWalk = 12,
        kAnimPopUp = 13,
        kAnimDuckDown = 14,
    };
    static constexpr float kWalkSpeed = 0.09375f;
    // The heroine wakes it within this many tiles along x ...
    static constexpr float kWakeDistanceX = 8.0f;
    // ... and at most this far below it (any height above).
    static constexpr float kWakeDepth = 2.0f;

    FakeGrave(Plane* plane, Position position, AutoStart* spawnRecord);
    ~FakeGrave() override;

    // Ducked, only the charged run harms it.
    void takeDamage(HitInfo& hit) override;
    void onHurt(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    static void registerCreator();

    int32_t walkTimer = 0;

private:
    void tick();
    // Ducked and the heroine not in her charged run.
    bool shrugsOff() const;

    Zentrel::Process::Node m_graveTick;
};
