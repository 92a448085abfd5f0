// The run-time game state of one play session that is not saved, reached through
// one-line accessors from every part of the game, and the game's tunables.
#pragma once

#include <cstddef>
#include <cstdint>

// Holds the unsaved state of one play session in a single Record that every static accessor
// reaches through r(), so any part of the game can read or write it without passing it around.
// create() allocates that record zero-filled. resetSession() applies its reset values only while
// sessionValid is zero, and endSession() clears that flag so the next reset takes effect again.
// Many small flag sets are packed into integers, each with its own index range and masking rule.
// The game's tunables and the global volume list sit beside the session state.
class AppContext;
class Player;
class PlayerPart;
class World;

class Global
{
public:
    // Capacity of deaths; deathCount is a uint16_t, so it can hold a full count of 256 where a
    // uint8_t would stop at 255.
    static constexpr int kRememberedDeaths = 256;
    // Room for the 33 characters setLevelName keeps plus their terminating zero.
    static constexpr size_t kLevelNameSize = 34;

    // A remembered death is identified by its room byte and its index byte together, so each pair
    // takes one entry.
    struct DeathRecord
    {
        uint8_t room;
        uint8_t index;
    };

    // Because create() zero-fills the whole struct, any field that resetSession leaves alone
    // starts as zero, a null pointer or false.
    struct Record
    {
        uint8_t pirateModeUnlocked;
        // Two 32-bit words, giving 64 bits for isSwitchOn, setSwitch and clearSwitches to work on.
        uint32_t switchBits[2];
        uint32_t frameCount;
        uint32_t playFrames;
        World* world;
        // setWorld sets this to zero whenever it stores a new world pointer.
        uint8_t worldByte;
        uint16_t randomBattleCount;
        uint16_t randomBattleLimit;
        uint16_t randomBattleLootTable;
        uint8_t randomBattleChestOpened;
        uint8_t hudEventBits;
        // Stored in 16 bits, but getHealth returns only the low byte: 0x0105 reads back as 5.
        uint16_t health;
        uint8_t pendingPitDamage;
        uint8_t sessionValid;
        // Four 16-bit words, giving 64 spawner bits; this header offers no way to clear one once
        // it is set.
        uint16_t spawnerBits[4];
        // Signed counts whose increments are inline while their decrements are out of line.
        int32_t particleCount;
        int32_t shardCount;
        uint8_t hudPage;
        uint8_t inventorySelection;
        float inventoryScroll;
        // Both pointers refer to the same part. setPlayer always writes them together, so neither
        // can be updated without the other.
        Player* player;
        PlayerPart* playerPart;
        uint8_t roomEntryMode;
        int32_t loadedMusicTrack;
        uint8_t subScreenOpen;
        uint8_t exitDirection;
        uint8_t switchTimerA;
        uint8_t switchTimerB;
        uint8_t arriveOnRope;
        uint8_t ropeArrivalMode;
        uint8_t heroineFlagA;
        uint8_t hasFacingOverride;
        uint8_t arrivalSide;
        uint8_t facingOverride;
        uint8_t elevatorStateA;
        uint8_t elevatorStateB;
        uint8_t elevatorSkip;
        uint8_t elevatorBusy;
        uint8_t heroineInitialised;
        uint8_t lightningFlash;
        uint8_t flashHeld;
        uint8_t islandRevealIndex;
        uint8_t mapEvent;
        uint8_t backdashFlag;
        uint8_t duckWhipFlag;
        uint8_t chargeState;
        uint8_t magicStreak;
        // Held as 32 bits, but getMagic returns only the low byte: 300 reads back as 44.
        uint32_t magic;
        uint8_t impactTimer;
        uint8_t impactSources;
        uint8_t puzzleState;
        uint8_t calmTimer;
        uint8_t frameCountdown;
        uint32_t angryFoodExpiry;
        uint8_t angryFoodLevel;
        uint32_t bubbleShieldExpiry;
        uint8_t bubbleShieldOn;
        uint32_t pBallExpiry;
        uint8_t pBallLevel;
        int32_t sessionMark;
        uint8_t bossDoorBits;
        uint8_t npcFlag;
        int32_t hudGridCursor;
        uint8_t hudPageFlag;
        uint8_t giveMessageShown;
        // Only the first deathCount entries are meaningful; the rest keep whatever was last
        // written or the zero fill.
        DeathRecord deaths[kRememberedDeaths];
        uint8_t dungeonId;
        // The entries of deaths in use, from the first.
        uint16_t deathCount;
        char levelName[kLevelNameSize];
    };

