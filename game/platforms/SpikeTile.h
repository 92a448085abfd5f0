// A still picture of a spike cluster, one of fourteen clips by the directions its
// spikes point; it has no behaviour and lives as long as the room.
#pragma once

#include "game/world/Drawable.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class SpikeTile : public Drawable
{
public:
    static constexpr int16_t kEntityType = kEntityType_SpikeArt;
    static constexpr int32_t kAllState = 13;

    SpikeTile(Plane* plane, Position position, AutoStart* record);

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();
};
