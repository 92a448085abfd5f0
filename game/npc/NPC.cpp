/*
 * Drives scripted NPCs. Construction sets per-id depth, props and sounds, then appends the NPC to
 * the world's doubly linked NPC list, which findNpc walks and the destructor unlinks from. load
 * reads the NPC's script file once for two passes, routines and then extra data, and frees the
 * bytes after the second pass. It then picks a routine through NpcScript, using a GameConditions
 * view of the game, and applies that routine's start steps. Moving the state word into a busy
 * state turns on the world's cutscene mode.
 */
#include "game/npc/NPC.h"

#include "engine/Core/Exception.h"
#include "engine/Core/File.h"
#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/conversation/ConversationManager.h"
#include "game/effects/ControllerButton.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/HamSmell.h"
#include "game/effects/MagicCloud.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/GameCamera.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/Tilemap.h"
#include "game/world/World.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

constexpr float kDefaultDepth = 5850.0f;
constexpr uint16_t kNpcCategory = 0x20;
constexpr uint16_t kNpcTouchMask = 3;
constexpr int kNameDisplayType = 9;
constexpr uint8_t kLastMarker = 15;

// Story flags the construction reads.
constexpr int kFlagCloudsOfNpc76 = 120;
constexpr int kFlagLighthouseHidden = 121;
constexpr int kFlagTwinsHidden = 94;
constexpr int kFlagHamSmellStarted = 96;
constexpr int kFlagHamSmellDone = 98;
constexpr int32_t kHamTreasure = 35;
constexpr const char* kHamTexture = "FX_hamstink.texture";
constexpr const char* kLighthouseLoop = "m_lighthousesfx";
// Its picture swap at routine start raises the room's water.
constexpr uint16_t kWaterRaiser = 22;

// Raises the room's water one row above its water cells: both water levels to the
// top of that row, whose cells across the water's width become water. A room without
// water has nothing to raise.
void raiseWater(World& world)
{
    // Example: with top 4.2, left 2 and right 5, both levels become 5.2. Row floor(4.7) = 4 then
    // gets water at columns 2, 3 and 4 (x = 2.5, 3.5 and 4.5). The levels are set even when there
    // is no tilemap to edit.
    const World::WaterArea& area = world.waterArea;
    if (area.empty()) return;
    world.waterSurfaceY = world.waterLevel = area.top + 1.0f;
    Tilemap* map = world.getMainPlane() ? world.getMainPlane()->getTilemap() : nullptr;
    if (!map) return;
    const auto row = static_cast<int32_t>(std::floor(area.top + 0.5f));
    for (float x = area.left + 0.5f; x <= area.right - 0.5f; x += 1.0f)
        map->setTile(static_cast<int32_t>(std::floor(x)), row, kTile_Water);
}

} // namespace

// The game as routine selection sees it: the current slot, the inventory, the heroine.
class NPC::GameConditions : public NpcConditions
{
  public:
    // Answers routine conditions from the current save slot, inventory and heroine. A missing
    // inventory reads as no treasure, item -1 and count 0. A missing heroine reads as zero magic.
    explicit GameConditions(const World* world) : m_world(world) {}
    bool storyFlag(uint8_t id) const override { return SaveData::storyFlag(id); }
    bool hasTreasure(uint8_t id) const override
    {
        const InventoryManager* items = currentInventory();
        return items && items->hasTreasure(id);
    }
    bool hasScriptEvent(uint8_t id) const override { return SaveData::getCurrentSlot().hasScriptEvent(id); }
    int32_t backpackItem(int slot) const override
    {
        const InventoryManager* items = currentInventory();
        return items ? items->getBackpackItem(slot) : -1;
    }
    int32_t backpackCount(int slot) const override
    {
        const InventoryManager* items = currentInventory();
        return items ? items->getBackpackCount(slot) : 0;
    }
    uint32_t magicCount() const override
    {
        const Tavessa* heroine = m_world ? m_world->getPlayer() : nullptr;
        return heroine ? heroine->getMagicCount() : 0;
    }

  private:
    const World* m_world;
};

