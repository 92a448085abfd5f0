/*
 * Builds and services the heroine. The constructors run a fixed sequence of steps. These load her
 * animations and the charge overlay, read tunables from the config, and load footstep sounds for
 * the level. They also take upgrade and clip-variant flags from the save slot and set
 * level-specific values from the world's data and level names. The other methods are small queries
 * and commands that callers use to read her behaviour state, move her into states through
 * setState, or write health, magic and dungeon values to Global and the save slot. The first-spawn
 * grant runs only while Global does not yet mark the heroine as initialised.
 */
#include "game/player/Tavessa.h"

#include "engine/Core/Random.h"
#include "engine/text/TextSheet.h"
#include "game/app/Geometry.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/TavessaShared.h"
#include "game/sound/AudioPort.h"
#include "game/world/CameraShake.h"
#include "game/world/EntityTypes.h"
#include "game/world/GameCamera.h"
#include "game/world/Tilemap.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

using namespace heroine;

// The platforms leave her alone in the state her fall into a pit or lava puts her in.
static_assert(PlatformManager::kHeroinePitFallState == kTavessaState_PitFall);

namespace
{

// Column names of the footstep sheet, in the same order as kGenericFootsteps, so index i of either
// fills footstepNames[i] and footstepWaves[i].
const char* const kFootstepColumns[Tavessa::kFootstepCount] = {
    "Normal1", "Normal2", "Normal3", "Alt1",      "Alt2",      "Alt3",
    "Soft1",   "Soft2",   "Soft3",   "Slippery1", "Slippery2", "Slippery3",
};

// Fallback names used when the sheet fails to load or has no row for the level; loadFootsteps
// appends ".wave" to each.
const char* const kGenericFootsteps[Tavessa::kFootstepCount] = {
    "footstep_grass_01",  "footstep_grass_02",  "footstep_grass_03",  "footstep_gravel_01",
    "footstep_gravel_02", "footstep_gravel_03", "footstep_wood_01",   "footstep_wood_02",
    "footstep_wood_03",   "footstep_leaves_01", "footstep_leaves_02", "footstep_leaves_03",
};

// Matches the part anywhere in the text, so a name only needs to contain it, not start with it.
bool tavessaContains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// A null text is written as an empty string; snprintf truncates to size-1 characters and
// terminates the buffer.
void copyText(char* out, size_t size, const char* text)
{
    std::snprintf(out, size, "%s", text ? text : "");
}

// An integer tunable held within the range of the field it is stored in: a value
// beyond the field stops at its end rather than wrap.
template <typename Field>
Field configField(const char* key, int32_t defaultValue)
{
    // For a uint8_t field, a setting of 300 is stored as 255 and a setting of -5 as 0.
    const int64_t value = Global::getConfigInt(key, defaultValue);
    return static_cast<Field>(std::clamp<int64_t>(value, std::numeric_limits<Field>::min(),
                                                  std::numeric_limits<Field>::max()));
}

// Without an owner, the current inventory is used instead; callers still test the result for null.
InventoryManager* inventory(Player* owner)
{
    return owner ? &owner->getInventory() : currentInventory();
}

} // namespace

// The world parameter is unused, because the main constructor takes her world from the plane.
Tavessa::Tavessa(World& world, Plane* plane, float x, float y) : Tavessa(plane, nullptr, Position{x, y})
{
    (void)world;
}

// tickNode binds tick to the world's process, and the charge overlay's sequencer draws on the
// plane's visible list.
Tavessa::Tavessa(Plane* plane, Player* ownerPlayer, Position position)
    : Heroine(plane, position, nullptr),
      tickNode(plane->getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Tavessa::tick>(this)),
      owner(ownerPlayer),
      chargeSequencer(plane->getVisibleList(), plane->getWorld()->getProcess(), 0.0f)
{
    // Every input counter starts below zero, which reads as "released earlier", so no button
    // counts as pressed or just released on her first frame.
    for (auto& record : inputHistory)
        std::fill(std::begin(record), std::end(record), int16_t(-1));
    construct();
}

