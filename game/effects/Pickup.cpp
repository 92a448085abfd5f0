/*
 * Creates, moves and collects pickups. The constructor reads the type and builds either a treasure
 * or a loot item, loading the matching anim file. Its tick node then runs pickupTick each frame,
 * which counts down the collection delay and the loot lifetime, picks one movement routine,
 * applies the lamp magnet, and removes the pickup once it is collected or outside the camera.
 * onTouch gives treasures to the inventory and save slot and passes loot to collectLoot, then
 * requests the collected anim state, which the next tick turns into removal. The pickup's share of
 * the random battle count is given back once, through leaveRandomBattle, whichever of touch, tick,
 * die or destruction comes first.
 */
#include "game/effects/Pickup.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/world/Creature.h"
#include "game/world/EntityFactory.h"
#include "game/world/GameCamera.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

Snd::VoiceHandle Pickup::pickupVoice = 0;
Snd::VoiceHandle Pickup::pickupBounceVoice = 0;

namespace
{

// Loot is drawn at depth 6000; a treasure is moved one step above, to 6001, on every tick.
constexpr float kLootDepth = 6000.0f;
constexpr float kTreasureDepth = 6001.0f;
// The touchMask bit named for the heroine's touch. It is set only once pickupDelay reaches zero
// and is cleared on collection.
constexpr uint16_t kTouchHeroine = 0x2;
// The heart-squid set of the save slot holds 32 ids.
constexpr uint16_t kHeartSquidIds = 32;

// Maps a loot kind to its anim file and clip. Kinds missing from the table use Loot.anim and ask
// the inventory for their clip.
struct LootAnim
{
    int32_t kind;
    const char* file;
    const char* clip; // null: a random gem colour
};
constexpr LootAnim kLootAnims[] = {
    {kLoot_GemSmall, "Gem_SM.anim", nullptr},        {kLoot_GemMedium, "Gem_MD.anim", nullptr},
    {kLoot_GemLarge, "Gem_LG.anim", nullptr},        {kLoot_HeartSmall, "Heart_Sml.anim", "Heart_Sml"},
    {kLoot_HeartLarge, "Heart_Lrg.anim", "Heart_Lrg"}, {kLoot_PistolAmmo, "PistolAmmo.anim", "PistolAmmo"},
    {kLoot_HeartSquid, "Heart_Squid.anim", "Heart_Squid"}, {kLoot_AmmoBag, "AmmoBag.anim", "AmmoBag"},
};
constexpr const char* kTreasureAnim = "Treasure.anim";
constexpr const char* kOtherLootAnim = "Loot.anim";
// The gem clip is drawn anew each time an anim state is built, so a gem's normal and collected
// states may show different colours.
constexpr const char* kGemColours[] = {"Blue", "Green", "Purple", "Red", "Yellow"};

// A linear search of the table, returning null for any kind it lacks.
const LootAnim* findLootAnim(int32_t kind)
{
    for (const LootAnim& entry : kLootAnims)
        if (entry.kind == kind)
            return &entry;
    return nullptr;
}

// The toggle bit of the save slot each ability treasure switches on.
uint32_t abilityToggleBit(int32_t treasure)
{
    // Treasures without an ability bit give 0, which onTouch treats as no flag to set.
    switch (treasure)
    {
    case kTreasure_Pistol:
        return 0x8;
    case kTreasure_Scimitar:
        return 0x10;
    case kTreasure_Hat:
        return 0x200;
    case kTreasure_Boots:
        return 0x1;
    case kTreasure_Cannon:
        return 0x40;
    default:
        return 0;
    }
}

// Stops the voice only while audio exists and the voice is still playing, so a finished or
// never-started handle is left alone.
void stopVoice(Snd::VoiceHandle& voice)
{
    if (Snd::exists() && Snd::audio().isVoicePlaying(&voice))
        Snd::audio().stopVoice(&voice);
}

} // namespace

