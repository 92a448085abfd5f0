// A heart squid: a collectible that joins the heroine's treasures when she stands
// beside it. Each squid has an id of its own in the save slot, so a squid once taken
// never comes back. A dash trigger's dormant record makes one that falls.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class HeartSquid : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_HeartSquid;
    static constexpr const char* kAnimFile = "Heart_Squid.anim";
    static constexpr int32_t kTreasure = 49;
    // The save slot keeps a bit for ids 0 to 31.
    static constexpr int kIdCount = 32;
    static constexpr uint8_t kConversationPickup = 0;
    static constexpr uint16_t kCategory = 0x10;
    // It moves against tiles and touches the heroine's category.
    static constexpr uint16_t kTouchMask = 0x0003;

    // The id is the record's p0.
    HeartSquid(Plane* plane, float x, float y, AutoStart* record);
    ~HeartSquid() override;

    // Taken by the heroine standing on the ground, able to receive it.
    void onTouch(Collidable* other) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // The world's gravity (the squid a dash trigger wakes falls).
    void enableGravity();
    uint8_t getId() const { return id; }

    // The plain squid and the one a dash trigger wakes. A record whose id has no bit
    // in the save slot builds nothing: it could be taken on every visit.
    static void registerCreator();

private:
    void tick() {}

    Zentrel::Process::Node m_tick;
    uint8_t id = 0;
};
