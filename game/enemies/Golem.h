// A heavy stone enemy that stands facing the heroine, curls into a ball and rolls
// along the floor, or spits a volley of rocks. Rolled up, only the heroine's charged
// run hurts it. It stays within 28 tiles of where it was placed. Its death is a short
// run of small explosions that ends in a burst of rock debris.
#pragma once

#include "game/enemies/Enemy.h"

#include <array>

class Rock;

class Golem : public Enemy
{
public:
    static constexpr int16_t kEntityType = 82;
    static constexpr size_t kRockSlots = 4;

    enum State : int32_t
    {
        kStateStand = 0,
        kStateRoll = 9,
        kStateUnroll = 10,
        kStateThrow = 11,
        kStateCrumble = 12,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimDying = 1,
        kAnimRolling = 4,
        kAnimExitRoll = 5,
        kAnimOpenMouth = 6,
        kAnimIdleMouth = 7,
        kAnimCloseMouth = 8,
        kAnimInitRoll = 9,
        kAnimCrumble = 10,
    };
    static constexpr uint32_t kEventThrow = 11;
    static constexpr float kLeash = 28.0f;
    static constexpr float kRollSpeed = 0.25f;
    // The rolling ball's contact attack; "Golem_damage" replaces its damage.
    static constexpr HitInfo kRollingHit{60, 1, 1, 0x2F, 0, kEntityType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};

    Golem(Plane* plane, Position position, AutoStart* spawnRecord);
    // Tells each of its rocks still alive that it is going.
    ~Golem() override;

    // Golems and their rolling attacks never hurt golems.
    int32_t registerHit(HitInfo hit) override;
    void takeDamage(HitInfo& hit) override;
    void InitState() override;
    // A rock of its own is going: its slot is freed.
    void onLinkDestroyed(Object* link) override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    // Keeps the rock in the first free slot; false when all are taken.
    bool addRock(Rock* rock);
    size_t rockCount() const;
    Rock* getRock(size_t slot) const { return rocks[slot]; }

    uint8_t throwsInARow = 0;
    uint8_t rollsInARow = 0;
    float homeX = 0.0f;

    static void registerCreator();

private:
    void tick();
    // Rolls or throws once the standing time is over.
    void chooseAttack();
    void roll();
    void throwRock();
    void dyingBlast();

    std::array<Rock*, kRockSlots> rocks{};
    Zentrel::Process::Node m_golemTick;
};