// A type in neither range loads no anim, keeps the loot defaults and is removed at its first tick.
Pickup::Pickup(Plane* plane, float x, float y, uint8_t pickupType, AutoStart* record, bool isCounted,
               uint16_t squidId)
    : DungeonCollidable(plane, {x, y}, record),
      counted(isCounted ? 1 : 0), heartSquidId(squidId),
      m_tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Pickup::pickupTick>(this)), type(pickupType)
{
    setEntityType(kEntityType_Pickup);
    despawns = 0;
    const auto factory = AnimSequencer::StateFactory::bind<&Pickup::animStateFactory>(this);
    if (isTreasureType(type))
    {
        loadAnim(kTreasureAnim, {}, factory, {});
        isLoot = 0;
        treasureId = type - kFirstTreasureType;
    }
    else if (isLootType(type))
    {
        lootKind = type - kFirstLootType;
        lifetime = kLootLifetime;
        const LootAnim* entry = findLootAnim(lootKind);
        loadAnim(entry ? entry->file : kOtherLootAnim, {}, factory, {});
    }
    touchEnabled = 1;
    setCollisionCategory(0x10);
    setCollisionMask(kTouchTileMove);
    hp = 0;
    slopesEnabled = 1;
    setDepth(kLootDepth);
    // A random vertical launch of 0.25 to 0.3. Negative vertical speed is falling, as
    // moveSwayingHeart shows, so this is an upward pop.
    setVelocityXY(0.0f, Zentrel::randomFloatRange(0.25f, 0.3f));
    if (!isLoot)
        pickupDelay = kTreasureDelay;
}

Pickup::~Pickup()
{
    leaveRandomBattle();
    // clearLink nulls the link when the dropper goes first; the alive check covers a dropper that
    // is still linked.
    if (dropper && getWorld()->isObjectAlive(dropper))
        dropper->setDroppedPickup(nullptr);
    dropper = nullptr;
}

void Pickup::registerCreator()
{
    // Placed pickups are never counted in the random battle and always carry heart squid id 0.
    registerEntityCreator(kEntityType_Pickup, [](const EntitySpawn& spawn) -> Drawable* {
        return new Pickup(spawn.plane, spawn.position.x, spawn.position.y, spawn.record.p0, &spawn.record, false, 0);
    });
}

Pickup* Pickup::spawnByLootId(Plane* plane, float x, float y, uint8_t kind, Creature* dropper)
{
    // Indexed by kind minus kLoot_JackpotSmall, so the four jackpot kinds must stay contiguous and
    // in this order.
    static constexpr const char* kJackpotKeys[] = {"amount_jackpotSmall", "amount_jackpotMedium",
                                                   "amount_jackpotLarge", "amount_jackpotJumbo"};
    if (kind == kLoot_None || kind >= kLootKindCount)
        return nullptr;
    if (kind >= kLoot_JackpotSmall && kind <= kLoot_JackpotJumbo)
    {
        // The count falls back to 5 when the config lacks the key; spillGems clamps whatever it
        // gets.
        spillGems(plane, x, y, Global::getConfigInt(kJackpotKeys[kind - kLoot_JackpotSmall], 5));
        return nullptr;
    }
    // Dropped loot has no record, is not counted and gets heart squid id 0.
    auto* pickup = new Pickup(plane, x, y, static_cast<uint8_t>(kind + kFirstLootType), nullptr, false, 0);
    pickup->setDropper(dropper);
    return pickup;
}

void Pickup::spillGems(Plane* plane, float x, float y, int32_t amount)
{
    int32_t left = std::clamp(amount, 0, kMaxSpill);
    while (left > 0)
    {
        int32_t worth = 0;
        uint8_t gemType = 0;
        // Draw 1 makes a small gem worth 1, draw 2 a medium gem worth 5, and any other draw a
        // large gem worth 25. A gem worth more than what is left is drawn again. For example, 7
        // becomes a medium gem (2 left) and then two small gems.
        switch (Zentrel::randomIntRange(1, 4))
        {
        case 1:
            worth = 1, gemType = kFirstLootType + kLoot_GemSmall;
            break;
        case 2:
            worth = 5, gemType = kFirstLootType + kLoot_GemMedium;
            break;
        default:
            worth = 25, gemType = kFirstLootType + kLoot_GemLarge;
            break;
        }
        if (worth > left)
            continue;
        left -= worth;
        auto* gem = new Pickup(plane, x, y, gemType, nullptr, false, 0);
        gem->setVelocityXY(Zentrel::randomSignedFloat(0.1f), Zentrel::randomFloatRange(0.25f, 0.3f));
        // collected stays 1 for 30 ticks, so onTouch ignores the gem until pickupTick counts
        // collectBlock down to 0 and clears the flag.
        gem->collected = 1;
        gem->collectBlock = kSpillCollectBlock;
        gem->lifetime = kLootLifetime;
    }
}

