// A rubble tile that breaks only while the heroine's impact timer runs and stands
// again whenever her return from a hazard or a death tile has covered the screen. It
// is never remembered; a decal, when the level has one for it, shows it in the decal
// layer, hidden while it is broken.
#pragma once

#include "engine/Core/Process.h"
#include "game/effects/RememberedBlock.h"
#include "game/world/EntityTypes.h"

class RespawnBlock : public RememberedBlock
{
public:
    static constexpr int16_t kEntityType = kEntityType_RespawnBlock;
    static constexpr const char* kAnimFile = "RespawnBlock.anim";
    static constexpr const char* kBreakSound = "break_rubble";
    static constexpr uint32_t kHurtCategory = 0x18;
    static constexpr size_t kDecalNameSize = 32;
    static constexpr float kSortKey = 6001.0f;
    static constexpr float kDecalValue = 1.01f;

    RespawnBlock(Plane* plane, Position position, AutoStart* spawnRecord);

    // Both break it.
    void onHurt(HitInfo hit) override { onBroken(hit); }
    void onKilled(HitInfo hit) override { onBroken(hit); }
    void onBroken(const HitInfo& hit);

    // 0 standing; 1 breaking: the cell empties, the decal hides and the chips fly.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

private:
    void tick();
    // Whole again: standing, its cell solid, open to hits, its decal (or sprite) shown.
    void comeBack();

    Zentrel::Process::Node m_tick;
};