void Tavessa::construct()
{
    // Held only for the trailing (void) at the end; the steps reach the world through their own
    // calls.
    World& world = *getWorld();
    // Step 2: the fireworks of the pirate flare. Her files are never optional: a missing
    // one raises the loader's error naming it.
    fireworksAnim = Zentrel::Render::Anim::load(kFireworksAnimFile);
    // The fireworks visible starts with no anim frame; setFireworksClip attaches one later.
    fireworks.setup(getPlane()->getVisibleList(), nullptr, 0, 0.0f, 0.0f);

    // Step 3.
    setEntityType(kEntityType_Player);

    // Step 4: her own animation.
    loadAnim(kAnimFile, AnimSequencer::Remap::bind<&Tavessa::remapState>(this),
             AnimSequencer::StateFactory::bind<&Tavessa::animStateFactory>(this),
             AnimSequencer::EventHandler::bind<&Tavessa::onAnimEvent>(this));
    setState(kTavessaState_Idle, true);
    setDepth(6000.0f);
    // The visible radius is the body height: a box with top -2 and bottom 0 gives radius 2. A box
    // without area leaves the radius unchanged.
    Rect body;
    getLocalCollisionBox(body, 0);
    if (body.hasArea())
        visible().setRadius(std::fabs(body.top - body.bottom));

    // Step 5: the charge overlay.
    chargeAnim = Zentrel::Render::Anim::load(kChargeAnimFile);
    // Only a state factory is bound, so the overlay has no remap and no frame events.
    chargeSequencer.setDelegates({}, AnimSequencer::StateFactory::bind<&Tavessa::chargeAnimStateFactory>(this), {});
    // The overlay starts hidden, in state 1, which plays the Idle clip with loops set to -1.
    chargeSequencer.getVisible().setAlpha(0.0f);
    chargeSequencer.requestState(1, 0);
    // Depth 6200 places the overlay above her own 6000.
    chargeSequencer.getVisible().setDepth(6200);
    chargeSequencer.getVisible().setDrawParam(World::sortKeyToDepth(6200.0f));

    // Step 6.
    readTunables();

    // Step 7: her body in the room.
    hurtCategory |= 1;
    // Health comes from Global rather than a default, so she keeps the value she had in the
    // previous room.
    hp = Global::getHealth();
    updraftScale = 0.25f;
    conveyorOn = 1;
    hazardOn = 1;
    updraftOn = 0;
    slopesEnabled = 1;
    collisionCategory = 2;
    touchMask = 93;
    addToHitList();
    touchEnabled = 1;
    setCarryOff(false);

    // Step 8.
    loadFootsteps();

    // Step 9: the defaults that differ from zero are the members' initial values.
    copyText(pendingConversation, sizeof pendingConversation, "");

    // Step 10.
    refreshClipVariants();
    // Both refresh methods read the current save slot, so the slot must be valid before
    // construction.
    refreshUpgrades();

    // Step 11.
    firstSpawnSetup();

    // Step 12.
    fireworks.setAlpha(0.0f);
    // The fireworks sit at depth 8000, above both her and the charge overlay.
    fireworks.setDepth(8000);
    fireworks.setDrawParam(0.0f);
    // Reads level-specific values after the spawn setup; readLevelNames only compares name
    // strings.
    readLevelNames();

    // Step 13.
    updateRememberedDeaths();
    (void)world;
}

Tavessa::~Tavessa()
{
    // Each item-get object is killed only if the world still reports it alive, because the world
    // may already have deleted it. The pointer is cleared in either case.
    World* world = getWorld();
    for (Object*& object : itemGetObjects)
    {
        if (object && world->isObjectAlive(object))
            object->kill();
        object = nullptr;
    }
    // Also resets ridingOffset, through the null branch of setRidingObject.
    setRidingObject(nullptr);
    // When the sound manager is gone, the wave pointers are left as they are rather than released.
    if (Snd::exists())
        for (AudioPort::Wave*& wave : footstepWaves)
        {
            if (wave)
                Snd::audio().releaseWave(wave);
            wave = nullptr;
        }
}