NPC::NPC(Plane* plane, Position position, AutoStart* record)
    : Creature(plane, position, record), outsideRoutine(std::make_unique<NPC_Routine>()),
      tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&NPC::tick>(this))
{
    World& world = *getWorld();
    wanderJitter = Zentrel::randomFloat(2.0f);
    setState(0, true);
    // Spreads NPCs over ten depths by id. For example, id 23 gets 5853.
    setDepth(kDefaultDepth + float(getId() % 10));
    touchEnabled = 1;
    setCollisionCategory(kNpcCategory);
    setCollisionMask(kNpcTouchMask);
    if (record)
    {
        // The id comes from p0, or from p3 when p0 is zero. A nonzero p1 is a talk radius, stored
        // squared, so p1 = 3 gives 9.
        npcId = record->p0 != 0 ? record->p0 : record->p3;
        if (record->p1 != 0) talkRadiusSq = float(record->p1) * float(record->p1);
    }

    // Appends to the tail of the world's list. The destructor relinks the neighbours, so the list
    // stays in creation order.
    previousNpc = world.npcLast;
    if (world.npcLast)
        world.npcLast->nextNpc = this;
    else
        world.npcFirst = this;
    world.npcLast = this;

    const SaveSlot& slot = SaveData::getCurrentSlot();
    Snd::VoiceHandle voice = 0;
    switch (npcId)
    {
    case 76:
        moveToPlane(world.getPlane(10));
        setDepth(4010.0f);
        if (slot.getStoryFlag(kFlagCloudsOfNpc76))
        {
            // The cloud is kept in children[0] and counted in childCount, so it is released with
            // the NPC.
            children[0] = {
                1, new MagicCloud(world.getPlane(10), position.x, position.y + 2.0f, nullptr, 0, 1, false)};
            ++childCount;
        }
        break;
    case 60:
        setDepth(6600.0f);
        break;
    case 5:
        if (Tavessa* heroine = world.getPlayer()) heroine->setDepth(5999.0f);
        setDepth(6000.0f);
        break;
    case 6:
        setDepth(3999.0f);
        break;
    case 25:
        setDepth(3001.0f);
        break;
    case 179:
        confinedToCamera = 0;
        break;
    case 217:
    {
        const InventoryManager* items = currentInventory();
        // The smell appears only after the start flag, before the done flag, and while the heroine
        // lacks the treasure. With no inventory, the treasure counts as missing.
        if (slot.getStoryFlag(kFlagHamSmellStarted) && !slot.getStoryFlag(kFlagHamSmellDone) &&
            !(items && items->hasTreasure(kHamTreasure)))
            new HamSmell(getPlane(), position.x, position.y + 2.0f, nullptr, 0, kHamTexture, 0);
        break;
    }
    case 90:
        if (world.getLevelName() == "ENDING_02" || world.getLevelName() == "ENDING_05")
            Snd::playSound(&voice, kLighthouseLoop, 3, -1, 1.0f, 0.0f, -1.0f);
        break;
    case 181:
        Transition::setColour(0xFFFFFF);
        break;
    default:
        break;
    }
    if (npcId >= 301 && npcId <= 305) Snd::playSound(&voice, kLighthouseLoop, 3, -1, 1.0f, 0.0f, -1.0f);
    // These ids are made invisible rather than left out, so they are still created and linked.
    if (npcId >= 300 && npcId <= 306 && slot.getStoryFlag(kFlagLighthouseHidden)) setAlpha(0.0f);
    if ((npcId == 68 || npcId == 69) && slot.getStoryFlag(kFlagTwinsHidden)) setAlpha(0.0f);
    // Uses a substring match, so any level name containing ENDING counts.
    inEndingLevel = world.getLevelName().find("ENDING") != std::string::npos;
}

