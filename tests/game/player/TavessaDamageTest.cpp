/*
 * Exercises how the heroine t takes damage, dies and restarts: hits, deadly hazards, pending pit
 * damage, pit and lava deaths, water, quicksand, ladders, the death burst and collision at a tile
 * corner. Each test sets Global state (health, charge state, timed power-ups, pending pit damage)
 * and fields of t or world directly, calls one method, then checks her state, hit points, Global
 * health, potions, effects and sounds heard. The tests expect Global health to follow t->hp, so
 * many checks read both. Cases repeated within one test reset invulnerableTicks, hurtCooldown or
 * her state first, since the previous case leaves them set.
 */
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/entity/EntityServices.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/world/GameCamera.h"
#include "game/world/LevelRecords.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"
#include "tests/game/player/DamageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

using damage_test::kLootEmergencyPotion;

// Adds helpers to DamageFixture that build potions, hits and scene rects for the tests below.
struct TavessaDamageTest : damage_test::DamageFixture
{
    // Adds n emergency potions one at a time, passing false as addLoot's second argument. An n of
    // zero or less adds none. Potions already held are kept, so callers that need an exact count
    // use setPotions.
    void givePotions(int n)
    {
        for (int i = 0; i < n; ++i)
            player->getInventory().addLoot(kLootEmergencyPotion, false);
    }
    // A fresh hit of the damage with the knockback x, from (10, 2).
    static HitInfo hit(int32_t damage, float knockbackX = 0.0f, int32_t attackKind = 1, int32_t attackerType = 20)
    {
        // The hit comes from (10, 2), which is why knockdown cases expect a knockdownSource.x of
        // 10. Each call takes its attack id from Collidable::nextAttackId.
        return HitInfo{60, damage, attackKind, 1, 0, attackerType, {10.0f, 2.0f}, {knockbackX, 0.0f}, 0, 0,
                       Collidable::nextAttackId()};
    }
    SceneRect& addSceneRect(uint8_t index, float left, float bottom, float right, float top, uint16_t kind,
                            uint16_t data3)
    {
        // The world's sceneRects owns the rect through its unique_ptr, so the returned reference
        // holds while the world keeps it. Only data[0] (the kind) and data[3] are written here.
        auto rect = std::make_unique<SceneRect>();
        rect->index = index;
        rect->left = left;
        rect->right = right;
        rect->bottom = bottom;
        rect->top = top;
        rect->data[0] = kind;
        rect->data[3] = data3;
        world->sceneRects.push_back(std::move(rect));
        return *world->sceneRects.back();
    }
};

} // namespace

// Each case starts from 8 hit points with Global health at 3, so the Global check shows that
// receiveHit copies her new hit points into it. All cases hit for 2 and expect 60 invulnerable
// ticks. Traced: a plain hit leaves 8 - 2 = 6 and Hurt. A knockback of -0.5, or a hit while
// falling, gives Knockdown instead. In the charged run she keeps all 8 points and stays in Run,
// yet is still made invulnerable.
TEST_F(TavessaDamageTest, HitsHurtKnockDownAndGiveInvulnerabilityButNotInTheChargedRun)
{
    const struct
    {
        const char* name;
        uint8_t charge;
        int32_t previous;
        float knockbackX;
        int16_t hp;
        int32_t state;
    } cases[] = {
        {"a plain hit", 0, kTavessaState_Idle, 0.0f, 6, kTavessaState_Hurt},
        {"a hard hit", 0, kTavessaState_Idle, -0.5f, 6, kTavessaState_Knockdown},
        {"a hit from the air", 0, kTavessaState_Fall, 0.0f, 6, kTavessaState_Knockdown},
        {"a hit in the charged run", Tavessa::kChargeStateChargedRun, kTavessaState_Run, 0.5f, 8, kTavessaState_Run},
    };
    for (const auto& c : cases)
    {
        setHealth(8);
        Global::setHealth(3, false);
        // Cleared each round so the previous case's invulnerability and hurt cooldown are not
        // carried into this hit.
        t->invulnerableTicks = 0;
        t->hurtCooldown = 0;
        enter(c.previous);
        // Only the charged-run case sets a nonzero charge. The others write 0, so no charge
        // carries over from the previous round.
        Global::setChargeState(c.charge);
        EXPECT_EQ(t->receiveHit(hit(2, c.knockbackX)), Collidable::kHitAccepted) << c.name;
        EXPECT_EQ(t->hp, c.hp) << c.name;
        EXPECT_EQ(t->getState(), c.state) << c.name;
        EXPECT_EQ(Global::getHealth(), c.hp) << c.name << ": the health copies her hit points";
        EXPECT_EQ(t->invulnerableTicks, 60) << c.name;
        // Only knockdowns are checked for where the hit came from; the 10 is the x of hit()'s
        // source.
        if (c.state == kTavessaState_Knockdown)
        {
            EXPECT_EQ(t->knockdownSource.x, 10.0f) << c.name;
        }
    }
}