    // Allocates a zero-filled record (freeing any previous one) and resets the session.
    static void create();
    static bool exists();
    // Applies the reset values once per session: only when the session is not valid.
    static void resetSession(int ignored = 0);
    // After this call, the next resetSession applies its reset values again.
    static void endSession() { r().sessionValid = 0; }

    static bool isPirateModeUnlocked() { return r().pirateModeUnlocked != 0; }
    static void setPirateModeUnlocked(uint8_t on) { r().pirateModeUnlocked = on; }

    static bool isSwitchOn(int id);
    static void setSwitch(int id, bool on);
    static void clearSwitches();

    // frameCount has no setter here, so it only counts up and wraps after 2^32 increments.
    // playFrames can also be set outright.
    static uint32_t getFrameCount() { return r().frameCount; }
    static void incrementFrameCount() { ++r().frameCount; }
    static uint32_t getPlayFrames() { return r().playFrames; }
    static void incrementPlayFrames() { ++r().playFrames; }
    static void setPlayFrames(uint32_t frames) { r().playFrames = frames; }

    // The comma operator stores the pointer and also zeroes worldByte in one statement.
    static void setWorld(World* world) { r().world = world, r().worldByte = 0; }
    static World* getWorld() { return r().world; }

    static uint16_t getRandomBattleCount() { return r().randomBattleCount; }
    static void incrementRandomBattleCount() { ++r().randomBattleCount; }
    static void decrementRandomBattleCount();
    static void setRandomBattleCount(uint16_t count);
    static uint16_t getRandomBattleLimit() { return r().randomBattleLimit; }
    static void setRandomBattleLimit(uint16_t limit) { r().randomBattleLimit = limit; }
    static uint16_t getRandomBattleLootTable() { return r().randomBattleLootTable; }
    static void setRandomBattleChestOpened(uint8_t opened) { r().randomBattleChestOpened = opened; }
    // Masking with 7 keeps the index within 0 to 7, so bit 9 sets bit 1. Bits only accumulate
    // until clearHudEventBits runs.
    static void setHudEventBit(int bit) { r().hudEventBits |= static_cast<uint8_t>(1u << (bit & 7)); }
    static void clearHudEventBits() { r().hudEventBits = 0; }

    // The cast and mask drop the high byte of the stored 16-bit value.
    static uint8_t getHealth() { return static_cast<uint8_t>(r().health & 0xFF); }
    // Stores the health and tells the registered player part.
    static void setHealth(uint8_t health, bool showGain);
    static uint8_t getPendingPitDamage() { return r().pendingPitDamage; }
    static void setPendingPitDamage(uint8_t damage) { r().pendingPitDamage = damage; }

    static bool isSpawnerUsed(int id);
    static void setSpawnerUsed(int id);

    static int32_t getParticleCount() { return r().particleCount; }
    static void incrementParticleCount() { ++r().particleCount; }
    static void decrementParticleCount();
    static int32_t getShardCount() { return r().shardCount; }
    static void incrementShardCount() { ++r().shardCount; }
    static void decrementShardCount();

    static uint8_t getHudPage() { return r().hudPage; }
    static void setHudPage(uint8_t page) { r().hudPage = page; }
    static uint8_t getInventorySelection() { return r().inventorySelection; }
    static void setInventorySelection(uint8_t selection) { r().inventorySelection = selection; }
    static float getInventoryScroll() { return r().inventoryScroll; }
    static void setInventoryScroll(float scroll) { r().inventoryScroll = scroll; }

    // The registered player part: as the Player the classes above the heroine's own
    // folder read, and as the PlayerPart this state and the camera call.
    static Player* getPlayer() { return r().player; }
    static PlayerPart* getPlayerPart() { return r().playerPart; }
    // The player part registers itself (a Player, whose header completes its
    // conversion to the PlayerPart it is).
    template <class Part>
    static void setPlayer(Part* part)
    {
        r().player = part;
        r().playerPart = part;
    }
    // This overload exists because a nullptr argument cannot deduce Part in the template above; it
    // clears both pointers together.
    static void setPlayer(std::nullptr_t) { r().player = nullptr, r().playerPart = nullptr; }

