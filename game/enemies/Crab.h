// A patrolling crab with no attack of its own but its touch. A hit leaves it on its
// back for good (its hurt pose is its death animation); killed, it is flung up and
// along the hit, spinning. One set of levels has blue crabs, and in the enemy gym a
// dying crab leaves a major potion.
#pragma once

#include "game/enemies/PatrolEnemy.h"

class Crab : public PatrolEnemy
{
public:
    static constexpr int16_t kEntityType = 11;
    static constexpr float kSpinPerKnockback = 0.25f;
    // Levels whose data file name holds this have blue crabs.
    static constexpr const char* kBlueLevelTag = "LAB_IF";
    static constexpr const char* kGymLevel = "ENEMY_GYM.kxlb";
    static constexpr uint8_t kGymLootKind = 14;

    Crab(Plane* plane, Position position, AutoStart* spawnRecord);
    ~Crab() override;

    void InitState() override;
    void crabStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();
};