void Tavessa::loadFootsteps()
{
    // The level's data file name is the row key in the footstep sheet.
    const std::string& level = getWorld()->getDataFileName();
    // adopt takes ownership of the loaded sheet; a failed load leaves it null, and the generic
    // names are used.
    footstepSheet =
        Zentrel::IntrusivePtr<Zentrel::Text::TextSheet>::adopt(Zentrel::Text::TextSheet::load(kFootstepSheet));
    // A level without a row of its own steps on the generic ground.
    const bool fromSheet = footstepSheet && footstepSheet->hasKey(level.c_str());
    for (uint32_t i = 0; i < kFootstepCount; ++i)
        footstepNames[i] = fromSheet ? footstepSheet->getString(level.c_str(), kFootstepColumns[i]) : kGenericFootsteps[i];
    // Without sound, the names are still filled for getFootstepName, but footstepWaves stays null.
    if (!Snd::exists())
        return;
    // For example, "footstep_grass_01" loads "footstep_grass_01.wave".
    for (uint32_t i = 0; i < kFootstepCount; ++i)
        footstepWaves[i] = Snd::audio().loadWave((footstepNames[i] + ".wave").c_str());
}

void Tavessa::readTunables()
{
    // pixels scales a setting by kPixel (1/16), so a configured 32 becomes 2.0. A missing key
    // gives 0 through both lambdas.
    const auto pixels = [](const char* key) { return Global::getConfigFloat(key, 0.0f) * kPixel; };
    const auto plain = [](const char* key) { return Global::getConfigFloat(key, 0.0f); };
    Tunables& t = tunables;
    t.FlyCheatVel = pixels("Tavessa_FlyCheatVel");
    t.Gravity = pixels("Tavessa_Gravity");
    // Gravity and max fall speed are applied to the body at once, while most other values are only
    // stored for the states to read.
    setGravity(t.Gravity);
    setMass(plain("Tavessa_Mass"));
    setFriction(plain("Tavessa_Friction"));
    // A missing key defaults to 4, and the result is clamped to the uint16_t range.
    t.IdleHurt = configField<uint16_t>("Tavessa_IdleHurt", 4);
    t.StickDuck = plain("Tavessa_StickDuck");
    t.StickWalk = plain("Tavessa_StickWalk");
    t.StickRun = plain("Tavessa_StickRun");
    t.WalkSpeed = pixels("Tavessa_WalkSpeed");
    t.RunSpeed = pixels("Tavessa_RunSpeed");
    t.CrawlSpeed = pixels("Tavessa_CrawlSpeed");
    t.DashSpeed = pixels("Tavessa_DashSpeed");
    t.DashTriggerDistInPixels = pixels("Tavessa_DashTriggerDistInPixels");
    t.JumpVelocity = pixels("Tavessa_JumpVelocity");
    t.JumpTransitionVelocity = pixels("Tavessa_JumpTransitionVelocity");
    t.AnalogJumpMinTicks = configField<uint8_t>("Tavessa_AnalogJumpMinTicks", 0);
    t.AnalogJumpMaxTicks = configField<uint8_t>("Tavessa_AnalogJumpMaxTicks", 0);
    t.AnalogJumpBoostVelocity = pixels("Tavessa_AnalogJumpBoostVelocity");
    t.MaxFallVelocity = pixels("Tavessa_MaxFallVelocity");
    setMaxFallSpeed(t.MaxFallVelocity);
    t.SlowFall_Gravity = pixels("Tavessa_SlowFall_Gravity");
    t.SlowFall_MaxFallVelocity = pixels("Tavessa_SlowFall_MaxFallVelocity");
    t.SlowFall_OverspeedDecel = pixels("Tavessa_SlowFall_OverspeedDecel");
    t.SlowFall_InitialBump = pixels("Tavessa_SlowFall_InitialBump");
    t.SlowFall_MaxRisingVel = plain("Tavessa_SlowFall_MaxRisingVel");
    t.BackDashVelocity = pixels("Tavessa_BackDashVelocity");
    t.BackDashDeceleration = pixels("Tavessa_BackDashDeceleration");
    t.BackDashTargetVelocity = pixels("Tavessa_BackDashTargetVelocity");
    backDashMinTicks = configField<int16_t>("Tavessa_BackDashMinTicks", 0);
    backDashMaxTicks = configField<int16_t>("Tavessa_BackDashMaxTicks", 0);
    backdashTimeout = configField<uint8_t>("Tavessa_BackDashTimeout", 0);
    // The backdash cooldown is reset to 0 each time the tunables are read.
    backdashCooldown = 0;
}