// Both states use the same clip. Treasures ask the inventory by item id, table loot uses its clip
// or a random gem colour, and other loot asks the inventory by kind. With no inventory the clip
// stays empty.
void Pickup::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state != kAnimNormal && state != kAnimCollected)
        Zentrel::fatalf("Pickup::animStateFactory() - can't create state %u", static_cast<uint32_t>(state));
    const char* clip = "";
    if (!isLoot)
    {
        if (InventoryManager* items = currentInventory())
            clip = items->getItemAnimationClip(treasureId);
    }
    else if (const LootAnim* entry = findLootAnim(lootKind))
        clip = entry->clip ? entry->clip : kGemColours[Zentrel::randomInt(5)];
    else if (InventoryManager* items = currentInventory())
        clip = items->getLootAnimationClip(lootKind);
    sequencer->addSegment(AnimSegment(getAnim(), clip, 0.25f, -1), 0);
}

void Pickup::onTouch(Collidable* other)
{
    World& world = *getWorld();
    // Ignores anything but a live player, and ignores a pickup that is already collected, still
    // under its delay, or of invalid type.
    if (!world.isObjectAlive(other) || collected || other->entityType != kEntityType_Player || pickupDelay != 0 ||
        !isValidType())
        return;
    // Only when the toucher is the world's player does the treasure display run.
    Tavessa* heroine = world.getPlayer() == other ? world.getPlayer() : nullptr;
    SaveSlot& slot = SaveData::getCurrentSlot();
    if (!isLoot)
    {
        if (InventoryManager* items = currentInventory())
            items->setTreasureOwned(treasureId, true, true);
        if (heroine)
        {
            heroine->setTreasureToDisplay(treasureId);
            heroine->showTreasureGet();
        }
        if (const uint32_t bit = abilityToggleBit(treasureId))
            slot.setToggleFlags(bit, true);
    }
    else
    {
        // While the story gate is on, only gems and hearts reach collectLoot. Other loot is still
        // marked collected and removed, giving nothing.
        const bool gated = slot.getStoryFlag(kStoryGateOn) && !slot.getStoryFlag(kStoryGateOff);
        const bool plain = lootKind == kLoot_GemSmall || lootKind == kLoot_GemMedium || lootKind == kLoot_GemLarge ||
                           lootKind == kLoot_HeartSmall || lootKind == kLoot_HeartLarge;
        if (!gated || plain)
            collectLoot();
    }
    // Requesting the collected state makes the next pickupTick remove the pickup. collected = 1
    // stops any further touches from counting.
    getAnimSequencer().requestState(kAnimCollected, 0);
    collected = 1;
    touchMask = static_cast<uint16_t>(touchMask & ~kTouchHeroine);
    leaveRandomBattle();
}

void Pickup::collectLoot()
{
    // Cuts the previous collection sound of any pickup, so quick pickups do not stack their
    // sounds.
    stopVoice(pickupVoice);
    SaveSlot& slot = SaveData::getCurrentSlot();
    const char* sound = nullptr;
    switch (lootKind)
    {
    case kLoot_GemSmall:
        sound = "pickup_gem_small";
        slot.addGems(1);
        break;
    case kLoot_GemMedium:
        sound = "pickup_gem_med";
        slot.addGems(5);
        break;
    case kLoot_GemLarge:
        sound = "pickup_gem_large";
        slot.addGems(25);
        break;
    case kLoot_HeartSmall:
    case kLoot_HeartLarge:
    {
        sound = lootKind == kLoot_HeartSmall ? "heart_small" : "heart_large";
        const int maximum = Player::getMaxHealth();
        // A small heart adds 1 up to the maximum, and a large heart refills to it. For example,
        // health 3 of 6 becomes 4 or 6.
        const int health = lootKind == kLoot_HeartSmall ? std::min<int>(Global::getHealth() + 1, maximum) : maximum;
        // Goes through the heroine's setHealth when she exists, otherwise sets the global value.
        // The clamp keeps the uint8_t cast within 0..255.
        if (Tavessa* heroine = getWorld()->getPlayer())
            heroine->setHealth(static_cast<uint8_t>(std::clamp(health, 0, 255)));
        else
            Global::setHealth(static_cast<uint8_t>(std::clamp(health, 0, 255)), true);
        break;
    }
    case kLoot_HeartSquid:
        // The slot would count a squid whose id has no bit without setting one.
        if (heartSquidId < kHeartSquidIds)
            slot.collectHeartSquid(heartSquidId, true);
        break;
    // Pistol ammo, the ammo bag and other kinds go to the inventory with no sound from here.
    default:
        if (InventoryManager* items = currentInventory())
            items->addLoot(lootKind, true);
        break;
    }
    // Only gems and hearts set a sound.
    if (sound)
        Snd::playSound(&pickupVoice, sound, 25, 1, 1.0f, 0.0f, -1.0f);
}

