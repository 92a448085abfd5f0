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

namespace
{

constexpr float kNameFadeIn = 0.025f;
constexpr float kDescFadeIn = 1.0f / 120.0f;
constexpr float kFadeOut = 1.0f / 60.0f;
constexpr float kVictoryMusicFade = 1.0f / 30.0f;

} // namespace

MultiAnimBoss::MultiAnimBoss(Plane* plane, float x, float y, AutoStart* record, int32_t normalFlag,
                             int32_t normalDoorValue, int32_t rushFlag, int32_t rushDoorValue)
    : MultiAnimEntity(plane, x, y, record), normalDefeatFlag(normalFlag), normalDoor(normalDoorValue),
      rushDefeatFlag(rushFlag), rushDoor(rushDoorValue),
      bossTickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&MultiAnimBoss::tick>(this))
{
    setState(kStageWaiting, true);
    despawns = 0;
    gatedByScene = 0;
}

MultiAnimBoss::~MultiAnimBoss()
{
    dropTitleCard();
}

void MultiAnimBoss::dropTitleCard()
{
    if (!titleCard)
        return;
    World& world = *getWorld();
    if (world.titleCard == titleCard.get())
        world.titleCard = nullptr;
    titleCard.reset();
}

bool MultiAnimBoss::inRushLevel() const
{
    return getWorld()->getLevelName().find(kRushMarker) != std::string::npos;
}

void MultiAnimBoss::glideCamera()
{
    if (GameCamera* camera = getWorld()->getCamera())
        camera->startCatchUp(kArenaCameraSpeed);
}

void MultiAnimBoss::tick()
{
    switch (getState())
    {
    case kStateKilled:
        setState(kStageDefeated, false);
        getWorld()->setCutsceneActive(true);
        break;
    case kStageWaiting:
        wait();
        break;
    case kStageBattleStart:
        onBattleStart();
        break;
    case kStageTitle:
        titleSteps();
        break;
    case kStageDefeated:
        onDefeated();
        break;
    case kStageExit:
        exitSteps();
        break;
    default:
        break;
    }
}

void MultiAnimBoss::wait()
{
    if (!heldBack)
    {
        heldBack = 1;
        savedCategory = collisionCategory;
        collisionCategory = 0;
        savedTouchMask = touchMask;
        touchMask = 1;
    }
    World& world = *getWorld();
    const Tavessa* heroine = world.getPlayer();
    if (!heroine || !(std::fabs(heroine->getPosition().x - getPosition().x) < triggerDistance))
        return;
    world.setCutsceneActive(true);
    setState(kStageBattleStart, false);
    if (const SceneRect* arena = world.findSceneRect(kArenaRect))
    {
        world.lockArena({arena->left, arena->bottom}, {arena->right, arena->top}, lockTopRow != 0);
        glideCamera();
    }
}

void MultiAnimBoss::advanceStage()
{
    World& world = *getWorld();
    if (getState() == kStageBattleStart)
    {
        setState(kStageTitle, false);
        const char* key = getTitleKey();
        if (!key)
        {
            titleStep = 3;
            return;
        }
        dropTitleCard();
        titleCard = std::make_unique<BossTitleCard>(key);
        world.titleCard = titleCard.get();
        titleStep = 0;
        titleTimer = kTitleTicks;
        if (titleCard->descGlyphs.empty())
            descAlpha = 1.0f;
        return;
    }
    if (getState() != kStageDefeated)
        return;
    if (inRushLevel())
        rushMode = 1;
    if (!rushMode)
    {
        if (Tavessa* heroine = world.getPlayer())
        {
            heroine->faceToward(getPosition().x, false);
            heroine->queueCommand(kVictoryCommand, 0.0f, 0.0f, kVictoryCommandArgument, nullptr);
            heroine->startCommand();
        }
        Snd::PlayMusic(kVictoryMusic, kVictoryMusicFade);
    }
    setState(kStageExit, false);
}

void MultiAnimBoss::titleSteps()
{
    switch (titleStep)
    {
    case 0:
        if (nameAlpha < 1.0f)
            nameAlpha = std::min(nameAlpha + kNameFadeIn, 1.0f);
        else if (descAlpha < 1.0f)
            descAlpha = std::min(descAlpha + kDescFadeIn, 1.0f);
        else
            titleStep = 1;
        break;
    case 1:
        if (titleTimer > 0)
            --titleTimer;
        if (titleTimer <= 0)
        {
            titleStep = 2;
            if (titleCard && titleCard->descGlyphs.empty())
                descAlpha = 0.0f;
        }
        break;
    case 2:
        nameAlpha = std::max(nameAlpha - kFadeOut, 0.0f);
        descAlpha = std::max(descAlpha - kFadeOut, 0.0f);
        if (nameAlpha == 0.0f && descAlpha == 0.0f)
            titleStep = 3;
        break;
    case 3:
        if (Player* player = Global::getPlayer())
            player->setBossHealFlag(true);
        getWorld()->setCutsceneActive(false);
        setState(battleState, false);
        collisionCategory = savedCategory;
        touchMask = savedTouchMask;
        dropTitleCard();
        return;
    default:
        break;
    }
    showTitle();
}

void MultiAnimBoss::showTitle()
{
    if (!titleCard)
        return;
    titleCard->nameAlpha = nameAlpha;
    titleCard->descAlpha = descAlpha;
}

void MultiAnimBoss::exitSteps()
{
    if (!rushMode && exitCountdown > 0 && --exitCountdown > 0)
        return;
    World& world = *getWorld();
    const bool rush = inRushLevel();
    const char* target = rush ? getRushNextLevel() : getNextLevel();
    Player* player = Global::getPlayer();
    if (player && player->getBossHealFlag())
    {
        if (!rushMode)
        {
            const uint8_t maximum = uint8_t(std::clamp(Player::getMaxHealth(), 0, 255));
            if (Global::getHealth() != maximum)
            {
                Snd::VoiceHandle voice = 0;
                Snd::playSound(&voice, "heart_small", 20, 1, 1.0f, 0.0f, -1.0f);
                Global::setHealth(maximum, true);
            }
        }
        world.setCutsceneActive(false);
        player->setBossHealFlag(false);
        SaveData::getCurrentSlot().setStoryFlag(rush ? rushDefeatFlag : normalDefeatFlag, true);
        if (!target)
        {
            world.unlockArena();
            glideCamera();
        }
    }
    if (Snd::fadeOutMusic() > 0.0f || musicStopped)
        return;
    musicStopped = 1;
    Snd::stopMusic();
    UnloadMusicVolumes(false);
    // A warp another object asked for first stands, door and all.
    if (target && world.requestWarp(target))
        world.warp.door = rush ? rushDoor : normalDoor;
}
