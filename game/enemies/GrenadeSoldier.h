// A crouching soldier that holds its ground and lobs grenades at the heroine in
// volleys: a few throws a short wait apart, then a long pause; it turns to her before
// each throw and never flinches. The three numbers come from its placement (p0 the
// long wait, p1 the short wait, p2 the throws per volley; 0 picks the default). It
// dies the black soldier's death.
#pragma once

#include "game/enemies/Enemy.h"
#include "game/world/ProjectileParams.h"

class GrenadeSoldier : public Enemy
{
public:
    static constexpr int16_t kEntityType = 25;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateThrow = 9,
    };
    enum AnimState : int32_t
    {
        kAnimCrouch = 0,
        kAnimDie = 1,
        kAnimLob = 4,
    };
    static constexpr uint32_t kEventThrow = 0;
    // The grenade leaves on this frame of "Lob".
    static constexpr int32_t kThrowFrame = 7;
    static constexpr uint8_t kDefaultLongWait = 240;
    static constexpr uint8_t kDefaultShortWait = 60;
    static constexpr uint8_t kDefaultVolleySize = 3;
    static const ProjectileParams kGrenade;

    GrenadeSoldier(Plane* plane, Position position, AutoStart* spawnRecord);
    ~GrenadeSoldier() override;

    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    static void registerCreator();

    uint8_t longWait = kDefaultLongWait;
    uint8_t shortWait = kDefaultShortWait;
    uint8_t volleySize = kDefaultVolleySize;
    int32_t throwsLeft = kDefaultVolleySize;
    float lastKnockbackX = 0.0f;

private:
    void tick();
    void throwGrenade();

    Zentrel::Process::Node m_grenadeSoldierTick;
};
