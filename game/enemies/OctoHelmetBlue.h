// The blue-helmeted octopus: hovers, then darts at the heroine ever faster; its
// stop in mid-air when dying goes off with a bang.
#pragma once

#include "game/enemies/Octo.h"

class OctoHelmetBlue : public Octo
{
public:
    static constexpr int16_t kEntityType = 16;

    OctoHelmetBlue(Plane* plane, Position position, AutoStart* spawnRecord);

    static void registerCreator();

protected:
    void update() override { hunterUpdate(); }
    void onStopped() override;
};
