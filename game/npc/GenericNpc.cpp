/*
 * Implements the scripted generic NPC, whose custom actions drive cutscene steps. The constructor
 * takes the NPC id from its placement record and loads that id's script. customAction is the entry
 * for script action ids: it first tries startLastingAction, which sets up an action that stays
 * running and raises its runningN flag; otherwise it runs a one-shot action and ends the action.
 * Objects the NPC spawns or borrows are kept in the spawn, creature and linked pointers; the
 * destructor clears them and detaches linked partners that are still live.
 */
#include "game/npc/GenericNpc.h"

#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/app/VolumeLists.h"
#include "game/conversation/ConversationManager.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/HamSmell.h"
#include "game/effects/SmokeEmitter.h"
#include "game/enemies/CursedBat.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/props/BackgroundBoat.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/GameCamera.h"
#include "game/world/HitInfo.h"
#include "game/world/World.h"

namespace
{

// Story flag and plane numbers, the entity type searched for as the background boat, and the music
// fade value used when stopping music.
constexpr int kFlagSmokeOfNpc175 = 113;
constexpr int kFlagAction6EndsFirst = 23;
constexpr int kSmokePlane = 14;
constexpr int32_t kBackgroundBoatType = 171;
constexpr float kMusicFade = 1.0f / 30.0f;
constexpr const char* kScriptProp = "ScriptProp.anim";

} // namespace

GenericNpc::GenericNpc(Plane* plane, Position position, AutoStart* record, uint16_t fallbackId)
    : NPC(plane, position, record)
{
    setEntityType(kEntityType_GenericNpc);
    if (record)
    {
        // A zero p0 falls back to p3; the id is set before loadScriptOfId runs.
        npcId = record->p0 != 0 ? record->p0 : record->p3;
        placementWord = record->p4;
    }
    else
        npcId = fallbackId;
    despawns = 0;
    loadScriptOfId();

    World& world = *getWorld();
    if (npcId == 175 && SaveData::getCurrentSlot().getStoryFlag(kFlagSmokeOfNpc175))
        if (Plane* smokePlane = world.getPlane(kSmokePlane)) addMarkerSmoke(smokePlane, true);
}

GenericNpc::~GenericNpc()
{
    World& world = *getWorld();
    // Destroyed in the middle of action 5 or 7, the NPC resets the frame countdown and raises the
    // cutscene again.
    if (running5 || running7)
    {
        Global::setFrameCountdown(0);
        world.setCutsceneActive(true);
    }
    spawnG = spawnH = spawnI = nullptr;
    creatureA = nullptr;
    for (DungeonCollidable*& partner : linked)
    {
        // A partner the world still holds is detached from its owner before the slot is cleared;
        // dead partners are only forgotten.
        if (DungeonCollidable* alive = world.isObjectAlive(partner)) alive->detachOwner();
        partner = nullptr;
    }
    spawnA = spawnB = spawnC = spawnD = spawnE = spawnF = nullptr;
    spawnJ = nullptr;
}

uint32_t GenericNpc::forgetLinked(const Object* link)
{
    // Clears only the first slot holding link and returns its index; a null link never matches,
    // and kLinkCount means not found.
    for (uint32_t i = 0; i < kLinkCount; ++i)
        if (linked[i] && linked[i] == link)
        {
            linked[i] = nullptr;
            return i;
        }
    return kLinkCount;
}

void GenericNpc::registerCreator()
{
    registerEntityCreator(kEntityType_GenericNpc,
                          [](const EntitySpawn& spawn) -> Drawable*
                          { return new GenericNpc(spawn.plane, spawn.position, &spawn.record, 0); });
}

void GenericNpc::addMarkerSmoke(Plane* plane, bool withDepth)
{
    const World& world = *getWorld();
    // One emitter at each of level markers 1 and 2; withDepth puts both at depth 6000.
    for (const int marker : {1, 2})
    {
        auto* smoke =
            new SmokeEmitter(plane, world.levelMarkers[size_t(marker)], {-0.02f, 0.04f}, 40, 7, 120, 0, 1.0f);
        if (withDepth) smoke->setDepth(6000);
    }
}

