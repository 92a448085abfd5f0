/*
 * Drives MultiAnimBoss through its stages by calling tick() directly on a subclass whose next
 * levels and title key each test chooses. The boss waits untouchable until the heroine comes
 * within 8 tiles. It then seals the arena, shows a title card or skips it, and enters the battle
 * state. After defeat it heals, sets a story flag and warps once the music has faded, or opens the
 * arena when there is no next level. A boss rush room skips the countdown, heal and victory and
 * sets the rush flag instead.
 */
#include "game/bosses/BossTitleCard.h"
#include "game/bosses/MultiAnimBoss.h"
#include "game/world/GameCamera.h"
#include "tests/game/bosses/BossFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

// The story flag and door for a normal defeat. The rush flag and door follow and replace them in a
// rush room.
constexpr int32_t kNormalFlag = 21;
constexpr int32_t kNormalDoor = 2;
constexpr int32_t kRushFlag = 22;
constexpr int32_t kRushDoor = 3;
// The battle state the boss is given. fight() checks that the boss has arrived there.
constexpr int32_t kBattleState = 4;

// A test boss without a title card; its next levels are the test's.
class TestBoss : public MultiAnimBoss
{
public:
    // Passes y 2 and the four flag and door constants to the base. The stored strings are literals
    // from the tests and are not copied.
    TestBoss(Plane* plane, float x, const char* next, const char* rushNext, const char* titleKey = nullptr)
        : MultiAnimBoss(plane, x, 2.0f, nullptr, kNormalFlag, kNormalDoor, kRushFlag, kRushDoor), m_next(next),
          m_rushNext(rushNext), m_titleKey(titleKey)
    {
        battleState = kBattleState;
    }
    const char* getNextLevel() override { return m_next; }
    const char* getRushNextLevel() override { return m_rushNext; }
    const char* getTitleKey() override { return m_titleKey; }
    // Exposes one tick, so the tests advance the boss without running the rest of the world.
    void step() { tick(); }

private:
    const char* m_next;
    const char* m_rushNext;
    const char* m_titleKey;
};

class MultiAnimBossTest : public boss_test::BossRoomTest
{
protected:
    explicit MultiAnimBossTest(const char* level = "Harbour") : BossRoomTest(level) {}

    // Starts the fight with the heroine beside the boss and runs it to the battle.
    TestBoss* fight(const char* next, const char* rushNext = nullptr)
    {
        // The heroine stands 3 tiles left of the boss. The three steps go from waiting to battle
        // start, from battle start to the title stage with no key, and from the title stage to
        // battle.
        TestBoss* boss = new TestBoss(world->getMainPlane(), 15.0f, next, rushNext);
        heroine().setPosition({12.0f, 2.0f});
        for (int i = 0; i < 3; ++i)
            boss->step();
        EXPECT_EQ(boss->getState(), kBattleState);
        return boss;
    }

    // The boss is killed and runs to its exit stage.
    static void defeat(TestBoss& boss)
    {
        // Kills the boss with the fixture's default contact hit.
        boss.onKilled(defaultContactHit);
        boss.step(); // killed: to the defeat
        boss.step(); // defeated: to the exit
        EXPECT_EQ(boss.getState(), MultiAnimBoss::kStageExit);
    }
};

// The card texts of two bosses, one without a description.
class TitledBossTest : public MultiAnimBossTest
{
protected:
    // Writes the card texts the titled bosses read: "Crab" with a description and "Quiet" without
    // one.
    TitledBossTest() { writeTitleCards(); }

    // The boss at the title card, after its first title step.
    TestBoss* titled(const char* key)
    {
        TestBoss* boss = new TestBoss(world->getMainPlane(), 15.0f, nullptr, nullptr, key);
        heroine().setPosition({12.0f, 2.0f});
        boss->step(); // waiting: the heroine is near
        boss->step(); // battle start: the card
        EXPECT_EQ(boss->getState(), MultiAnimBoss::kStageTitle);
        return boss;
    }
};

class RushBossTest : public MultiAnimBossTest
{
protected:
    // In this level the boss runs in rush mode; the rush test checks rushMode is 1.
    RushBossTest() : MultiAnimBossTest("BOSSRUSH_2") {}
};

} // namespace