NPC::~NPC()
{
    World& world = *getWorld();
    if (flagOnRemoval != 0) SaveData::getCurrentSlot().setStoryFlag(flagOnRemoval, true);
    // Leaving in a busy state ends any cutscene this NPC may have begun and resets the transition
    // colour and duration.
    if (isBusyState(npcState))
    {
        if (world.cutsceneCount != 0) world.setCutsceneActive(false);
        Transition::setColour(0);
        Transition::setDuration(0.5f);
    }
    // Routine pointers are nulled before the routines are released, so none of them refers to a
    // released routine.
    currentRoutine = appliedRoutine = chainedRoutine = nullptr;
    for (auto& routine : routines)
        routine->release();
    routines.clear();
    firstRoutine = lastRoutine = nullptr;
    outsideRoutine.reset();
    powerupEffect = nullptr;
    if (live(prompt)) prompt->kill();
    prompt = nullptr;
    customAnims.clear();
    children = {};

    // Each side is patched in turn. With no neighbour on a side, the world's head or tail moves
    // only if it still points here.
    if (previousNpc)
        previousNpc->nextNpc = nextNpc;
    else if (world.npcFirst == this)
        world.npcFirst = nextNpc;
    if (nextNpc)
        nextNpc->previousNpc = previousNpc;
    else if (world.npcLast == this)
        world.npcLast = previousNpc;
    tickNode.assign(nullptr, {});
}

Object* NPC::aliveObject(Object* object) const
{
    return getWorld()->isObjectAlive(object);
}

NPC* NPC::firstNpcOf(const World& world)
{
    return world.npcFirst;
}

NPC* NPC::findNpc(const World& world, uint16_t id)
{
    // Returns the earliest-created live NPC with that id and skips killed ones.
    for (NPC* npc = world.npcFirst; npc; npc = npc->nextNpc)
        if (npc->npcId == id && !npc->isKilled()) return npc;
    return nullptr;
}

void NPC::onHurt(HitInfo hit)
{
    (void)hit;
    if (hitsLeft > 0) --hitsLeft;
}

// ---- Loading ----

void NPC::setDataName(const char* name)
{
    // The buffer is zeroed first. snprintf then truncates names that are too long, always leaving
    // a terminator.
    std::memset(dataName, 0, sizeof dataName);
    std::snprintf(dataName, sizeof dataName, "%s", name);
}

void NPC::loadScriptOfId()
{
    char name[32];
    // For example, npcId 76 loads "76.kxnb".
    std::snprintf(name, sizeof name, "%d.kxnb", int(npcId));
    setDataName(name);
    load();
}

const std::vector<uint8_t>& NPC::scriptBytes()
{
    // Reads the file once and caches it for both parsing passes, until LoadExtraData_Int drops it.
    if (!m_scriptRead)
    {
        const Zentrel::File file = Zentrel::File::open(dataName);
        m_scriptBytes.assign(file.getData(), file.getData() + file.getSize());
        m_scriptRead = true;
    }
    return m_scriptBytes;
}

void NPC::loadRoutines()
{
    const std::vector<uint8_t>& bytes = scriptBytes();
    // The first and last routines are set before progress is restored, because restoreProgress
    // starts its search at firstRoutine.
    routines = NpcScript::readRoutines(bytes.data(), bytes.size(), dataName);
    firstRoutine = routines.empty() ? nullptr : routines.front().get();
    lastRoutine = routines.empty() ? nullptr : routines.back().get();
    restoreProgress();
}

void NPC::LoadExtraData_Int()
{
    const std::vector<uint8_t>& bytes = scriptBytes();
    NpcExtraData extra = NpcScript::readExtraData(bytes.data(), bytes.size(), dataName);
    // Both passes are done: the bytes are not needed again.
    m_scriptBytes.clear();
    m_scriptBytes.shrink_to_fit();
    m_scriptRead = false;
    if (!extra.animFile.empty()) loadAnims(extra.animFile.c_str());
    // Script sizes are in sixteenths, so 24 gives 1.5. A zero keeps the existing value.
    if (extra.talkHalfWidth != 0) talkRangeX = float(extra.talkHalfWidth) / 16.0f;
    if (extra.talkHalfHeight != 0) talkRangeY = float(extra.talkHalfHeight) / 16.0f;
    if (extra.promptX != 0) promptOffsetX = float(extra.promptX) / 16.0f;
    if (extra.promptY != 0) promptOffsetY = float(extra.promptY) / 16.0f;
    facesHeroine = extra.facesHeroine;
    showPrompt = extra.showPrompt;
    heroineStays = extra.heroineStays;
    customAnims = std::move(extra.customAnims);
}

