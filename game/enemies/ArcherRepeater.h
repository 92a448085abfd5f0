// The volley bowman: resting, it watches for the heroine; when she comes within its
// sight box it turns to her and holds, draws, looses three arrows in a row, recovers
// and rests for 150 to 199 ticks.
#pragma once

#include "game/enemies/Archer.h"

class ArcherRepeater : public Archer
{
public:
    static constexpr int16_t kEntityType = 61;

    enum State : int32_t
    {
        kStateRest = 0,
        kStateDraw = 9,
        kStateVolley = 10,
        kStateRecover = 11,
        kStateHold = 12,
    };
    enum AnimState : int32_t
    {
        kAnimAim = 4,
        kAnimHold = 6,
        kAnimDraw = 7,
        kAnimVolley = 8,
        kAnimRecover = 9,
    };
    static constexpr uint32_t kEventFire = 10;
    // Planted in the aim animation, which no phase plays; nothing answers it.
    static constexpr uint32_t kEventAim = 11;
    static constexpr int32_t kVolleyArrows = 3;

    ArcherRepeater(Plane* plane, Position position, AutoStart* spawnRecord);
    ~ArcherRepeater() override;

    static const ProjectileParams& arrow();
    static void registerCreator();
};