    // This header provides no setter for the room entry mode.
    static uint8_t getRoomEntryMode() { return r().roomEntryMode; }
    static int32_t getLoadedMusicTrack() { return r().loadedMusicTrack; }
    static void setLoadedMusicTrack(int32_t track) { r().loadedMusicTrack = track; }
    static bool isSubScreenOpen() { return r().subScreenOpen != 0; }
    static void setSubScreenOpen(uint8_t open) { r().subScreenOpen = open; }
    static uint8_t getExitDirectionFlag() { return r().exitDirection; }
    static void setExitDirectionFlag(uint8_t flag) { r().exitDirection = flag; }
    static uint8_t getSwitchTimerFlagA() { return r().switchTimerA; }
    static void setSwitchTimerFlagA(uint8_t flag) { r().switchTimerA = flag; }
    static uint8_t getSwitchTimerFlagB() { return r().switchTimerB; }
    static void setSwitchTimerFlagB(uint8_t flag) { r().switchTimerB = flag; }
    static uint8_t getArriveOnRope() { return r().arriveOnRope; }
    static void setArriveOnRope(uint8_t flag) { r().arriveOnRope = flag; }
    static uint8_t getRopeArrivalMode() { return r().ropeArrivalMode; }
    static void setRopeArrivalMode(uint8_t mode) { r().ropeArrivalMode = mode; }
    static uint8_t getHeroineFlagA() { return r().heroineFlagA; }
    static void setHeroineFlagA(uint8_t flag) { r().heroineFlagA = flag; }
    static bool hasFacingOverride() { return r().hasFacingOverride != 0; }
    static void setHasFacingOverride(uint8_t flag) { r().hasFacingOverride = flag; }
    static uint8_t getArrivalSide() { return r().arrivalSide; }
    static void setArrivalSide(uint8_t side) { r().arrivalSide = side; }
    static uint8_t getFacingOverride() { return r().facingOverride; }
    static void setFacingOverride(uint8_t facing) { r().facingOverride = facing; }

    // Elevator bits are numbered from 1: n = 3 tests bit 2. A value of n outside 1 to 8 reads as
    // false.
    static bool isElevatorStateASet(int n) { return elevatorBit(r().elevatorStateA, n); }
    static void setElevatorStateA(int n) { setElevatorBit(r().elevatorStateA, n); }
    static bool isElevatorStateBSet(int n) { return elevatorBit(r().elevatorStateB, n); }
    static void setElevatorStateB(int n) { setElevatorBit(r().elevatorStateB, n); }
    static bool isElevatorSkipSet(int n) { return elevatorBit(r().elevatorSkip, n); }
    static void setElevatorSkip(int n) { setElevatorBit(r().elevatorSkip, n); }
    // The chained assignment clears all three elevator bit sets at once; elevatorBusy is left as
    // it was.
    static void clearElevatorStates() { r().elevatorStateA = r().elevatorStateB = r().elevatorSkip = 0; }
    static bool isElevatorBusy() { return r().elevatorBusy != 0; }
    static void setElevatorBusy(uint8_t busy) { r().elevatorBusy = busy; }

    static bool isHeroineInitialised() { return r().heroineInitialised != 0; }
    static void setHeroineInitialised(uint8_t flag) { r().heroineInitialised = flag; }
    static bool isLightningFlash() { return r().lightningFlash != 0; }
    static void setLightningFlash(uint8_t flag) { r().lightningFlash = flag; }
    static bool isFlashHeld() { return r().flashHeld != 0; }
    static void setFlashHeld(uint8_t flag) { r().flashHeld = flag; }
    static uint8_t getIslandRevealIndex() { return r().islandRevealIndex; }
    static void setIslandRevealIndex(uint8_t index) { r().islandRevealIndex = index; }
    static uint8_t getMapEvent() { return r().mapEvent; }
    static void setMapEvent(uint8_t event) { r().mapEvent = event; }
    static uint8_t getBackdashFlag() { return r().backdashFlag; }
    static void setBackdashFlag(uint8_t flag) { r().backdashFlag = flag; }
    static uint8_t getDuckWhipFlag() { return r().duckWhipFlag; }
    static void setDuckWhipFlag(uint8_t flag) { r().duckWhipFlag = flag; }
    static uint8_t getChargeState() { return r().chargeState; }
    static void setChargeState(uint8_t state) { r().chargeState = state; }
    static uint8_t getMagicStreak() { return r().magicStreak; }
    static void setMagicStreak(uint8_t streak) { r().magicStreak = streak; }
    // Only the low byte of the 32-bit value is returned.
    static uint8_t getMagic() { return static_cast<uint8_t>(r().magic & 0xFF); }
    static void setMagic(uint32_t magic) { r().magic = magic; }

    // The impact timer counts as active while it is above zero; updateImpactTimer chooses between
    // restarting it and advancing it.
    static bool isImpactTimerActive() { return r().impactTimer > 0; }
    static void updateImpactTimer(bool restart);
    static bool hasImpactSources() { return r().impactSources > 0; }
    // The source count goes up or down by the flag; hasImpactSources reports whether it is above
    // zero.
    static void changeImpactSourceCount(bool increment);

