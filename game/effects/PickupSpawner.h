// The treasure chest of the rooms. The heroine opens it with a close attack or by
// pressing attack while she touches it; it plays its opening, gives its content once
// (a treasure or a loot item, released as a Pickup) and remembers in the current save
// slot that it is empty. A chest whose record lies in a battle area waits hidden until
// the area reveals it, then appears with a burst of ice.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class Pickup;

class PickupSpawner : public DungeonCollidable
{
public:
    static constexpr const char* kAnimFile = "Chest.anim";
    static constexpr int32_t kAnimClosed = 0;
    static constexpr int32_t kAnimOpening = 1;
    static constexpr int32_t kAnimOpen = 2;
    // Content of a heart squid.
    static constexpr int32_t kHeartSquidContent = 76;
    // The heroine's own close attacks: this target mask and kind 0.
    static constexpr uint32_t kHeroineAttackMask = 0x2E;
    static constexpr int32_t kHeroineStateDownThrust = 25;

    // mode is always 1 (the chest); useDefaultContent has no effect with a record.
    PickupSpawner(Plane* plane, float x, float y, int32_t mode, AutoStart* record, bool useDefaultContent);
    // The entity factory makes the same chest for chest and bubble records.
    static void registerCreator();

    // While the item it released still lies uncollected the chest counts as closed
    // again, so that the next visit can open it once more.
    ~PickupSpawner() override;

    // Only the heroine's close attacks (not a down thrust or the charged run) are
    // taken; every other hit is refused as already taken (3).
    int32_t registerHit(HitInfo hit) override;
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    // Pressing attack while the heroine touches the closed chest opens it.
    void onTouch(Collidable* other) override;

    // Starts the opening unless it is opening or open.
    void open();
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    int32_t getContent() const { return content; }
    int32_t getChestId() const { return chestId; }
    bool isOpened() const { return opened != 0; }
    bool hasSpawned() const { return spawned != 0; }
    bool isHidden() const { return hidden != 0; }
    Pickup* getContents() const { return contents; }

private:
    void spawnerTick();
    bool isOpeningHit(const HitInfo& hit) const;
    bool isRecordActivated() const;
    void release();

    Zentrel::Process::Node m_tickNode;
    int32_t content = 0;
    int32_t chestId = 0;
    uint8_t opened = 0;
    uint8_t spawned = 0;
    uint16_t heartSquidId = 0;
    Pickup* contents = nullptr;
    uint8_t hidden = 0;
};
