// A cage hanging from a chain under a ceiling rail, its floor three one-way cells.
// When its switch changes it swings along the rail to its other rest point seven tiles
// away in 61 ticks, carrying the heroine when she stands in it.
#pragma once

#include "engine/Core/Process.h"
#include "game/platforms/HangingCage.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class CagePlatform : public HangingCage
{
public:
    static constexpr int16_t kEntityType = kEntityType_CagePlatform;
    static constexpr const char* kAnimFile = "CagePlatform.anim";
    static constexpr uint8_t kLastProgress = 60;
    static constexpr float kTravelDivisor = 62.0f;
    static constexpr float kSwingDepth = 3000.0f;
    static constexpr float kCarriedDepth = 5950.0f;

    enum : uint8_t
    {
        kStateRest = 0,
        kStateTravel = 1,
    };

    // homeSide: the record's group (0 left, 1 right).
    CagePlatform(Plane* plane, Position position, AutoStart* record, uint8_t homeSide);
    ~CagePlatform() override = default;

    // Empties the floor and both clearance columns; fatal before the first SetTiles.
    void ClearTiles();

    static void registerCreator();

    uint8_t progress = 0;
    uint32_t switchId = 0;
    uint8_t carrying = 0;
    Position carryOffset{0.0f, 0.0f};

private:
    void tick();
    void rest();
    void travel();

    Zentrel::Process::Node m_tick;
};