void Tavessa::refreshUpgrades()
{
    // Bits 0-1, 2-3 and 5-6 each form a two-bit level, while bits 4, 8, 9 and 10 are single flags.
    // No other bit of the word is read here.
    const uint16_t word = slot().u16(SaveSlot::ShopUpgrades);
    const auto bit = [word](int n) { return static_cast<uint16_t>((word >> n) & 1u); };
    // For example, a word with bits 0 and 1 set gives whip level 1 + 2 = 3; bit 1 alone gives 2.
    whipLevel = static_cast<uint16_t>(bit(0) + 2 * bit(1));
    whipPowerLevel = static_cast<uint16_t>(bit(2) + 2 * bit(3));
    shotLevel = static_cast<uint8_t>(bit(5) + 2 * bit(6));
    upgradeA = static_cast<uint8_t>(bit(4));
    backdashUnlocked = static_cast<uint8_t>(bit(8));
    upgradeB = static_cast<uint8_t>(bit(9));
    heavyKickUnlocked = static_cast<uint8_t>(bit(10));
}

void Tavessa::refreshClipVariants()
{
    const SaveSlot& s = slot();
    // Each variant is on only after its first flag is set and before its second flag is set. For
    // example, flag 51 set with flag 52 clear selects the N clips.
    useNClips = s.getStoryFlag(51) && !s.getStoryFlag(52) ? 1 : 0;
    useGClips = s.getStoryFlag(71) && !s.getStoryFlag(76) ? 1 : 0;
}

void Tavessa::firstSpawnSetup()
{
    // Runs once, and later constructions skip it, because the Global flag is set at the end.
    if (Global::isHeroineInitialised())
        return;
    SaveSlot& s = slot();
    // The count stops at 255 rather than wrap to no containers.
    const uint8_t containers = s.u8(SaveSlot::HeartContainers);
    // Her first spawn adds one heart container to the slot.
    if (containers < 255)
        s.setU8(SaveSlot::HeartContainers, static_cast<uint8_t>(containers + 1));
    // Four major potions are added to the owner's or the current inventory, or none if neither
    // exists.
    if (InventoryManager* items = inventory(owner))
        for (int i = 0; i < 4; ++i)
            items->addLoot(kLootMajorPotion, false);
    healedOnSpawn = 1;
    Global::setHeroineInitialised(1);
}

void Tavessa::readLevelNames()
{
    World& world = *getWorld();
    const std::string& data = world.getDataFileName();
    const std::string& level = world.getLevelName();
    // The checks run in order, so a name containing both "INTRO_" and "IW_09" takes the first
    // offset.
    if (tavessaContains(data, "INTRO_"))
        waterSurfaceOffset = 0.4375f;
    else if (tavessaContains(data, "IW_09"))
        waterSurfaceOffset = -0.0625f;
    else
        waterSurfaceOffset = 0.0f;
    lavaDeath = tavessaContains(data, "INTRO_SECTIONB") || tavessaContains(data, "INTRO_SECTIONG") ? 1 : 0;
    // These compare the whole level name, not the data file name, and must match exactly.
    onFinalLab = level == "LAB_DE_P5" ? 1 : 0;
    onFinalIsland = level == "II_10" ? 1 : 0;
}

