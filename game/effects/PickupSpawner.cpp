/*
 * Places a chest that holds one pickup and keeps in the save slot whether it has been emptied. The
 * constructor reads the content, chest id and heart squid id from the spawn record. It shows the
 * chest already open when the slot, a collected squid or an owned treasure says so. An opening
 * hit, or the attack pressed while touching, calls open, which plays the opening clip; spawnerTick
 * then calls release, which marks the chest emptied and creates the pickup at most once. A chest
 * in a battle area stays hidden and out of the hit list until its record is activated.
 */
#include "game/effects/PickupSpawner.h"

#include "engine/Core/Exception.h"
#include "game/app/GameControls.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/effects/GenericParticles.h"
#include "game/effects/Pickup.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

namespace
{

// The touchMask bit named for the heroine's touch, which open clears.
constexpr uint16_t kPickupSpawnerTouchHeroine = 0x2;

} // namespace

PickupSpawner::PickupSpawner(Plane* plane, float x, float y, int32_t mode, AutoStart* record, bool useDefaultContent)
    : DungeonCollidable(plane, {x, y}, record),
      m_tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&PickupSpawner::spawnerTick>(this))
{
    (void)mode;
    (void)useDefaultContent;
    despawns = 0;
    if (record)
    {
        // p0 is the pickup type, p2 the chest id (only its low byte keys the save slot), and p3
        // the heart squid id.
        content = record->p0;
        chestId = record->p2;
        heartSquidId = record->p3;
    }
    showDamageNumbers = 0;
    setEntityType(kEntityType_Chest);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&PickupSpawner::animStateFactory>(this), {});

    const SaveSlot& slot = SaveData::getCurrentSlot();
    bool empty = slot.isSpawnerEmptied(chestId & 0xFF);
    if (content == kHeartSquidContent && slot.isHeartSquidCollected(heartSquidId))
        empty = true;
    // Treasure type 2 is the exception: only its own emptied bit shows it open.
    if (content > Pickup::kFirstTreasureType && Pickup::isTreasureType(static_cast<uint32_t>(content)))
        if (InventoryManager* items = currentInventory(); items && items->hasTreasure(content - Pickup::kFirstTreasureType))
            empty = true;
    // spawned = 1 keeps release from creating contents while the open state calls it on every
    // tick.
    if (empty)
    {
        getAnimSequencer().requestState(kAnimOpen, 0);
        spawned = 1;
    }

    // Depth runs from 5846 to 5855 by id; for example, id 23 gives 5849.
    setDepth(static_cast<float>(5846 + getId() % 10));
    hurtCategory |= 0x8;
    touchEnabled = 1;
    setCollisionCategory(0x10);
    setCollisionMask(kTouchTileMove | kPickupSpawnerTouchHeroine);
    hp = 5000;
    addToHitList();
    opened = 0;
    // A chest of a battle area waits, hidden, until the area reveals it.
    if (record && record->inRandomBattle && !record->activated)
    {
        removeFromHitList();
        setAlpha(0.0f);
        hidden = 1;
    }
}

void PickupSpawner::registerCreator()
{
    // Chests and bubbles are built the same way, from their record.
    for (int32_t type : {kEntityType_Chest, kEntityType_Bubble})
        registerEntityCreator(type, [](const EntitySpawn& spawn) -> Drawable* {
            return new PickupSpawner(spawn.plane, spawn.position.x, spawn.position.y, 1, &spawn.record, false);
        });
}

PickupSpawner::~PickupSpawner()
{
    // Contents still alive when the chest is destroyed clear its emptied bit, so a rebuilt chest
    // shows closed and releases again.
    if (contents && getWorld()->isObjectAlive(contents))
        SaveData::getCurrentSlot().setSpawnerEmptied(chestId & 0xFF, false);
    contents = nullptr;
}

bool PickupSpawner::isRecordActivated() const
{
    const AutoStart* record = getSpawnRecord();
    return record && record->activated;
}

bool PickupSpawner::isOpeningHit(const HitInfo& hit) const
{
    // Only a heroine attack of kind 0 opens the chest, and not during a down thrust or a charged
    // run. With no player, any such hit qualifies.
    if (hit.targetMask != kHeroineAttackMask || hit.attackKind != 0)
        return false;
    const Tavessa* heroine = getWorld()->getPlayer();
    return !heroine || (heroine->state != kHeroineStateDownThrust && !heroine->isInChargedRun());
}

