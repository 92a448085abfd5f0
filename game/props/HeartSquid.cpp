/*
 * Builds the collectible. The constructor takes its id from the record's p0 and kills itself at
 * once if the save slot says that id was collected. onTouch accepts only the heroine, standing on
 * the ground and able to receive an item; it writes the save bit, grants the treasure, shows the
 * treasure-get and kills the squid. registerCreator registers two creators that share one lambda
 * rejecting ids without a save bit; the dash-spawner creator then switches gravity on.
 */
#include "game/props/HeartSquid.h"

#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

namespace
{
constexpr float kHeartSquidIdleSpeed = 0.25f;
constexpr int16_t kHeartSquidHitPoints = 20;

bool hasSquidBit(const AutoStart& record)
{
    // Ids 0 to 31 pass; 32 and above have no bit in the save slot.
    return record.p0 < HeartSquid::kIdCount;
}
} // namespace

HeartSquid::HeartSquid(Plane* plane, float x, float y, AutoStart* record)
    : DungeonCollidable(plane, {x, y}, record),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&HeartSquid::tick>(this))
{
    setGravity(0.0f);
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&HeartSquid::animStateFactory>(this), {});
    setState(0, false);
    despawns = 0;
    // It cannot be struck: no hurt category and off the hit list, so touch is the only way to take
    // it.
    hurtCategory = 0;
    removeFromHitList();
    touchEnabled = 1;
    setCollisionCategory(kCategory);
    setCollisionMask(kTouchMask);
    slopesEnabled = 1;
    hp = kHeartSquidHitPoints;
    // A null record leaves the id at 0.
    if (record)
        id = static_cast<uint8_t>(record->p0);
    // A squid already collected is still built and returned, but it is killed at once.
    if (SaveData::getCurrentSlot().isHeartSquidCollected(id))
        kill();
}

HeartSquid::~HeartSquid() = default;

void HeartSquid::registerCreator()
{
    const auto make = [](const EntitySpawn& spawn) -> HeartSquid* {
        if (!hasSquidBit(spawn.record))
        {
            // Never built: the record is dropped rather than tried again every frame.
            spawn.record.done = 1;
            return nullptr;
        }
        return new HeartSquid(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    };
    registerEntityCreator(kEntityType, make);
    registerEntityCreator(kEntityType_DashSpawnerHeartSquid, [make](const EntitySpawn& spawn) -> Drawable* {
        HeartSquid* squid = make(spawn);
        if (squid)
            squid->enableGravity();
        return squid;
    });
}

void HeartSquid::enableGravity()
{
    setGravity(getWorld()->getGravity());
}

void HeartSquid::InitState()
{
    if (getState() == 0)
        getAnimSequencer().requestState(0, 0);
}

void HeartSquid::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    (void)state;
    sequencer->addSegment(AnimSegment(getAnim(), "Heart_Squid", kHeartSquidIdleSpeed, -1), 0);
}

void HeartSquid::onTouch(Collidable* other)
{
    World& world = *getWorld();
    Tavessa* heroine = world.getPlayer();
    // isKilled stops a second touch from granting the treasure twice before the kill takes effect.
    if (isKilled() || !other || other != heroine || other->entityType != kEntityType_Player ||
        !heroine->isOnGround() || !heroine->canReceiveItem())
        return;
    // The save bit is written whether or not a Player object exists; granting the treasure and
    // requesting its view need one.
    SaveData::getCurrentSlot().collectHeartSquid(id, true);
    Player* player = Global::getPlayer();
    InventoryManager* items = player ? &player->getInventory() : nullptr;
    if (items)
        items->setTreasureOwned(kTreasure, true, false);
    heroine->setSpecialPickup(kConversationPickup);
    heroine->showTreasureGet();
    if (items)
        items->requestTreasureView();
    kill();
}
