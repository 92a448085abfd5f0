// A sleeper that wakes and charges: it lies where it was placed, always turned toward
// the heroine, until she comes within 13 tiles across and 4 up or down with one of
// three sight lines to her clear. Then it wakes and runs straight ahead, never
// turning, until a wall stops it; there it bursts in a puff of smoke and is gone. A
// killing hit ends it the same way. It harms the heroine only by contact.
//
// A patrol enemy on the soldiers' tunables ("soldier_hp", "soldier_mass", ...) whose
// patrolling is switched off: only its own states drive it.
#pragma once

#include "game/enemies/PatrolEnemy.h"

class Cyclops : public PatrolEnemy
{
public:
    static constexpr int16_t kEntityType = 53;

    enum State : int32_t
    {
        kStateDormant = 0,
        kStateWaking = 12,
        kStateCharging = 13,
    };
    enum AnimState : int32_t
    {
        kAnimSleep = 0,
        kAnimWake = 7,
    };
    static constexpr uint32_t kEventStep = 8;
    static constexpr float kWakeRangeX = 13.0f;
    static constexpr float kWakeRangeY = 4.0f;
    static constexpr float kWallDistance = 0.5f;

    Cyclops(Plane* plane, Position position, AutoStart* spawnRecord);
    ~Cyclops() override;

    // The hit sound and hurt flag only: no knockback is kept for a fling.
    void onHurt(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    // One of three rays from its body to the heroine's meets no tile.
    bool canSeePlayer();

    float chargeSpeed = 0.171875f;

    static void registerCreator();

private:
    void tick();
    // Two puffs of smoke, the blast (at the priority) and the removal.
    void smokeBurst(int32_t soundPriority);

    Zentrel::Process::Node m_cyclopsTick;
};
