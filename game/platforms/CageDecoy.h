// A hanging cage that never travels: when the heroine steps in it shakes for three
// seconds, its chain snaps, its floor goes and it falls spinning out of the room.
#pragma once

#include "engine/Core/Process.h"
#include "game/platforms/HangingCage.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class CageDecoy : public HangingCage
{
public:
    static constexpr int16_t kEntityType = kEntityType_CageDecoy;
    static constexpr const char* kAnimFile = "CagePlatform.anim";
    static constexpr uint8_t kCollapseTicks = 180;
    static constexpr float kFirstShake = 0.125f;
    static constexpr float kRattle = 0.1875f;
    static constexpr float kShakeDecay = -0.95f;
    static constexpr float kSpin = 0.031415928f;

    enum : uint8_t
    {
        kStateWaiting = 0,
        kStateTriggered = 1,
    };

    CageDecoy(Plane* plane, Position position, AutoStart* record, uint8_t homeSide);
    ~CageDecoy() override = default;

    // Empties the floor; fatal before the first SetTiles. The chain's column stays.
    void ClearTiles();

    static void registerCreator();

    uint8_t collapseTimer = 0;
    float shake = 0.0f;
    uint8_t gone = 0;

private:
    void tick();
    void snap();

    Zentrel::Process::Node m_tick;
};
