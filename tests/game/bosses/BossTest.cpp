/*
 * Drives the Boss base class through PlainBoss, a minimal subclass that counts explosions and
 * exposes tick as step. A boss moves through these stages: it waits for the heroine, starts the
 * battle, shows an optional title card, fights, plays the death sequence, then exits. The fixture
 * helpers chain these stages. fight brings a boss to its fight state, defeat skips the death
 * sequence to the exit stage, frame advances the screen fade alongside the boss, and ticksToWarp
 * counts exit ticks until a warp level is set. The tests cover arena sealing and wall scans, tile
 * probes, title-card timing, the heal and story flags, rush levels, warp delays, the death
 * sequence's explosions and fades, and where the heroine is placed at the flash.
 */
#include "game/app/Transition.h"
#include "game/bosses/Boss.h"
#include "game/bosses/BossTitleCard.h"
#include "game/world/EntityTypes.h"
#include "game/world/GameCamera.h"
#include "game/world/TileCodes.h"
#include "tests/game/bosses/BossFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// The flag and door numbers only need to differ, so the tests can tell the normal flag and door
// from the rush ones.
constexpr uint32_t kPlainDefeatFlag = 31;
constexpr uint32_t kPlainWarpDoor = 2;
constexpr uint32_t kPlainRushFlag = 32;
constexpr uint32_t kPlainRushDoor = 3;
constexpr int32_t kPlainFightState = 4;
// Column 15 lies between the arena rect's edges at 10 and 20.
constexpr float kBossX = 15.0f;

// A boss whose defeat runs the death sequence; its levels, key and type are the test's.
class PlainBoss : public Boss
{
public:
    // The category 4 and mask 0x103 set here are what the waiting boss must save and later
    // restore.
    PlainBoss(Plane* plane, float x, const char* next, const char* titleKey = nullptr)
        : Boss(plane, x, 2.0f, nullptr, kPlainDefeatFlag, kPlainWarpDoor), m_next(next), m_titleKey(titleKey)
    {
        fightState = kPlainFightState;
        rushDefeatFlag = kPlainRushFlag;
        rushWarpDoor = kPlainRushDoor;
        setCollisionCategory(4);
        setCollisionMask(0x103);
    }
    // A null next level means no warp after the exit; the arena is unlocked instead.
    const char* getNextLevel() override { return m_next; }
    const char* getRushNextLevel() override { return "BOSSRUSH_3"; }
    const char* getTitleKey() override { return m_titleKey; }
    void onDefeated() override { runDeathSequence(); }
    void spawnDeathExplosion() override { ++explosions; }
    void step() { tick(); }

    int explosions = 0;

private:
    const char* m_next;
    const char* m_titleKey;
};

class BossTest : public boss_test::BossRoomTest
{
protected:
    explicit BossTest(const char* level = "Harbour", bool arena = true) : BossRoomTest(level, arena) {}

    // Bosses made here are ended with kill in the loops that need a fresh one.
    PlainBoss* make(const char* next = nullptr, const char* key = nullptr)
    {
        return new PlainBoss(world->getMainPlane(), kBossX, next, key);
    }

    // Runs the boss to its fight with the heroine beside it.
    PlainBoss* fight(const char* next = nullptr)
    {
        PlainBoss* boss = make(next);
        // At x 12 she is 3 units from the boss, well inside the trigger distance.
        heroine().setPosition({12.0f, 2.0f});
        // Without a title key, three ticks take the boss from waiting through the battle start to
        // its fight state.
        for (int i = 0; i < 3; ++i)
            boss->step();
        EXPECT_EQ(boss->getState(), kPlainFightState);
        return boss;
    }

    // The boss is killed and its death sequence is skipped to its end: the next step
    // enters the exit stage.
    static void defeat(PlainBoss& boss)
    {
        boss.onKilled(defaultContactHit);
        boss.step();
        ASSERT_EQ(boss.getState(), Boss::kStageDefeated);
        // Forcing deathStep to kStepDone lets the next step leave the defeated stage without
        // playing the whole sequence.
        boss.deathStep = BossDeathSequence::kStepDone;
        boss.step();
        ASSERT_EQ(boss.getState(), Boss::kStageExit);
    }

