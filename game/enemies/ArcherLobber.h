// The single-shot bowman: resting, it watches for the heroine; when she comes within
// its sight box it turns to her and aims, holds the draw, shoots one arrow and rests
// for 100 to 149 ticks.
#pragma once

#include "game/enemies/Archer.h"

class ArcherLobber : public Archer
{
public:
    static constexpr int16_t kEntityType = 60;

    enum State : int32_t
    {
        kStateRest = 0,
        kStateAim = 9,
        kStateFire = 10,
        kStateHold = 11,
    };
    enum AnimState : int32_t
    {
        kAnimAim = 4,
        kAnimHold = 6,
        kAnimFire = 7,
    };
    static constexpr uint32_t kEventFire = 8;
    static constexpr uint32_t kEventAim = 9;

    ArcherLobber(Plane* plane, Position position, AutoStart* spawnRecord);
    ~ArcherLobber() override;

    static const ProjectileParams& arrow();
    static void registerCreator();
};
