/*
 * Runs the stages that every puppet boss shares. Each frame its process node passes control to
 * BossStages::runStage while the world still holds the boss. From there it waits for the heroine,
 * shows the title card and begins the fight. After its defeat it waits out a countdown in normal
 * play. It then sets the story flag once and stops the music. When the music has faded it warps to
 * the next level, or opens the arena if there is none.
 */
#include "game/bosses/MultiAnimBoss.h"

#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/VolumeLists.h"
#include "game/bosses/BossTitleCard.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/GameCamera.h"
#include "game/world/LevelRecords.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

MultiAnimBoss::MultiAnimBoss(Plane* plane, float x, float y, AutoStart* record, int32_t normalFlag,
                             int32_t normalDoorValue, int32_t rushFlag, int32_t rushDoorValue)
    : MultiAnimEntity(plane, x, y, record), normalDefeatFlag(normalFlag), normalDoor(normalDoorValue),
      rushDefeatFlag(rushFlag), rushDoor(rushDoorValue),
      bossTickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&MultiAnimBoss::tick>(this))
{
    // It starts in the waiting stage; wait then holds back its collisions until the heroine comes.
    setState(kStageWaiting, true);
    despawns = 0;
    gatedByScene = 0;
}

MultiAnimBoss::~MultiAnimBoss()
{
    BossStages::dropTitleCard(*getWorld(), titleCard);
}

void MultiAnimBoss::tick()
{
    // Removed this frame (its puppet already released): no stage steps until it goes.
    if (!getWorld()->isObjectAlive(this))
        return;
    BossStages::runStage(*this);
}

void MultiAnimBoss::wait()
{
    // The category and mask are only saved on the first call, so later frames don't overwrite them
    // with 0 and 1.
    if (!heldBack)
    {
        heldBack = 1;
        savedCategory = collisionCategory;
        collisionCategory = 0;
        savedTouchMask = touchMask;
        touchMask = 1;
    }
    World& world = *getWorld();
    if (BossStages::heroineWithin(world, *this, triggerDistance))
        BossStages::startEncounter(world, *this, lockTopRow != 0);
}

void MultiAnimBoss::advanceStage()
{
    World& world = *getWorld();
    if (getState() == kStageBattleStart)
    {
        setState(kStageTitle, false);
        BossStages::showTitleCard(world, titleCard, getTitleKey(), titleFade());
        return;
    }
    if (getState() != kStageDefeated)
        return;
    // Once set, rush mode stays on, which skips the victory pose, the music and the exit
    // countdown.
    if (BossStages::inRushLevel(world))
        rushMode = 1;
    if (!rushMode)
    {
        BossStages::startVictoryPose(world, getPosition().x);
        Snd::PlayMusic(kVictoryMusic, BossStages::kVictoryMusicFade);
    }
    setState(kStageExit, false);
}

void MultiAnimBoss::titleSteps()
{
    // At step 3 the fight begins with the held-back category and touch mask, and the card is
    // dropped.
    if (titleStep == 3)
    {
        BossStages::beginFight(*getWorld(), *this, battleState, savedCategory, savedTouchMask);
        BossStages::dropTitleCard(*getWorld(), titleCard);
        return;
    }
    BossStages::fadeTitle(titleFade(), titleCard.get());
    BossStages::showAlphas(titleCard.get(), titleFade());
}

void MultiAnimBoss::exitSteps()
{
    // From 300, the countdown returns on 299 frames and goes on during the 300th. After that it
    // stays at 0 and no longer waits.
    if (!rushMode && exitCountdown > 0 && --exitCountdown > 0)
        return;
    World& world = *getWorld();
    const bool rush = BossStages::inRushLevel(world);
    const char* target = rush ? getRushNextLevel() : getNextLevel();
    Player* player = Global::getPlayer();
    // Clearing the heal flag below makes this block run once. It heals the heroine only in normal
    // play and then records the defeat flag for that mode.
    if (player && player->getBossHealFlag())
    {
        if (!rushMode)
            BossStages::healHeroine();
        world.setCutsceneActive(false);
        player->setBossHealFlag(false);
        SaveData::getCurrentSlot().setStoryFlag(rush ? rushDefeatFlag : normalDefeatFlag, true);
        if (!target)
        {
            world.unlockArena();
            BossStages::glideCamera(world);
        }
    }
    // This keeps returning while the music is still fading. Once musicStopped is set it returns
    // every frame, so the warp is only requested once.
    if (Snd::fadeOutMusic() > 0.0f || musicStopped)
        return;
    musicStopped = 1;
    Snd::stopMusic();
    UnloadMusicVolumes(false);
    BossStages::requestExitWarp(world, target, rush ? rushDoor : normalDoor);
}