    // Steps the boss and the screen fade together; the sounds of the frame end.
    void frame(PlainBoss& boss)
    {
        boss.step();
        Transition::step(1.0f / 60.0f);
        for (auto& [handle, voice] : audio.voices)
            voice.playing = false;
        Snd::update();
    }

    // Ticks of the exit stage until a warp is asked for.
    int ticksToWarp(PlainBoss& boss)
    {
        int ticks = 0;
        // An empty level string means no warp yet. The 2000-tick cap ends the loop if no warp ever
        // comes, and 2000 is then returned.
        while (world->warp.level[0] == '\0' && ticks < 2000)
        {
            boss.step();
            ++ticks;
        }
        return ticks;
    }

    // Victory-like music, playing.
    static void playMusic()
    {
        // With music playing, a nonzero warp delay has a fade to wait for.
        Snd::PlayMusic(BossStages::kVictoryMusic, 1.0f);
        Snd::update();
        ASSERT_NE(Snd::getMusicVoice(), 0u);
    }
};

class UnsealedBossTest : public BossTest
{
protected:
    // Without the arena rect 254, the battle starts without locking the arena or moving the
    // camera.
    UnsealedBossTest() : BossTest("Harbour", false) {}
};

class RushPlainBossTest : public BossTest
{
protected:
    // A level named BOSSRUSH_2 gives the rush behaviour: the rush flag, the rush next level and
    // the rush door.
    RushPlainBossTest() : BossTest("BOSSRUSH_2") {}
};

} // namespace

TEST_F(BossTest, StartsInsideTheTriggerDistanceAndSealsAndScansTheArena)
{
    PlainBoss* boss = make();
    EXPECT_EQ(boss->getState(), Boss::kStageWaiting);
    EXPECT_EQ(boss->despawns, 0);
    EXPECT_EQ(boss->gatedByScene, 0);
    EXPECT_EQ(boss->arenaLeft, 0.0f) << "no walls yet";

    // Standing exactly kTriggerDistance away does not start the battle; only a strictly smaller
    // distance does.
    heroine().setPosition({kBossX - Boss::kTriggerDistance, 2.0f});
    boss->step();
    EXPECT_EQ(boss->getState(), Boss::kStageWaiting) << "exactly the distance away";
    // While waiting the boss has collision category 0, with the original category and mask kept in
    // the saved fields.
    EXPECT_EQ(boss->getCollisionCategory(), 0);
    EXPECT_EQ(boss->savedCategory, 4);
    EXPECT_EQ(boss->savedTouchMask, 0x103);

    heroine().setPosition({kBossX - Boss::kTriggerDistance + 0.01f, 2.0f});
    boss->step();
    EXPECT_EQ(boss->getState(), Boss::kStageBattleStart);
    EXPECT_EQ(world->cutsceneCount, 1);
    EXPECT_TRUE(world->isArenaLocked());
    EXPECT_TRUE(player.getCamera()->isCatchingUp());
    EXPECT_EQ(boss->arenaLeft, 10.0f) << "the cell right of the left wall";
    EXPECT_EQ(boss->arenaRight, 19.0f) << "the cell left of the right wall";
}

TEST_F(UnsealedBossTest, WithoutTheArenaRectTheEncounterRunsUnsealedAndUnscanned)
{
    PlainBoss* boss = make();
    // Wall columns at 9 and 20 in every row, so a scan from x 15 would find the cells 10 and 19.
    for (int32_t y = 0; y < 12; ++y)
    {
        map().setTile(9, y, Boss::kArenaWallCode);
        map().setTile(20, y, Boss::kArenaWallCode);
    }
    heroine().setPosition({12.0f, 2.0f});
    boss->step();
    EXPECT_EQ(boss->getState(), Boss::kStageBattleStart);
    EXPECT_EQ(world->cutsceneCount, 1);
    EXPECT_FALSE(world->isArenaLocked());
    EXPECT_FALSE(player.getCamera()->isCatchingUp());
    // Without the rect, the battle start does not scan the walls; calling findArenaWalls directly
    // still finds them.
    EXPECT_EQ(boss->arenaLeft, 0.0f) << "no second scan";
    boss->findArenaWalls();
    EXPECT_EQ(boss->arenaLeft, 10.0f) << "the walls are there to find";
}

