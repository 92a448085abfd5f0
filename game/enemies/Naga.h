// A snake-bodied walker that never rests: it walks for a while and turns, turns at
// tall walls, and at a ledge turns back or, when it sees ground within reach ahead,
// leaps across. Hits cost it hit points but never stop it; killed, it bursts into
// bones and fades away.
#pragma once

#include "game/enemies/PatrolEnemy.h"

class Naga : public PatrolEnemy
{
public:
    static constexpr int16_t kEntityType = 58;

    enum State : int32_t
    {
        kStateTakeoff = 12,
        kStateLand = 13,
        kStateAirborne = 14,
    };
    enum AnimState : int32_t
    {
        kAnimTakeoff = 7,
        kAnimLanding = 8,
        kAnimAirborne = 9,
    };
    static constexpr float kJumpVelY = 0.40625f;
    // Part of the gravity taken back each tick in the air.
    static constexpr float kLift = 0.125f;
    static constexpr float kFadeStep = 0.1f;

    Naga(Plane* plane, Position position, AutoStart* spawnRecord);
    ~Naga() override;

    void onHurt(HitInfo hit) override;
    void InitState() override;
    void nagaStateFactory(AnimSequencer* sequencer, int32_t state);
    // Solid ground two to four tiles ahead, from four tiles up to two down.
    bool isLandingInReach() const;

    static void registerCreator();

    bool jumped = false;

private:
    void tick();
    void walk();
    void fall();

    Zentrel::Process::Node m_nagaTick;
};