void Pickup::die()
{
    leaveRandomBattle();
    Drawable::remove();
}

void Pickup::clearLink(Object* object)
{
    if (object == dropper)
        dropper = nullptr;
}

// counted guards the decrement, so the count drops once however many of the destructor, die,
// onTouch and pickupTick reach this.
void Pickup::leaveRandomBattle()
{
    if (!counted)
        return;
    Global::decrementRandomBattleCount();
    counted = 0;
}

bool Pickup::isOpen(float x, float y) const
{
    return getWorld()->isOpenAt(x, y);
}

// Gems, both hearts and pistol ammo; these are the only kinds pickupTick's lamp magnet pulls.
bool Pickup::isMagnetKind() const
{
    return isLoot && (lootKind == kLoot_GemSmall || lootKind == kLoot_GemMedium || lootKind == kLoot_GemLarge ||
                      lootKind == kLoot_HeartSmall || lootKind == kLoot_HeartLarge || lootKind == kLoot_PistolAmmo);
}

void Pickup::pickupTick()
{
    // A type outside both ranges never becomes collectable and is removed here.
    if (!isValidType())
    {
        remove();
        return;
    }
    // 1. The collection delay.
    if (pickupDelay != 0)
        --pickupDelay;
    else
        touchMask = static_cast<uint16_t>(touchMask | kTouchHeroine);
    // 2. Expiry and the blinking before it.
    if (lifetime > 0)
    {
        --lifetime;
        if (lifetime == 0)
        {
            remove();
            return;
        }
        // Treasures keep lifetime -1 and never enter this block. Above 120 ticks left the alpha
        // follows bit 16, below it bit 8, so blinking speeds up. For example, 208 & 16 is set,
        // giving 0.75, while 200 & 16 is clear, giving 0.25.
        if (lifetime < 240)
        {
            const int bit = lifetime > 120 ? 16 : 8;
            setAlpha((lifetime & bit) ? 0.75f : 0.25f);
        }
    }
    // 3. The last velocity that had a vertical part, for bounces.
    if (velocity.y != 0.0f)
        lastVelocity = velocity;
    // 4. The collection block of spilled gems.
    if (collectBlock != 0 && --collectBlock == 0)
        collected = 0;
    // 5. Movement.
    Tavessa* heroine = getWorld()->getPlayer();
    // While she holds the magic lamp, loot flies to her and a small heart stops swaying.
    const bool drawnIn = heroine && heroine->state == kTavessaState_Lamp;
    // A treasure bounces only off the ground with bounces left. A small heart sways unless drawn
    // in, so under the lamp it goes through moveBouncingLoot and the magnet.
    if (!isLoot)
    {
        setDepth(kTreasureDepth);
        if (getGroundTile() != 0 && bouncesLeft != 0)
            bounce();
    }
    else if (lootKind == kLoot_HeartSmall && !drawnIn)
        moveSwayingHeart();
    else if (lootKind != kLoot_None)
        moveBouncingLoot();
    // 6. The lamp's magnet.
    if (drawnIn)
    {
        Rect box;
        heroine->getLocalCollisionBox(box, kBoxBody);
        // A heroine whose body box has no area pulls nothing.
        if (box.hasArea() && isMagnetKind())
        {
            // Ends bouncing and clears the tile-move bit, so both movement routines return at
            // once. Velocity is 0.1875 of the gap to the box centre: a gap of 8 gives a speed of
            // 1.5, shrinking as the pickup closes in.
            bouncesLeft = 0;
            touchMask = static_cast<uint16_t>(touchMask & ~kTouchTileMove);
            const Position& at = heroine->getPosition();
            const Position& p = getPosition();
            setVelocityXY((at.x + (box.left + box.right) * 0.5f - p.x) * 0.1875f,
                          (at.y + (box.top + box.bottom) * 0.5f - p.y) * 0.1875f);
        }
    }
    else
        touchMask = static_cast<uint16_t>(touchMask | kTouchTileMove);
    // 7. Removal once collected or outside the camera.
    bool outside = false;
    if (const GameCamera* camera = getWorld()->getCamera())
    {
        const Position& p = getPosition();
        // Outside means more than one unit past either side of the camera, or below its minimum y.
        // There is no test against the top, so a pickup above the view stays.
        outside = p.x < camera->getMinX() - 1.0f || p.x > camera->getMaxX() + 1.0f || p.y < camera->getMinY();
    }
    // The collected state requested by onTouch ends the pickup here on the following tick.
    if (getAnimSequencer().getState() == kAnimCollected || outside)
    {
        leaveRandomBattle();
        remove();
    }
}

