// A broken statue of a miner: it cannot be broken or moved, but the first time the
// heroine strikes it in a save file, its ghost rises out of it. Variant 0 is the
// miner's statue, variant 1 his wife's; the save slot keeps a bit for each.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class BrokenMinerStatue : public DungeonCollidable
{
public:
    static constexpr uint32_t kHurtCategory = 0x20;
    static constexpr uint16_t kCategory = 0x20;
    static constexpr uint16_t kTouchMask = 0x0102;
    static constexpr int16_t kHitPoints = 5000;
    // The ghost starts this far below the statue's position.
    static constexpr float kGhostDrop = 4.0f;

    // Variant 0 or 1; another variant has no type, animation or depth and frees no
    // ghost.
    BrokenMinerStatue(Plane* plane, Position position, AutoStart* record, uint8_t variant);
    ~BrokenMinerStatue() override;

    // The statue never loses hit points.
    void takeDamage(HitInfo& hit) override { (void)hit; }
    // Frees the ghost on the first strike of the save file.
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void InitState() override {}

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    uint8_t getVariant() const { return variant; }

    static void registerCreator();

private:
    void tick() {}

    Zentrel::Process::Node m_tick;
    uint8_t variant = 0;
};