TEST_F(MultiAnimBossTest, WaitsUntouchableThenSealsTheArenaAndWithoutATitleKeyGoesStraightToBattle)
{
    TestBoss* boss = new TestBoss(world->getMainPlane(), 15.0f, nullptr, nullptr);
    EXPECT_EQ(boss->getState(), MultiAnimBoss::kStageWaiting);
    EXPECT_EQ(boss->despawns, 0);
    const uint16_t category = boss->getCollisionCategory();
    ASSERT_NE(category, 0);

    // The heroine is 11 tiles away. While waiting, the boss has no collision category and at most
    // bit 0 of its touch mask set.
    boss->step(); // the heroine is 11 tiles away
    EXPECT_EQ(boss->getState(), MultiAnimBoss::kStageWaiting);
    EXPECT_EQ(boss->getCollisionCategory(), 0);
    EXPECT_EQ(boss->getActiveTouchMask() & ~1u, 0u);
    EXPECT_EQ(world->cutsceneCount, 0);

    // 7.99 tiles from the boss at x 15, just inside the 8-tile reach.
    heroine().setPosition({7.01f, 2.0f}); // just inside 8 tiles
    boss->step();
    EXPECT_EQ(boss->getState(), MultiAnimBoss::kStageBattleStart);
    EXPECT_EQ(world->cutsceneCount, 1);
    EXPECT_TRUE(world->isArenaLocked());
    // The arena's walls are filled with blocks around its edge, including the corner at (9, 0),
    // the top row at y 8 and the right side at x 20. The inside at (15, 4) stays open.
    EXPECT_EQ(map().getTile(9, 0), kTile_Block) << "the corner below left";
    EXPECT_EQ(map().getTile(15, 8), kTile_Block) << "the top row too";
    EXPECT_EQ(map().getTile(20, 4), kTile_Block);
    EXPECT_EQ(map().getTile(15, 4), 0) << "the inside stays open";
    EXPECT_TRUE(player.getCamera()->isCatchingUp());
    EXPECT_FLOAT_EQ(player.getCamera()->getSpeed(), 0.25f);

    boss->step(); // the battle start: no title key
    EXPECT_EQ(boss->getState(), MultiAnimBoss::kStageTitle);
    // Title step 3 is the no-card path. The next step goes straight to battle, restores the
    // collision category and sets the boss heal flag.
    EXPECT_EQ(boss->titleStep, 3);
    EXPECT_FALSE(player.getBossHealFlag());
    boss->step();
    EXPECT_EQ(boss->getState(), kBattleState);
    EXPECT_EQ(boss->getCollisionCategory(), category);
    EXPECT_TRUE(player.getBossHealFlag());
    EXPECT_EQ(world->cutsceneCount, 0);
    EXPECT_EQ(world->titleCard, nullptr);
}

TEST_F(MultiAnimBossTest, WithANextLevelItHealsAfterTheCountdownAndWarpsOnceWhenTheMusicIsSilent)
{
    TestBoss* boss = fight("Harbour_2");
    Global::setHealth(3, false);
    defeat(*boss);
    // The victory music is requested, and the heroine is given the victory command.
    EXPECT_EQ(Snd::getRequestedTrack(), MultiAnimBoss::kVictoryMusic);
    EXPECT_EQ(heroine().getCurrentCommand().kind, MultiAnimBoss::kVictoryCommand);
    EXPECT_EQ(heroine().getCurrentCommand().argument, MultiAnimBoss::kVictoryCommandArgument);
    EXPECT_EQ(heroine().getFacing(), 1.0f) << "the boss is to her right";
    Snd::update(); // the victory music starts
    ASSERT_NE(Snd::getMusicVoice(), 0u);

    // kExitTicks − 1 steps change nothing, and the next step heals to full. Healing also clears
    // the heal flag and sets the normal story flag.
    for (int i = 0; i < MultiAnimBoss::kExitTicks - 1; ++i)
        boss->step();
    EXPECT_EQ(Global::getHealth(), 3) << "nothing before the countdown ends";
    EXPECT_TRUE(player.getBossHealFlag());
    boss->step();
    EXPECT_EQ(Global::getHealth(), Player::getMaxHealth());
    EXPECT_FALSE(player.getBossHealFlag());
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(kNormalFlag));
    EXPECT_FALSE(SaveData::getCurrentSlot().getStoryFlag(kRushFlag));
    EXPECT_TRUE(world->isArenaLocked()) << "a boss with a next level leaves the arena sealed";

    // Each tick fades the music by a step; the warp comes on the tick it reaches 0.
    int ticks = 1;
    // Counts steps until a warp level appears, capped at 1000. The music voice must stay live on
    // every step before it.
    while (world->warp.level[0] == '\0' && ticks < 1000)
    {
        EXPECT_NE(Snd::getMusicVoice(), 0u) << "the warp waits for the fade";
        boss->step();
        ++ticks;
    }
    EXPECT_STREQ(world->warp.level, "Harbour_2");
    EXPECT_EQ(world->warp.door, kNormalDoor);
    EXPECT_EQ(Snd::getMusicVoice(), 0u);
    // The fade takes more than two steps.
    EXPECT_GT(ticks, 2);

    // Clears the warp; ten more steps must not set it again.
    world->warp.level[0] = '\0';
    for (int i = 0; i < 10; ++i)
        boss->step();
    EXPECT_EQ(world->warp.level[0], '\0') << "only once";
}

