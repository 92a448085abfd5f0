// The steps every boss encounter takes the same way, whatever its body: the single-body
// bosses (Boss) and the multi-part ones (MultiAnimBoss) run their stages on their own
// fields and call these for the shared work: starting the encounter and sealing the
// arena, the title card's fades, the start of the fight, the victory pose, the heal
// and the exit warp.
#pragma once

#include "game/world/Collidable.h"
#include "game/world/World.h"

#include <cstdint>
#include <memory>

class BossTitleCard;
class Collidable;
class World;
struct SceneRect;

namespace BossStages
{

enum Stage : int32_t
{
    kStageWaiting = 9,
    kStageBattleStart = 10,
    kStageTitle = 11,
    kStageDefeated = 12,
    kStageExit = 13,
};
constexpr uint8_t kArenaRect = 254;
constexpr float kArenaCameraSpeed = 0.25f;
constexpr int32_t kTitleTicks = 60;
constexpr int32_t kVictoryMusic = 48;
constexpr float kVictoryMusicFade = 1.0f / 30.0f;
// The heroine's script command of the victory pose: she enters behaviour state 6.
constexpr int32_t kVictoryCommand = 10;
constexpr int32_t kVictoryCommandArgument = 6;
// A level whose name holds this is played in boss-rush mode.
constexpr const char* kRushMarker = "RUSH";

bool inRushLevel(const World& world);
// The heroine stands less than distance from the boss along x.
bool heroineWithin(const World& world, const Collidable& boss, float distance);
// The cutscene starts and the boss enters the battle start; the arena rectangle, when
// the room has one, is sealed and the camera glides to it. The arena, or null.
const SceneRect* startEncounter(World& world, Collidable& boss, bool lockTopRow);
// The camera pans at the arena's speed and returns to its own once there.
void glideCamera(World& world);

// The title stage's fields of a boss.
struct TitleFade
{
    int32_t& step;
    int32_t& hold;
    float& nameAlpha;
    float& descAlpha;
};
// The card of the key is made and handed to the world (fade step 0); without a key
// there is no card and the fade is over (step 3).
void showTitleCard(World& world, std::unique_ptr<BossTitleCard>& card, const char* key, TitleFade fade);
// Steps 0 to 2 of the card: the name fades in, then the description; both hold, then
// fade out. Step 3 (the fight starts) is the boss's own.
void fadeTitle(TitleFade fade, const BossTitleCard* card);
// The card's alphas follow the boss's.
void showAlphas(BossTitleCard* card, const TitleFade& fade);
// The world's slot is cleared and the card freed.
void dropTitleCard(World& world, std::unique_ptr<BossTitleCard>& card);
// The title has gone: the heroine's heal flag goes up, the cutscene ends, and the boss
// takes its fight state and its held-back category and touch mask.
void beginFight(World& world, Collidable& boss, int32_t fightState, uint16_t category, uint16_t touchMask);

// One frame of the stages by the boss's behaviour state: a kill moves it to the defeat
// with the cutscene running; each stage runs the boss's own step. Both boss bodies
// befriend this, since their stage steps are private.
template <class BossBody>
void runStage(BossBody& boss)
{
    switch (boss.getState())
    {
    case Collidable::kStateKilled:
        boss.setState(kStageDefeated, false);
        boss.getWorld()->setCutsceneActive(true);
        break;
    case kStageWaiting:
        boss.wait();
        break;
    case kStageBattleStart:
        boss.onBattleStart();
        break;
    case kStageTitle:
        boss.titleSteps();
        break;
    case kStageDefeated:
        boss.onDefeated();
        break;
    case kStageExit:
        boss.exitSteps();
        break;
    default:
        break;
    }
}

// The heroine turns to the boss and takes her victory pose.
void startVictoryPose(World& world, float bossX);
// "heart_small" and full health, unless she is at full health already.
void healHeroine();
// The warp to the level, arriving at the door; a warp already pending stands.
void requestExitWarp(World& world, const char* level, int32_t door);

} // namespace BossStages
