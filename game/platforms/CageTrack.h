// One of the six static pieces of the rail over a hanging cage, each a frame of the
// cage art's "track" clip at its own depth. Only the cages make them.
#pragma once

#include "game/world/Drawable.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class CageTrack : public Drawable
{
public:
    static constexpr int16_t kEntityType = kEntityType_CageTrack;
    static constexpr const char* kAnimFile = "CagePlatform.anim";

    CageTrack(Plane* plane, Position position, uint8_t index, AutoStart* record);
    ~CageTrack() override = default;

    // The frame of "track" by the index; an index past the clip shows its last frame.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    uint8_t index = 0;
};
