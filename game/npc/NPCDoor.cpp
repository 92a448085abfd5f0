/*
 * Runs a door NPC's opening each frame from a process node bound to update. update watches the
 * active conversation for the door's yes key and takes the key when it appears; the royal gate is
 * also unlocked and flagged at that point. Once the conversation goes idle, startOpening runs. The
 * royal gate switches to its open animation and moveOpening shakes the camera; sliding kinds play
 * the opening animation, hold the NPC in a wait state while shaking, and set the story flag when
 * it ends, while playReveal swaps the room music for the reveal jingle.
 */
#include "game/npc/NPCDoor.h"

#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/conversation/ConversationManager.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cstring>

namespace
{

// A kind missing from this table leaves key null, so update never matches a conversation and such
// a door never opens.
constexpr NPCDoor::Kind kKinds[] = {
    {NPCDoor::kRoyalGate, "royalGateKeyYes", kTreasure_RoyalGateKey, 32, 5001.0f},
    {NPCDoor::kSpookyGate, "spookyGateKeyYes", kTreasure_Dungeon_Key_2, 64, 5999.0f},
    {NPCDoor::kPrisonDoor, "IPrisonDoor_Yes", kTreasure_ManlyMusk, 98, 5001.0f},
};
constexpr int32_t kSpookyDrawOrder = 5001;
// Vertical-only shake: each call zeroes dx and sets dy.
constexpr float kShakeY = 0.3f;
// Reloaded into stepTimer on every frame the sliding animation plays, so the NPC's wait state is
// refilled until the animation finishes.
constexpr uint16_t kOpeningWait = 100;
constexpr float kNPCDoorMusicFade = 1.0f / 30.0f;

SaveSlot& npcDoorSlot()
{
    return SaveData::getCurrentSlot();
}

void npcDoorShakeCamera(World& world)
{
    if (CameraShake* shake = world.getCameraShake())
    {
        shake->dx = 0.0f;
        shake->dy = kShakeY;
    }
}

} // namespace

const NPCDoor::Kind* NPCDoor::findKind(uint8_t kind)
{
    for (const Kind& entry : kKinds)
        if (entry.kind == kind) return &entry;
    return nullptr;
}

NPCDoor::NPCDoor(Plane* plane, Position position, AutoStart* record)
    : GenericNpc(plane, position, record, 0),
      m_node(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&NPCDoor::update>(this))
{
    setEntityType(kEntityType_NPCDoor);
    if (record)
    {
        // A nonzero p0 names the kind; otherwise the low byte of p3 does, e.g. p0 0 and p3 0x0124
        // give 0x24, the spooky gate (36).
        doorKind = static_cast<uint8_t>(record->p0 != 0 ? record->p0 : record->p3 & 0xFF);
        doorId = static_cast<uint8_t>(record->p4 & 0xFF);
    }
    m_kind = findKind(doorKind);
    if (m_kind)
    {
        key = m_kind->key;
        setDepth(m_kind->depth);
        if (doorKind == kSpookyGate) getVisible().setDepth(kSpookyDrawOrder);
        // The story flag is set when an earlier opening finished, so the door is built open: id
        // unlocked, key removed without a message, open animation requested.
        if (npcDoorSlot().getStoryFlag(m_kind->storyFlag))
        {
            alreadyOpen = true;
            npcDoorSlot().setDoorUnlocked(doorId, true);
            takeKey(false);
            npcDoorSlot().setStoryFlag(m_kind->storyFlag, true);
            getAnimSequencer().requestState(kAnimOpen, 0);
        }
    }
}

NPCDoor::~NPCDoor()
{
    // Clears the node's bound delegate so the process holds no call into this door after it is
    // destroyed.
    m_node.assign(nullptr, {});
}

void NPCDoor::registerCreator()
{
    registerEntityCreator(kEntityType_NPCDoor,
                          [](const EntitySpawn& spawn) -> Drawable*
                          { return new NPCDoor(spawn.plane, spawn.position, &spawn.record); });
}