Object* GenericNpc::summon(const char* animFile, const char* clip, float x, float y, float speed)
{
    // Every summon goes on this NPC's plane with the default contact hit; callers cast the result
    // to EnemySummon.
    return new EnemySummon(nullptr, getPlane(), animFile, x, y, defaultContactHit, clip, true, nullptr, false,
                           true, nullptr, nullptr, nullptr, false, speed);
}

void GenericNpc::customAction(uint8_t id)
{
    // With story flag 23 set, action 6 ends the current action before it starts again.
    if (id == 6 && SaveData::getCurrentSlot().getStoryFlag(kFlagAction6EndsFirst)) endCustomAction();
    // A handled lasting action returns here, including those that end at once, so it skips both
    // the switch and the instant actions.
    if (id >= 2 && id <= kLastAction && startLastingAction(id)) return;
    World& world = *getWorld();
    Tavessa* heroine = world.getPlayer();
    switch (id)
    {
    // startLastingAction returns false for 11, 42, 43 and 103, so they are handled here; 42, 43
    // and 103 return without ending the action.
    case 11:
        endCustomAction();
        world.hideLetterbox();
        removeSelf();
        return;
    case 42:
        if (heroine) heroine->teleportPlayer(0, 0, "LAB_DE_P5");
        return;
    case 43:
        if (heroine) heroine->teleportPlayer(1, 1, "LAB_DE_P1");
        return;
    case 103:
        addMarkerSmoke(getPlane(), false);
        return;
    default:
        // The instant actions, and every id without an entry.
        if (id >= 2 && id <= kLastAction) runInstantAction(id);
        endCustomAction();
        return;
    }
}

