// A burning patch over a lava run of one or two cells: it burns the heroine through
// its own attack whenever its frame's attack box reaches her, and nothing can hit or
// move it. Each tile starts its flicker on a frame drawn after reseeding the game's
// random generator with its id, so neighbours flicker out of step and every load of
// the room starts them alike.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class FireTile : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_FireTile;
    static constexpr float kDepth = 6001.0f;
    static constexpr float kAlpha = 0.85f;

    // At the record's position moved by (0.5, 1.0), as the factory gives it; the tile
    // stands at the record's position.
    FireTile(Plane* plane, Position position, AutoStart* record);

    // Takes no damage, and the hit pushes nothing.
    void takeDamage(HitInfo& hit) override;
    void onHurt(HitInfo hit) override { (void)hit; }
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

    // Record parameter p0: 0 one cell ("Fire16"), 1 two cells ("Fire32").
    uint8_t widthCode = 0;
    uint8_t randomiseStart = 0;

private:
    void tick();

    Zentrel::Process::Node m_tick;
};