void NPCDoor::takeKey(bool announce)
{
    Player* player = Global::getPlayer();
    if (!m_kind || !player) return;
    InventoryManager& inventory = player->getInventory();
    // Only a held treasure is taken, so a second call (update, then startOpening) does nothing and
    // the message shows once.
    if (inventory.hasTreasure(m_kind->treasure))
        inventory.setTreasureOwned(m_kind->treasure, false, announce);
}

void NPCDoor::startOpening()
{
    World& world = *getWorld();
    npcDoorShakeCamera(world);
    gateShakeFrames = kShakeFrames;
    // The royal gate returns before opening is set, so playReveal never runs for it; update
    // already unlocked it and set its flag.
    if (doorKind == kRoyalGate)
    {
        getAnimSequencer().requestState(kAnimOpen, 0);
        Snd::playOnce("steel_grate_slam", 15);
        return;
    }
    opening = true;
    getAnimSequencer().requestState(kAnimOpening, 0);
    showPrompt = false;
    npcDoorSlot().setDoorUnlocked(doorId, true);
    takeKey(true);
    if (!slideSoundPlayed)
    {
        slideSoundPlayed = true;
        Snd::playOnce("env_huge_object_slide", 5);
    }
}

void NPCDoor::moveOpening()
{
    World& world = *getWorld();
    AnimSequencer& anim = getAnimSequencer();
    const bool everyThird = Global::getFrameCount() % 3 == 0;
    if (doorKind == kRoyalGate)
    {
        // States above 6 start at the open animation (7); the ten shake frames are then spent one
        // per three frames, about 30 frames in all.
        if (gateShakeFrames != 0 && anim.getState() > 6 && everyThird)
        {
            npcDoorShakeCamera(world);
            --gateShakeFrames;
        }
        return;
    }
    // Only sliding kinds pass, and both are in the table, so m_kind is non-null for the story flag
    // below.
    if (!isSliding() || anim.getState() != kAnimOpening) return;
    if (anim.isFinished())
    {
        if (world.cutsceneCount != 0) world.setCutsceneActive(false);
        setNpcState(kStateIdle);
        stepTimer = 0;
        anim.requestState(kAnimOpen, 0);
        npcDoorSlot().setStoryFlag(m_kind->storyFlag, true);
    }
    else
    {
        setNpcState(kStateWait);
        stepTimer = kOpeningWait;
        if (everyThird) npcDoorShakeCamera(world);
    }
}

void NPCDoor::playReveal()
{
    World& world = *getWorld();
    if (!Snd::audio().isVoicePlaying(&revealSound) && !revealStarted)
    {
        Snd::playOnce("explode_cannon_blast", 5);
        revealStarted = true;
        world.setCutsceneActive(true);
        musicBeforeReveal = Snd::getMusicIndex();
        Snd::PlayMusic(-1, kNPCDoorMusicFade);
        Snd::playOnce("m_dungeon_reveal", 30, -1.0f, &revealSound);
    }
    // musicRestored stays false until the world counts a cutscene, so after the jingle ends this
    // check repeats on every frame.
    if (revealStarted && !Snd::audio().isVoicePlaying(&revealSound) && !musicRestored)
    {
        Snd::muteMusic(false);
        if (world.cutsceneCount != 0)
        {
            Snd::PlayMusic(musicBeforeReveal, kNPCDoorMusicFade);
            world.setCutsceneActive(false);
            musicRestored = true;
        }
    }
}

void NPCDoor::update()
{
    ConversationManager* manager = getWorld()->conversationManager;
    if (manager && !manager->isFinished())
    {
        // Matches the door's yes key while the conversation is still running; alreadyOpen blocks a
        // door that started open.
        if (!alreadyOpen && key && std::strcmp(manager->getConversationKey(), key) == 0)
        {
            answered = true;
            if (doorKind == kRoyalGate)
            {
                npcDoorSlot().setDoorUnlocked(doorId, true);
                npcDoorSlot().setStoryFlag(m_kind->storyFlag, true);
            }
            takeKey(true);
        }
        if (answered && manager->isIdle())
        {
            answered = false;
            startOpening();
        }
        moveOpening();
    }
    // Outside the conversation check, so the jingle and the music restore keep running after the
    // conversation ends.
    if (opening) playReveal();
}
