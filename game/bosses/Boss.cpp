/*
 * A single-body boss encounter, driven frame by frame. tick hands each frame to
 * BossStages::runStage, a friend so it can reach the private stage steps. wait, titleSteps,
 * advanceStage and exitSteps share the fields of Boss: the saved collision category and touch
 * mask, which are restored at the fight's start; the title fade values, which titleFade bundles;
 * and the exit countdowns exitWait and warpDelay. findArenaWalls scans the tilemap row for the
 * arena's wall tiles, and the probes test tiles just beyond the body's front.
 */
#include "game/bosses/Boss.h"

#include "game/app/Achievements.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/VolumeLists.h"
#include "game/bosses/BossTitleCard.h"
#include "game/effects/EffectPlayer.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/world/CameraShake.h"
#include "game/world/CellIndex.h"
#include "game/world/EntityTypes.h"
#include "game/world/LevelRecords.h"
#include "game/world/Tilemap.h"
#include "game/world/World.h"

#include <cmath>

Boss::Boss(Plane* plane, float x, float y, AutoStart* record, uint32_t defeat, uint32_t door)
    : Enemy(plane, Position{x, y}, record), defeatFlag(defeat), warpDoor(door),
      tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Boss::tick>(this))
{
    exitWait = kExitWait;
    setState(kStageWaiting, true);
    despawns = 0;
    findArenaWalls();
    musicFaded = false;
    keepCutscene = false;
    gatedByScene = 0;
    defeatAchievement = armedAchievement = bonusAchievement = nullptr;
    bonusAchievementLost = false;
    warpDelay = kWarpDelay;
}

Boss::~Boss()
{
    BossStages::dropTitleCard(*getWorld(), titleCard);
}

void Boss::tick()
{
    BossStages::runStage(*this);
}

// On the first call the boss's nonzero category and touch mask are saved and replaced with 0 and
// 1. The saved-is-zero test keeps later calls from overwriting the saved values before beginFight
// hands them back.
void Boss::wait()
{
    if (savedCategory == 0 && collisionCategory != 0)
    {
        savedCategory = collisionCategory;
        collisionCategory = 0;
    }
    if (savedTouchMask == 0 && touchMask != 0)
    {
        savedTouchMask = touchMask;
        touchMask = 1;
    }
    World& world = *getWorld();
    // The encounter is only tried while the heroine is within triggerDistance; once it starts, the
    // walls are scanned for again.
    if (BossStages::heroineWithin(world, *this, triggerDistance) &&
        BossStages::startEncounter(world, *this, lockTopRow))
        findArenaWalls();
}

void Boss::titleSteps()
{
    World& world = *getWorld();
    // When the fade reaches step 3 during a tick, the card is dropped then, and the fight begins
    // on the next tick.
    if (titleStep == 3)
    {
        BossStages::beginFight(world, *this, fightState, savedCategory, savedTouchMask);
        return;
    }
    BossStages::fadeTitle(titleFade(), titleCard.get());
    BossStages::showAlphas(titleCard.get(), titleFade());
    if (titleStep == 3)
        BossStages::dropTitleCard(world, titleCard);
}

void Boss::advanceStage()
{
    World& world = *getWorld();
    // Only these two stages advance; a call in any other state does nothing.
    if (getState() == kStageBattleStart)
    {
        setState(kStageTitle, false);
        BossStages::showTitleCard(world, titleCard, getTitleKey(), titleFade());
        return;
    }
    if (getState() != kStageDefeated)
        return;
    // A rush level always forces a quick exit, which skips the victory pose and the music change.
    if (BossStages::inRushLevel(world))
        quickExit = true;
    if (!quickExit)
    {
        BossStages::startVictoryPose(world, getPosition().x);
        Snd::stopMusic();
        UnloadMusicVolumes(false);
        Snd::PlayMusic(BossStages::kVictoryMusic, BossStages::kVictoryMusicFade);
    }
    setState(kStageExit, false);
}

void Boss::exitSteps()
{
    // A normal exit waits exitWait ticks (300) first; a quick exit or shortenExit skips the wait.
    if (!quickExit && exitWait > 0)
    {
        --exitWait;
        return;
    }
    World& world = *getWorld();
    const bool rush = BossStages::inRushLevel(world);
    const uint32_t door = rush ? rushWarpDoor : warpDoor;
    Player* player = Global::getPlayer();
    // The heal flag is cleared inside this block, so it runs once each time the flag is set. The
    // story flag and door follow the rush or normal mode.
    if (player && player->getBossHealFlag())
    {
        if (!quickExit)
            BossStages::healHeroine();
        if (!keepCutscene)
            world.setCutsceneActive(false);
        player->setBossHealFlag(false);
        SaveData::getCurrentSlot().setStoryFlag(int32_t(rush ? rushDefeatFlag : defeatFlag), true);
        const char* next = exitLevel(rush);
        if (!next)
        {
            world.unlockArena();
            BossStages::glideCamera(world);
        }
        else if (warpDelay == 0)
            BossStages::requestExitWarp(world, next, int32_t(door));
        else
            --warpDelay;
    }
    // The warp is requested only after the music fade reaches 0, and musicFaded makes that happen
    // once.
    if (Snd::fadeOutMusic() > 0.0f || musicFaded)
        return;
    musicFaded = true;
    Snd::stopMusic();
    BossStages::requestExitWarp(world, exitLevel(rush), int32_t(door));
}