void Tavessa::updateRememberedDeaths()
{
    World& world = *getWorld();
    const std::string& data = world.getDataFileName();
    const std::string& level = world.getLevelName();
    // A dungeon is a data name containing "LAB" or a level containing "PSEWER". Levels outside a
    // dungeon, and those containing "OUTRO_", clear the remembered deaths.
    const bool dungeon = tavessaContains(data, "LAB") || tavessaContains(level, "PSEWER");
    if (!dungeon || tavessaContains(level, "OUTRO_"))
    {
        Global::clearRememberedDeaths();
        return;
    }
    static const char* const kCodes[] = {"PV", "IS", "DE_", "DE2", "UW", "IF", "PSEWER"};
    uint8_t id = 0;
    // A later code overrides an earlier one, so a level containing both "PV" and "PSEWER" gets id
    // 7. A dungeon level matching no code gets id 0.
    for (uint8_t i = 0; i < 7; ++i)
        if (tavessaContains(level, kCodes[i]))
            id = static_cast<uint8_t>(i + 1);
    // Remembered deaths survive room changes within one dungeon id and are cleared when the id
    // changes.
    if (id != Global::getDungeonId())
        Global::clearRememberedDeaths();
    Global::setDungeonId(id);
}

void Tavessa::chargeAnimStateFactory(AnimSequencer* sequencer, int32_t chargeState)
{
    Zentrel::Render::Anim* anim = chargeAnim.get();
    if (!anim)
        return;
    // State 0 adds Init, then Idle frames 0-9 and 8-17. State 1 adds the whole Idle clip with
    // loops set to -1. Any other state adds no segments.
    if (chargeState == 0)
    {
        sequencer->addSegment(AnimSegment(anim, "Init", 0.25f, 1), 0);
        sequencer->addSegment(AnimSegment::frameRange(anim, "Idle", 0, 9, 0.4f, 1), 0);
        sequencer->addSegment(AnimSegment::frameRange(anim, "Idle", 8, 17, 0.5f, 1), 0);
    }
    else if (chargeState == 1)
    {
        sequencer->addSegment(AnimSegment(anim, "Idle", 1.0f, -1), 0);
    }
}

bool Tavessa::isIdleFidget(int32_t animState)
{
    return isAnyOf(animState,
                   {kTavessaAnim_TimeOutVest, kTavessaAnim_TimeOutPants, kTavessaAnim_TimeOutTop, kTavessaAnim_IdleLong});
}

// ---- Per frame ----

void Tavessa::updateIdleFidget()
{
    const World& world = *getWorld();
    // The countdown runs only without clip variants, with no cutscene, and at or above the
    // IdleHurt health. Since idleFidgetTicks starts at 0, the first eligible frame starts a long
    // idle, then reloads 240-480 ticks.
    if (!useNClips && !useGClips && world.cutsceneCount == 0 && hp >= static_cast<int32_t>(tunables.IdleHurt))
    {
        if (idleFidgetTicks != 0)
        {
            --idleFidgetTicks;
        }
        else
        {
            getAnimSequencer().requestState(kTavessaAnim_IdleLong, 0);
            idleFidgetTicks = static_cast<uint16_t>(Zentrel::randomIntRange(240, 480));
        }
    }
    // This check runs whether or not the countdown did, so a finished fidget always returns her to
    // Idle.
    if (isIdleFidget(getAnimSequencer().getState()) && getAnimSequencer().isFinished())
        getAnimSequencer().requestState(kTavessaAnim_Idle, 0);
}

// ---- Queries ----

void Tavessa::setFacing(float f)
{
    // A zero facing keeps the current one. turned is only ever set here, and only when the base
    // class actually changed the facing.
    if (f == 0.0f)
        return;
    const float before = getFacing();
    Creature::setFacing(f);
    if (getFacing() != before)
        turned = 1;
}

float Tavessa::alongFacing(float v) const
{
    // The explicit zero test returns +0, where 0 times a negative facing would give -0.
    return v == 0.0f ? 0.0f : v * getFacing();
}

void Tavessa::getBodyCenter(Position& out)
{
    Rect box;
    // Uses collision box 3; an all-zero box yields the origin instead of its centre.
    getCollisionBox(box, 3);
    const auto centre = box.getCenter();
    out = box.isZero() ? Position{0.0f, 0.0f} : Position{centre.x, centre.y};
}

bool Tavessa::isDownThrusting() const
{
    return getAnimSequencer().getState() == kTavessaAnim_DownThrust;
}

