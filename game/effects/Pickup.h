// A collectible lying or bouncing in a room: a treasure (a key item, an ability or an
// upgrade) or a loot item (gems, hearts, ammunition, heart squids, consumables). The
// heroine collects it by touching it. Loot expires after 720 ticks, blinking through
// its last 240; treasures never expire but cannot be taken for their first 120 ticks.
//
// Types: 2..58 a treasure (item id = type - 2), 60..87 a loot item (kind = type - 60).
// Any other type gives nothing and removes itself at its first tick.
#pragma once

#include "engine/Core/Process.h"
#include "game/sound/Snd.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class Creature;

class Pickup : public DungeonCollidable
{
public:
    static constexpr uint8_t kFirstTreasureType = 2;
    static constexpr uint8_t kLastTreasureType = 58;
    static constexpr uint8_t kFirstLootType = 60;
    static constexpr uint8_t kLastLootType = 87;
    static constexpr int16_t kLootLifetime = 720;
    static constexpr uint16_t kTreasureDelay = 120;
    static constexpr uint8_t kSpillCollectBlock = 30;
    static constexpr int32_t kMaxSpill = 999;
    // Story flags: while the first is set and the second is not, only gems and the
    // small and large hearts give anything.
    static constexpr int kStoryGateOn = 71;
    static constexpr int kStoryGateOff = 76;
    // Anim state 1 marks a collected pickup.
    static constexpr int32_t kAnimNormal = 0;
    static constexpr int32_t kAnimCollected = 1;

    static bool isTreasureType(uint32_t type) { return type >= kFirstTreasureType && type <= kLastTreasureType; }
    static bool isLootType(uint32_t type) { return type >= kFirstLootType && type <= kLastLootType; }

    Pickup(Plane* plane, float x, float y, uint8_t type, AutoStart* record, bool counted, uint16_t heartSquidId);
    // Stops counting in the random battle and tells a dropper still alive that its
    // pickup is gone.
    ~Pickup() override;

    // The entity factory makes a placed pickup of the type of its record's p0.
    static void registerCreator();

    // Kind 0 and kinds above 27 make nothing; the jackpot kinds 7..10 spill gems of
    // their tunable amount; any other kind makes a pickup dropped by the creature.
    static Pickup* spawnByLootId(Plane* plane, float x, float y, uint8_t lootKind, Creature* dropper);
    // Gems worth the amount in all (clamped to 0..999), each popping out at random and
    // not collectable for 30 ticks.
    static void spillGems(Plane* plane, float x, float y, int32_t amount);

    // Collection by the heroine.
    void onTouch(Collidable* other) override;
    // Leaves the random battle count, then removes itself.
    void die() override;
    // The dropper forgets this pickup (and the link is dropped) when it goes first.
    void clearLink(Object* object) override;
    void setDropper(Creature* creature) { dropper = creature; }
    Creature* getDropper() const { return dropper; }

    // States 0 and 1 play the item's clip; any other state ends the program.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    uint8_t getType() const { return type; }
    bool isValidType() const { return isTreasureType(type) || isLootType(type); }
    bool isCollected() const { return collected != 0; }

    uint8_t isLoot = 1;
    uint8_t collected = 0;
    uint8_t collectBlock = 0;
    uint8_t counted;
    int16_t lifetime = -1;
    int32_t lootKind = 0;
    int32_t treasureId = 57;
    float bounceVolume = 1.0f;
    int32_t bouncesLeft = 3;
    Position lastVelocity;
    uint16_t pickupDelay = 0;
    uint16_t heartSquidId;

    // The last gem or heart collection sound, and the last bounce sound, of all pickups.
    static Snd::VoiceHandle pickupVoice;
    static Snd::VoiceHandle pickupBounceVoice;

private:
    void pickupTick();
    // The loot kinds the heroine's twirl pulls in.
    bool isMagnetKind() const;
    void collectLoot();
    void moveSwayingHeart();
    void moveBouncingLoot();
    void bounce();
    void leaveRandomBattle();
    bool isOpen(float x, float y) const;

    Zentrel::Process::Node m_tickNode;
    Creature* dropper = nullptr;
    uint8_t type;
};