TEST_F(BossTest, TheWallScanStopsAtTheMapsEdge)
{
    struct Case
    {
        float x;
        int32_t leftWall; // -1: none
        int32_t rightWall;
        float left;
        float right;
    };
    const Case cases[] = {
        {15.0f, -1, -1, 0.0f, 0.0f}, {15.0f, 9, -1, 10.0f, 0.0f}, {15.0f, -1, 20, 0.0f, 19.0f},
        {-3.0f, -1, -1, 0.0f, 0.0f}, {40.0f, -1, -1, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        // The trace packs the case into one number: x 15 with a left wall at 9 and no right wall
        // gives 15 + 900 - 1000 = -85.
        SCOPED_TRACE(c.x + 100.0f * float(c.leftWall) + 1000.0f * float(c.rightWall));
        map().fill(0);
        if (c.leftWall >= 0)
            map().setTile(c.leftWall, 2, Boss::kArenaWallCode);
        if (c.rightWall >= 0)
            map().setTile(c.rightWall, 2, Boss::kArenaWallCode);
        // The constructor runs the scan itself, so the bounds are checked straight after
        // construction. A missing wall leaves its bound at 0, and so do bosses placed off the
        // 30-wide map.
        PlainBoss* boss = new PlainBoss(world->getMainPlane(), c.x, nullptr);
        EXPECT_EQ(boss->arenaLeft, c.left);
        EXPECT_EQ(boss->arenaRight, c.right);
        boss->kill();
    }
}

TEST_F(BossTest, TheTileProbesReadCodesAbove31ByTheirLowFiveBits)
{
    struct Case
    {
        uint8_t code;
        bool wall;
        bool blocked;
    };
    // 18 a sealed wall, 6 solid but no full block, 50 reads as 18, 38 as 6, 5 as neither.
    const Case cases[] = {{0, false, false}, {18, true, true}, {6, false, true},
                          {50, true, true},  {38, false, true}, {5, false, false}};
    PlainBoss* boss = make();
    // Facing right, both probes look at columns to the right of x 15.
    boss->setFacing(1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.code));
        map().fill(0);
        map().setTile(17, 3, c.code); // 2 ahead, 1.5 up
        map().setTile(15, 2, c.code); // 0.5 ahead, 0.5 up
        EXPECT_EQ(boss->isWallAhead(2.0f), c.wall);
        EXPECT_EQ(boss->isBlockedAhead(), c.blocked);
    }
    map().fill(0);
    // Column 14 is behind a boss at 15 that faces right.
    map().setTile(14, 2, 18);
    EXPECT_FALSE(boss->isBlockedAhead());
    boss->setFacing(-1.0f);
    EXPECT_TRUE(boss->isBlockedAhead()) << "facing left it looks left";
}

