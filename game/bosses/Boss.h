// The base of the single-body bosses. It runs the frame of every boss encounter on the
// behaviour state: the boss waits, intangible, until the heroine comes near (9); the
// encounter then starts a cutscene, seals the arena and runs the class's intro (10),
// shows the title card (11) and hands over to the class's fight states; after the kill
// (2) the class's defeat runs, normally through the death sequence (12), and the exit
// stage (13) heals the heroine, sets the story flag and warps on. The class customises
// it through the seven operations below and its fields.
#pragma once

#include "engine/Core/Process.h"
#include "game/bosses/BossDeathSequence.h"
#include "game/bosses/BossStages.h"
#include "game/enemies/Enemy.h"

#include <cstdint>
#include <memory>

class BossTitleCard;

class Boss : public Enemy, public BossDeathSequence
{
public:
    static constexpr int32_t kStageWaiting = BossStages::kStageWaiting;
    static constexpr int32_t kStageBattleStart = BossStages::kStageBattleStart;
    static constexpr int32_t kStageTitle = BossStages::kStageTitle;
    static constexpr int32_t kStageDefeated = BossStages::kStageDefeated;
    static constexpr int32_t kStageExit = BossStages::kStageExit;
    static constexpr float kTriggerDistance = 8.0f;
    static constexpr uint16_t kExitWait = 300;
    static constexpr uint16_t kWarpDelay = 60;
    // The tile code World::lockArena seals the arena with.
    static constexpr uint8_t kArenaWallCode = 18;
    // The full-block codes, slopes excluded (codes 1 to 4, 7, 13, 18, 19, 25, 26).
    static constexpr uint32_t kFullBlockMask = kTileMask_FloorProbe;
    static constexpr uint32_t kSolidMask = kTileMask_Solid;
    // The death sequence's flash comes once the fade is below this.
    static constexpr float kFlashLevel = 0.05f;
    // The tank rises this much at the flash instead of the heroine being moved.
    static constexpr float kTankFlashRise = 0.375f;

    // Waits in state 9, never despawned by distance, acting through cutscenes and
    // conversations; the arena walls are looked for at once.
    Boss(Plane* plane, float x, float y, AutoStart* spawnRecord, uint32_t defeatFlag, uint32_t warpDoor);
    // Takes the title card back from the world.
    ~Boss() override;

    // ---- The encounter's operations ----
    // Where the exit warps to in normal and in boss-rush play; null: the room is not left.
    virtual const char* getNextLevel() { return nullptr; }
    virtual const char* getRushNextLevel() { return nullptr; }
    // The "BossInfo.text" key of the title card; null: no card.
    virtual const char* getTitleKey() { return nullptr; }
    // Every tick of the intro; the class calls advanceStage when it is over.
    virtual void onBattleStart() { advanceStage(); }
    // Every tick of the defeat; the class runs runDeathSequence.
    virtual void onDefeated() { advanceStage(); }
    // Once per explosion of the death sequence.
    virtual void spawnDeathExplosion() {}
    // At the white flash.
    virtual void hideBody() { setAlpha(0.0f); }

    // From the intro to the title, or from the defeat to the exit.
    void advanceStage();
    // One step of the death sequence; its end unlocks the achievements and advances.
    void runDeathSequence();
    // The x of the arena's walls on the boss's row; a side without a wall before the
    // map's edge stays 0.
    void findArenaWalls();
    // A full block distance beyond the body's front, 1.5 above the feet.
    bool isWallAhead(float distance);
    // A solid cell just beyond the body's front, half a tile up (raised with slopes).
    bool isBlockedAhead();
    // The exit stage takes the exit at once, after the music fade.
    void shortenExit();

    BossTitleCard* getTitleCard() const { return titleCard.get(); }

    float arenaLeft = 0.0f;
    float arenaRight = 0.0f;
    float triggerDistance = kTriggerDistance;
    int32_t fightState = 0;
    uint32_t defeatFlag;
    uint32_t warpDoor;
    uint32_t rushDefeatFlag = 0;
    uint32_t rushWarpDoor = 0;
    bool lockTopRow = true;
    bool quickExit = false;
    uint16_t savedCategory = 0;
    uint16_t savedTouchMask = 0;
    // Countdowns of the classes; the base never touches them.
    uint16_t subclassTimers[3];
    bool keepCutscene = false;
    const char* defeatAchievement = nullptr;
    const char* armedAchievement = nullptr;
    const char* bonusAchievement = nullptr;
    bool bonusAchievementLost = false;
    int32_t titleStep = 0;
    int32_t titleHold = 0;
    float nameAlpha = 0.0f;
    float descAlpha = 0.0f;
    uint16_t exitWait = kExitWait;
    uint16_t warpDelay = kWarpDelay;
    bool musicFaded = false;

protected:
    // The camera shakes more by the amount on both axes.
    void shakeCamera(float amount);
    // One "bossExplosion.anim" at a centre-weighted point of the body box grown by a
    // tile on every side, untinted by the world.
    void spawnBodyExplosion();

    // The stage driver, every frame.
    void tick();

    void onDeathStart() override;
    void onDeathExplosion() override { spawnDeathExplosion(); }
    void onWhiteFlash() override;
    void onHideBody() override { hideBody(); }

private:
    template <class BossBody>
    friend void BossStages::runStage(BossBody& boss);

    void wait();
    void titleSteps();
    void exitSteps();
    // The exit of the mode, from the next-level operations.
    const char* exitLevel(bool rush) { return rush ? getRushNextLevel() : getNextLevel(); }
    BossStages::TitleFade titleFade() { return {titleStep, titleHold, nameAlpha, descAlpha}; }

    Zentrel::Process::Node tickNode;
    std::unique_ptr<BossTitleCard> titleCard;
};