// Three things leave her hit points untouched: a running cutscene, the bubble shield against
// attacks of kind 2, and the N clips. The N clips send her into HazardDeath instead.
TEST_F(TavessaDamageTest, CutscenesBubbleShieldAndNClipsTurnHitsAside)
{
    // One cutscene is enough. The count goes back to 0 before the shield part, so it cannot be
    // what blocks those hits.
    world->cutsceneCount = 1;
    t->receiveHit(hit(3));
    EXPECT_EQ(t->hp, 8);
    EXPECT_EQ(t->getState(), kTavessaState_Idle);
    world->cutsceneCount = 0;

    // The shield stops attacks of kind 2; a skeleton's bone is counted.
    Global::startBubbleShield();
    // Read through a reference to the current slot, so the later check sees the counter after the
    // blocked hit; it expects the earlier value plus one.
    SaveSlot& slot = SaveData::getCurrentSlot();
    const uint8_t bones = slot.u8(SaveSlot::BrokenBones);
    t->receiveHit(hit(3, 0.0f, 2, kEntityType_Skeleton));
    EXPECT_EQ(t->hp, 8);
    EXPECT_EQ(t->getState(), kTavessaState_Idle);
    EXPECT_EQ(slot.u8(SaveSlot::BrokenBones), bones + 1);
    // Kind 1 gets through the shield: 8 - 3 = 5.
    t->receiveHit(hit(3, 0.0f, 1));
    EXPECT_EQ(t->hp, 5) << "other kinds still hurt";
    // Ends the shield before the N-clip part, so a hit turned aside there can only be the clips'
    // doing.
    Global::clearTimedPowerUps();

    t->useNClips = 1;
    // Health is restored and invulnerability cleared because the kind-1 hit above left her at 5
    // points and invulnerable.
    setHealth(8);
    t->invulnerableTicks = 0;
    t->receiveHit(hit(3));
    EXPECT_EQ(t->hp, 8);
    EXPECT_EQ(t->getState(), kTavessaState_HazardDeath);
}

// A 20-point hit exceeds her 8 points, so receiveHit reports kHitKilled. With potions held she
// goes to Restore and one of the two potions is spent. Her input history, input index and queued
// state are reset, and keepMusicOnDeath is set.
TEST_F(TavessaDamageTest, ALethalHitUsesAnEmergencyPotionUnlessTheGClipsAreOn)
{
    givePotions(2);
    // Values other than the reset ones are seeded, so the reset to -1, 0 and -1 can be seen.
    t->inputHistory[3][Tavessa::kInputJump] = 5;
    t->inputIndex = 7;
    t->queuedState = kTavessaState_Run;
    EXPECT_EQ(t->receiveHit(hit(20)), Collidable::kHitKilled);
    EXPECT_EQ(t->getState(), kTavessaState_Restore);
    EXPECT_EQ(potions(), 1);
    EXPECT_EQ(t->inputHistory[3][Tavessa::kInputJump], -1) << "the input history is cleared";
    EXPECT_EQ(t->inputIndex, 0);
    EXPECT_EQ(t->queuedState, -1);
    EXPECT_EQ(t->keepMusicOnDeath, 1);

    // In the restore state a second kill does nothing.
    t->onKilled(hit(20));
    EXPECT_EQ(potions(), 1);

    enter(kTavessaState_Idle);
    // With the G clips on, the same lethal hit kills outright (Dead) although a potion is still
    // held.
    t->useGClips = 1;
    setHealth(2);
    t->invulnerableTicks = 0;
    t->receiveHit(hit(20));
    EXPECT_EQ(t->getState(), kTavessaState_Dead);
    EXPECT_EQ(potions(), 1) << "the potion is kept";
}