bool GenericNpc::startLastingAction(uint8_t id)
{
    World& world = *getWorld();
    Tavessa* heroine = world.getPlayer();
    Plane* mainPlane = world.getMainPlane();
    // Lowers the cutscene only when one is counted, so a zero count is left untouched.
    const auto lowerCutscene = [&world]
    {
        if (world.cutsceneCount != 0) world.setCutsceneActive(false);
    };
    // Makes a summoned figure ignore collisions and gravity and puts it at the given depth.
    const auto quietSummon = [](Object* object, float depth)
    {
        auto* figure = static_cast<EnemySummon*>(object);
        figure->setCollisionCategory(0);
        figure->setCollisionMask(0);
        figure->setGravity(0.0f);
        figure->setDepth(depth);
    };
    switch (id)
    {
    case 3:
        running3 = true;
        // The current music index is kept in actionMusic, and the reveal cue's voice goes to
        // cueVoice.
        actionMusic = Snd::getMusicIndex();
        Snd::PlayMusic(-1, kMusicFade);
        Snd::playOnce("m_dungeon_reveal", 25, -1.0f, &cueVoice);
        Global::setPuzzleState(10);
        return true;
    case 5:
        Global::setFrameCountdown(10);
        lowerCutscene();
        if (world.conversationManager) world.conversationManager->clear(true);
        running5 = true;
        Snd::stopMusic();
        // The bat is kept in linked[0], so the destructor detaches it if it outlives this NPC; no
        // bat appears without a main plane.
        if (mainPlane) linked[0] = new CursedBat(mainPlane, {28.5f, 8.8f}, nullptr);
        return true;
    case 6:
        Global::setFrameCountdown(10);
        running6 = true;
        lowerCutscene();
        return true;
    case 7:
        if (heroine)
        {
            heroine->setSpecialPickup(1);
            heroine->showTreasureGet();
        }
        running7 = true;
        return true;
    case 8:
    {
        Drawable* boat = world.findDrawableOfType(kBackgroundBoatType);
        if (!boat)
        {
            // With no boat the action ends at once but still counts as handled, so no instant
            // action runs for id 8.
            endCustomAction();
            return true;
        }
        spawnG = boat;
        running8 = true;
        // The boat stops its own bobbing while the scene sails it in.
        if (auto* held = dynamic_cast<BackgroundBoat*>(boat)) held->scriptControlled = 1;
        setAlpha(0.0f);
        if (heroine) heroine->setAlpha(0.0f);
        // workValue keeps the boat's x from before the 25-unit shift left: a boat at x 40 starts
        // at 15 with workValue 40.
        workValue = boat->getPosition().x;
        boat->setPosition({boat->getPosition().x - 25.0f, boat->getPosition().y});
        return true;
    }
    case 18:
        running18 = true;
        world.scriptedFade = 1;
        Transition::fadeOut();
        Snd::PlayMusic(-1, kMusicFade);
        UnloadMusicVolumes(true);
        subCounter = 0;
        counter = 60;
        return true;
    case 21:
        running21 = true;
        return true;
    case 24:
        running24 = true;
        counter = 120;
        savedPoint = getPosition();
        return true;
    case 26:
        // If a frame countdown is already running, action 26 cancels it and ends instead of
        // starting.
        if (Global::getFrameCountdown() != 0)
        {
            Global::setFrameCountdown(0);
            endCustomAction();
            return true;
        }
        running26 = true;
        return true;
    case 32:
    {
        InventoryManager* items = currentInventory();
        if (items && items->hasTreasure(17)) items->setTreasureOwned(17, false, true);
        // The voice handle is local, so the heart sound is not tracked after this call.
        Snd::VoiceHandle voice = 0;
        if (heroine)
        {
            Snd::playSoundAtObject(&voice, *heroine, "pickup_heart_large", 5, 1, 1.0f, -1.0f);
            // The smell effect is placed 2 units above the heroine in y and kept in spawnI.
            spawnI = new HamSmell(getPlane(), heroine->getPosition().x, heroine->getPosition().y + 2.0f,
                                  nullptr, 0, "FX_hamstink.texture", 0);
        }
        Global::setFrameCountdown(250);
        running32 = true;
        return true;
    }
    case 33:
        spawnA = summon(kScriptProp, "RukSpirit", getPosition().x, getPosition().y, 0.0f);
        quietSummon(spawnA, 5840.0f);
        running33 = true;
        return true;
    case 100:
        if (InventoryManager* items = currentInventory())
            for (const int32_t treasure : {28, 29, 30})
                items->setTreasureOwned(treasure, false, false);
        // spawnJ holds the conversation manager even when it is null; the conversation starts only
        // when one exists.
        spawnJ = world.conversationManager;
        if (world.conversationManager)
            world.conversationManager->startConversation("gamerComplete", true, false, false);
        running100 = true;
        return true;
    case 101:
        subCounter = 60;
        running101 = true;
        return true;
    case 102:
        // The mortar is placed at (15, 28) and tilted by 1.1 before its whistle plays into
        // cueVoice.
        spawnA = summon(kScriptProp, "cannonMortar", 15.0f, 28.0f, 0.0f);
        static_cast<Drawable*>(spawnA)->setRotation(1.1f);
        running102 = true;
        subCounter = 0;
        counter = 0;
        Snd::playOnce("foley_fall_whistle", 15, -1.0f, &cueVoice);
        return true;
    case 105:
        running105 = true;
        Global::setPuzzleState(0);
        if (heroine)
        {
            heroine->queueCommand(kCommandPlayAnimState, 0.0f, 0.0f, 43, nullptr);
            heroine->startCommand();
            heroine->setGravity(0.0f);
        }
        counter = 120;
        return true;
    case 106:
        running106 = true;
        if (heroine)
        {
            heroine->setCollisionCategory(0);
            heroine->setCollisionMask(0);
        }
        return true;
    case 107:
    {
        // Replayed from a routine played before, the procession has driven its tanks
        // off already: they do not come back.
        if (isReplayingPastAction())
        {
            endCustomAction();
            return true;
        }
        const Position& marker = world.levelMarkers[9];
        // Three tanks spawn 0.1875 below marker 9 into spawnA to spawnC, out of the hit list,
        // without gravity and with facing -1.
        Object** slots[] = {&spawnA, &spawnB, &spawnC};
        for (Object** slot : slots)
        {
            *slot = summon("Tank_NPC.anim", "Walk", marker.x, marker.y - 0.1875f, 0.0f);
            auto* figure = static_cast<EnemySummon*>(*slot);
            figure->removeFromHitList();
            figure->setFacing(-1.0f);
            figure->setGravity(0.0f);
        }
        running107 = true;
        return true;
    }
    case 108:
    {
        Position at = getPosition();
        // The whiteout is placed at the camera's translation when there is a camera, otherwise at
        // this NPC.
        if (GameCamera* camera = world.getCamera())
            at = {camera->getTransform().tx, camera->getTransform().ty};
        spawnA = summon(kScriptProp, "Whiteout", at.x, at.y, 0.0f);
        auto* whiteout = static_cast<Drawable*>(spawnA);
        whiteout->setAlpha(0.0f);
        whiteout->setNoWorldTint(1);
        whiteout->setDepth(6001.0f);
        running108 = true;
        counter = 100;
        // Depths stack the heroine at 5999 under the whiteout at 6001, with NPC 181, when found
        // and alive, above at 6002.
        if (NPC* other = findNpc(world, 181)) creatureA = other;
        if (live(creatureA)) creatureA->setDepth(6002.0f);
        if (heroine) heroine->setDepth(5999.0f);
        return true;
    }
    case 109:
    {
        running109 = true;
        const Position& marker = world.levelMarkers[0];
        spawnA = summon("Ondrel.anim", "Walk", marker.x, marker.y, 0.25f);
        spawnB = summon("Turvik.anim", "Walk", marker.x, marker.y, 0.25f);
        spawnC = summon("Tobbin.anim", "Walk", marker.x, marker.y, 0.25f);
        return true;
    }
    case 115:
        running115 = true;
        if (NPC* other = findNpc(world, 75)) creatureA = other;
        // NPC 75 is changed only when found alive; the action runs either way.
        if (live(creatureA))
        {
            creatureA->getAnimSequencer().requestState(7, 0);
            creatureA->setGravity(0.0f);
        }
        return true;
    case 118:
        running118 = true;
        return true;
    case 130:
        world.scriptedFade = 1;
        running130 = true;
        // Music is stopped with a slower fade value, 1/180 against the usual 1/30, and the screen
        // fades out over three seconds.
        Snd::PlayMusic(-1, 1.0f / 180.0f);
        Transition::setDuration(3.0f);
        Transition::fadeOut();
        return true;
    case 132:
    {
        running132 = true;
        const Position& marker = world.levelMarkers[1];
        // Two guards at x offsets 0.5 and 1.75 from marker 1 and 0.125 below it, both facing -1 at
        // depths 5840 and 5841; the heroine is queued to run to marker 2.
        spawnA = summon("UnknownGuard.anim", "Walk", marker.x + 0.5f, marker.y - 0.125f, 0.5f);
        spawnB = summon("UnknownGuard.anim", "Walk", marker.x + 1.75f, marker.y - 0.125f, 0.5f);
        quietSummon(spawnA, 5840.0f);
        quietSummon(spawnB, 5841.0f);
        static_cast<Drawable*>(spawnA)->setFacing(-1.0f);
        static_cast<Drawable*>(spawnB)->setFacing(-1.0f);
        if (heroine)
            heroine->queueCommand(kCommandRun, world.levelMarkers[2].x, world.levelMarkers[2].y, 0, nullptr);
        return true;
    }
    case 133:
        running133 = true;
        Transition::fadeOut();
        Snd::stopMusic();
        UnloadMusicVolumes(true);
        subCounter = 1;
        counter = 255;
        world.scriptedFade = 1;
        return true;
    case 137:
        running137 = true;
        getAnimSequencer().requestState(kAnimFirstCustom, 0);
        return true;
    case 138:
        running138 = true;
        getAnimSequencer().requestState(kAnimFirstCustom, 0);
        return true;
    case 140:
        running140 = true;
        counter = 8;
        subCounter = 0;
        getAnimSequencer().requestState(kAnimFirstCustom, 0);
        return true;
    case 144:
        // A previous effect voice that is still playing is stopped before the explosion reuses the
        // handle.
        if (effectVoice != 0 && Snd::audio().isVoicePlaying(&effectVoice))
            Snd::audio().stopVoice(&effectVoice);
        effectVoice = 0;
        Snd::playOnce("explode_screen_clear", 13, -1.0f, &effectVoice);
        Transition::setDuration(2.5f);
        Transition::fadeIn();
        // spawnA is killed and creatureA removed only if still alive; both pointers are cleared
        // either way.
        if (live(spawnA)) spawnA->kill();
        spawnA = nullptr;
        if (live(creatureA)) creatureA->removeSelf();
        creatureA = nullptr;
        world.setAmbientColor(0xFFFFFF);
        running144 = true;
        return true;
    // Unhandled ids return false so customAction can try its switch and the instant actions.
    default:
        return false;
    }
}
