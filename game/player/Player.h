// The player part of the in-game context: the first member of the context, it
// outlives the rooms of one level. It holds the heroine and her camera while a room
// is loaded, the requests a room makes of the room loop (save, heroine-only frames,
// the pirate flare), and reacts to changes of the game state made on the heroine's
// behalf. It is the sound manager's listener while it exists.
#pragma once

#include "game/app/PlayerPart.h"
#include "game/sound/Snd.h"

#include "engine/render/Camera2.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class AppContext;
class GameCamera;
class Hud;
class InventoryManager;
struct SceneRect;
class Tavessa;
class World;

class Player : public SoundListener, public PlayerPart
{
public:
    // HUD modes the pause switches between.
    enum HudMode : uint8_t
    {
        kHudPlay = 0,
        kHudPause = 1,
    };

    // Registers the part with the game state and the sound manager; with an
    // application it also builds the HUD (a player part without one, as the
    // heroine's own tests make, has none).
    explicit Player(AppContext* app);
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Called by the game state after it stored a new health value; with showGain a
    // rise shows its gain as a green number over the heroine.
    void onHealthChanged(uint8_t health, bool showGain) override;
    // Her position while the part has a heroine.
    bool getHeroinePosition(Zentrel::Render::Vec2& out) const override;
    uint8_t getHealth() const { return m_health; }
    // (heart containers of the current save slot + 2) x 4, at most 255 (a damaged
    // save's count cannot wrap it).
    static int getMaxHealth();
    // Writes the heart containers into the current save slot and refreshes the HUD.
    void setHeartContainers(uint8_t n);
    // One heart container more in the current save slot (the count stops at 255),
    // shown by the player part when there is one, and the heroine's health raised to
    // the new maximum; the new count.
    static uint8_t addHeartContainer();

    // Deletes the camera and ends the heroine (the world deletes her); nothing outside
    // a world.
    void leaveWorld();
    // Enters the room: a new heroine at the level's player start or, in a level
    // without one, at the door scene rectangle (door -1: none), arriving as the door
    // says; her camera inside the door's camera rectangle (or the main layer's
    // bounds), at least 25 x 15 tiles. The same world again only refreshes the HUD.
    void setWorld(World* world, const char* level, int32_t door);
    // The first door scene rectangle at the heroine's position is an arrival door.
    bool isAtArrivalDoor();
    // The per-frame step after the world's: the HUD, the heroine's input, the arena,
    // doors and exits, the camera, the health refill and the pirate flare.
    void update();
    // One step of a health refill, on every tenth frame: true at full health.
    bool regenerateHealth();

    // --- The scene rectangles at the heroine (at most four, as the world gives them) ---
    static constexpr size_t kMaxRectsAt = 4;
    static constexpr uint16_t kDoorKind = 0;
    static constexpr uint16_t kArenaKind = 78;
    static constexpr uint8_t kArenaUnlockFrames = 50;
    // The door's data3 value that no up press takes.
    static constexpr uint16_t kFacingOverrideDoor = 24;
    // The width of a walk-through exit taken only past its middle.
    static constexpr float kNarrowExitWidth = 1.9375f;
    // The endless area under the heroine (kind 52 with data3 > 0), or none.
    void findEndlessArea();
    // Seals the first open arena of the rectangles in block tiles and starts its
    // first enemy wave.
    void tryLockArena(SceneRect** rects, size_t n);
    // The walk-through and vertical exits: the index in rects of the exit taken, or
    // -1 (also when a key only unlocked one).
    int32_t checkExits(SceneRect** rects, size_t n);
    // The doors an up press may open or go through: the index in rects of the door
    // taken, or -1 (also when a key only unlocked one).
    int32_t tryEnterDoor(SceneRect** rects, size_t n);
    // The pirate flare's per-frame step: the conversation, the fireworks, the teleport.
    void usePirateFlare();

    void drawHud();
    void drawBottomScreen();

    GameCamera* getCamera() const { return m_camera.get(); }
    Tavessa* getTavessa() const { return m_tavessa; }
    World* getWorld() const { return m_world; }
    AppContext* getApp() const { return m_app; }
    // The session's inventory, made on first use (it reads "InventoryDescriptions.text").
    InventoryManager& getInventory();

    void beginPause();
    void endPause();
    HudMode getHudMode() const { return m_hudMode; }

    // From the heroine's state entry for states that stop the room (the restore):
    // the after-images turn transparent and the world stands still.
    void freezeWorld();
    void beginHealthRefill() { freezeWorld(); }

    bool getListenerPosition(float& x, float& y) const override;

