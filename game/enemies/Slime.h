// A patrolling blob that every few seconds stops, turns to the heroine and boils,
// throwing eight slime drops up into the air; it bursts into a splash of slime when it
// dies. Slimes dropped into a room at run time fall until they land.
#pragma once

#include "game/enemies/PatrolEnemy.h"
#include "game/enemies/Scarecrow.h"
#include "game/world/ProjectileParams.h"

class Slime : public PatrolEnemy
{
public:
    static constexpr int16_t kEntityType = 52;

    enum State : int32_t
    {
        kStateSpit = 12,
        kStateFall = 13,
        kStateLand = 14,
    };
    enum AnimState : int32_t
    {
        kAnimBoil = 7,
        kAnimFall = 8,
        kAnimLand = 9,
    };
    static constexpr uint32_t kEventDrop = 10;
    static constexpr int32_t kHp = 10;
    // The drops' launch angles (radians, counter-clockwise from +x), each fired on
    // both passes of "Boil".
    static constexpr float kDropAngles[4] = {1.7453293f, 1.9634955f, 1.3089969f, 1.4279968f};
    static constexpr int32_t kDropTicks[4] = {5, 10, 15, 20};
    static constexpr uint32_t kSplashCount = 10;

    // The record may be null (a slime made at run time).
    Slime(Plane* plane, Position position, AutoStart* spawnRecord);
    ~Slime() override;

    void InitState() override;

    void slimeStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    static const ProjectileParams& dropParams();

    int32_t spitTimer = 0;
    // The death splash is made once.
    bool splashed = false;

    static void registerCreator();

private:
    void tick();

    Zentrel::Process::Node m_slimeTick;
};
