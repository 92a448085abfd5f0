// A snake dropped by a snake spawner: it falls in while its tint rises from dark to
// full colour, lands facing the heroine with a small cry and crawls straight on,
// turning at walls and falling off ledges. Killed, it fades out, bursts into ice-like
// particles and stays, invisible, until the pickup it dropped is gone, so that its
// drop still counts against the spawner's limit.
#pragma once

#include "game/enemies/Enemy.h"

class Snake : public Enemy
{
public:
    static constexpr int16_t kEntityType = 45;

    enum State : int32_t
    {
        kStateFall = 9,
        kStateLand = 10,
        kStateCrawl = 11,
    };
    enum AnimState : int32_t
    {
        kAnimDeath = 1,
        kAnimCrawl = 2,
        kAnimFall = 4,
        kAnimLand = 5,
    };
    static constexpr uint32_t kFadeStep = 0x0F0F0F;
    static constexpr uint32_t kFullColour = 0xFFFFFF;
    static constexpr float kDeathFadeStep = 0.15f;
    static constexpr float kWallReach = 0.0625f;

    // Made by a spawner with no record, or from one.
    Snake(Plane* plane, Position position, AutoStart* spawnRecord);
    ~Snake() override;

    void InitState() override;
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // Snakes constructed and not yet destroyed, in the whole program.
    static int32_t liveCount() { return s_liveCount; }

    float walkVel = 0.0f;
    uint32_t fadeColour = 0;
    uint8_t fadeDone = 0;
    uint8_t burst = 0;

private:
    void tick();
    void tickFall();
    void tickCrawl();
    void tickDie();

    static int32_t s_liveCount;

    Zentrel::Process::Node m_snakeTick;
};
