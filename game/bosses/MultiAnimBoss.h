// A boss whose body is a multi-part puppet. Its own per-frame tick runs the fight's
// stages by behaviour state: it waits, untouchable, for the heroine (9), seals the
// arena and starts the fight (10), shows its title card (11), fights in the derived
// class's states, is defeated (2, then 12) and leaves the room (13): a warp once the
// music has faded, or the arena opened again when there is no next level.
#pragma once

#include "engine/Core/Process.h"
#include "game/bosses/BossStages.h"
#include "game/enemies/MultiAnimEntity.h"

#include <cstdint>
#include <memory>

class BossTitleCard;

class MultiAnimBoss : public MultiAnimEntity
{
public:
    static constexpr int32_t kStageWaiting = BossStages::kStageWaiting;
    static constexpr int32_t kStageBattleStart = BossStages::kStageBattleStart;
    static constexpr int32_t kStageTitle = BossStages::kStageTitle;
    static constexpr int32_t kStageDefeated = BossStages::kStageDefeated;
    static constexpr int32_t kStageExit = BossStages::kStageExit;
    static constexpr float kTriggerDistance = 8.0f;
    static constexpr int32_t kTitleTicks = BossStages::kTitleTicks;
    static constexpr uint16_t kExitTicks = 300;
    static constexpr uint8_t kArenaRect = BossStages::kArenaRect;
    static constexpr int32_t kVictoryMusic = BossStages::kVictoryMusic;
    static constexpr int32_t kVictoryCommand = BossStages::kVictoryCommand;
    static constexpr int32_t kVictoryCommandArgument = BossStages::kVictoryCommandArgument;

    // Waits in state 9, stays when far from the heroine and acts through cutscenes
    // and conversations. The flags are story flags set on defeat, the doors those the
    // warp arrives at, for normal and for boss-rush play.
    MultiAnimBoss(Plane* plane, float x, float y, AutoStart* spawnRecord, int32_t normalDefeatFlag, int32_t normalDoor,
                  int32_t rushDefeatFlag, int32_t rushDoor);
    // Clears the world's title card when this boss's card is shown.
    ~MultiAnimBoss() override;

    // Where the exit warps to in normal and in boss-rush play; null: nowhere.
    virtual const char* getNextLevel() { return nullptr; }
    virtual const char* getRushNextLevel() { return nullptr; }
    // The "BossInfo.text" key of the title card; null: no card.
    virtual const char* getTitleKey() { return nullptr; }
    // The derived bosses play their intro and death sequences, which end in
    // advanceStage.
    virtual void onBattleStart() { advanceStage(); }
    virtual void onDefeated() { advanceStage(); }

    // From the battle start to the title card, or from the defeat to the exit.
    void advanceStage();

    BossTitleCard* getTitleCard() const { return titleCard.get(); }

    float triggerDistance = kTriggerDistance;
    int32_t battleState = 0;
    int32_t normalDefeatFlag;
    int32_t normalDoor;
    int32_t rushDefeatFlag;
    int32_t rushDoor;
    uint8_t lockTopRow = 1;
    uint8_t rushMode = 0;
    uint16_t savedCategory = 0;
    uint16_t savedTouchMask = 0;
    int32_t titleStep = 0;
    int32_t titleTimer = kTitleTicks;
    float nameAlpha = 0.0f;
    float descAlpha = 0.0f;
    uint16_t exitCountdown = kExitTicks;
    uint8_t musicStopped = 0;

protected:
    // The per-frame step by behaviour state.
    void tick();

private:
    template <class BossBody>
    friend void BossStages::runStage(BossBody& boss);

    void wait();
    void titleSteps();
    void exitSteps();
    BossStages::TitleFade titleFade() { return {titleStep, titleTimer, nameAlpha, descAlpha}; }

    Zentrel::Process::Node bossTickNode;
    std::unique_ptr<BossTitleCard> titleCard;
    // The category and touch mask are held back once, while waiting.
    uint8_t heldBack = 0;
};
