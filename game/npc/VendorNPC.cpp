/*
 * Sells a service by watching the conversation manager each frame: update runs through m_node on
 * the world's process, compares the current conversation key with the variant's answer keys, and
 * applies the match once through giveAnswer, with answerHandled blocking repeats until the talk
 * ends. When the manager goes idle after an answer, followUp runs the variant's ending. For
 * variant 90 that ending is runBath, a per-frame state machine kept in bathFlags. While bathFlags
 * is nonzero, update neither resets answerHandled nor clears the manager; the completion block at
 * the end of update resets everything once the closing conversation finishes.
 */
#include "game/npc/VendorNPC.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/conversation/ConversationManager.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/GenericParticles.h"
#include "game/player/Hud.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/HitInfo.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

constexpr int kFlagFlippers = 15;
constexpr int kFlagPistolMastered = 8;
constexpr int kFlagSwordPolished = 7;
constexpr int kFlagFirstHairSpeed = 9;    // 9, 10, 11 for levels 1 to 3
constexpr int kFlagFirstHairUpgrade = 12; // 12, 13, 14 for levels 1 to 3
// The bit that the sword answer ORs into the slot's ShopUpgrades word.
constexpr uint16_t kScimitarPolishBit = 1u << 4;
// Added to both shake axes on each call, so repeated calls build the shake up.
constexpr float kShakeStep = 0.1f;

// One variant's answer keys. Unused slots stay null and update skips them.
struct VariantKeys
{
    uint8_t variant;
    std::array<const char*, 4> keys;
};

// A key's position in its row is the keyIndex passed to giveAnswer. For the potion rows it picks
// the amount from kAmounts, so "potionTwo" (index 1) gives 3 potions.
constexpr VariantKeys kVariantKeys[] = {
    {90, {"bathYesA", "bathYesB", "bathYesC", "bathWomanComplete"}},
    {91, {"warpStatueYes"}},
    {92, {"inkwrightYes"}},
    {93, {"medicPotionOne", "medicPotionTwo", "medicPotionThree"}},
    {94, {"flippersYes"}},
    {95, {"masterPotionOne", "masterPotionTwo", "masterPotionThree"}},
    {96, {"potionOne", "potionTwo", "potionThree"}},
    {97, {"pistolYes"}},
    {98, {"swordYes"}},
    {99, {"hairYesA", "hairYesB", "hairYesC"}},
};

// Amounts by key index. Only the three-key potion rows read this array, so only indices 0 to 2 are
// used.
constexpr int kAmounts[] = {1, 3, 8};

SaveSlot& vendorNPCSlot()
{
    return SaveData::getCurrentSlot();
}

// Adds the items one at a time. Does nothing without a player or for a count of 0.
void addLoot(int32_t kind, int count)
{
    Player* player = Global::getPlayer();
    if (!player) return;
    for (int i = 0; i < count; ++i)
        player->getInventory().addLoot(kind, true);
}

void vendorNPCShakeCamera(World& world)
{
    if (CameraShake* shake = world.getCameraShake())
    {
        shake->dx += kShakeStep;
        shake->dy += kShakeStep;
    }
}

} // namespace

// The node binds update to the world's process, so update runs on each process tick until the
// destructor unbinds it.
VendorNPC::VendorNPC(Plane* plane, Position position, AutoStart* record)
    : GenericNpc(plane, position, record, 0),
      m_node(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&VendorNPC::update>(this))
{
    setEntityType(kEntityType_VendorNPC);
    // The variant comes from p0, or from p3's low byte when p0 is 0. For example, p0 0 and p3
    // 0x15F give variant 0x5F, which is 95.
    if (record) variant = static_cast<uint8_t>(record->p0 != 0 ? record->p0 : record->p3 & 0xFF);
    // A variant outside the table has no answer key: an empty one would take an idle
    // manager for an answer every frame.
    for (const VariantKeys& entry : kVariantKeys)
        if (entry.variant == variant) answerKeys = entry.keys;
}

