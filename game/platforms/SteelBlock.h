// A single steel tile standing in the room's collision map. It is open to attacks
// only while the heroine's impact timer runs (her charged run, projectile impacts and
// a few of her moves restart it), and then any hit breaks it.
#pragma once

#include "engine/Core/Process.h"
#include "game/effects/RememberedBlock.h"
#include "game/world/EntityTypes.h"

class SteelBlock : public RememberedBlock
{
public:
    static constexpr int16_t kEntityType = kEntityType_SteelBlock;
    static constexpr const char* kAnimFile = "SteelBlock.anim";
    static constexpr const char* kBreakSound = "break_stones";
    static constexpr uint32_t kHurtCategory = 0x08;
    static constexpr size_t kDecalNameSize = 32;

    SteelBlock(Plane* plane, Position position, AutoStart* spawnRecord);

    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;

    // 0 standing; 1 breaking: the cells empty and the chips fly.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

private:
    void tick();
    // The break sound, the break asked for; the hit loses its knockback.
    void startBreak(HitInfo& hit);

    Zentrel::Process::Node m_tick;
};