void Pickup::moveSwayingHeart()
{
    // Under the magnet the tile-move bit is clear, and the heart leaves its motion to the magnet.
    if (!(touchMask & kTouchTileMove))
        return;
    if (getGroundTile() != 0)
    {
        setVelocityXY(0.0f, 0.0f);
        return;
    }
    // While still rising from its launch, the heart keeps its gravity until it starts to fall.
    if (velocity.y >= 0.0f)
        return;
    // Falling: it drifts down like a leaf.
    const float t = static_cast<float>(getAnimSequencer().getStateTicks());
    // Sways by 0.0625 * cos(t / 16), a swing of about 100 ticks (2π × 16). It sinks at a steady
    // 1/64 with gravity off, and a wall at either edge of its box cancels the sway.
    float vx = 0.0625f * std::cos(t * 0.0625f);
    Rect box;
    getCollisionBox(box, kBoxBody);
    const float y = getPosition().y;
    if (!isOpen(box.left, y) || !isOpen(box.right, y))
        vx = 0.0f;
    setVelocityXY(vx, -0.015625f);
    setGravity(0.0f);
}

void Pickup::moveBouncingLoot()
{
    // Acts only on the ground and only while the tile-move bit is set, that is, not under the
    // magnet.
    if (!(touchMask & kTouchTileMove) || getGroundTile() == 0)
        return;
    if (bouncesLeft == 0)
    {
        setVelocityXY(0.0f, 0.0f);
        return;
    }
    Rect box;
    getCollisionBox(box, kBoxBody);
    const Position p = getPosition();
    const bool rightOpen = isOpen(box.right, p.y);
    const bool leftOpen = isOpen(box.left, p.y);
    // With one side of the box blocked, the pickup steps toward the open side by half its width
    // less 1/8; for example, a box 1 wide moves 0.375. Horizontal speed is dropped after the
    // bounce if either side is blocked.
    const float shift = (box.right - box.left) * 0.5f - 0.125f;
    if (!rightOpen && leftOpen)
        setPosition({p.x - shift, p.y});
    else if (rightOpen && !leftOpen)
        setPosition({p.x + shift, p.y});
    bounce();
    if (!rightOpen || !leftOpen)
        velocity.x = 0.0f;
}

void Pickup::bounce()
{
    stopVoice(pickupBounceVoice);
    const Position& p = getPosition();
    Snd::playSoundAt(&pickupBounceVoice, p.x, p.y, "item_bounce_chest", 2, 1, bounceVolume, -1.0f);
    // Each bounce is a third as loud as the one before: 1, then 1/3, then 1/9.
    bounceVolume /= 3.0f;
    // Reflects the last vertical speed kept by pickupTick, at 0.75 of its size. For example,
    // landing at -0.4 sends the pickup up at 0.3. Three bounces are allowed by default.
    setVelocityXY(lastVelocity.x, -0.75f * lastVelocity.y);
    --bouncesLeft;
}