// Only 1 hit point with no potion means death, whether from touchDeadlyHazard or from a hazard
// tile through updateHazardTiles. A potion, or 2 or 5 points, gives HazardRespawn instead. The
// potion count never changes here, and deathStarted is set only for a death.
TEST_F(TavessaDamageTest, DeadlyHazardsKillAtOneHitPointWithoutAPotion)
{
    const struct
    {
        int16_t hp;
        int potions;
        bool byTile;
        int32_t state;
    } cases[] = {
        {1, 0, false, kTavessaState_Dead},          {1, 1, false, kTavessaState_HazardRespawn},
        {2, 0, false, kTavessaState_HazardRespawn}, {1, 0, true, kTavessaState_Dead},
        {1, 1, true, kTavessaState_HazardRespawn},  {5, 0, true, kTavessaState_HazardRespawn},
    };
    for (const auto& c : cases)
    {
        respawn();
        map->setTile(4, 2, kTile_Hazard); // where she stands
        setHealth(c.hp);
        setPotions(c.potions);
        if (c.byTile)
            t->updateHazardTiles();
        else
            t->touchDeadlyHazard();
        EXPECT_EQ(t->getState(), c.state) << c.hp << " hp, " << c.potions << " potions, tile " << c.byTile;
        EXPECT_EQ(t->deathStarted, c.state == kTavessaState_Dead ? 1 : 0);
        EXPECT_EQ(potions(), c.potions) << "a hazard itself uses no potion";
        if (c.state != kTavessaState_Dead)
            continue;
        // Once death has started, the kill that follows does nothing: not even a
        // potion found since saves her.
        setPotions(1);
        t->onKilled(hit(1));
        // Her hit points equal to c.hp show that the late kill took no points either.
        EXPECT_EQ(t->hp, c.hp);
        EXPECT_EQ(t->getState(), kTavessaState_Dead);
        EXPECT_EQ(potions(), 1);
    }

    // Nothing while she is already respawning, dead or falling into a pit.
    for (int32_t state : {kTavessaState_PitFall, kTavessaState_HazardDeath})
    {
        // In PitFall and HazardDeath neither touchDeadlyHazard nor startFalling changes the state,
        // even at 1 hit point.
        enter(state);
        setHealth(1);
        t->touchDeadlyHazard();
        t->startFalling();
        EXPECT_EQ(t->getState(), state);
    }
    // Nor in the charged run, for the tiles.
    enter(kTavessaState_Run);
    // In the charged run updateHazardTiles leaves her in Run.
    Global::setChargeState(Tavessa::kChargeStateChargedRun);
    t->updateHazardTiles();
    EXPECT_EQ(t->getState(), kTavessaState_Run);
}

// Each case gives health, pending pit damage, potions and N clips before applyPendingPitDamage,
// then the health and state after it. Traced: 6 with 1 pending gives 5. 3 with 5 pending stops at
// 0. At 1 health the pending point is not taken; a held potion then sends her to Restore and is
// spent. The N clips keep 6. Pending damage always ends at 0.
TEST_F(TavessaDamageTest, PendingPitDamageCostsHealthStopsAtZeroOrUsesAPotion)
{
    std::vector<int32_t> numbers;
    const struct
    {
        const char* name;
        uint8_t health;
        uint8_t pending;
        int potions;
        uint8_t nClips;
        uint8_t healthAfter;
        int32_t state;
    } cases[] = {
        {"a fall costs its damage", 6, 1, 0, 0, 5, kTavessaState_Idle},
        {"more damage than health stops at 0", 3, 5, 0, 0, 0, kTavessaState_Idle},
        {"at the limit a potion is used", 1, 1, 1, 0, 1, kTavessaState_Restore},
        {"at the limit without a potion nothing", 1, 1, 0, 0, 1, kTavessaState_Idle},
        {"the N clips cost nothing", 6, 1, 0, 1, 6, kTavessaState_Idle},
        {"nothing pending", 6, 0, 0, 0, 6, kTavessaState_Idle},
    };
    for (const auto& c : cases)
    {
        enter(kTavessaState_Idle);
        t->useNClips = c.nClips;
        t->invulnerableTicks = 0;
        setHealth(c.health);
        // givePotions adds to what is held. Every case is checked to end with no potions, so each
        // case starts with only its own.
        givePotions(c.potions);
        Global::setPendingPitDamage(c.pending);
        const size_t before = world->getFloatingNumberCount();
        t->applyPendingPitDamage();
        EXPECT_EQ(Global::getHealth(), c.healthAfter) << c.name;
        EXPECT_EQ(t->getState(), c.state) << c.name;
        EXPECT_EQ(Global::getPendingPitDamage(), 0) << c.name;
        // Health and invulnerability change only when something is pending and she has more than 1
        // point. At exactly 1 the damage is skipped, or a potion used, with no invulnerability.
        const bool costs = c.pending != 0 && c.health > 1;
        EXPECT_EQ(t->invulnerableTicks, costs ? 60 : 0) << c.name;
        // A floating number appears only for a paid cost without the N clips. For example, 6 with
        // 1 pending adds one, while the N-clip case adds none.
        EXPECT_EQ(world->getFloatingNumberCount() - before, costs && !c.nClips ? 1u : 0u) << c.name;
        EXPECT_EQ(potions(), 0) << c.name;
    }
}

