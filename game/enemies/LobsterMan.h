// A soldier-like walker in a lobster's shell: it faces the heroine each time it sets
// off, walks at its own speed, turns at walls and never flinches. Killed, it is thrown
// away from the blow while a chain of small explosions runs over its body until it
// vanishes in a puff.
#pragma once

#include "game/enemies/DeathExplosionChain.h"
#include "game/enemies/PatrolEnemy.h"

class LobsterMan : public PatrolEnemy
{
public:
    static constexpr int16_t kEntityType = 21;
    static constexpr int32_t kHitPoints = 2;
    // A hidden wave-group member fades in this much per tick once released.
    static constexpr float kGroupFadeStep = 0.1f;

    LobsterMan(Plane* plane, Position position, AutoStart* spawnRecord);
    ~LobsterMan() override;

    void onHurt(HitInfo hit) override;
    void InitState() override;
    void lobsterStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

    float ownWalkVel = 0.0f;
    DeathExplosionChain deathChain;

private:
    void tick();

    Zentrel::Process::Node m_lobsterTick;
};