// Kills a bottle that is still live, then detaches the node so update can no longer run on a
// destroyed vendor.
VendorNPC::~VendorNPC()
{
    if (live(bottle)) bottle->kill();
    bottle = nullptr;
    m_node.assign(nullptr, {});
}

void VendorNPC::registerCreator()
{
    registerEntityCreator(kEntityType_VendorNPC,
                          [](const EntitySpawn& spawn) -> Drawable*
                          { return new VendorNPC(spawn.plane, spawn.position, &spawn.record); });
}

// Scales the unit vector toward the heroine by kBottleSpeed (0.375). From (0, 0) to (30, 40) the
// length is 50, so the velocity is (0.225, 0.3).
Zentrel::Render::Vec2 VendorNPC::bottleVelocity(Position from, Position heroine)
{
    const float dx = heroine.x - from.x;
    const float dy = heroine.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // On her very position the bottle has no direction: it stays where it is.
    if (!(length > 0.0f)) return {0.0f, 0.0f};
    return {dx / length * kBottleSpeed, dy / length * kBottleSpeed};
}

// Applies the purchase for the vendor's variant. keyIndex only matters for the potion variants,
// where it selects the amount.
void VendorNPC::giveAnswer(int keyIndex)
{
    Tavessa* heroine = getWorld()->getPlayer();
    switch (variant)
    {
    case 90:
        // Only marks the bath as paid. runBath starts the scene once the manager goes idle and
        // followUp runs.
        bathFlags |= kBathPaid;
        break;
    case 91:
        warp();
        break;
    case 92:
        Player::addHeartContainer();
        break;
    case 93:
        // Keys 0 and 1 give 1 or 3 emergency potions; key 2 gives 8 major potions.
        addLoot(keyIndex == 2 ? kLoot_MajorPotion : kLoot_EmergencyPotion, kAmounts[keyIndex]);
        break;
    case 94:
        vendorNPCSlot().setStoryFlag(kFlagFlippers, true);
        break;
    case 95:
        addLoot(kLoot_MajorPotion, kAmounts[keyIndex]);
        break;
    case 96:
        addLoot(kLoot_Potion, kAmounts[keyIndex]);
        break;
    case 97:
    {
        // Increments the level, then reads it back, so the heroine's shot level follows the saved
        // value. Reaching exactly 3 marks the pistol as mastered.
        vendorNPCSlot().incPistolUpgradeLevel();
        const uint8_t level = vendorNPCSlot().getPistolUpgradeLevel();
        if (heroine) heroine->setShotLevel(level);
        if (level == 3) vendorNPCSlot().setStoryFlag(kFlagPistolMastered, true);
        break;
    }
    case 98:
        // ORs in the polish bit and keeps the word's other upgrade bits.
        vendorNPCSlot().setU16(SaveSlot::ShopUpgrades, vendorNPCSlot().u16(SaveSlot::ShopUpgrades) | kScimitarPolishBit);
        vendorNPCSlot().setStoryFlag(kFlagSwordPolished, true);
        break;
    case 99:
    {
        // The heroine's whip level follows the saved level, and each level sets its own flag:
        // level 1 sets flag 9 and level 3 sets flag 11.
        vendorNPCSlot().incHairSpeedLevel();
        const uint8_t level = vendorNPCSlot().getHairSpeedLevel();
        if (heroine) heroine->setWhipLevel(level);
        if (level >= 1) vendorNPCSlot().setStoryFlag(kFlagFirstHairSpeed + level - 1, true);
        break;
    }
    default:
        break;
    }
}