int32_t PickupSpawner::registerHit(HitInfo hit)
{
    // Other hits are reported as kHitRemembered without the base class applying them.
    if (!isOpeningHit(hit))
        return kHitRemembered;
    return DungeonCollidable::registerHit(hit);
}

void PickupSpawner::onHurt(HitInfo hit)
{
    if (isOpeningHit(hit))
        open();
}

void PickupSpawner::onKilled(HitInfo hit)
{
    onHurt(hit);
}

void PickupSpawner::onTouch(Collidable* other)
{
    if (hidden && !isRecordActivated())
        return;
    if (other->entityType != kEntityType_Player || opened)
        return;
    // A touch opens the chest only while attack is pressed and the chest is not already opening.
    if (GameControls::isAttackPressed() && getAnimSequencer().getState() != kAnimOpening)
        open();
}

void PickupSpawner::open()
{
    const int32_t state = getAnimSequencer().getState();
    // A chest that is opening or open ignores further calls.
    if (state == kAnimOpening || state == kAnimOpen)
        return;
    getAnimSequencer().requestState(kAnimOpening, 0);
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAtObject(&voice, *this, "treasure_chest_unlock", 25, 1, 1.0f, -1.0f);
    touchMask = static_cast<uint16_t>(touchMask & ~kPickupSpawnerTouchHeroine);
    removeFromHitList();
    opened = 1;
}

void PickupSpawner::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimClosed:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", 0.25f, -1), 0);
        break;
    case kAnimOpening:
        sequencer->addSegment(AnimSegment(getAnim(), "Open", 0.25f, 1), 0);
        break;
    case kAnimOpen:
        // The open state plays the Open clip starting at frame 4.
        sequencer->addSegment(AnimSegment::fromFrame(getAnim(), "Open", 4, 0.25f, 1), 0);
        break;
    default:
        Zentrel::fatalf("PickupSpawner::animStateFactory() - can't create state %u", static_cast<uint32_t>(state));
    }
}

void PickupSpawner::spawnerTick()
{
    World& world = *getWorld();
    // Reveals the chest once the battle area activates its record, and puts it back in the hit
    // list.
    if (hidden && isRecordActivated())
    {
        const Position& p = getPosition();
        new GenericParticles(getPlane(), p.x, p.y, 0.5f, 0.5f, 0.0f, 1.5625f, 15, "FX_iceblock_particle01.texture", 1,
                             0.5f, 6200);
        Snd::VoiceHandle voice = 0;
        Snd::playSound(&voice, "pickup_gem_large", 15, 1, 1.0f, 0.0f, -1.0f);
        setAlpha(1.0f);
        addToHitList();
        hidden = 0;
    }
    if (contents && !world.isObjectAlive(contents))
        contents = nullptr;
    const AnimSequencer& sequencer = getAnimSequencer();
    // release runs on each tick the chest is open; its emptied check stops it after the first
    // time.
    if ((sequencer.getState() == kAnimOpening && sequencer.isFinished()) || sequencer.getState() == kAnimOpen)
        release();
}

void PickupSpawner::release()
{
    SaveSlot& slot = SaveData::getCurrentSlot();
    const int id = chestId & 0xFF;
    if (slot.isSpawnerEmptied(id))
        return;
    slot.setSpawnerEmptied(id, true);
    // A chest built open for a collected squid or an owned treasure gets its emptied bit here but
    // creates nothing.
    if (spawned)
        return;
    const Position& p = getPosition();
    const auto type = static_cast<uint32_t>(content);
    if (Pickup::isTreasureType(type))
        contents = new Pickup(getPlane(), p.x, p.y, static_cast<uint8_t>(type), nullptr, false, 0);
    else if (Pickup::isLootType(type))
    {
        // A full backpack is reported, but the pickup is still created.
        if (InventoryManager* items = currentInventory(); items && items->isBackpackFull())
            items->reportBackpackFull();
        // Only loot carries the heart squid id.
        contents = new Pickup(getPlane(), p.x, p.y, static_cast<uint8_t>(type), nullptr, false, heartSquidId);
    }
    spawned = 1;
}
