// The spider's egg: it falls from the spider, lies on the floor a moment, hatches and
// walks about, turning at walls and ledges, and runs off through the walls once the
// spider turns to its fireballs. Killed early, while still an egg or hatching, it
// counts toward the spider's pest-control achievement.
#pragma once

#include "engine/Core/Process.h"
#include "game/enemies/Enemy.h"

#include <cstdint>

class SpiderBoss;

class SpiderBossMinion : public Enemy
{
public:
    static constexpr int16_t kEntityType = 102;

    enum State : int32_t
    {
        kStateWalk = 9,
        kStateTurn = 10,
        kStateFalling = 11,
        kStateLying = 12,
        kStateHatching = 13,
    };
    enum AnimState : int32_t
    {
        kAnimEgg = 0,
        kAnimDie = 1,
        kAnimWalk = 2,
        kAnimFall = 4,
        kAnimIdle = 5,
        kAnimHatch = 6,
        kAnimEggDie = 7,
        kAnimFallDie = 8,
    };

    SpiderBossMinion(Plane* plane, float x, float y, SpiderBoss* owner, AutoStart* spawnRecord);
    ~SpiderBossMinion() override;

    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void playHitSound(bool killed) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // The owner while it lives, else null.
    SpiderBoss* liveOwner() const;
    // The owner is gone or has no hit points left.
    bool ownerDead() const;

    SpiderBoss* owner = nullptr;
    bool fleeing = false;
    float deathDirection = 0.0f;

private:
    void tick();
    void walk();

    Zentrel::Process::Node tickNode;
};
