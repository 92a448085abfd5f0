// A boat at anchor in a background layer: it rocks and bobs on a 240-tick wave whose
// phase comes from the whole part of its x, so boats apart are out of step. A script
// may take it over (scriptControlled) and move its x itself; the wave goes on.
#pragma once

#include "game/props/SceneryProp.h"
#include "game/world/EntityTypes.h"

class BackgroundBoat : public SceneryProp
{
public:
    static constexpr int16_t kEntityType = kEntityType_BackgroundBoat;
    static constexpr uint32_t kPeriod = 240;
    static constexpr float kRock = 0.03125f;
    static constexpr float kBob = 0.0625f * 3.99f;

    // kind 0 "BackgroundBoat.anim", 1 "KorvyBoat.anim", others no anim.
    BackgroundBoat(Plane* plane, Position position, AutoStart* record, uint8_t kind);

    // The wave's phase in radians for an x at the World frame count: whole tiles of x
    // (as a signed 32-bit value; 0 for an x no such value holds) added to the count,
    // modulo the period.
    static float phase(uint32_t frameCount, float x);

    uint8_t scriptControlled = 0;

    static void registerCreator();

protected:
    void tick() override;
};
