// A hidden tile: it stands invisible on an empty cell until an attack lands on it,
// then shows itself, makes its cell solid and stays. Inside a block-memory area its
// appearance is written to the save slot when it goes, and from then on the room is
// loaded without it.
#pragma once

#include "engine/Core/Process.h"
#include "game/effects/RememberedBlock.h"
#include "game/world/EntityTypes.h"

class WhipExistsBlock : public RememberedBlock
{
public:
    static constexpr int16_t kEntityType = kEntityType_WhipExistsBlock;
    static constexpr const char* kAnimFile = "WhipExistsBlock.anim";
    static constexpr const char* kSound = "break_rubble";
    static constexpr uint32_t kHurtCategory = 0x18;
    static constexpr int16_t kHitPoints = 10;
    static constexpr float kSortKey = 6001.0f;

    WhipExistsBlock(Plane* plane, Position position, AutoStart* spawnRecord);

    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;

    // 0 "Idle" looping; 1 adds nothing.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    bool hasAppeared() const { return destroyed; }

    static void registerCreator();

private:
    void tick();
    // The sound, the solid cell and the sprite.
    void appear();

    Zentrel::Process::Node m_tick;
};