bool Tavessa::isInChargedRun() const
{
    return Global::getChargeState() == kChargeStateChargedRun;
}

uint8_t Tavessa::getMagicCount() const
{
    uint8_t count = 0;
    // Counts defeated cursed bats among the 30 even ids from 2 to 60, so the result is at most 30.
    for (int id = 2; id <= 60; id += 2)
        if (slot().isCursedBatDefeated(id))
            ++count;
    return count;
}

bool Tavessa::isInteractPressed()
{
    // Checks the excluded states and the contiguous range from EnterStand to ExitRun before it
    // checks the ground and the interact flag.
    if (isAnyOf(state, {kTavessaState_Hurt, kTavessaState_Dead, kTavessaState_Jump, kTavessaState_Fall,
                        kTavessaState_Backdash, kTavessaState_PitFall, kTavessaState_Drink}) ||
        (state >= kTavessaState_EnterStand && state <= kTavessaState_ExitRun))
        return false;
    return isOnGround() && interactPressed != 0;
}

bool Tavessa::canReceiveItem() const
{
    return !isAnyOf(state, {kTavessaState_Hurt, kTavessaState_Dead, kTavessaState_PitFall,
                            kTavessaState_HazardRespawn, kTavessaState_Knockdown});
}

uint16_t Tavessa::getWhipLevel() const
{
    // In quicksand her whip level reads as 0, whatever the stored level is.
    return quicksandLevel != 0 ? 0 : whipLevel;
}

void Tavessa::stopVoice()
{
    // A voice handle of 0 means no voice has been started.
    if (voice != 0 && Snd::exists() && Snd::audio().isVoicePlaying(&voice))
        Snd::audio().stopVoice(&voice);
}

bool Tavessa::isAtCameraEdge()
{
    GameCamera* camera = getWorld()->getCamera();
    if (!camera)
        return false;
    Rect box;
    getCollisionBox(box, 0);
    Position min;
    Position max;
    camera->getBounds(min, max);
    // Touching an edge counts, because the tests use <= and >=.
    return box.right >= max.x || box.left <= min.x;
}

bool Tavessa::canUseFlare()
{
    // Requires ground and no excluded state, including the entry and exit range through ExitUp,
    // then no cutscene and no title card.
    if (!isOnGround() ||
        isAnyOf(state, {kTavessaState_Hurt, kTavessaState_Dead, kTavessaState_PitFall, kTavessaState_HazardDeath,
                        kTavessaState_HazardRespawn, kTavessaState_Stagger}) ||
        (state >= kTavessaState_EnterStand && state <= kTavessaState_ExitUp))
        return false;
    const World& world = *getWorld();
    return world.cutsceneCount == 0 && world.titleCard == nullptr;
}

// ---- Commands ----

void Tavessa::setHealth(uint8_t health)
{
    // The maximum is capped at 255 before the narrowing cast. For example, a health of 200 against
    // a maximum of 6 stores 6 in both Global and hp.
    const int maximum = Player::getMaxHealth();
    const uint8_t value = static_cast<uint8_t>(std::min<int>(health, std::min(maximum, 255)));
    Global::setHealth(value, true);
    hp = value;
}

void Tavessa::collectSmallMagic(bool allowVoice)
{
    const int32_t streak = Global::getMagicStreak();
    // Signed: a long streak gives the minimum, never a wrapped large count.
    freezeFrames = static_cast<uint8_t>(std::max<int32_t>(int32_t(freezeBase) - streak, freezeMin));
    // The streak grows by 2 per pickup, up to 255. The pitch is 1 + 0.1 × the streak before the
    // pickup, so a streak of 4 plays at 1.4.
    Global::setMagicStreak(static_cast<uint8_t>(std::min(streak + 2, 255)));
    if (CameraShake* shake = getWorld()->getCameraShake())
        shake->dx += 0.1875f;
    if (Snd::exists())
    {
        Snd::VoiceHandle handle = 0;
        // The handle is local, so this sound is not tracked and cannot be stopped later.
        Snd::playSound(&handle, "collect_magic_small", 31, 1, 1.0f, 0.0f, 1.0f + float(streak) * 0.1f);
    }
    // Each small magic adds one to attack.damage, and that total is written to Global as her
    // magic.
    attack.damage += 1;
    Global::setMagic(static_cast<uint32_t>(attack.damage));
    // The voice plays only when allowed, when no voice is already playing, and when the random
    // roll exceeds 80.
    if (allowVoice && Snd::exists() && !Snd::audio().isVoicePlaying(&voice) && Zentrel::randomIntRange(0, 100) > 80)
        playVoice("vo_t_ha", 3);
}

