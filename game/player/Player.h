// The player part of the in-game context: the first member of the context, it
// outlives the rooms of one level. It holds the heroine and her camera while a room
// is loaded, the requests a room makes of the room loop (save, heroine-only frames,
// the pirate flare), and reacts to changes of the game state made on the heroine's
// behalf. It is the sound manager's listener while it exists.
#pragma once

#include "game/sound/Snd.h"

#include <cstdint>
#include <memory>

class AppContext;
class GameCamera;
class Hud;
class InventoryManager;
struct SceneRect;
class Tavessa;
class World;

class Player : public SoundListener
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

    // Called by the game state after it stored a new health value.
    void onHealthChanged(uint8_t health, bool showGain);
    uint8_t getHealth() const { return m_health; }
    // (heart containers of the current save slot + 2) x 4.
    static int getMaxHealth();

    // Deletes the camera and ends the heroine (the world deletes her); nothing outside
    // a world.
    void leaveWorld();
    // A new heroine at the world's player start on its main layer, and her camera
    // inside the main layer's bounds.
    void setWorld(World* world, const char* level, int32_t door);
    // The per-frame step after the world's: clears the save request, passes the
    // controls to the heroine, clears the heroine-only flag once her animation has
    // finished (in the restore state once the health is full); then the camera
    // follows her.
    void update();
    // One step of a health refill, on every tenth frame: true at full health.
    bool regenerateHealth();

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

    // From the heroine's state entry for states that stop the room.
    void freezeWorld() { heroineOnly = 1; }

    bool getListenerPosition(float& x, float& y) const override;

    // --- The HUD's calls ---
    // Null without an application.
    Hud* getHud() const { return m_hud.get(); }
    // Set by the HUD every frame: a cutscene runs or a conversation is under way.
    bool isCutsceneOrTalk() const { return m_cutsceneOrTalk != 0; }
    void setCutsceneOrTalk(bool on) { m_cutsceneOrTalk = on ? 1 : 0; }
    // Uses one consumable of the loot kind; true when it was used (the HUD then takes
    // it from the backpack). Refused at health 0 and for the pirate flare while it
    // has nowhere to return to (flareTargetLevel -1); every other kind heals by its
    // HP restore, up to the maximum health.
    bool useItem(int32_t lootKind);
    // Loot kind last used successfully (0 before any).
    int32_t lastUsedItem = 0;
    // Level index the pirate flare returns to; -1 while it cannot be used.
    int32_t flareTargetLevel = -1;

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

private:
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