// A restart after a pit with damage (true) places her by the entry door rect at index 1, which
// spans x 6 to 9 and y 2 to 4. Traced: data3 1 puts her 0.25 past the right edge (9.25), facing
// right. data3 0 puts her 0.25 before the left edge (5.75), facing left. Both are on the bottom
// edge, y 2. data3 4 uses the centre (7.5, 3), and entry door 0 uses the player start (3, 7).
// Every case sets pending pit damage to 1 and pitTimers[1] to 50.
TEST_F(TavessaDamageTest, ARestartAfterAPitPutsHerAtTheEntryDoor)
{
    world->setPlayerStart(3.0f, 7.0f);
    const struct
    {
        const char* name;
        int32_t entryDoor;
        uint16_t data3;
        float x;
        float y;
        float facing;
    } cases[] = {
        {"a door facing right", 1, 1, 9.25f, 2.0f, 1.0f},
        {"a door facing left", 1, 0, 5.75f, 2.0f, -1.0f},
        {"a vertical exit without a standing cell goes to the centre", 1, 4, 7.5f, 3.0f, 0.0f},
        {"a room entered at its player start", 0, 0, 3.0f, 7.0f, 0.0f},
    };
    addSceneRect(1, 6.0f, 2.0f, 9.0f, 4.0f, 0, 0);
    for (const auto& c : cases)
    {
        enter(kTavessaState_PitFall);
        // She is first turned away from the expected facing, so the check shows that the restart
        // turned her. The centre and start cases have no facing to check.
        t->setFacing(c.facing == 0.0f ? 1.0f : -c.facing);
        world->entryDoor = c.entryDoor;
        // The same rect serves every case; only its data[3] changes.
        world->sceneRects.back()->data[3] = c.data3;
        Global::setPendingPitDamage(0);
        t->restartAfterFall(true);
        EXPECT_FLOAT_EQ(t->getPosition().x, c.x) << c.name;
        EXPECT_FLOAT_EQ(t->getPosition().y, c.y) << c.name;
        if (c.facing != 0.0f)
        {
            EXPECT_EQ(t->getFacing(), c.facing) << c.name;
        }
        EXPECT_EQ(Global::getPendingPitDamage(), 1) << c.name;
        EXPECT_EQ(t->pitTimers[1], 50) << c.name;
        EXPECT_EQ(t->collisionCategory, 2) << c.name << ": her collision is back";
        EXPECT_EQ(t->touchMask, 93) << c.name;
    }
}

// The vertical-exit rect (data3 4, centre (5, 3)) makes the restart search columns for a cell to
// stand on. Columns 5, 7 and 8 hold blocks, but column 7's lower block has another directly above
// it. Column 9 holds only water, and column 11 lies past the search. So column 8 is used at its
// lowest block, row 5: she ends at (8.5, 5), and the camera's x follows her.
TEST_F(TavessaDamageTest, AVerticalExitRespawnStandsHerInTheLastColumnWithRoomAbove)
{
    // The camera is a local, so it is taken off the world at the end, before it goes out of scope.
    GameCamera camera(world.get(), t, 0.0f, 0.0f, 20.0f, 12.0f);
    world->setCamera(&camera);
    addSceneRect(2, 4.0f, 2.0f, 6.0f, 4.0f, 0, 4); // centre (5, 3)
    world->entryDoor = 2;
    map->setTile(5, 4, kTile_Block);
    map->setTile(7, 3, kTile_Block);
    map->setTile(7, 4, kTile_Block); // the block above the lower one takes its room
    map->setTile(8, 5, kTile_Block);
    map->setTile(8, 8, kTile_Block); // the lowest cell of a column counts
    map->setTile(9, 6, kTile_Water); // not a standing cell
    map->setTile(11, 3, kTile_Block); // beyond the search
    enter(kTavessaState_PitFall);
    t->restartAfterFall(true);
    EXPECT_FLOAT_EQ(t->getPosition().x, 8.5f);
    EXPECT_FLOAT_EQ(t->getPosition().y, 5.0f);
    EXPECT_FLOAT_EQ(camera.getTransform().tx, 8.5f) << "the camera is put on her";
    world->setCamera(nullptr);
}