void Boss::runDeathSequence()
{
    // Until the sequence reaches kStepDone, each call is one step, with the flash once the fade
    // falls below 0.05.
    if (deathStep != kStepDone)
    {
        stepDeathSequence(kFlashLevel);
        return;
    }
    if (defeatAchievement)
        Achievements::unlock(defeatAchievement);
    if (armedAchievement)
        Achievements::completeArmed(armedAchievement);
    if (bonusAchievement && !bonusAchievementLost)
        Achievements::unlock(bonusAchievement);
    advanceStage();
}

void Boss::onDeathStart()
{
    setVelocityXY(0.0f, 0.0f);
    removeFromHitList();
}

// The tank boss is raised by 0.375 with gravity off; every other boss centres the heroine instead.
void Boss::onWhiteFlash()
{
    if (entityType == kEntityType_TankBoss)
    {
        const Position& at = getPosition();
        setPosition({at.x + 0.0f, at.y + kTankFlashRise});
        setGravity(0.0f);
        return;
    }
    BossStages::centreHeroineOnRect0(*getWorld());
}

// Example: at x = 10.3 with a wall tile 4 steps left (column 6), arenaLeft = ceil(6.8) = 7. With
// one 5 steps right (x + i = 15.3), arenaRight = floor(15.3) − 1 = 14. Reaching the map's edge
// leaves that side 0.
void Boss::findArenaWalls()
{
    arenaLeft = arenaRight = 0.0f;
    const auto* ref = getTilemapRef();
    if (!ref || !ref->get())
        return;
    const Tilemap& map = **ref;
    const float x = getPosition().x;
    const int32_t row = cellFloor(getPosition().y + 0.5f);
    for (int32_t i = 0; arenaLeft == 0.0f; --i)
    {
        const int32_t column = cellFloor(x + float(i));
        if (column < 0 || column >= map.getWidth())
            break;
        if (map.getTile(column, row) == kArenaWallCode)
            arenaLeft = std::ceil(x + float(i) + 0.5f);
    }
    for (int32_t i = 0; arenaRight == 0.0f; ++i)
    {
        const int32_t column = cellFloor(x + float(i));
        if (column < 0 || column >= map.getWidth())
            break;
        if (map.getTile(column, row) == kArenaWallCode)
            arenaRight = std::floor(x + float(i)) - 1.0f;
    }
}

bool Boss::isWallAhead(float distance)
{
    Position half;
    getBoxHalfSize(half, kBoxBody);
    // Any facing that is not positive probes to the left.
    const float sign = getFacing() > 0.0f ? 1.0f : -1.0f;
    const Position& at = getPosition();
    return codeInMask(tileAt(at.x + sign * (half.x + distance), at.y + 1.5f), kFullBlockMask);
}

bool Boss::isBlockedAhead()
{
    Position half;
    getBoxHalfSize(half, kBoxBody);
    const float sign = getFacing() > 0.0f ? 1.0f : -1.0f;
    const Position& at = getPosition();
    // With slopes on, the probe is 0.4 higher, and full-block codes count as well as the solid
    // ones.
    const bool raised = slopesEnabled != 0;
    const uint8_t code = tileAt(at.x + sign * (half.x + 0.5f), at.y + 0.5f + (raised ? 0.4f : 0.0f));
    return codeInMask(code, kSolidMask) || (raised && codeInMask(code, kFullBlockMask));
}

void Boss::shakeCamera(float amount)
{
    // Without a camera shake object in the world, nothing happens.
    if (CameraShake* shake = getWorld()->getCameraShake())
    {
        shake->dx += amount;
        shake->dy += amount;
    }
}

void Boss::spawnBodyExplosion()
{
    Rect box;
    getCollisionBox(box, kBoxBody);
    Vec2 at;
    randomPointInRect(at, box.left - 1.0f, box.right + 1.0f, box.top + 1.0f, box.bottom - 1.0f, true);
    auto* effect = new EffectPlayer(getPlane(), at.x, at.y, "bossExplosion.anim", 1, getFacing(), true, 0.25f, false);
    effect->setNoWorldTint(true);
}

void Boss::shortenExit()
{
    // Zero wait skips the exit's delay, and warpDelay goes back to 60.
    exitWait = 0;
    warpDelay = kWarpDelay;
}