TEST_F(BossTest, ACardWithoutDescriptionFadesTheNameAloneAndTheFightStartsATickAfterItGoes)
{
    writeTitleCards();
    // The Quiet row has an empty description.
    PlainBoss* boss = make(nullptr, "Quiet");
    heroine().setPosition({12.0f, 2.0f});
    boss->step(); // waiting: she is near
    boss->step(); // the intro: the card
    ASSERT_EQ(boss->getState(), Boss::kStageTitle);
    ASSERT_NE(boss->getTitleCard(), nullptr);
    EXPECT_EQ(world->titleCard, boss->getTitleCard());
    EXPECT_EQ(boss->descAlpha, 1.0f) << "nothing to fade in";

    // The name fades in at 0.025 a tick, so 1 / 0.025 = 40 ticks, plus about one tick for the step
    // that leaves the fade.
    int ticks = 0;
    while (boss->titleStep == 0 && ticks < 500)
    {
        boss->step();
        ++ticks;
        // Each tick the boss copies its own alphas onto the card.
        EXPECT_EQ(boss->getTitleCard()->nameAlpha, boss->nameAlpha);
        EXPECT_EQ(boss->getTitleCard()->descAlpha, 1.0f);
    }
    EXPECT_NEAR(ticks, 41, 1) << "0.025 a tick";
    // 59 ticks keep the card held; the 60th moves titleStep to 2 and clears the description alpha.
    for (int i = 0; i < 59; ++i)
        boss->step();
    EXPECT_EQ(boss->titleStep, 1);
    EXPECT_EQ(boss->descAlpha, 1.0f);
    boss->step();
    EXPECT_EQ(boss->titleStep, 2) << "held 60 ticks";
    EXPECT_EQ(boss->descAlpha, 0.0f);

    ticks = 0;
    while (boss->titleStep == 2 && ticks < 500)
    {
        boss->step();
        ++ticks;
    }
    // The fade-out runs at 1/60 a tick, so it takes about 60 ticks.
    EXPECT_NEAR(ticks, 60, 1) << "1/60 a tick";
    EXPECT_EQ(boss->getTitleCard(), nullptr) << "gone with the last fade tick";
    EXPECT_EQ(world->titleCard, nullptr);
    // The stage changes only one tick after the card is removed, and that is when the collision
    // category is restored and the heal flag set.
    EXPECT_EQ(boss->getState(), Boss::kStageTitle);
    EXPECT_EQ(boss->getCollisionCategory(), 0) << "still intangible";
    EXPECT_FALSE(player.getBossHealFlag());
    boss->step();
    EXPECT_EQ(boss->getState(), kPlainFightState);
    EXPECT_EQ(boss->getCollisionCategory(), 4);
    EXPECT_TRUE(player.getBossHealFlag());
    EXPECT_EQ(world->cutsceneCount, 0);
}

TEST_F(BossTest, InNormalPlayTheHealAndFlagComeOnce300TicksAfterTheDefeat)
{
    // A health of -1 stands for full health, set from Player::getMaxHealth below.
    for (const int32_t health : {3, -1})
    {
        SCOPED_TRACE(health);
        PlainBoss* boss = fight();
        Global::setHealth(uint8_t(health < 0 ? Player::getMaxHealth() : health), false);
        // The flag is cleared each iteration so the second pass can see it set again.
        SaveData::getCurrentSlot().setStoryFlag(kPlainDefeatFlag, false);
        const int heartsBefore = plays("heart_small");
        defeat(*boss);
        EXPECT_EQ(Snd::getRequestedTrack(), BossStages::kVictoryMusic);
        EXPECT_EQ(heroine().getCurrentCommand().kind, BossStages::kVictoryCommand);
        EXPECT_EQ(world->cutsceneCount, 1);

        // Through kExitWait ticks the defeat flag stays unset; the next tick sets it and heals.
        for (int i = 0; i < Boss::kExitWait; ++i)
            boss->step();
        EXPECT_FALSE(SaveData::getCurrentSlot().getStoryFlag(kPlainDefeatFlag));
        EXPECT_TRUE(player.getBossHealFlag());
        boss->step();
        EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(kPlainDefeatFlag));
        EXPECT_FALSE(SaveData::getCurrentSlot().getStoryFlag(kPlainRushFlag));
        EXPECT_EQ(Global::getHealth(), Player::getMaxHealth());
        // The small-heart sound plays only when healing is needed: once from 3, never from full.
        EXPECT_EQ(plays("heart_small") - heartsBefore, health < 0 ? 0 : 1);
        EXPECT_EQ(world->cutsceneCount, 0);
        EXPECT_FALSE(world->isArenaLocked()) << "no next level: the arena opens";

        // Lowering health again shows that the heal does not repeat in later ticks.
        Global::setHealth(3, false);
        for (int i = 0; i < 100; ++i)
            boss->step();
        EXPECT_EQ(Global::getHealth(), 3) << "once";
        EXPECT_EQ(world->warp.level[0], '\0');
        // Cleanup for the next iteration: kill the boss, unlock the arena and clear the heal flag.
        boss->kill();
        world->unlockArena();
        player.setBossHealFlag(false);
    }
}

