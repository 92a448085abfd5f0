// One piece of a horizontal belt: the level loader dresses every conveyor run with a
// row of them. A belt running the other way is drawn mirrored, its end pieces swapped.
// Conveying is the tiles' own; the piece only shows it.
#pragma once

#include "game/world/Drawable.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class ConveyorBelt : public Drawable
{
public:
    static constexpr int16_t kEntityType = kEntityType_ConveyorBelt;
    static constexpr const char* kAnimFile = "ConveyorBelt.anim";

    ConveyorBelt(Plane* plane, Position position, AutoStart* record, uint8_t kind, uint8_t reversed);
    ~ConveyorBelt() override = default;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

    uint8_t kind = 0;
    uint8_t reversed = 0;
};