// Finds the warp statue's rect among up to four scene rects under the vendor. It then looks that
// rect up again by index; it needs a nonzero data[1], whose low byte is passed to enterDoor
// together with the rect's scene name.
void VendorNPC::warp()
{
    World& world = *getWorld();
    SceneRect* found[4] = {};
    const size_t count = world.getSceneRectsAt(getPosition().x, getPosition().y, found, 4);
    SceneRect* statueRect = nullptr;
    for (size_t i = 0; i < count; ++i)
        if (found[i] && found[i]->data[3] == kWarpRectKind) statueRect = found[i];
    if (!statueRect) return;
    SceneRect* rect = world.findSceneRect(statueRect->index);
    if (!rect || rect->data[1] == 0) return;
    if (Tavessa* heroine = world.getPlayer())
        heroine->enterDoor(rect->index, static_cast<uint8_t>(rect->data[1] & 0xFF), rect->sceneName, 0);
}

// Spawns the bottle at the centre of collision box 3, with a 60-frame lifetime and zero damage. It
// is taken off the hit list and aimed at the heroine, or left motionless when there is none.
void VendorNPC::throwBottle()
{
    Rect box;
    getCollisionBox(box, 3);
    const Position centre{(box.left + box.right) * 0.5f, (box.top + box.bottom) * 0.5f};
    HitInfo harmless;
    harmless.lifetime = 60;
    harmless.damage = 0;
    bottle =
        new EnemySummon(nullptr, getPlane(), "ScriptProp.anim", centre.x, centre.y, harmless, "TobbnBottle",
                        true, nullptr, false, true, nullptr, nullptr, nullptr, false, 0.0f);
    bottle->removeFromHitList();
    if (const Tavessa* heroine = getWorld()->getPlayer())
        bottle->setVelocity(bottleVelocity(centre, heroine->getPosition()));
    else
        bottle->setVelocity({0.0f, 0.0f});
}

// Each burst gets a random horizontal speed in ±0.25 and a vertical speed between 0.4 and 3.0.
void VendorNPC::spawnDroplets()
{
    const Tavessa* heroine = getWorld()->getPlayer();
    if (!heroine) return;
    const Position at = heroine->getPosition();
    for (int burst = 0; burst < 2; ++burst)
    {
        const float vx = Zentrel::randomFloatRange(-0.25f, 0.25f);
        const float vy = Zentrel::randomFloatRange(0.4f, 3.0f);
        new GenericParticles(getPlane(), at.x, at.y, 0.0f, 0.0f, vx, vy, 2, "FX_iceblock_particle01.texture",
                             1, 2.25f, 6200);
    }
}