    static uint8_t getPuzzleState() { return r().puzzleState; }
    static void setPuzzleState(uint8_t state) { r().puzzleState = state; }
    static uint8_t getCalmTimer() { return r().calmTimer; }
    static void setCalmTimer(uint8_t timer) { r().calmTimer = timer; }
    static uint8_t getFrameCountdown() { return r().frameCountdown; }
    static void setFrameCountdown(uint8_t countdown) { r().frameCountdown = countdown; }

    // Each timed power-up stores a level or on-flag beside a 32-bit expiry. clearTimedPowerUps
    // ends all three kinds at once.
    static void startAngryFood(uint8_t level, uint16_t frames);
    static bool isAngryFoodActive();
    static uint8_t getAngryFoodLevel() { return r().angryFoodLevel; }
    static void startBubbleShield();
    static bool isBubbleShieldActive();
    static uint8_t getBubbleShieldFlag() { return r().bubbleShieldOn; }
    static void startPBall(uint8_t level);
    static bool isPBallActive();
    static uint8_t getPBallLevel() { return r().pBallLevel; }
    static void clearTimedPowerUps();

    static int32_t getSessionMark() { return r().sessionMark; }
    static void setSessionMark(int32_t mark) { r().sessionMark = mark; }
    // Boss door flags are numbered from 0, unlike the elevator bits: n = 0 tests bit 0, and n = 8
    // or a negative n reads as false.
    static bool isBossDoorFlagSet(int n) { return n >= 0 && n < 8 && (r().bossDoorBits >> n & 1) != 0; }
    static void setBossDoorFlag(int n);
    static uint8_t getNpcFlag() { return r().npcFlag; }
    static void setNpcFlag(uint8_t flag) { r().npcFlag = flag; }
    static int32_t getHudGridCursor() { return r().hudGridCursor; }
    static void setHudGridCursor(int32_t cursor) { r().hudGridCursor = cursor; }
    static uint8_t getHudPageFlag() { return r().hudPageFlag; }
    static void setHudPageFlag(uint8_t flag) { r().hudPageFlag = flag; }
    static bool isGiveMessageShown() { return r().giveMessageShown != 0; }
    static void setGiveMessageShown(uint8_t shown) { r().giveMessageShown = shown; }

    // Entries are added into deaths, which has room for kRememberedDeaths entries;
    // clearRememberedDeaths empties the list.
    static void rememberDeath(uint8_t room, uint8_t index);
    static bool isDeathRemembered(uint8_t room, uint8_t index);
    static void clearRememberedDeaths();
    static uint8_t getDungeonId() { return r().dungeonId; }
    static void setDungeonId(uint8_t id) { r().dungeonId = id; }

    // The returned pointer is a writable buffer inside the record, of kLevelNameSize bytes.
    static char* getLevelName() { return r().levelName; }
    // Copies at most 33 characters and a terminating zero.
    static void setLevelName(const char* name);

    // The tunable's value, or the caller's default when the key is absent.
    static int32_t getConfigInt(const char* key, int32_t defaultValue);
    // Looks up a tunable the same way as getConfigInt, but as a float.
    static float getConfigFloat(const char* key, float defaultValue);
    // Parses a tunables text into the global tunables (the contents of "Global.cfg").
    static void loadConfigText(const char* text, size_t length);
    // Reads the resource file "Global.cfg" into the tunables; raises when it is missing.
    static void loadConfig();

    // The global volume list: "Global.vol", mounted once for the whole run.
    static void reserveVolumeList();
    // Mounts the global volume through the application context; getMountedVolumeCount depends on
    // this having run.
    static void loadGlobalVolume(AppContext& app);
    // Empties the list again (the end of a run under test).
    static void releaseGlobalVolume();
    // The number of mounted volumes; raises "invalid vector<T> subscript" before the
    // global volume is mounted.
    static uint32_t getMountedVolumeCount();
    // A diagnostic walk over the mounted volumes; no visible effect.
    static void dumpMountedVolumes(int flag);

private:
    // The single record that every accessor reads and writes.
    static Record& r();
    // Returns bit n - 1 for n from 1 to 8; n = 1 tests bit 0, and any other n reads as false.
    static bool elevatorBit(uint8_t bits, int n) { return n >= 1 && n <= 8 && (bits >> (n - 1) & 1) != 0; }
    // Writes through the reference so that each set function updates its own field in the record.
    static void setElevatorBit(uint8_t& bits, int n);
};
