// A wolf that waits, watching the heroine, until she comes near, then runs and never
// stops: it leaps back a tile whenever it meets a wall (and, once it has been in the
// air, at ledges after a good run), growling now and then. It never flinches; killed,
// it is thrown back and dies in a chain of small explosions.
#pragma once

#include "game/enemies/DeathExplosionChain.h"
#include "game/enemies/PatrolEnemy.h"

class Wolf : public PatrolEnemy
{
public:
    static constexpr int16_t kEntityType = 73;
    static constexpr uint16_t kStartTicks = 50;
    // It sets off when the heroine is nearer than this across and up or down.
    static constexpr float kWakeDistanceX = 8.0f;
    static constexpr float kWakeDistanceY = 4.0f;
    // Ticks of running before a ledge can turn it.
    static constexpr int32_t kLedgeTurnTicks = 60;

    enum AnimState : int32_t
    {
        kAnimWolfIdle = 0,
        kAnimKnockBack = 1,
        kAnimRun = 2,
    };

    Wolf(Plane* plane, Position position, AutoStart* spawnRecord);
    // A wolf removed while dying leaves a last small puff.
    ~Wolf() override;

    void onHurt(HitInfo hit) override;
    void InitState() override;
    void wolfStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

    float ownWalkVel = 0.0f;
    int32_t runTicks = 0;
    bool bounded = false;
    bool dying = false;
    DeathExplosionChain deathChain;

private:
    void tick();
    void run();
    void growl();
    float runVelocity() const { return getFacing() < 0.0f ? -ownWalkVel : ownWalkVel; }

    Zentrel::Process::Node m_wolfTick;
};