void Tavessa::playVoice(const char* baseName, int32_t variants)
{
    if (!Snd::exists())
        return;
    // Stops her current voice first, so only one clip plays through voice.
    stopVoice();
    Snd::playRandomSound(&voice, baseName, variants, 20, 1, 1.0f, 0.0f, -1.0f);
}

void Tavessa::enterCage(Object* newCage)
{
    // A cage stops her, removes her from the hit list and holds her in ScriptWait, with her depth
    // set 100 below a drawable cage's depth. A null cage undoes each of these steps.
    if (newCage)
    {
        cage = newCage;
        setVelocityXY(0.0f, 0.0f);
        removeFromHitList();
        setState(kTavessaState_ScriptWait, true);
        if (auto* drawable = dynamic_cast<Drawable*>(newCage))
            setDepth(static_cast<float>(drawable->getVisible().getDepth() - 100));
        return;
    }
    cage = nullptr;
    addToHitList();
    enableGravity();
    setDepth(6000.0f);
    setState(kTavessaState_Idle, true);
}

void Tavessa::setHeld(bool held, uint8_t side)
{
    if (!held)
    {
        setState(kTavessaState_Idle, false);
        return;
    }
    // While in a rope pose she is held without gravity. side is stored in heldTicks.
    if (isAnyOf(getAnimSequencer().getState(), {kTavessaAnim_RopeIdle, kTavessaAnim_RopeSlide, kTavessaAnim_RopeClimb}))
        setGravity(0.0f);
    setState(kTavessaState_Held, false);
    heldTicks = side;
}

void Tavessa::setStaggered(bool on)
{
    if (on)
    {
        staggerPresses = 0;
        setState(kTavessaState_Stagger, true);
    }
    else
    {
        setState(kTavessaState_Hurt, false);
    }
}

void Tavessa::launch(float vx, float vy)
{
    // A zero vector keeps the last stored launch velocity, for example the direction pushed while
    // hidden.
    if (vx != 0.0f || vy != 0.0f)
        launchVelocity = {vx, vy};
    setState(kTavessaState_Launched, true);
}

void Tavessa::getStickLaunchDirection(Position& out)
{
    out = {0.0f, 0.0f};
    if (stickX == 0.0f && stickY == 0.0f)
        return;
    // The dominant stick axis picks the direction, and a tie goes horizontal. Only a horizontal
    // direction turns her; for example, a stick of (0.5, -0.7) gives (0, -0.4375).
    if (std::fabs(stickX) >= std::fabs(stickY))
    {
        const float sign = stickX > 0.0f ? 1.0f : -1.0f;
        out = {sign * 0.4375f, 0.0f};
        setFacing(sign);
    }
    else
    {
        out = {0.0f, stickY > 0.0f ? 0.4375f : -0.4375f};
    }
}

void Tavessa::hideInside(bool on)
{
    // Passing false does nothing; leaving the hidden state happens elsewhere.
    if (!on)
        return;
    setVelocityXY(0.0f, 0.0f);
    setState(kTavessaState_Hidden, false);
    setAlpha(0.0f);
    requestCameraSnap();
}

void Tavessa::restoreCollision()
{
    // Restores the collision values set in construction step 7 and also confines her to the
    // camera.
    hurtCategory |= 1;
    collisionCategory = 2;
    touchMask = 93;
    touchEnabled = 1;
    enableGravity();
    confinedToCamera = 1;
}

