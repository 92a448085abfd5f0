/*
 * Keeps the game's shared state in one heap-allocated Record reached through r(), along with the
 * tunables read from Global.cfg and the list of mounted global volumes. create allocates and
 * zeroes the record, then runs resetSession, which sets the session fields and copies the current
 * save slot's 64 switch bits. Every other accessor reaches the record through r(). Counters stop
 * at their bounds, bit sets ignore out-of-range ids, and timed power-ups are cleared only when
 * their checks find play time past the expiry.
 */
#include "game/app/Global.h"

#include "engine/Core/Config.h"
#include "engine/Core/Exception.h"
#include "engine/Core/File.h"
#include "engine/Core/Volume.h"
#include "game/app/PlayerPart.h"
#include "game/app/SaveSlot.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{

// Null until create runs; create replaces any earlier record.
std::unique_ptr<Global::Record> g_record;
Zentrel::Config g_tunables;
// Holds at most the one Global.vol mount, because loadGlobalVolume only adds to an empty list.
std::vector<Zentrel::VolumeRef> g_globalVolumes;

// The duration startBubbleShield and startPBall give; startAngryFood takes its own frame count.
constexpr uint32_t kPowerUpFrames = 3600;

// A timed power-up ends once play time reaches its expiry; one that expires within the
// first minute only ends while play time is still within that minute.
bool expireTimedPowerUp(uint32_t expiry, uint8_t& state)
{
    const uint32_t now = Global::getPlayFrames();
    // With expiry 5000, play time 5000 ends it. With expiry 100, play time 150 ends it, but play
    // time 4000 does not, since 4000 is past the first 3600 frames. A cleared state stays 0, so
    // later calls keep returning false.
    if (now >= expiry && (expiry >= kPowerUpFrames || now < kPowerUpFrames))
        state = 0;
    return state != 0;
}

} // namespace

Global::Record& Global::r()
{
    // Every accessor goes through here, so any use before create reaches the engine's fatal report
    // instead of dereferencing null.
    if (!g_record)
        Zentrel::fatal("The game state was used before it was created");
    return *g_record;
}

void Global::create()
{
    g_record = std::make_unique<Record>();
    // Every byte is zeroed, so fields resetSession leaves alone, such as health and play frames,
    // start at 0. sessionValid is then 0, which lets the resetSession call below fill the session.
    std::memset(g_record.get(), 0, sizeof(Record));
    g_record->sessionValid = 0;
    resetSession();
}

bool Global::exists()
{
    return g_record != nullptr;
}

void Global::resetSession(int)
{
    Record& g = r();
    // Only the first call after create fills the session; within this file only create clears
    // sessionValid.
    if (g.sessionValid)
        return;
    g.sessionValid = 1;
    g.pirateModeUnlocked = 0;
    // Session switches start from the current save slot's switches.
    const SaveSlot& slot = SaveData::getCurrentSlot();
    // The 64 switches are two 32-bit words read from the slot at Switches and Switches + 4.
    g.switchBits[0] = slot.u32(SaveSlot::Switches);
    g.switchBits[1] = slot.u32(SaveSlot::Switches + 4);
    g.world = nullptr;
    g.worldByte = 0;
    g.randomBattleCount = 0;
    g.randomBattleLimit = 0;
    g.randomBattleLootTable = 110;
    g.hudEventBits = 0;
    g.pendingPitDamage = 0;
    std::memset(g.spawnerBits, 0, sizeof g.spawnerBits);
    g.particleCount = 0;
    g.shardCount = 0;
    g.hudPage = 4;
    g.inventorySelection = 0;
    g.inventoryScroll = 0.0f;
    g.player = nullptr;
    g.playerPart = nullptr;
    g.roomEntryMode = 0;
    g.loadedMusicTrack = -1;
    g.subScreenOpen = 0;
    g.exitDirection = 0;
    g.switchTimerA = 0;
    g.switchTimerB = 0;
    g.arriveOnRope = 0;
    g.ropeArrivalMode = 0;
    g.heroineFlagA = 0;
    g.hasFacingOverride = 0;
    g.arrivalSide = 1;
    g.elevatorStateA = g.elevatorStateB = g.elevatorSkip = 0;
    g.heroineInitialised = 1;
    g.lightningFlash = 0;
    g.flashHeld = 0;
    g.islandRevealIndex = 0;
    g.mapEvent = 0;
    g.backdashFlag = 0;
    g.duckWhipFlag = 0;
    g.chargeState = 0;
    g.magicStreak = 0;
    g.magic = 5;
    g.impactTimer = 0;
    g.impactSources = 0;
    g.puzzleState = 0;
    g.calmTimer = 0;
    g.frameCountdown = 0;
    clearTimedPowerUps();
    g.sessionMark = -1;
    g.bossDoorBits = 0;
    g.npcFlag = 0;
    g.hudGridCursor = 0;
    g.hudPageFlag = 0;
    std::memset(g.deaths, 0, sizeof g.deaths);
    g.deathCount = 0;
    g.dungeonId = 0;
    g.levelName[0] = 0;
}

