// A winged brute that answers every hit by taking to the air. On the ground it idles
// and walks back and forth, turning at walls, ledges and the ends of its range (two
// level markers named by its record). Hit, it flinches, rises to 4 tiles above where
// it was placed, flies to the heroine, hovers over her flapping hard and dives; its
// landing breaks stones and shakes the view. A hit in the air sends it back to the
// chase. Killed, it waits for its damage blink to end and bursts into bones.
#pragma once

#include "game/enemies/Enemy.h"

class Orc : public Enemy
{
public:
    static constexpr int16_t kEntityType = 37;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateDying = 2,
        kStateWalk = 9,
        kStateTurn = 10,
        kStateTakeOff = 11,
        kStateChase = 12,
        kStateHover = 13,
        kStateDive = 14,
        kStateLand = 15,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimWalk = 2,
        kAnimGetHit = 4,
        kAnimTurn = 5,
        kAnimTurnShort = 6,
        kAnimFly = 7,
        kAnimFlyHard = 8,
        kAnimLand = 9,
    };
    static constexpr uint32_t kEventFlap = 0;
    static constexpr float kWalkSpeed = 0.0625f;
    static constexpr float kRiseSpeed = 0.1875f;
    static constexpr float kDiveSpeed = -0.25f;
    static constexpr float kFlightHeight = 4.0f;
    static constexpr uint32_t kHoverTicks = 60;
    static constexpr int32_t kPhaseMin = 100;
    static constexpr int32_t kPhaseMax = 200; // excluded
    static constexpr uint8_t kLandingPushes = 3;
    static constexpr float kLandingPush = 1.5f;
    static constexpr float kWallReach = 0.5f;
    static constexpr float kOverHeroine = 0.5f;
    static constexpr int32_t kIdleChance = 50;

    Orc(Plane* plane, Position position, AutoStart* spawnRecord);
    ~Orc() override;

    // Creature's step, then it is held inside its range.
    void integrate() override;
    // Every hit that does not kill makes it flinch, whatever the hit's flags.
    void onHurt(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    // The x of the level's enemy-target marker; 0 for a number outside the table.
    float markerX(uint8_t index) const;

    static void registerCreator();

    float spawnY = 0.0f;
    bool flying = false;
    float leftBound = 0.0f;
    float rightBound = 0.0f;
    bool boundHit = false;
    uint8_t shakeCount = 0;

private:
    void tick();
    float walkVelocity();
    void burst();

    Zentrel::Process::Node m_orcTick;
};
