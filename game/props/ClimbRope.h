// One piece of a vertical chain: the level loader dresses every ladder run with a
// column of them, and the cages hang from chains of them. A piece with an owner follows
// it: under a cage it keeps the cage's x, above a decoy it swings with the decoy's
// shake (the less the higher it hangs) and lets go when the decoy's chain snaps.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/Drawable.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class ClimbRope : public Drawable
{
public:
    static constexpr int16_t kEntityType = kEntityType_ClimbRope;
    static constexpr const char* kAnimFile = "VerticalChain.anim";
    static constexpr float kDepth = 5998.0f;
    // Below the owner's draw depth.
    static constexpr float kDepthBelowOwner = 60.0f;
    // How far above a decoy's position its bottom swings fully with it.
    static constexpr float kSwingLift = 2.0f;

    // With a record (the level's ladder runs) or none (a cage's chain), following the
    // owner when given.
    ClimbRope(Plane* plane, Position position, AutoStart* record, uint8_t kind, Drawable* owner);
    ~ClimbRope() override = default;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // The creator of the level's pieces and the maker of the cages' chains.
    static void registerCreator();

    uint8_t kind = 0;
    Drawable* owner = nullptr;
    uint8_t anchored = 0;
    Position anchor{0.0f, 0.0f};

private:
    void tick();

    Zentrel::Process::Node m_tick;
};
