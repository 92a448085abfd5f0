// A tile (or a 2 x 2 block) of rubble standing in the room's collision map. It is
// open to attacks while the heroine's impact timer runs or impact sources (summons,
// projectiles) live, and a script's block break tears it down too. A large one in an
// island level with nothing under it has its hurt box a quarter tile lower.
#pragma once

#include "engine/Core/Process.h"
#include "game/effects/RememberedBlock.h"
#include "game/world/EntityTypes.h"

class WhipBlock : public RememberedBlock
{
public:
    static constexpr int16_t kEntityType = kEntityType_WhipBlock;
    static constexpr int16_t kLargeEntityType = kEntityType_WhipBlock32;
    static constexpr const char* kAnimFile = "WhipBlock.anim";
    static constexpr const char* kLargeAnimFile = "WhipBlock32.anim";
    static constexpr const char* kBreakSound = "break_rubble";
    static constexpr const char* kSecretSound = "secret_block_destroy";
    static constexpr uint32_t kHurtCategory = 0x18;
    static constexpr size_t kDecalNameSize = 34;
    static constexpr float kSortKey = 6001.0f;
    // How much lower the hurt box of an unsupported block starts.
    static constexpr float kUnsupportedDrop = 0.25f;

    // large: the 2 x 2 block (entity type 141).
    WhipBlock(Plane* plane, Position position, AutoStart* spawnRecord, bool large);

    void getCollisionBox(Rect& out, uint32_t box) override;
    void getLocalCollisionBox(Rect& out, uint32_t box) override;
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;

    // 0 standing; 1 breaking: the cells empty, the sprite and decal go, the chips fly.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    bool isLarge() const { return large; }
    bool isUnsupported() const { return unsupported; }

    static void registerCreator();

private:
    void tick();
    // The break sounds, the break asked for; the hit loses its knockback.
    void startBreak(HitInfo& hit);

    bool large;
    bool unsupported = false;
    Zentrel::Process::Node m_tick;
};