TEST_F(RushPlainBossTest, ARushLevelSetsTheRushFlagWithoutPoseMusicWaitOrHeal)
{
    // The Harbour_2 next level is ignored in a rush level; the warp goes to getRushNextLevel.
    PlainBoss* boss = fight("Harbour_2");
    Global::setHealth(3, false);
    defeat(*boss);
    EXPECT_TRUE(boss->quickExit);
    EXPECT_EQ(Snd::getRequestedTrack(), -1) << "no victory music";
    EXPECT_EQ(heroine().getCurrentCommand().kind, 0) << "no victory pose";
    // One step is enough: the rush flag is set and the warp starts, but the normal flag stays
    // unset.
    boss->step();
    EXPECT_EQ(Global::getHealth(), 3) << "no heal";
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(kPlainRushFlag));
    EXPECT_FALSE(SaveData::getCurrentSlot().getStoryFlag(kPlainDefeatFlag));
    EXPECT_STREQ(world->warp.level, "BOSSRUSH_3") << "no music: the fade is over at once";
    EXPECT_EQ(world->warp.door, int32_t(kPlainRushDoor));
}

TEST_F(BossTest, AQuickExitInNormalPlayLeavesAtOnceWithTheNormalFlagAndLevel)
{
    PlainBoss* boss = fight("Harbour_2");
    // Setting quickExit by hand in normal play skips the music, pose and heal but keeps the normal
    // flag, level and door.
    boss->quickExit = true;
    Global::setHealth(3, false);
    defeat(*boss);
    EXPECT_EQ(Snd::getRequestedTrack(), -1);
    boss->step();
    EXPECT_EQ(Global::getHealth(), 3);
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(kPlainDefeatFlag));
    EXPECT_STREQ(world->warp.level, "Harbour_2");
    EXPECT_EQ(world->warp.door, int32_t(kPlainWarpDoor));
}

TEST_F(BossTest, AZeroWarpDelayWarpsOnTheExitTickAnyOtherWaitsForTheMusicFade)
{
    for (const uint16_t delay : {uint16_t(60), uint16_t(0)})
    {
        SCOPED_TRACE(delay);
        // The warp level is cleared so that ticksToWarp starts from no warp in each iteration.
        world->warp.level[0] = '\0';
        PlainBoss* boss = fight("Harbour_2");
        boss->quickExit = true;
        boss->warpDelay = delay;
        defeat(*boss);
        playMusic();
        const int ticks = ticksToWarp(*boss);
        EXPECT_STREQ(world->warp.level, "Harbour_2");
        if (delay == 0)
            EXPECT_EQ(ticks, 1);
        else
        {
            // With a delay of 60 the warp waits until the music is stopped, and in that time the
            // delay is lowered only once, to 59.
            EXPECT_GT(ticks, 2) << "after the fade";
            EXPECT_EQ(Snd::getMusicVoice(), 0u);
            EXPECT_EQ(boss->warpDelay, delay - 1) << "lowered once";
        }
        boss->kill();
        // Stopping the music keeps the next iteration from starting with a voice still playing.
        Snd::stopMusic();
    }
}