TEST_F(MultiAnimBossTest, WithoutANextLevelItOpensTheArenaAndNeverWarps)
{
    TestBoss* boss = fight(nullptr);
    defeat(*boss);
    // Long past the countdown, the arena is open, its wall tiles are cleared, the music has
    // stopped and no warp is set.
    for (int i = 0; i < MultiAnimBoss::kExitTicks + 200; ++i)
        boss->step();
    EXPECT_FALSE(world->isArenaLocked());
    EXPECT_EQ(map().getTile(9, 0), 0);
    EXPECT_EQ(map().getTile(15, 8), 0);
    EXPECT_EQ(map().getTile(20, 4), 0);
    EXPECT_EQ(boss->musicStopped, 1);
    EXPECT_EQ(world->warp.level[0], '\0');
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(kNormalFlag));
}

TEST_F(RushBossTest, ARushLevelSkipsTheCountdownHealAndVictoryAndSetsTheRushFlag)
{
    TestBoss* boss = fight("Harbour_2", "BOSSRUSH_3");
    Global::setHealth(3, false);
    defeat(*boss);
    EXPECT_EQ(boss->rushMode, 1);
    // -1 here means no track was requested.
    EXPECT_EQ(Snd::getRequestedTrack(), -1) << "no victory music";
    EXPECT_EQ(heroine().getCurrentCommand().kind, 0) << "no victory jump";

    // A single step sets the rush flag and warps to the rush level through the rush door. Health
    // stays at 3.
    boss->step(); // no countdown; the music is already silent
    EXPECT_EQ(Global::getHealth(), 3) << "no heal";
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(kRushFlag));
    EXPECT_FALSE(SaveData::getCurrentSlot().getStoryFlag(kNormalFlag));
    EXPECT_STREQ(world->warp.level, "BOSSRUSH_3");
    EXPECT_EQ(world->warp.door, kRushDoor);
}

TEST_F(TitledBossTest, TheCardFadesInHoldsAndFadesOutBeforeTheBattle)
{
    TestBoss* boss = titled("Crab");
    // The card is made at the title stage and handed to the world.
    ASSERT_NE(boss->getTitleCard(), nullptr);
    EXPECT_EQ(world->titleCard, boss->getTitleCard());
    EXPECT_EQ(boss->titleStep, 0);

    // The name fades in over 40 ticks, then the description over 120.
    int ticks = 0;
    // Each step copies the boss's alphas into the card.
    while (boss->titleStep == 0 && ticks < 1000)
    {
        boss->step();
        ++ticks;
        EXPECT_EQ(boss->getTitleCard()->nameAlpha, boss->nameAlpha);
        EXPECT_EQ(boss->getTitleCard()->descAlpha, boss->descAlpha);
    }
    // About 161 steps: 40 for the name, 120 for the description and one more.
    EXPECT_NEAR(ticks, 40 + 120 + 1, 2);
    EXPECT_EQ(boss->nameAlpha, 1.0f);
    EXPECT_EQ(boss->descAlpha, 1.0f);
    // After kTitleTicks of holding, the step becomes 2, the fade-out.
    for (int i = 0; i < MultiAnimBoss::kTitleTicks; ++i)
        boss->step();
    EXPECT_EQ(boss->titleStep, 2);
    ticks = 0;
    while (boss->titleStep == 2 && ticks < 1000)
    {
        boss->step();
        ++ticks;
    }
    // The fade-out takes about 60 steps, and one more step starts the battle and removes the card.
    EXPECT_NEAR(ticks, 60, 1);
    EXPECT_EQ(boss->getState(), MultiAnimBoss::kStageTitle);
    boss->step();
    EXPECT_EQ(boss->getState(), kBattleState);
    EXPECT_EQ(boss->getTitleCard(), nullptr);
    EXPECT_EQ(world->titleCard, nullptr);
    EXPECT_TRUE(player.getBossHealFlag());
}

TEST_F(TitledBossTest, ACardWithoutDescriptionShowsNoneAndADeletedBossTakesItsCardAlong)
{
    TestBoss* quiet = titled("Quiet");
    // Without a description, descAlpha starts at 1, so only the name's fade decides when step 1
    // comes.
    EXPECT_EQ(quiet->descAlpha, 1.0f) << "nothing to fade in";
    for (int i = 0; i < 50 && quiet->titleStep == 0; ++i)
        quiet->step();
    EXPECT_EQ(quiet->titleStep, 1) << "only the name fades in";
    for (int i = 0; i < MultiAnimBoss::kTitleTicks; ++i)
        quiet->step();
    EXPECT_EQ(quiet->titleStep, 2);
    // By the fade-out the description alpha is back to 0.
    EXPECT_EQ(quiet->descAlpha, 0.0f);

    ASSERT_EQ(world->titleCard, quiet->getTitleCard());
    // Deleting the boss also clears the world's pointer to its card.
    delete quiet;
    EXPECT_EQ(world->titleCard, nullptr);
}
