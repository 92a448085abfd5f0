// The ghost a broken miner statue frees: a translucent figure that rises half a pixel
// a tick for as long as it exists; the world deletes it once it is far from the
// heroine. An even variant is the miner, an odd one his wife.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/Drawable.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class GhostMiner : public Drawable
{
public:
    static constexpr int16_t kEntityType = kEntityType_GhostMiner;
    static constexpr float kRise = 0.03125f;
    static constexpr float kAlpha = 0.25f;

    GhostMiner(Plane* plane, Position position, uint8_t variant);
    ~GhostMiner() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    uint8_t getVariant() const { return variant; }

private:
    void tick();

    Zentrel::Process::Node m_tick;
    uint8_t variant = 0;
};