    // --- The HUD's calls ---
    // Null without an application.
    Hud* getHud() const { return m_hud.get(); }
    // Set by the HUD every frame: a cutscene runs or a conversation is under way.
    bool isCutsceneOrTalk() const { return m_cutsceneOrTalk != 0; }
    void setCutsceneOrTalk(bool on) { m_cutsceneOrTalk = on ? 1 : 0; }
    // Uses one consumable of the loot kind; true when it was used (the HUD then takes
    // it from the backpack). Refused at health 0, in the heroine's states that allow
    // no items, while the flare runs, for kinds outside the item table and when the
    // kind's own condition fails; the potions, foods and power-ups start their
    // states and boosts, and the kind heals by its HP restore up to the maximum.
    bool useItem(int32_t lootKind);
    static constexpr int32_t kLastLootKind = 27;
    // Loot kind last used successfully (0 before any).
    int32_t lastUsedItem = 0;
    // Level index the pirate flare returns to; -1 while it cannot be used.
    int32_t flareTargetLevel = -1;
    // The talks a pirate flare's use starts: its question, or her refusal while story
    // flag 53 is set and 54 is not.
    static constexpr const char* kFlareTalk = "PirateFlare";
    static constexpr const char* kNoFlareTalk = "tavessaNoFlare";

    // A save spot of the room asked for a save this frame.
    uint8_t saveRequest = 0;
    uint16_t savePointId = 0;
    // The world stands still while the heroine's own animation runs.
    uint8_t heroineOnly = 0;
    // The world stands still while the pirate flare sequence plays.
    uint8_t flareFlags[2] = {0, 0};
    // The endless area the heroine stands in, which the world's endless spawner runs.
    uint8_t inEndlessArea = 0;
    SceneRect* endlessAreaRect = nullptr;

    // Set when a boss fight starts; the boss's exit step heals the heroine and clears it.
    void setBossHealFlag(bool on) { bossHealFlag = on ? 1 : 0; }
    bool getBossHealFlag() const { return bossHealFlag != 0; }
    uint8_t bossHealFlag = 0;

    // --- Doors, exits and arenas ---
    // Bit 0 of the data3 of the door or exit last considered (1: arrive facing left).
    uint8_t arrivalFacingLeft = 0;
    // Where up was last pressed outside every scene rectangle (and where she spawned).
    Zentrel::Render::Vec2 lastUpPosition;
    // Up is refused at lastUpPosition while this is set.
    uint8_t lastUpArmed = 0;
    // Set on arrival and kept until up is let go: an up input held on from the room she
    // came from takes no door anywhere (a held stick reads as a fresh push in a new
    // level), so a door takes her through once per press.
    uint8_t upHeldSinceArrival = 0;
    // A vertical exit was taken from a rope; cleared outside every scene rectangle.
    uint8_t ropeExitTaken = 0;
    uint8_t arenaLocked = 0;
    // The world's record of the sealed arena (null when none).
    SceneRect* arenaRect = nullptr;
    uint8_t arenaUnlockDelay = 0;
    // The tile codes the seal replaced, in the order it replaced them.
    std::vector<uint8_t> savedArenaTiles;
    // Set by the ambush doors when they have opened: the post-ambush countdown runs
    // while no arena is locked, and at its end the chests of the area last cleared show.
    uint8_t ambushDoorsOpened = 0;
    uint8_t postAmbushCountdown = 0;
    // The world's record of the area last cleared (null when none).
    SceneRect* lastClearedArena = nullptr;
    // The left stick's y of the previous frame.
    float previousStickY = 0.0f;

    // --- The pirate flare ---
    uint8_t flareAccepted = 0;
    int32_t flareStage = 0;
    int32_t flareClipTicks = 0;
    int32_t flareBursts = 0;
    uint32_t flareFireworksClip = 0;

private:
    // The cells of the arena's seal in the order they are sealed and restored.
    static std::vector<std::pair<int32_t, int32_t>> arenaSealCells(const SceneRect& rect);
    // Writes the saved tiles back, ends the lock and marks the area cleared.
    void unlockArena();
    void stepArena();
    // The post-ambush countdown's step.
    void stepPostAmbush();
    // Clears the arena lock and the endless area (their records belong to the world).
    void forgetRoomRecords();
    // Plays a voice of the heroine after stopping hers.
    void playHeroineVoice(const char* baseName, int32_t variants, float pitch);

    AppContext* m_app;
    World* m_world = nullptr;
    // Owned by the world, as every object of a room.
    Tavessa* m_tavessa = nullptr;
    std::unique_ptr<GameCamera> m_camera;
    uint8_t m_health = 0;
    HudMode m_hudMode = kHudPlay;
    HudMode m_hudModeBeforePause = kHudPlay;
    std::unique_ptr<InventoryManager> m_inventory;
    uint8_t m_cutsceneOrTalk = 0;
    // Made last: it reads the inventory.
    std::unique_ptr<Hud> m_hud;
};

// The inventory of the game's player, or null while there is none.
InventoryManager* currentInventory();