bool Global::isSwitchOn(int id)
{
    // id >> 5 picks the word and id & 31 the bit, so switch 37 is bit 5 of word 1. Ids outside
    // 0..63 read as off.
    return id >= 0 && id < 64 && (r().switchBits[id >> 5] >> (id & 31) & 1) != 0;
}

void Global::setSwitch(int id, bool on)
{
    if (id < 0 || id >= 64)
        return;
    const uint32_t bit = 1u << (id & 31);
    if (on)
        r().switchBits[id >> 5] |= bit;
    else
        r().switchBits[id >> 5] &= ~bit;
}

void Global::clearSwitches()
{
    r().switchBits[0] = r().switchBits[1] = 0;
}

void Global::decrementRandomBattleCount()
{
    if (r().randomBattleCount > 0)
        --r().randomBattleCount;
}

void Global::setRandomBattleCount(uint16_t count)
{
    r().randomBattleCount = count;
    r().randomBattleChestOpened = 0;
}

void Global::setHealth(uint8_t health, bool showGain)
{
    r().health = health;
    // The record is updated even when no player part exists; a part that is present is told the
    // new value.
    if (PlayerPart* part = r().playerPart)
        part->onHealthChanged(health, showGain);
}

bool Global::isSpawnerUsed(int id)
{
    // Spawner bits are kept in 16-bit words, so id 20 is bit 4 of word 1. Id 0 is excluded, so
    // only ids 1..63 count.
    return id >= 1 && id < 64 && (r().spawnerBits[id >> 4] >> (id & 15) & 1) != 0;
}

void Global::setSpawnerUsed(int id)
{
    if (id >= 1 && id < 64)
        r().spawnerBits[id >> 4] |= static_cast<uint16_t>(1u << (id & 15));
}

void Global::decrementParticleCount()
{
    if (r().particleCount > 0)
        --r().particleCount;
}

void Global::decrementShardCount()
{
    if (r().shardCount > 0)
        --r().shardCount;
}

void Global::setElevatorBit(uint8_t& bits, int n)
{
    // n runs 1..8 onto bits 0..7, so n = 3 sets bit 2; any other n is ignored.
    if (n >= 1 && n <= 8)
        bits |= static_cast<uint8_t>(1u << (n - 1));
}

void Global::updateImpactTimer(bool restart)
{
    // A restart sets the timer to 15; otherwise it counts down and stops at 0.
    if (restart)
        r().impactTimer = 15;
    else if (r().impactTimer > 0)
        --r().impactTimer;
}

void Global::changeImpactSourceCount(bool increment)
{
    if (increment)
    {
        // The count stops at 255 going up and at 0 going down instead of wrapping.
        if (r().impactSources < 255)
            ++r().impactSources;
    }
    else if (r().impactSources > 0)
        --r().impactSources;
}

