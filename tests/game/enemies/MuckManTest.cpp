/*
 * Exercises MuckMan on the muck fixture. manAt() builds one at a point, and manOnAPillar() empties
 * the floor, raises a pillar, sets a one-tick idle and puts her far to the right at the pillar's
 * height. Tests set the idle ticks through the config and place tiles in the leap's path. They
 * follow a leap through Jump, JumpArc, Fall and Land, checking facing, the blocked flag, the drip,
 * the swing angle, slime particles, removal and the fatal error for an unlisted anim state.
 */
#include "game/enemies/MuckMan.h"
#include "tests/game/enemies/MuckFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class MuckManTest : public muck_test::MuckTest
{
protected:
    MuckMan* manAt(float x, float y) { return new MuckMan(main, {x, y}, nullptr); }

    // A pillar under columns 8 to 12 up to y = 20 and nothing else: a leap from its top
    // toward a heroine on the right falls a long way.
    MuckMan* manOnAPillar()
    {
        // The fixture's floor is emptied first, so the pillar is the only ground.
        fillCells(*map, 0, 60, 0, 4, kTile_Empty);
        fillCells(*map, 8, 13, 0, 20, kTile_Solid19);
        loadConfig("muckman_idleMinTicks = 1\nmuckman_idleMaxTicks = 1\n");
        moveHeroine(30.0f, 20.0f);
        return manAt(10.0f, 20.0f);
    }
};

} // namespace

TEST_F(MuckManTest, WaitsItsIdleTimeTurnedAwayFromHerBeforeItLeaps)
{
    struct Case
    {
        const char* cfg;
        int frames;
    };
    // Min and max are set equal, so the wait is fixed and the frame count can be exact.
    const Case cases[] = {
        {"muckman_idleMinTicks = 20\nmuckman_idleMaxTicks = 20\n", 20},
        {"muckman_idleMinTicks = 12\nmuckman_idleMaxTicks = 12\n", 12},
        {"muckman_idleMinTicks = 20\nmuckman_idleMaxTicks = 5\n", 20},  // a smaller maximum waits the minimum
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cfg);
        loadConfig(c.cfg);
        // With her on the right at x 20, it has to face left before it jumps.
        moveHeroine(20.0f, 4.0f);
        MuckMan* man = manAt(10.0f, 4.0f);
        EXPECT_EQ(framesUntil(100, [&] { return man->getState() == MuckMan::kStateJump; }), c.frames);
        EXPECT_LT(man->getFacing(), 0.0f) << "turned away from her";
        delete man;
    }
}

TEST_F(MuckManTest, OnlySolidTilesInTheLeapsPathBlockIt)
{
    struct Case
    {
        uint8_t code;
        float heroineX;
        bool blocked;
    };
    // Only the two solid codes block; the one-way tiles and the slopes do not. A wall that lies
    // beyond her still blocks.
    const Case cases[] = {
        {kTile_Empty, 20.0f, false},
        {kTile_OneWay, 20.0f, false},
        {kTile_OneWaySlopeDownUpper, 20.0f, false},
        {kTile_OneWaySlopeUpLower, 20.0f, false},
        {kTile_Solid19, 20.0f, true},
        {kTile_Block, 20.0f, true},
        {kTile_Solid19, 12.0f, true},  // she stands nearer than the wall
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.code) << " " << c.heroineX);
        // Column 14, row 7: 4 tiles her way and 3 above the man.
        map->setTile(14, 7, c.code);
        loadConfig("muckman_idleMinTicks = 1\nmuckman_idleMaxTicks = 1\n");
        moveHeroine(c.heroineX, 4.0f);
        MuckMan* man = manAt(10.0f, 4.0f);
        frame(5);
        EXPECT_EQ(man->isJumpBlocked(), c.blocked);
        // A blocked leap leaves it idle after five frames, while an open one has left idle by
        // then.
        EXPECT_EQ(man->getState() == MuckMan::kStateIdle, c.blocked);
        delete man;
        // The tile is reset so that the next case starts with an empty cell.
        map->setTile(14, 7, kTile_Empty);
    }
}

TEST_F(MuckManTest, ProbesLeftOfTheMapReadAsOutsideNotAsItsFirstColumn)
{
    // Facing right, away from her at the map's left edge: every probe lies left of
    // x 0 (from -0.6 on), where no cell is; the solid first column is not read.
    map->setTile(0, 7, kTile_Solid19);
    moveHeroine(0.5f, 4.0f);
    MuckMan* man = manAt(1.4f, 4.0f);
    frame();
    ASSERT_GT(man->getFacing(), 0.0f);
    EXPECT_FALSE(man->isJumpBlocked());
}