// restartAfterFall(false) asks for the game over only once her fall voice has stopped. While the
// voice plays, gameOverRequest stays 0 and the scripted fade and faded-out screen are kept. After
// settle, the second call sets gameOverRequest, clears scriptedFade and leaves the transition at
// level 0.01 with rate 2, not faded out.
TEST_F(TavessaDamageTest, ARestartAsDeathAsksForTheGameOverOnceHerVoiceIsSilent)
{
    enter(kTavessaState_PitFall); // plays her fall voice
    world->scriptedFade = 1;
    // Two steps of 1/60 from level 0 are asserted to reach faded out before the duration is
    // changed to 3.
    Transition::set(0.0f, 0.0f);
    Transition::step(1.0f / 60.0f);
    Transition::step(1.0f / 60.0f);
    ASSERT_TRUE(Transition::isFadedOut());
    Transition::setDuration(3.0f);

    t->restartAfterFall(false);
    EXPECT_EQ(world->gameOverRequest, 0) << "her voice still plays";
    EXPECT_EQ(world->scriptedFade, 1);
    EXPECT_TRUE(Transition::isFadedOut()) << "the screen stays out for the next try";

    // settle ends the sounds of the last frame, so her voice no longer plays.
    settle();
    t->restartAfterFall(false);
    EXPECT_EQ(world->gameOverRequest, 1);
    EXPECT_EQ(world->scriptedFade, 0);
    EXPECT_FLOAT_EQ(Transition::getLevel(), 0.01f) << "not faded out: the room loop ends with the game over";
    EXPECT_FALSE(Transition::isFadedOut());
    EXPECT_FLOAT_EQ(Transition::state().rate, 2.0f);
}

// Lava in the cell at her position (4.5, 1.25), row 1, makes onDeathTile start PitFall. It takes
// her out of the hit list and off camera confinement, marks lavaDeath, and adds one LavaSplash at
// (4.5, 2), the top of that row, with a splash sound. A plain pit tile gives PitFall with
// lavaDeath 0 and no new splash.
TEST_F(TavessaDamageTest, LavaSplashesWhereHerPitIsLavaAndPlainPitsDoNot)
{
    map->setTile(4, 1, kTile_Lava);
    t->setPosition({4.5f, 1.25f});
    t->onDeathTile();
    EXPECT_EQ(t->getState(), kTavessaState_PitFall);
    EXPECT_FALSE(t->isInHitList());
    EXPECT_EQ(t->confinedToCamera, 0);
    EXPECT_EQ(t->lavaDeath, 1);
    ASSERT_EQ(effects.count("LavaSplash.anim"), 1);
    EXPECT_FLOAT_EQ(effects.effects[0].x, 4.5f);
    EXPECT_FLOAT_EQ(effects.effects[0].y, 2.0f) << "on the lava's surface";
    EXPECT_EQ(heard("player_splash_water"), 1);

    // Half a tile above lava counts; a plain pit neither splashes nor marks lava.
    respawn();
    map->setTile(4, 1, kTile_Pit);
    t->setPosition({4.5f, 1.25f});
    t->onDeathTile();
    EXPECT_EQ(t->getState(), kTavessaState_PitFall);
    EXPECT_EQ(t->lavaDeath, 0);
    // Still 1: the lava splash from before is the only one.
    EXPECT_EQ(effects.count("LavaSplash.anim"), 1);
}