void Global::startAngryFood(uint8_t level, uint16_t frames)
{
    r().angryFoodLevel = level;
    // A level of 0 leaves the power-up inactive whatever the expiry.
    r().angryFoodExpiry = r().playFrames + frames;
}

bool Global::isAngryFoodActive()
{
    return expireTimedPowerUp(r().angryFoodExpiry, r().angryFoodLevel);
}

void Global::startBubbleShield()
{
    r().bubbleShieldOn = 1;
    r().bubbleShieldExpiry = r().playFrames + kPowerUpFrames;
}

bool Global::isBubbleShieldActive()
{
    return expireTimedPowerUp(r().bubbleShieldExpiry, r().bubbleShieldOn);
}

void Global::startPBall(uint8_t level)
{
    r().pBallLevel = level;
    r().pBallExpiry = r().playFrames + kPowerUpFrames;
}

bool Global::isPBallActive()
{
    return expireTimedPowerUp(r().pBallExpiry, r().pBallLevel);
}

void Global::clearTimedPowerUps()
{
    Record& g = r();
    g.angryFoodExpiry = g.bubbleShieldExpiry = g.pBallExpiry = 0;
    g.angryFoodLevel = g.bubbleShieldOn = g.pBallLevel = 0;
}

void Global::setBossDoorFlag(int n)
{
    if (n >= 0 && n < 8)
        r().bossDoorBits |= static_cast<uint8_t>(1u << n);
}

void Global::rememberDeath(uint8_t room, uint8_t index)
{
    Record& g = r();
    // Once kRememberedDeaths entries are stored, further deaths are dropped; a repeated pair is
    // stored again.
    if (g.deathCount < kRememberedDeaths)
        g.deaths[g.deathCount++] = {room, index};
}

bool Global::isDeathRemembered(uint8_t room, uint8_t index)
{
    const Record& g = r();
    for (uint16_t i = 0; i < g.deathCount && i < kRememberedDeaths; ++i)
        if (g.deaths[i].room == room && g.deaths[i].index == index)
            return true;
    return false;
}

void Global::clearRememberedDeaths()
{
    std::memset(r().deaths, 0, sizeof r().deaths);
    r().deathCount = 0;
    r().dungeonId = 0;
}

void Global::setLevelName(const char* name)
{
    char* target = r().levelName;
    size_t i = 0;
    // Copies at most kLevelNameSize - 1 characters and always terminates; a null name gives an
    // empty string.
    for (; name && name[i] && i < kLevelNameSize - 1; ++i)
        target[i] = name[i];
    target[i] = 0;
}

int32_t Global::getConfigInt(const char* key, int32_t defaultValue)
{
    return g_tunables.getInt(key, defaultValue);
}

float Global::getConfigFloat(const char* key, float defaultValue)
{
    return g_tunables.getFloat(key, defaultValue);
}

void Global::loadConfigText(const char* text, size_t length)
{
    g_tunables.load(text, length);
}

void Global::loadConfig()
{
    const Zentrel::File file = Zentrel::File::open("Global.cfg");
    g_tunables.load(reinterpret_cast<const char*>(file.getData()), file.getSize());
}

void Global::reserveVolumeList()
{
    g_globalVolumes.reserve(5);
}

void Global::loadGlobalVolume(AppContext&)
{
    // The AppContext is not used; repeated calls mount Global.vol only once.
    if (g_globalVolumes.empty())
        g_globalVolumes.push_back(Zentrel::Volume::mount("Global.vol"));
}

void Global::releaseGlobalVolume()
{
    g_globalVolumes.clear();
}

uint32_t Global::getMountedVolumeCount()
{
    // Throws std::out_of_range until a global volume is mounted; only then does it report the
    // engine's mounted count.
    if (g_globalVolumes.empty())
        throw std::out_of_range("invalid vector<T> subscript");
    return Zentrel::Volume::getMountedCount();
}

void Global::dumpMountedVolumes(int)
{
    Zentrel::VolumeRef mounted[100];
    Zentrel::Volume::getMounted(mounted, 100);
}