TEST_F(MuckManTest, LeapsUpAndHerWayWithoutItsDripAndSwingsUpToTheLimitFromTick40)
{
    MuckMan* man = manOnAPillar();
    frame();
    ASSERT_NE(man->getDrip(), nullptr);
    // startY is taken on top of the pillar, before the leap.
    const float startY = man->getPosition().y;
    framesUntil(100, [&] { return man->getState() == MuckMan::kStateJumpArc; });
    frame();
    EXPECT_EQ(soundCount("enemy_generic_jump"), 1u);
    EXPECT_EQ(man->getDrip(), nullptr) << "stopped in flight";
    EXPECT_GT(man->getPosition().y, startY + 2.0f);
    EXPECT_GT(man->getVelocityX(), 0.0f) << "toward her";
    framesUntil(100, [&] { return man->getState() == MuckMan::kStateFall; });
    frame();
    std::vector<float> swing;
    // Angles are recorded once a frame while it falls, starting the frame after Fall began, for at
    // most 50 frames.
    for (int i = 0; i < 50 && man->getState() == MuckMan::kStateFall; ++i)
    {
        swing.push_back(man->swingAngle);
        frame();
    }
    ASSERT_GE(swing.size(), 45u);
    // Index 38 is just under 45, within two swing steps of it, and every later frame holds exactly
    // 45, the limit.
    EXPECT_GT(swing[38], 45.0f - 2.0f * MuckMan::kSwingStep);
    EXPECT_LT(swing[38], 45.0f);
    for (size_t i = 39; i < swing.size(); ++i)
        EXPECT_EQ(swing[i], 45.0f) << i;
}

TEST_F(MuckManTest, LandsWithASplashAndDripsAgainOnceSettled)
{
    // From the floor at y 4, with her at x 30 and a one-tick idle, it leaps her way and lands.
    loadConfig("muckman_idleMinTicks = 1\nmuckman_idleMaxTicks = 1\n");
    moveHeroine(30.0f, 4.0f);
    MuckMan* man = manAt(10.0f, 4.0f);
    framesUntil(200, [&] { return man->getState() == MuckMan::kStateLand; });
    ASSERT_EQ(man->getState(), MuckMan::kStateLand);
    frame();
    // One frame into the landing, the rotation is back to 0 and the splash has put out
    // kLandSplashCount particles.
    EXPECT_EQ(man->getRotation(), 0.0f);
    EXPECT_EQ(slimeParticles(), MuckMan::kLandSplashCount);
    EXPECT_GT(man->getPosition().x, 11.0f);
    framesUntil(100, [&] { return man->getState() == MuckMan::kStateDeploy; });
    frame();
    EXPECT_NE(man->getDrip(), nullptr);
}

TEST_F(MuckManTest, APitKillsItAndItsTickRemovesIt)
{
    MuckMan* man = manOnAPillar();
    // The pit cells, from column 13 on, lie beyond the pillar where the leap comes down.
    fillCells(*map, 13, 60, 0, 4, kTile_Pit);
    // Killed by the pit, it is gone by the end of the same frame: its tick removes it.
    float lastY = 100.0f;
    int32_t lastState = -1;
    // The lambda keeps the last position and state seen while the man was alive, so they describe
    // the frame before its removal.
    framesUntil(400, [&] {
        if (!alive(man))
            return true;
        lastY = man->getPosition().y;
        lastState = man->getState();
        return false;
    });
    EXPECT_FALSE(alive(man));
    EXPECT_EQ(lastState, MuckMan::kStateFall);
    EXPECT_LT(lastY, 5.0f) << "over the pit's cells";
}

TEST_F(MuckManTest, AHitOnlySplashesAndTheKillingOneBurstsItThriceBeforeItsTickRemovesIt)
{
    loadConfig("muckman_hp = 2\n");
    moveHeroine(30.0f, 4.0f);
    MuckMan* man = manAt(10.0f, 4.0f);
    frame();
    EXPECT_TRUE(man->isInHitList());
    // With two hit points, the first hit is accepted. It leaves the man idle with no flinch and
    // splashes out 5 particles.
    EXPECT_EQ(man->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    EXPECT_EQ(man->getState(), MuckMan::kStateIdle);
    EXPECT_EQ(slimeParticles(), 5u);
    WaterDrip* drip = man->getDrip();
    EXPECT_EQ(man->receiveHit(heroineHit(1)), Collidable::kHitKilled);
    EXPECT_TRUE(drip->stopped);
    // The drip is read before the killing hit, so its stopped flag can be checked afterwards.
    EXPECT_EQ(live<SlimeParticles>().size(), 4u) << "the splash and the three bursts";
    EXPECT_TRUE(alive(man)) << "its tick removes it";
    frame();
    EXPECT_FALSE(alive(man));
}

using MuckManDeathTest = MuckManTest;

// kAnimLand is in its table and sets without exiting. Each of 1, 2, 3 and 9 exits with code 1 and
// a message naming MuckMan::animStateFactory and the state, with the parentheses escaped for the
// regex.
TEST_F(MuckManDeathTest, AnAnimStateOutsideItsTableIsFatalNamingTheClass)
{
    MuckMan* man = manAt(10.0f, 4.0f);
    man->getAnimSequencer().setState(MuckMan::kAnimLand, 0); // listed
    for (const int32_t state : {1, 2, 3, 9})
        EXPECT_EXIT(man->getAnimSequencer().setState(state, 0), testing::ExitedWithCode(1),
                    "MuckMan::animStateFactory\\(\\) - can't create state " + std::to_string(state));
}