void NPC::load()
{
    // loadRoutines must come first, because LoadExtraData_Int frees the cached script bytes that
    // both passes read.
    loadRoutines();
    LoadExtraData_Int();
    previousNpcState = npcState;
    npcState = kStateIdle;
    // The prompt starts fully transparent, one depth unit above the NPC. updatePrompt decides
    // later whether to show it.
    prompt = new ControllerButton(getPlane(), getPosition(), kPromptBlinkMode, kPromptGlyph);
    prompt->setDepth(getDepth() + 1.0f);
    prompt->setAlpha(0.0f);
    currentRoutine = selectRoutine();
    applyStartSteps(currentRoutine);
    // A negative startAnimState keeps the idle animation set by loadAnims.
    if (currentRoutine && currentRoutine->startAnimState >= 0)
        getAnimSequencer().requestState(currentRoutine->startAnimState, 0);
}

void NPC::loadAnims(const char* name)
{
    // Runs once: later calls, or a null or empty name, do nothing.
    if (!name || name[0] == '\0' || animLoaded) return;
    loadAnim(name, AnimSequencer::Remap::bind<&NPC::remapAnimStateHook>(this),
             AnimSequencer::StateFactory::bind<&NPC::animStateFactory>(this),
             AnimSequencer::EventHandler::bind<&NPC::onAnimEvent>(this));
    animLoaded = true;
    getAnimSequencer().setState(kAnimIdle, 0);
}

void NPC::loadAnimsParked(const char* name)
{
    loadAnims(name);
    previousNpcState = npcState;
    npcState = kStateParked;
}

// ---- The state word ----

void NPC::setNpcState(int32_t state)
{
    // The cutscene starts only on a move from a non-busy state into a busy one. Leaving a busy
    // state does not stop it here.
    if (!isBusyState(npcState) && isBusyState(state) && getEntityType() != kNameDisplayType && !noCutscene)
        getWorld()->setCutsceneActive(true);
    previousNpcState = npcState;
    npcState = state;
}

// ---- Routines ----

NpcProgress NPC::progressOfRecord(uint16_t& p2, uint16_t& p3, uint16_t& p4)
{
    // Holds references, so later writes through the result change the spawn record's p2 to p4.
    return {p2, p3, p4};
}

NPC_Routine* NPC::selectRoutine()
{
    return NpcScript::select(firstRoutine, GameConditions(getWorld()));
}

bool NPC::routineTriggersHold(NPC_Routine* routine)
{
    return routine && NpcScript::triggersHold(*routine, GameConditions(getWorld()));
}

void NPC::restoreProgress()
{
    AutoStart* record = getSpawnRecord();
    if (!record) return;
    NPC_Routine* saved = NpcScript::restoreProgress(
        firstRoutine, progressOfRecord(record->p2, record->p3, record->p4), GameConditions(getWorld()));
    // Fills currentRoutine only when none is already set.
    if (saved && !currentRoutine) currentRoutine = saved;
}

bool NPC::isRoutinePast(NPC_Routine* routine)
{
    if (!routine) return false;
    const GameConditions game(getWorld());
    // A routine is judged against the one selection would pick right now.
    return NpcScript::isPast(*routine, NpcScript::select(firstRoutine, game), game);
}

std::vector<NPC_Routine*> NPC::pastRoutines()
{
    return NpcScript::pastRoutines(firstRoutine, GameConditions(getWorld()));
}

void NPC::markRoutineDone()
{
    if (AutoStart* record = getSpawnRecord()) NpcScript::markDone(firstRoutine, currentRoutine, record->p4);
}

bool NPC::markerPosition(uint32_t marker, Position& out) const
{
    // Only markers 0 to 15 exist. A marker stored at (0, 0) counts as unset and returns false.
    if (marker > kLastMarker) return false;
    out = getWorld()->levelMarkers[marker];
    return out.x != 0.0f || out.y != 0.0f;
}

void NPC::applyStartSteps(NPC_Routine* routine)
{
    // Reset before the null check, so a missing routine also stops wandering.
    wandering = false;
    if (!routine) return;
    for (const NPC_Step* step = routine->getFirstStep(); step; step = step->next)
        applyStartStep(*step);
}