// Water cells fill columns 0 to 7 and rows 0 to 5 under a water level of 100. Each entry splashes
// once, and moving to x 12.5 takes her off the world's water list. Depth then scales her velocity
// by 0.9, and with her head under water she gets an upward 0.9 × 0.025 = 0.0225. Last, a scene
// rect of kind 100 over the pool heals 1 point per 30 world frames, up to 8.
TEST_F(TavessaDamageTest, WaterSplashesOncePerEntryAndHealingWaterHealsEveryThirtyFrames)
{
    world->waterLevel = 100.0f;
    for (int32_t x = 0; x < 8; ++x)
        for (int32_t y = 0; y < 6; ++y)
            map->setTile(x, y, kTile_Water);
    t->setPosition({4.5f, 1.0f});
    // Two updates at the same spot give one splash; only going from out of the water to in
    // splashes.
    t->updateWater();
    t->updateWater();
    EXPECT_EQ(effects.count("WaterSplash.anim"), 1);
    EXPECT_EQ(heard("player_splash_water"), 1);
    EXPECT_TRUE(world->isInWaterList(t));
    EXPECT_EQ(t->inWater, 1);
    EXPECT_EQ(t->waterCode, kTile_Water);

    // x 12.5 is past column 7, outside the water.
    t->setPosition({12.5f, 1.0f});
    t->updateWater();
    EXPECT_FALSE(world->isInWaterList(t));
    EXPECT_EQ(t->inWater, 0);
    t->setPosition({4.5f, 1.0f});
    t->updateWater();
    EXPECT_EQ(effects.count("WaterSplash.anim"), 2) << "each entry splashes";

    // Chest deep she slows down; up to the neck she also floats up.
    t->tunables.Gravity = -0.02f;
    t->setPosition({4.5f, 4.55f}); // feet and chest under, neck over
    t->setVelocityXY(0.1f, -0.1f);
    t->updateWater();
    // 0.1 and -0.1 each times 0.9.
    EXPECT_FLOAT_EQ(t->getVelocity().x, 0.09f);
    EXPECT_FLOAT_EQ(t->getVelocity().y, -0.09f);
    EXPECT_EQ(t->headUnderWater, 0);
    t->setPosition({4.5f, 1.0f});
    t->setVelocityXY(0.0f, 0.0f);
    t->updateWater();
    EXPECT_FLOAT_EQ(t->getVelocity().y, 0.9f * 0.025f);
    EXPECT_EQ(t->headUnderWater, 1);
    t->tunables.Gravity = 0.0f;
    t->setVelocityXY(0.0f, 0.0f);

    // Healing water: 1 point every 30 world frames, never above the maximum (8).
    // She is put back in place before each frame, so that she does not swim off.
    addSceneRect(5, 0.0f, 0.0f, 8.0f, 6.0f, 100, 0);
    setHealth(5);
    std::vector<uint32_t> gains; // the world frames on which a point came
    // 150 frames leave room for three gains 30 frames apart. On every frame hp is compared with
    // Global health to show that both move together.
    for (int i = 0; i < 150; ++i)
    {
        t->setPosition({4.5f, 1.0f});
        t->setVelocityXY(0.0f, 0.0f);
        const int before = Global::getHealth();
        world->update();
        if (Global::getHealth() > before)
            gains.push_back(world->getFrameCounter());
        EXPECT_EQ(t->hp, Global::getHealth());
    }
    // 5 + 3 = 8, and no point comes once the maximum is reached.
    ASSERT_EQ(gains.size(), 3u) << "5 up to the maximum 8";
    EXPECT_EQ(gains[1] - gains[0], 30u);
    EXPECT_EQ(gains[2] - gains[1], 30u);
    EXPECT_EQ(Global::getHealth(), 8);
    EXPECT_EQ(heard("heart_small"), 3);
}

// Two updates on a quicksand cell sink her (quicksandLevel nonzero) but play the landing sound
// only once.
TEST_F(TavessaDamageTest, SinkingIntoQuicksandSoundsOnce)
{
    map->setTile(4, 1, kTile_Quicksand);
    t->setPosition({4.5f, 1.5f});
    t->updateQuicksand();
    t->updateQuicksand();
    EXPECT_NE(t->quicksandLevel, 0);
    EXPECT_EQ(heard("player_quicksand_land"), 1);
}