TEST_F(BossTest, TheDeathSequenceExplodesWhitensHolds31TicksAndFadesBack)
{
    PlainBoss* boss = fight();
    boss->onKilled(defaultContactHit);
    boss->step();
    ASSERT_EQ(boss->getState(), Boss::kStageDefeated);
    int ticks = 0;
    // deathStep 3 is the white hold; the loop stops there or at 2000 ticks.
    while (boss->deathStep < 3 && ticks < 2000)
    {
        frame(*boss);
        ++ticks;
    }
    ASSERT_EQ(boss->deathStep, 3);
    EXPECT_GT(ticks, BossDeathSequence::kExplodingTicks) << "the whitening follows the explosions";
    // 400 / 17 is 23 in integer division, so at least 24 explosions must have been counted.
    EXPECT_GT(boss->explosions, 400 / 17);
    // Each pops at 0.75 plus up to a whole step of pitch.
    float highest = 0.0f;
    for (const auto& [handle, voice] : audio.voices)
        if (voice.wave.rfind("explode_brief", 0) == 0)
        {
            EXPECT_GE(voice.params.pitch, 0.75f);
            EXPECT_LT(voice.params.pitch, 1.75f);
            highest = std::max(highest, voice.params.pitch);
        }
    // A highest pitch above 1.25 shows that the random part really spreads the pitch.
    EXPECT_GT(highest, 1.25f);
    EXPECT_EQ(plays("explode_screen_clear"), 1);
    EXPECT_EQ(boss->getAlpha(), 0.0f) << "the body is hidden";
    EXPECT_EQ(Transition::getColour(), 0xFFFFFFu);

    int held = 0;
    while (boss->deathStep == 3)
    {
        EXPECT_EQ(Transition::getLevel(), BossDeathSequence::kWhiteHoldLevel);
        frame(*boss);
        ++held;
    }
    // The hold lasts exactly 31 ticks at kWhiteHoldLevel.
    EXPECT_EQ(held, 31);
    while (boss->deathStep == 4 && ticks < 4000)
    {
        frame(*boss);
        ++ticks;
    }
    // Step 4 fades back from white, leaving the fade colour black.
    EXPECT_EQ(Transition::getColour(), 0x000000u);
    EXPECT_EQ(boss->getState(), Boss::kStageDefeated);
    boss->step();
    EXPECT_EQ(boss->getState(), Boss::kStageExit);
}

TEST_F(BossTest, AtTheFlashTheTankRisesAndEveryOtherBossPlacesTheHeroineAtRectZero)
{
    struct Case
    {
        int16_t type;
        bool rectZero;
        float bossRise;
        float heroineX;
    };
    // Type 50 is any non-tank boss. With rect 0 the heroine is placed at x 7.5, halfway between
    // the rect's 5 and 10; without it she stays at 12.
    const Case cases[] = {{kEntityType_TankBoss, true, 0.375f, 12.0f}, {50, true, 0.0f, 7.5f}, {50, false, 0.0f, 12.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.type) * 10 + int(c.rectZero));
        world->rects.clear();
        if (c.rectZero)
            world->rects.push_back(std::make_unique<LevelRect>(LevelRect{0, -1, 5.0f, 10.0f, 1.0f, 3.0f}));
        PlainBoss* boss = fight();
        boss->setEntityType(c.type);
        boss->setGravity(0.5f);
        boss->onKilled(defaultContactHit);
        boss->step();
        // The sequence is set to step 2 with the fade at 0.04, so a single step reaches step 3,
        // the flash.
        boss->deathStep = 2;
        Transition::set(0.04f, 0.0f);
        const float y = boss->getPosition().y;
        boss->step();
        EXPECT_EQ(boss->deathStep, 3);
        EXPECT_FLOAT_EQ(boss->getPosition().y - y, c.bossRise);
        // Only a boss that rises has its gravity cleared; otherwise the 0.5 set above remains.
        EXPECT_EQ(boss->getGravity(), c.bossRise > 0.0f ? 0.0f : 0.5f);
        EXPECT_EQ(heroine().getPosition().x, c.heroineX);
        EXPECT_EQ(heroine().getPosition().y, 2.0f);
        boss->kill();
        // The heroine and the cutscene flag are reset for the next case.
        heroine().setPosition({12.0f, 2.0f});
        world->setCutsceneActive(false);
    }
}
