/*
 * Carries out the boss stage steps that every boss shares, working on the world, the heroine and
 * the boss's own fields. startEncounter seals the arena, showTitleCard and fadeTitle move the
 * title card through steps 0 to 3, and beginFight hands control back to the player. The victory
 * pose, heal and warp helpers then close the encounter. TitleFade holds references, so a helper
 * that takes it by value still writes straight into the boss's fields. The boss's unique_ptr owns
 * the card and the world only points at it, so the world's slot is cleared before the card is
 * freed.
 */
#include "game/bosses/BossStages.h"

#include "game/app/Global.h"
#include "game/bosses/BossTitleCard.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/GameCamera.h"
#include "game/world/LevelRecords.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace BossStages
{
namespace
{

// Per-tick alpha steps: from 0 the name needs 40 ticks to reach 1, the description 120 ticks, and
// the fade-out 60 ticks from full.
constexpr float kNameFadeIn = 0.025f;
constexpr float kDescFadeIn = 1.0f / 120.0f;
constexpr float kFadeOut = 1.0f / 60.0f;

} // namespace

bool inRushLevel(const World& world)
{
    // The marker counts anywhere in the level name, not only at its start.
    return world.getLevelName().find(kRushMarker) != std::string::npos;
}

bool heroineWithin(const World& world, const Collidable& boss, float distance)
{
    const Tavessa* heroine = world.getPlayer();
    // With no heroine in the world the check is false.
    return heroine && std::fabs(heroine->getPosition().x - boss.getPosition().x) < distance;
}

const SceneRect* startEncounter(World& world, Collidable& boss, bool lockTopRow)
{
    // The cutscene and the stage change happen even when the room has no arena rectangle; only the
    // seal and the camera glide depend on it.
    world.setCutsceneActive(true);
    boss.setState(kStageBattleStart, false);
    const SceneRect* arena = world.findSceneRect(kArenaRect);
    if (arena)
    {
        // The rectangle's lower-left and upper-right corners are passed as the two corners of the
        // lock.
        world.lockArena({arena->left, arena->bottom}, {arena->right, arena->top}, lockTopRow);
        glideCamera(world);
    }
    return arena;
}

void glideCamera(World& world)
{
    if (GameCamera* camera = world.getCamera())
        camera->startCatchUp(kArenaCameraSpeed);
}

void showTitleCard(World& world, std::unique_ptr<BossTitleCard>& card, const char* key, TitleFade fade)
{
    // A null key shows no card and ends the fade at once; a card already shown is left in place.
    if (!key)
    {
        fade.step = 3;
        return;
    }
    // Any earlier card is dropped first, so the world's slot never points at a freed card.
    dropTitleCard(world, card);
    card = std::make_unique<BossTitleCard>(key);
    // A card without a description starts that alpha at full, so step 0 goes straight from the
    // name to the hold.
    if (card->descGlyphs.empty())
        fade.descAlpha = 1.0f;
    world.titleCard = card.get();
    fade.step = 0;
    fade.hold = kTitleTicks;
}

// Called once per tick; from alphas of 0 a card takes about 40 + 120 ticks to fade in, 60 to hold
// and 60 to fade out.
void fadeTitle(TitleFade fade, const BossTitleCard* card)
{
    switch (fade.step)
    {
    case 0:
        if (fade.nameAlpha < 1.0f)
            fade.nameAlpha = std::min(fade.nameAlpha + kNameFadeIn, 1.0f);
        else if (fade.descAlpha < 1.0f)
            fade.descAlpha = std::min(fade.descAlpha + kDescFadeIn, 1.0f);
        else
            fade.step = 1;
        break;
    case 1:
        if (fade.hold > 0)
            --fade.hold;
        if (fade.hold <= 0)
        {
            fade.step = 2;
            // Without a description its alpha is zeroed, so the fade-out ends as soon as the name
            // reaches 0.
            if (card && card->descGlyphs.empty())
                fade.descAlpha = 0.0f;
        }
        break;
    case 2:
        fade.nameAlpha = std::max(fade.nameAlpha - kFadeOut, 0.0f);
        fade.descAlpha = std::max(fade.descAlpha - kFadeOut, 0.0f);
        // Both alphas are clamped at 0, so this exact comparison is reached.
        if (fade.nameAlpha == 0.0f && fade.descAlpha == 0.0f)
            fade.step = 3;
        break;
    default:
        break;
    }
}

void showAlphas(BossTitleCard* card, const TitleFade& fade)
{
    if (!card)
        return;
    card->nameAlpha = fade.nameAlpha;
    card->descAlpha = fade.descAlpha;
}

void dropTitleCard(World& world, std::unique_ptr<BossTitleCard>& card)
{
    if (!card)
        return;
    // The slot is cleared only while it still holds this card, so a card placed there by another
    // owner stays.
    if (world.titleCard == card.get())
        world.titleCard = nullptr;
    card.reset();
}

void beginFight(World& world, Collidable& boss, int32_t fightState, uint16_t category, uint16_t touchMask)
{
    if (Player* player = Global::getPlayer())
        player->setBossHealFlag(true);
    world.setCutsceneActive(false);
    boss.setState(fightState, false);
    boss.setCollisionCategory(category);
    boss.touchMask = touchMask;
}

void startVictoryPose(World& world, float bossX)
{
    Tavessa* heroine = world.getPlayer();
    if (!heroine)
        return;
    heroine->faceToward(bossX, false);
    heroine->queueCommand(kVictoryCommand, 0.0f, 0.0f, kVictoryCommandArgument, nullptr);
    heroine->startCommand();
}

void healHeroine()
{
    // The maximum is clamped to 0..255 before narrowing, so a larger maximum becomes 255 instead
    // of wrapping round.
    const uint8_t maximum = uint8_t(std::clamp(Player::getMaxHealth(), 0, 255));
    if (Global::getHealth() == maximum)
        return;
    Snd::VoiceHandle voice = 0;
    Snd::playSound(&voice, "heart_small", 20, 1, 1.0f, 0.0f, -1.0f);
    Global::setHealth(maximum, true);
}

void centreHeroineOnRect0(World& world)
{
    const LevelRect* centre = world.findRect(0);
    Tavessa* heroine = world.getPlayer();
    if (!centre || !heroine)
        return;
    // Only x moves, to the rectangle's midpoint: a rectangle from 10 to 30 puts her at 20.
    heroine->setPosition({(centre->left + centre->right) / 2.0f, heroine->getPosition().y});
}

void requestExitWarp(World& world, const char* level, int32_t door)
{
    // The door is set only when the world accepts the warp; a null level requests nothing.
    if (level && world.requestWarp(level))
        world.warp.door = door;
}

} // namespace BossStages