void NPC::applyStartStep(const NPC_Step& step)
{
    World& world = *getWorld();
    Tavessa* heroine = world.getPlayer();
    Position point;
    switch (step.id)
    {
    case 20:
        setPosition({float(step.a), float(step.b)});
        break;
    case 21:
        setAlpha(0.0f);
        break;
    case 22:
        wandering = true;
        facesHeroine = false;
        // Wandering spans step.a around the current x. The first wait is a random 50 to 150.
        wanderRange = float(step.a);
        wanderOriginX = getPosition().x;
        stepTimer = uint16_t(Zentrel::randomIntRange(50, 150));
        break;
    case 30:
        setGravity(0.0f);
        break;
    case 32:
        // Clears the queued animations so the requested state is not overridden.
        animQueue.fill(-1);
        getAnimSequencer().requestState(step.param, 0);
        break;
    case 41:
        if (Plane* plane = world.getPlane(step.b)) plane->alpha = step.a;
        break;
    case 59:
        skipTalkPosition = true;
        break;
    case 62:
        facesHeroine = step.param != 0;
        break;
    case 64:
        noTurnAnim = step.param == 0;
        break;
    case 65:
        if (Plane* plane = world.getPlane(step.param))
        {
            plane->setBackgroundImage(step.getText() ? step.getText() : "");
        }
        // Only NPC kWaterRaiser also raises the water, after the background change.
        if (npcId == kWaterRaiser) raiseWater(world);
        break;
    case 68:
        applySceneRectStep(step);
        break;
    case 69:
        if (heroine) heroine->setPosition({float(step.a), float(step.b)});
        break;
    case 70:
        // A zero param confines the heroine to the camera, and any other value frees her. Steps 71
        // and 93 use the same zero-means-on rule.
        if (heroine) heroine->confinedToCamera = step.param == 0 ? 1 : 0;
        break;
    case 71:
        if (heroine) heroine->setAlpha(step.param == 0 ? 1.0f : 0.0f);
        break;
    case 72:
        if (heroine)
        {
            if (step.param == 0)
                heroine->enableGravity();
            else
                heroine->setGravity(0.0f);
        }
        break;
    case 79:
        // A nonzero param drops both collision category and mask, so nothing touches the NPC.
        setCollisionCategory(step.param == 0 ? kNpcCategory : 0);
        setCollisionMask(step.param == 0 ? kNpcTouchMask : 0);
        break;
    case 81:
        if (markerPosition(step.param, point)) setPosition(point);
        break;
    case 82:
        if (heroine && markerPosition(step.param, point)) heroine->setPosition(point);
        break;
    case 84:
        if (heroine)
        {
            playHeroineAnim(*heroine, step.a);
            if (step.b != 0) setNpcState(kStateHeroineAnims);
        }
        break;
    case 92:
        Snd::stopMusic();
        break;
    case 93:
        confinedToCamera = step.param == 0 ? 1 : 0;
        break;
    case 94:
        if (GameCamera* camera = world.getCamera())
        {
            // A nonzero param2 uses a level marker and leaves the camera still if that marker is
            // unset. Otherwise the step's a and b coordinates are used.
            if (step.param2 != 0)
            {
                if (markerPosition(step.param2, point)) camera->setPosition(point);
            }
            else
                camera->setPosition({float(step.a), float(step.b)});
        }
        break;
    case 95:
        if (GameCamera* camera = world.getCamera()) camera->setFollowDisabled(true);
        break;
    case 99:
        noLetterbox = true;
        break;
    case 101:
        if (heroine)
            if (const NPC* other = findNpc(world, step.param))
                heroine->faceToward(other->getPosition().x, false);
        break;
    case 102:
        noHeroineTurn = true;
        break;
    default:
        break;
    }
}

// ---- Steps ----

void NPC::clearCurrentStep()
{
    if (currentRoutine) currentRoutine->currentStep = nullptr;
}

NPC_Step* NPC::findConversationStep(NPC_Routine* routine) const
{
    if (!routine) return nullptr;
    // Searches forward from the current step only, so steps already passed are never found.
    for (NPC_Step* step = routine->currentStep; step; step = step->next)
        if (step->id == NPC_Routine::kConversationStep) return step;
    return nullptr;
}

