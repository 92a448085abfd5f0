// The turbaned octopus: hunts as the blue one does and drops a bomb every few
// seconds, whatever it is doing, dying included.
#pragma once

#include "game/enemies/Octo.h"

class OctoTurban : public Octo
{
public:
    static constexpr int16_t kEntityType = 18;
    // Bombs come every [min, max) ticks.
    static constexpr int32_t kBombMin = 100;
    static constexpr int32_t kBombMax = 400;

    OctoTurban(Plane* plane, Position position, AutoStart* spawnRecord);

    static void registerCreator();

    uint16_t bombTicks = 0;

protected:
    void update() override { hunterUpdate(); }
    void dropBombs() override;
};
