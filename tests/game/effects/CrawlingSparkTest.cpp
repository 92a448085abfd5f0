/*
 * Tests the crawling sparks BotSpark and OctoBomb on a small tile map: a falling BotSpark dies at
 * once, while an OctoBomb falls, lands with a sound and splits into a left and a right crawler.
 * They also cover turning down at a floor's edge, rotation on a ceiling, the fade at the end of a
 * lifetime, owner notification, death tiles and fatal unknown anim states. The fixture builds the
 * map and the two anim files. Each test places sparks in open air or just touching a surface and
 * advances the world with the fixture's step.
 */
#include "game/effects/BotSpark.h"
#include "game/effects/OctoBomb.h"
#include "game/effects/SparkEmitter.h"
#include "tests/game/effects/AttackFixture.h"

#include <gtest/gtest.h>

namespace
{

using attack_test::box;

// A creator that keeps what it is told.
class Owner : public DungeonCollidable
{
public:
    // Placed at (1, 18), a row with no solid cells.
    explicit Owner(Plane* plane) : DungeonCollidable(plane, {1.0f, 18.0f}, nullptr) {}
    // Records every link it is told of, so a test can check which sparks reported going.
    void onLinkDestroyed(Object* link) override { told.push_back(link); }
    std::vector<Object*> told;
};

class CrawlingSparkTest : public attack_test::AttackTest
{
protected:
    CrawlingSparkTest()
    {
        // Rows 19 (top) to 0: a ceiling over columns 2..7 at row 12, a block of
        // columns 10..19 and rows 0..4, a lone cell at (30, 11).
        std::vector<std::string> rows(20, std::string(40, ' '));
        // The rows are stored top-first, so map row y is rows[19 - y]; the ceiling at y = 12 lands
        // in rows[7].
        for (int x = 2; x < 8; ++x)
            rows[19 - 12][size_t(x)] = '#';
        for (int y = 0; y < 5; ++y)
            for (int x = 10; x < 20; ++x)
                rows[size_t(19 - y)][size_t(x)] = '#';
        rows[19 - 11][30] = '#';
        useMap(rows);
        // Both files get the same boxes; BotSpark needs only "Idle", while OctoBomb needs its
        // "Fall", "Land" and "Idle" clips.
        boxedAnim("botSpark", {"Idle"}, 2, box(-2, 2, 2, -2), box(-2, 2, 2, -2));
        boxedAnim("OctoBomb", {"Fall", "Land", "Idle"}, 2, box(-2, 2, 2, -2), box(-2, 2, 2, -2));
    }
};

TEST_F(CrawlingSparkTest, InMidAirABotSparkGoesAtItsFirstTickWhileAnOctoBombFallsAndSplitsOnceOnLanding)
{
    // (15, 12) is well above the block, whose top is at y = 5, so both sparks start in mid-air.
    BotSpark* spark = new BotSpark(main, 15.0f, 12.0f, CrawlingSpark::kModeFalling, nullptr);
    OctoBomb* bomb = new OctoBomb(main, 13.0f, 9.0f, CrawlingSpark::kModeFalling, nullptr);
    EXPECT_EQ(bomb->entityType, kEntityType_OctoBomb);
    step();
    EXPECT_FALSE(alive(spark));
    ASSERT_TRUE(alive(bomb));
    EXPECT_LT(bomb->getPosition().y, 9.0f);

    int frames = 0;
    // Bounded at 200 steps, so a bomb that never lands fails the assert below instead of hanging
    // the test.
    while (bomb->getCrawlMode() == CrawlingSpark::kModeFalling && frames++ < 200)
        step();
    ASSERT_EQ(bomb->getCrawlMode(), CrawlingSpark::kModeLanding);
    EXPECT_EQ(voicesOf("enemy_attack_projectile_fireball_small").size(), 1u);
    const float landedY = bomb->getPosition().y;
    // Twelve ticks after landing, the bomb crawls left and a copy at the same height crawls right.
    step(12);
    EXPECT_EQ(bomb->getCrawlMode(), CrawlingSpark::kModeLeft);
    const std::vector<OctoBomb*> bombs = objectsOf<OctoBomb>();
    ASSERT_EQ(bombs.size(), 2u);
    // The copy is made later, so it comes second in the object list.
    EXPECT_EQ(bombs[1]->getCrawlMode(), CrawlingSpark::kModeRight);
    EXPECT_NEAR(bombs[1]->getPosition().y, landedY, 0.01f);
    // Each half has its trail: the one of the copy and the one made at landing.
    EXPECT_EQ(objectsOf<SparkEmitter>().size(), 2u);
    step(20);
    EXPECT_EQ(objectsOf<OctoBomb>().size(), 2u) << "the copy never lands, so never splits";
    EXPECT_GT(bombs[1]->getPosition().x, bomb->getPosition().x);
}

TEST_F(CrawlingSparkTest, AtTheFloorsEdgeItTurnsDownAndHugsTheSideOfTheBlock)
{
    // The block fills rows 0..4, so its top is at y = 5 and 5.125 rests on it; x = 12 is two tiles
    // right of its left side at x = 10.
    OctoBomb* bomb = new OctoBomb(main, 12.0f, 5.125f, CrawlingSpark::kModeLeft, nullptr);
    // A long lifetime keeps the bomb from expiring during the walk of up to 100 frames.
    bomb->lifetime = 1000;
    int frames = 0;
    while (bomb->getCrawlMode() == CrawlingSpark::kModeLeft && frames++ < 100)
        step();
    ASSERT_EQ(bomb->getCrawlMode(), CrawlingSpark::kModeDown);
    EXPECT_EQ(bomb->getForbiddenMode(), CrawlingSpark::kModeRight);
    // 9.8125 is 10 − 0.1875, just left of the block's side at x = 10.
    EXPECT_FLOAT_EQ(bomb->getPosition().x, 9.8125f) << "one step off the side";
    step(8);
    EXPECT_EQ(bomb->getCrawlMode(), CrawlingSpark::kModeDown);
    EXPECT_FLOAT_EQ(bomb->getPosition().x, 9.8125f);
    EXPECT_LT(bomb->getPosition().y, 4.5f) << "on its way down";
}

TEST_F(CrawlingSparkTest, ABotSparkIsDrawnUpsideDownOnACeilingAndLevelOnAFloor)
{
    // The ceiling cells span y 12..13, so 11.875 sits just under them; 5.125 sits on top of the
    // block.
    BotSpark* ceiling = new BotSpark(main, 3.0f, 11.875f, CrawlingSpark::kModeRight, nullptr);
    BotSpark* floor = new BotSpark(main, 12.0f, 5.125f, CrawlingSpark::kModeRight, nullptr);
    OctoBomb* bomb = new OctoBomb(main, 4.0f, 11.875f, CrawlingSpark::kModeRight, nullptr);
    // Gravity is off, so each stays against its surface for the rotation check.
    for (CrawlingSpark* s : std::initializer_list<CrawlingSpark*>{ceiling, floor, bomb})
        s->disableGravity();
    step();
    ASSERT_TRUE(alive(ceiling));
    // π radians: turned upside down.
    EXPECT_FLOAT_EQ(ceiling->getRotation(), 3.1415927f);
    EXPECT_FLOAT_EQ(floor->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(bomb->getRotation(), 0.0f) << "an octo bomb is never turned";
}

TEST_F(CrawlingSparkTest, FadesOutOverItsLastTicksAndGoesWhenItsLifetimeEnds)
{
    OctoBomb* bomb = new OctoBomb(main, 15.0f, 5.125f, CrawlingSpark::kModeLeft, nullptr);
    // A new bomb's lifetime lies in [180, 300); fixing it at 180 makes the tick counts exact.
    EXPECT_GE(bomb->lifetime, 180);
    EXPECT_LT(bomb->lifetime, 300);
    bomb->lifetime = 180;
    // After 165 ticks, 15 remain and alpha is still full; one more tick leaves 14 and alpha 14/15,
    // so the fade covers the last 15 ticks.
    step(165);
    EXPECT_EQ(bomb->getAlpha(), 1.0f);
    step();
    EXPECT_EQ(bomb->lifetime, 14);
    EXPECT_FLOAT_EQ(bomb->getAlpha(), 14.0f / 15.0f);
    step(13);
    ASSERT_TRUE(alive(bomb));
    // 13 more ticks leave 1; this 180th tick reaches 0 and the bomb goes.
    step();
    EXPECT_FALSE(alive(bomb)) << "gone on its 180th tick";
}

TEST_F(CrawlingSparkTest, TheOwnerIsToldOfEachSparkThatGoesUnlessItDetachedFirst)
{
    Owner* owner = new Owner(main);
    owner->disableGravity();
    BotSpark* kept = new BotSpark(main, 12.0f, 5.125f, CrawlingSpark::kModeLeft, owner);
    BotSpark* detached = new BotSpark(main, 14.0f, 5.125f, CrawlingSpark::kModeLeft, owner);
    // A detached spark does not tell the owner when it dies, so only kept is reported.
    detached->detachOwner();
    kept->kill();
    detached->kill();
    step();
    ASSERT_EQ(owner->told.size(), 1u);
    EXPECT_EQ(owner->told[0], static_cast<Object*>(kept));

    // An owner deleted first is not told either.
    BotSpark* orphan = new BotSpark(main, 16.0f, 5.125f, CrawlingSpark::kModeLeft, owner);
    // The owner is deleted on the next step, before the orphan dies; the orphan must then go
    // without telling it.
    owner->kill();
    step();
    orphan->kill();
    step();
    EXPECT_FALSE(alive(orphan));
}

TEST_F(CrawlingSparkTest, TheSlideAfterATurnOverOpenSpaceGivesUpAndKeepsTheSnappedPosition)
{
    // Climbing with only the lone cell at its top left: it turns towards -x and slides
    // down looking for a side to touch, which is not there.
    OctoBomb* bomb = new OctoBomb(main, 31.2f, 10.8f, CrawlingSpark::kModeUp, nullptr);
    bomb->disableGravity();
    EXPECT_EQ(bomb->cornerBits(), CrawlingSpark::kTopLeft);
    step();
    EXPECT_EQ(bomb->getCrawlMode(), CrawlingSpark::kModeLeft);
    EXPECT_EQ(bomb->getForbiddenMode(), CrawlingSpark::kModeDown);
    // Both coordinates are multiples of 1/16: 31.1875 is 499/16 and 10.75 is 172/16.
    EXPECT_EQ(bomb->getPosition(), (Drawable::Position{31.1875f, 10.75f}));
    EXPECT_EQ(bomb->getVelocity(), (Drawable::Position{-CrawlingSpark::kCrawlSpeed, 0.0f}));
}

TEST_F(CrawlingSparkTest, ABotSparkInAPitIsRemovedAtOnce)
{
    BotSpark* spark = new BotSpark(main, 12.0f, 5.125f, CrawlingSpark::kModeLeft, nullptr);
    // A BotSpark on a death tile is removed at the next step.
    spark->onDeathTile();
    step();
    EXPECT_FALSE(alive(spark));
    OctoBomb* bomb = new OctoBomb(main, 12.0f, 5.125f, CrawlingSpark::kModeLeft, nullptr);
    bomb->onDeathTile();
    step();
    EXPECT_TRUE(alive(bomb)) << "an octo bomb dies the base's way";
    // A collision category of 0 shows the bomb went through the base class's death handling rather
    // than removal.
    EXPECT_EQ(bomb->collisionCategory, 0);
}

TEST_F(CrawlingSparkTest, AnUnknownAnimationStateEndsTheProgramNamingTheStateFactory)
{
    BotSpark* spark = new BotSpark(main, 12.0f, 5.125f, CrawlingSpark::kModeLeft, nullptr);
    OctoBomb* bomb = new OctoBomb(main, 12.0f, 5.125f, CrawlingSpark::kModeLeft, nullptr);
    // EXPECT_EXIT runs each call in a child process, which must exit with code 1 and print the
    // class's stateFactory message with the state number.
    EXPECT_EXIT(spark->getAnimSequencer().setState(3, 0), testing::ExitedWithCode(1),
                "BotSpark::stateFactory\\(\\) - can't create state 3");
    EXPECT_EXIT(bomb->getAnimSequencer().setState(9, 0), testing::ExitedWithCode(1),
                "OctoBomb::stateFactory\\(\\) - can't create state 9");
}

} // namespace