void Tavessa::showTreasureGet()
{
    // A pending conversation of exactly "Ignore" suppresses the item-get state.
    if (!canReceiveItem() || std::strcmp(pendingConversation, "Ignore") == 0)
        return;
    setState(kTavessaState_ItemGet, true);
}

bool Tavessa::startRestore()
{
    // Returns false without a state change when Global health is already at the maximum.
    if (Global::getHealth() >= Player::getMaxHealth())
        return false;
    setState(kTavessaState_Restore, false);
    return true;
}

bool Tavessa::startDrink()
{
    if (!canStandUp() || !isOnGround())
        return false;
    setState(kTavessaState_Drink, false);
    return true;
}

bool Tavessa::startEat()
{
    if (!canStandUp() || !isOnGround())
        return false;
    setState(kTavessaState_Eat, false);
    return true;
}

void Tavessa::setTreasureToDisplay(int32_t itemId)
{
    m_TreasureToDisplay = itemId;
    const InventoryManager* items = inventory(owner);
    // Without an inventory, the pending conversation is set to empty.
    copyText(pendingConversation, sizeof pendingConversation, items ? items->getPickupSequence(itemId) : "");
}

void Tavessa::setSpecialPickup(uint8_t kind)
{
    specialPickup = kind;
    m_TreasureToDisplay = kNoTreasure;
    // Kinds 0-3 pick their talk and any other kind picks none; the treasure is reset to
    // kNoTreasure in both cases.
    copyText(pendingConversation, sizeof pendingConversation,
             kind < kSpecialPickupTalks.size() ? kSpecialPickupTalks[kind] : "");
}

void Tavessa::setRidingObject(Object* object)
{
    ridingObject = object;
    if (!object)
    {
        ridingOffset = 0.0f;
        return;
    }
    // The offset is taken only while it is 0, that is, after a clear. An object at y 10 with her
    // at y 8 stores 2.
    if (ridingOffset == 0.0f)
        if (auto* drawable = dynamic_cast<Drawable*>(object))
            ridingOffset = drawable->getPosition().y - getPosition().y;
}

void Tavessa::cancelIdleFidget()
{
    // setState switches at once, where requestState would queue the change, so a fidget is cut off
    // mid-clip.
    if (isIdleFidget(getAnimSequencer().getState()))
        getAnimSequencer().setState(kTavessaAnim_Idle, 0);
}

void Tavessa::onResumeFromPause()
{
    // Sets the ShootNoUp counter of the current history frame to 2, meaning "held", so a button
    // still down from the pause menu does not count as a new press.
    pistolCooldown = 10;
    shootLatch = 0;
    inputHistory[inputIndex % 30][8] = 2;
}

void Tavessa::requestCameraSnap()
{
    GameCamera* camera = getWorld()->getCamera();
    // Starts a 9-frame blend only while a transition is fading and no blend is already running.
    if (camera && camera->getBlendFrames() == 0 && Transition::isFading())
        camera->setBlendFrames(9);
}

void Tavessa::setFireworksClip(uint32_t clip)
{
    Zentrel::Render::Anim* anim = fireworksAnim.get();
    // A clip index past the anim's clip count is ignored, and the current clip keeps playing.
    if (!anim || clip >= anim->getClipCount())
        return;
    anim->getClipFrames(clip, fireworksFirst, fireworksEnd);
    fireworksTicks = 0;
    fireworks.setAnim(anim, fireworksFirst);
}

void Tavessa::stepFireworks()
{
    Zentrel::Render::Anim* anim = fireworksAnim.get();
    // fireworksEnd equal to fireworksFirst marks "no clip". For frames 10 to 14, ticks 1-15 show
    // frames 10-13, and tick 16 reaches 14 and stops the clip.
    if (!anim || fireworksEnd <= fireworksFirst)
        return;
    ++fireworksTicks;
    const uint32_t frame = fireworksFirst + fireworksTicks / 4;
    if (frame < fireworksEnd)
        fireworks.setAnim(anim, frame);
    else
        fireworksEnd = fireworksFirst;
    // The visible follows her position on every playing tick, including the tick that ends the
    // clip.
    fireworks.setPosition(getPosition().x, getPosition().y);
}