// snapToLadder finds the ladder at (6, 1), two columns right of her at (4.5, 2.5), sets climbProbe
// and moves her to (6, 1). From (15.5, 8.5) no ladder lies within four cells, so she and
// climbProbe stay as they were.
TEST_F(TavessaDamageTest, ALadderNearbySnapsHerOntoItsCell)
{
    map->setTile(6, 1, kTile_Ladder);
    t->setPosition({4.5f, 2.5f});
    t->snapToLadder();
    EXPECT_EQ(t->climbProbe, 1);
    EXPECT_FLOAT_EQ(t->getPosition().x, 6.0f);
    EXPECT_FLOAT_EQ(t->getPosition().y, 1.0f);

    // Nothing within four cells: she stays.
    t->climbProbe = 0;
    t->setPosition({15.5f, 8.5f});
    t->snapToLadder();
    EXPECT_EQ(t->climbProbe, 0);
    EXPECT_FLOAT_EQ(t->getPosition().x, 15.5f);
}

// In Dead, spawnDeathBurst makes 12 deathParticle effects that loop the given 40 times at clip
// speed 0.5. It plays one explode sound and one death voice, sets her alpha to 0 and ends the
// timed power-ups. In HazardRespawn the loop count is 10 whatever is passed.
TEST_F(TavessaDamageTest, TheDeathBurstSilencesEverythingAndSpraysTwelveParticles)
{
    Global::startBubbleShield();
    enter(kTavessaState_Dead);
    t->spawnDeathBurst(40);
    ASSERT_EQ(effects.count("deathParticle.anim"), 12);
    EXPECT_EQ(effects.effects[0].loops, 40);
    EXPECT_FLOAT_EQ(effects.effects[0].clipSpeed, 0.5f);
    EXPECT_EQ(heard("player_death_explode"), 1);
    const std::vector<std::string> names = played();
    // rfind from position 0 can only match at the start, so this counts the voice names beginning
    // with the death prefix.
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("vo_t_death_0", 0) == 0; }), 1);
    EXPECT_EQ(t->getVisible().getAlpha(), 0.0f);
    EXPECT_FALSE(Global::isBubbleShieldActive()) << "the timed power-ups end";

    // In the hazard states the particles loop 10 times.
    effects.effects.clear();
    t->setState(kTavessaState_HazardRespawn, true);
    t->spawnDeathBurst(40);
    ASSERT_EQ(effects.count("deathParticle.anim"), 12);
    EXPECT_EQ(effects.effects[0].loops, 10);
}

// The block at (5, 0) has its top at y 1. fallOnto places her body box with its right edge overlap
// past x 5, first with its bottom at 1.05 and then at 0.95, so the box crosses the top while
// moving down. Traced: an overlap of 0.01 while moving right at 0.05 meets only the corner; she
// does not land and keeps vy -0.1. The same overlap while standing still, or an overlap of 0.5,
// lands her with vy 0.
TEST_F(TavessaDamageTest, RunningPastATileCornerDoesNotCatchHerOnIt)
{
    map->setTile(5, 0, kTile_Block); // a ledge whose top is y = 1, open cells to its left
    Rect local;
    t->getLocalCollisionBox(local, Collidable::kBoxBody);
    ASSERT_TRUE(local.hasArea());
    // Her box falls onto the ledge's top while overlapping it by the given width.
    const auto fallOnto = [&](float overlap, float vx) {
        t->groundTile = 0;
        // x = 5 + overlap - local.right puts the box's right edge at 5 + overlap. y = 1.05 -
        // local.bottom puts its bottom 0.05 above the ledge's top.
        t->setPosition({5.0f + overlap - local.right, 1.05f - local.bottom});
        t->setVelocityXY(0.0f, 0.0f);
        // The base Creature::moveAndCollide runs with zero velocity to record the box above the
        // ledge as where she comes from. Tavessa's own moveAndCollide then makes the move checked
        // below.
        t->Creature::moveAndCollide(); // the box she comes from
        t->setPosition({5.0f + overlap - local.right, 0.95f - local.bottom});
        t->setVelocityXY(vx, -0.1f);
        t->moveAndCollide();
    };
    fallOnto(0.01f, 0.05f);
    EXPECT_EQ(t->getGroundTile(), 0) << "only the corner was met";
    EXPECT_FLOAT_EQ(t->getVelocity().y, -0.1f);

    fallOnto(0.01f, 0.0f);
    EXPECT_EQ(t->getGroundTile(), kTile_Block) << "standing still she lands";
    EXPECT_FLOAT_EQ(t->getVelocity().y, 0.0f);

    fallOnto(0.5f, 0.05f);
    EXPECT_EQ(t->getGroundTile(), kTile_Block) << "well onto the ledge she lands";
    EXPECT_FLOAT_EQ(t->getVelocity().y, 0.0f);
}
