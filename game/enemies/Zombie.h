// Zombies are raised by an invisible spawner whenever the heroine comes near and fewer
// than four exist in the game. A zombie rises facing her, walks straight on until a
// wall, a ledge or its short life stops it, and sinks back into the ground. A hit that
// hurts without killing pops its head off: the head lies on the ground and can be
// kicked about (every kick drops a small gem) until it hops, bursts in small
// explosions and drops a last gem.
#pragma once

#include "engine/Core/Process.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/ProximitySpawner.h"
#include "game/world/Drawable.h"
#include "game/world/DungeonCollidable.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class ZombieSpawner : public ProximitySpawner
{
public:
    static constexpr int16_t kEntityType = kEntityType_ZombieSpawner;
    static constexpr int32_t kMaxZombies = 4;
    static constexpr int32_t kFirstTicks = 50;
    static constexpr int32_t kSpawnTicks = 250;
    static constexpr int32_t kFullTicks = 300;
    // The heroine must be nearer than this (tiles).
    static constexpr float kReach = 12.5f;
    // The farthest a zombie rises to either side (tiles, excluded).
    static constexpr float kSideReach = 3.0f;

    // Reads nothing of the record but its position, which it floors.
    ZombieSpawner(Plane* plane, Position position, AutoStart* spawnRecord);
    ~ZombieSpawner() override;

    static void registerCreator();

private:
    int32_t liveCount() const override;
    void spawnOne() override;
    // The side's point when the cell under it holds a tile, else the spawner's own.
    Position spawnPoint();
};

class Zombie : public Enemy
{
public:
    static constexpr int16_t kEntityType = kEntityType_Zombie;

    enum State : int32_t
    {
        kStateEmerge = 9,
        kStateSink = 10,
        kStateWalk = 11,
    };
    enum AnimState : int32_t
    {
        kAnimDeath = 1,
        kAnimAppear = 4,
        kAnimDisappear = 5,
        kAnimWalk = 6,
        kAnimHurt = 7,
    };
    static constexpr uint32_t kEventHeadOff = 8;
    // The walk ends this far before a wall (tiles).
    static constexpr float kWallReach = 0.5f;
    // Ticks of life: minimum, excluded maximum.
    static constexpr int32_t kLifeMin = 180;
    static constexpr int32_t kLifeMax = 360;
    static constexpr float kHeadSpin = 0.314159274f;
    static constexpr float kHeadKnockShare = 0.05f;
    static constexpr float kHeadRise = 0.2f;

    // Raised by a spawner with no record.
    Zombie(Plane* plane, Position position, AutoStart* spawnRecord);
    // One zombie fewer in the live count, whatever removes it.
    ~Zombie() override;

    void InitState() override;
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    // Zombies constructed and not yet destroyed, in the whole program.
    static int32_t liveCount() { return s_liveCount; }

    float walkVel = 0.0f;
    uint8_t headless = 0;
    float lastKnockbackX = 0.0f;
    uint16_t lifeTicks = 0;

private:
    void tick();
    void popHead();

    static int32_t s_liveCount;

    Zentrel::Process::Node m_zombieTick;
};

class ZombieHead : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_ZombieHead;
    static constexpr uint8_t kGemLoot = 1;
    static constexpr uint8_t kRestTicks = 200;
    static constexpr uint8_t kFuseTicks = 30;
    static constexpr int16_t kHp = 20;
    static constexpr uint16_t kCategory = 0x40;
    static constexpr uint32_t kHurtCategory = 0x20;
    static constexpr float kKickSpin = 0.314159274f;
    static constexpr float kTurn = 6.28318548f;

    ZombieHead(Plane* plane, Position position, AutoStart* spawnRecord);
    // A head removed in play drops its last gem; one torn down with its room does not.
    ~ZombieHead() override;

    // Its hit points never change: every accepted hit is a kick.
    void takeDamage(HitInfo& hit) override { (void)hit; }
    void onHurt(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    float spinRate = 0.0f;
    uint8_t restDelay = kRestTicks;
    uint8_t fuse = kFuseTicks;
    uint8_t launched = 0;

private:
    void tick();
    void burstAt(float x, float y);
    void dropGem();

    Zentrel::Process::Node m_headTick;
};