// Advances the bath one frame, using a local copy of bathFlags that is written back at the end.
// The bits are set in the order Paid, Started, Over, Done. Returns true while the scene runs and
// false once Done is set.
bool VendorNPC::runBath()
{
    World& world = *getWorld();
    uint32_t flags = bathFlags;
    // The first call after Done raises the hair upgrade, sets the level's flag (level 2 sets flag
    // 13) and starts the closing talk; completionStarted keeps later calls from repeating this.
    if (flags & kBathDone)
    {
        if (completionStarted) return false;
        vendorNPCSlot().incHairUpgradeLevel();
        const uint8_t level = vendorNPCSlot().getHairUpgradeLevel();
        if (Tavessa* heroine = world.getPlayer()) heroine->setWhipPowerLevel(level);
        if (level >= 1) vendorNPCSlot().setStoryFlag(kFlagFirstHairUpgrade + level - 1, true);
        world.conversationManager->startConversation("bathWomanComplete", true, false, false);
        completionStarted = true;
        return false;
    }
    // Starts the scene once: cutscene on, first custom anim, and a 240-frame timer.
    if ((flags & kBathPaid) && !(flags & kBathStarted))
    {
        world.setCutsceneActive(true);
        getAnimSequencer().requestState(kAnimFirstCustom, 0);
        flags |= kBathStarted;
        bathTimer = kBathFrames;
    }
    if ((flags & kBathStarted) && !(flags & kBathOver))
    {
        if (bathTimer != 0) --bathTimer;
        // The timer reads 239 on the first frame after the start, so the white fade and shake
        // cover the last 60 values, 59 down to 0. The fade is requested again on every one of
        // those frames.
        if (bathTimer < kWhiteFadeFrames)
        {
            Transition::setColour(0xFFFFFF);
            Transition::setDuration(0.3f);
            world.scriptedFade = 1;
            Transition::fadeOut();
            vendorNPCShakeCamera(world);
        }
        AnimSequencer& anim = getAnimSequencer();
        const int32_t frame = anim.getFrameInSegment();
        // Throws the bottle when the custom anim reaches frame 15, unless a bottle is already
        // live.
        if (frame == kBottleFrame && anim.getState() != 0 && !live(bottle)) throwBottle();
        // The droplet phase runs past frame 15, or after the anim has fallen back to state 0 while
        // the timer is between 1 and 238. Every second frame removes the bottle and sprays
        // droplets, and every third frame shakes the camera.
        if (frame > kBottleFrame || (anim.getState() == 0 && bathTimer >= 1 && bathTimer <= 238))
        {
            const uint32_t now = Global::getFrameCount();
            if (now % 2 == 0)
            {
                if (live(bottle)) bottle->kill();
                bottle = nullptr;
                spawnDroplets();
            }
            if (now % 3 == 0) vendorNPCShakeCamera(world);
        }
        if (anim.isFinished()) anim.requestState(0, 0);
        // The timer stops at 0, which ends the scene phase.
        if (bathTimer == 0) flags |= kBathOver;
    }
    // Waits for the white fade to complete, fades back in, and once the screen is fully visible
    // restores a black, 0.5-second transition before setting Done.
    if ((flags & kBathOver) && !(flags & kBathDone))
    {
        if (Transition::isFadedOut())
        {
            world.scriptedFade = 0;
            Transition::fadeIn();
        }
        if (Transition::isFullyVisible())
        {
            Transition::setColour(0x000000);
            Transition::setDuration(0.5f);
            flags |= kBathDone;
        }
    }
    bathFlags = flags;
    return true;
}

bool VendorNPC::followUp()
{
    ConversationManager& manager = *getWorld()->conversationManager;
    switch (variant)
    {
    case 90:
        return runBath();
    case 98:
        if (Player* player = Global::getPlayer(); player && player->getHud())
            player->getHud()->showMessage("upgrade_sword", false);
        return true;
    case 99:
        // Setting Done makes bathFlags nonzero, so update keeps the manager until the completion
        // block below resets it.
        bathFlags |= kBathDone;
        manager.startConversation("hairStylistComplete", true, false, false);
        completionStarted = true;
        return true;
    default:
        return true;
    }
}

void VendorNPC::update()
{
    World& world = *getWorld();
    // The warp statue vendor always faces +1.
    if (variant == 91) setFacing(1.0f);
    ConversationManager* manager = world.conversationManager;
    if (!manager) return;

    if (manager->isFinished())
    {
        // A finished talk re-arms the answer check, except while a bath or completion holds
        // bathFlags.
        if (bathFlags == 0) answerHandled = false;
    }
    else if (!answerHandled)
    {
        const char* key = manager->getConversationKey();
        for (int i = 0; i < int(answerKeys.size()); ++i)
            if (answerKeys[size_t(i)] && std::strcmp(key, answerKeys[size_t(i)]) == 0)
            {
                giveAnswer(i);
                answerHandled = true;
                break;
            }
    }

    // Runs the follow-up once the answered talk has gone idle.
    if (answerHandled && manager->isIdle())
    {
        if (!followUp()) return;
        // With no bath state the answer is consumed at once: the flag is re-armed and the
        // conversation cleared.
        if (bathFlags == 0)
        {
            answerHandled = false;
            manager->clear(true);
        }
    }

    // After the closing talk ends: leaves any cutscene and resets the flags and the manager for
    // the next sale.
    if (completionStarted && manager->isFinished())
    {
        if (world.cutsceneCount != 0) world.setCutsceneActive(false);
        bathFlags = 0;
        answerHandled = false;
        manager->clear(true);
        completionStarted = false;
    }
}