bool NPC::isAtConversationStep() const
{
    return currentRoutine && currentRoutine->currentStep &&
           currentRoutine->currentStep->id == NPC_Routine::kConversationStep;
}

bool NPC::isAtStep83() const
{
    return currentRoutine && currentRoutine->currentStep && currentRoutine->currentStep->id == 83;
}

namespace
{

bool hasEarlierStep(const NPC_Step* step, uint8_t id)
{
    // The walk includes the starting step itself, then goes backwards through previous links.
    for (; step; step = step->previous)
        if (step->id == id) return true;
    return false;
}

} // namespace

bool NPC::hasEarlierStep7(const NPC_Step* step)
{
    return hasEarlierStep(step, 7);
}

bool NPC::hasEarlierStep35(const NPC_Step* step)
{
    return hasEarlierStep(step, 35);
}

bool NPC::hasAutoTalkBefore(const NPC_Routine* routine, const NPC_Step* conversationStep) const
{
    // Is false when the conversation step is the current step. Otherwise it checks only the steps
    // before it for ids 7 or 35.
    if (!routine || !conversationStep || conversationStep == routine->currentStep) return false;
    for (const NPC_Step* step = conversationStep->previous; step; step = step->previous)
        if (step->id == 7 || step->id == 35) return true;
    return false;
}

void NPC::endCustomAction()
{
    // Queued actions are consumed first, one per call, without changing the state.
    if (queuedActionCount != 0)
    {
        --queuedActionCount;
        queuedActionStarted = false;
        return;
    }
    if (isAtConversationStep())
        setNpcState(conversationHeld ? kStateIdle : kStateRunning);
    else
        setNpcState(kStateRunning);
    // NPC 24 starts its delivery conversation and overrides the state chosen above.
    if (npcId == 24)
    {
        if (ConversationManager* talk = getWorld()->conversationManager)
            talk->startConversation("hamsmellDelivered", true, false, false);
        setNpcState(kStateConversation);
    }
}

// ---- Talking and the prompt ----

void NPC::beginTalk()
{
    World& world = *getWorld();
    if (Tavessa* heroine = world.getPlayer()) heroine->cancelIdleFidget();
    // The routine is chosen again at each talk, so changed conditions take effect. The state is
    // written directly, with the same cutscene rule as setNpcState.
    currentRoutine = selectRoutine();
    if (!isBusyState(npcState) && getEntityType() != kNameDisplayType && !noCutscene)
        world.setCutsceneActive(true);
    previousNpcState = npcState;
    npcState = kStateRunning;
    conversationHeld = false;
}

void NPC::updatePrompt()
{
    if (!live(prompt)) return;
    const Tavessa* heroine = getWorld()->getPlayer();
    const float heroineX = heroine ? heroine->getPosition().x : getPosition().x;
    // The prompt's visibility is left unchanged while the heroine is on the side away from the
    // offset. With no heroine, the NPC's own x is used, so neither check returns.
    if (promptOffsetX < 0.0f && getPosition().x > heroineX) return;
    if (promptOffsetX > 0.0f && heroineX > getPosition().x) return;
    prompt->setAlpha(showPrompt ? 1.0f : 0.0f);
}

void NPC::placePrompt()
{
    if (!live(prompt)) return;
    // The offset is mirrored by facing: 1.5 becomes -1.5 when the NPC faces negative x.
    const float offsetX =
        promptOffsetX == 0.0f ? 0.0f : (getFacing() > 0.0f ? promptOffsetX : -promptOffsetX);
    Position at{getPosition().x + offsetX, getPosition().y + promptOffsetY};
    if (npcId == 21) at = {at.x - 0.5f, at.y + 0.1875f};
    prompt->setPosition(at);
}

int32_t NPC::findMusicIndex(const char* name)
{
    if (!name) return -1;
    // A linear scan over tracks 0 to kLastTrack inclusive. It returns -1 for a null name or no
    // match.
    for (int32_t track = 0; track <= Snd::kLastTrack; ++track)
        if (const char* trackName = Snd::getMusicName(track); trackName && std::strcmp(trackName, name) == 0)
            return track;
    return -1;
}
