/*
 * Checks MuckGal on the muck fixture, with the heroine parked at x 50. galAt() builds a gal at a
 * point, and droppedGal() brings her to (14, 4) and runs the gal until it is idle. Tests either
 * move her just inside or outside a threshold, or call takeDamage, retreatOnRoll and receiveHit
 * directly. They then read the state, the hide wait, hit points, sounds and slime particles that
 * follow.
 */
#include "game/enemies/MuckGal.h"
#include "tests/game/enemies/MuckFixture.h"

#include <gtest/gtest.h>

namespace
{

class MuckGalTest : public muck_test::MuckTest
{
protected:
    // A gal hanging at (10, 10), under a ceiling out of the way.
    MuckGal* galAt(float x = 10.0f, float y = 10.0f) { return new MuckGal(main, {x, y}, nullptr); }

    // A gal that has dropped with the heroine on its right, so it faces left, away from her.
    MuckGal* droppedGal()
    {
        moveHeroine(14.0f, 4.0f);
        MuckGal* gal = galAt();
        framesUntil(100, [&] { return gal->getState() == MuckGal::kStateIdle; });
        return gal;
    }
};

} // namespace

TEST_F(MuckGalTest, HangsWithoutGravityOnTheWholeTileWithItsDripAndAShortFirstWait)
{
    // Asked for at y 9.6, it is placed at y 10. It is still there 60 frames later, since its
    // gravity is 0.
    MuckGal* gal = galAt(10.0f, 9.6f);
    EXPECT_EQ(gal->getPosition().y, 10.0f);
    EXPECT_EQ(gal->getGravity(), 0.0f);
    EXPECT_EQ(gal->touchMask, 0x102) << "never moved against the terrain";
    EXPECT_EQ(gal->hurtStateEnabled, 0);
    EXPECT_GE(gal->hideCooldown, 1);
    EXPECT_LE(gal->hideCooldown, 19);
    ASSERT_NE(gal->getDrip(), nullptr);
    // The first wait lies between 1 and 19. One frame later the gal is hidden and the wait is
    // exactly one lower, so entering the hidden state did not draw a new wait.
    const uint16_t first = gal->hideCooldown;
    frame();
    EXPECT_EQ(gal->getState(), MuckGal::kStateHidden);
    EXPECT_EQ(gal->hideCooldown, first - 1) << "the hidden entry keeps a wait already set";
    frame(60);
    EXPECT_EQ(gal->getPosition().y, 10.0f);
}

TEST_F(MuckGalTest, DropsFacingAwayInsideTheInnerDistanceAlongXAndRetractsBeyondTheOuterOne)
{
    // The gal is at x 10, so x 16.875 is 6.875 across and not inside the distance, while 16.87 is
    // just inside and starts the deploy. Her y of 0 leaves only the distance along x to decide.
    moveHeroine(16.875f, 0.0f);
    MuckGal* gal = galAt();
    frame(40);
    EXPECT_EQ(gal->getState(), MuckGal::kStateHidden) << "exactly 6.875 across";
    moveHeroine(16.87f, 0.0f);
    frame();
    EXPECT_EQ(gal->getState(), MuckGal::kStateDeploy);
    frame();
    EXPECT_EQ(soundCount("muckgal_hang"), 1u);
    EXPECT_LT(gal->getFacing(), 0.0f) << "turned away from her";
    framesUntil(30, [&] { return gal->getState() == MuckGal::kStateIdle; });
    // x 18.125 is 8.125 across and keeps it out, while 18.2 is past the outer distance and makes
    // it retract.
    moveHeroine(18.125f, 0.0f);
    frame(10);
    EXPECT_EQ(gal->getState(), MuckGal::kStateIdle) << "exactly 8.125 across";
    moveHeroine(18.2f, 0.0f);
    frame();
    EXPECT_EQ(gal->getState(), MuckGal::kStateRetract);
    frame();
    EXPECT_EQ(soundCount("muckgal_retreat"), 1u);
}

TEST_F(MuckGalTest, LashesOnlyAtAHeroineStrictlyBelowAndNearerThanFive)
{
    struct Case
    {
        float x, y;
        int32_t state;
    };
    // Measured from the gal at (10, 10), (13, 6) is 3 across and 4 down, so exactly 5 away. (11,
    // 9.99) is barely below it and about 1 away.
    const Case cases[] = {
        {13.0f, 6.0f, MuckGal::kStateIdle},     // d exactly 5
        {12.99f, 6.0f, MuckGal::kStateAttack},
        {14.0f, 10.0f, MuckGal::kStateIdle},    // level with it
        {11.0f, 9.99f, MuckGal::kStateAttack},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        MuckGal* gal = droppedGal();
        moveHeroine(c.x, c.y);
        frame();
        EXPECT_EQ(gal->getState(), c.state);
        // Each case drops a fresh gal and deletes it afterwards.
        delete gal;
    }
}

TEST_F(MuckGalTest, LeftHangingOutOfReachItRetractsAfterItsIdleTimeAndDropsAgainLater)
{
    MuckGal* gal = droppedGal();
    // At (14, 4) she is about 7.2 away, so out of reach. The gal retracts on the 160th frame, then
    // waits 60 to 120 frames hidden before it deploys again.
    EXPECT_EQ(framesUntil(200, [&] { return gal->getState() == MuckGal::kStateRetract; }), 160);
    framesUntil(40, [&] { return gal->getState() == MuckGal::kStateHidden; });
    const int wait = framesUntil(200, [&] { return gal->getState() == MuckGal::kStateDeploy; });
    EXPECT_GE(wait, 60);
    EXPECT_LE(wait, 120);
}

TEST_F(MuckGalTest, HerPassingToTheSideItFacesSendsItBackForAShortHide)
{
    MuckGal* gal = droppedGal();
    // At x 4 she is on its left, which is the side it faces after dropping with her on the right.
    moveHeroine(4.0f, 4.0f);
    frame();
    EXPECT_EQ(gal->getState(), MuckGal::kStateRetract);
    EXPECT_GE(gal->hideCooldown, 10);
    EXPECT_LE(gal->hideCooldown, 29);
    framesUntil(40, [&] { return gal->getState() == MuckGal::kStateHidden; });
    EXPECT_LE(framesUntil(40, [&] { return gal->getState() == MuckGal::kStateDeploy; }), 29);
    frame();
    EXPECT_GT(gal->getFacing(), 0.0f) << "facing away from her anew";
}

TEST_F(MuckGalTest, ALashThatTouchesHerIsRepeatedAtOnceWithItsWhoosh)
{
    // The lash reaches 3 tiles down over x 9.5 to 10.5; her hurt box is two tiles tall.
    MuckGal* gal = droppedGal();
    moveHeroine(10.5f, 8.0f);
    for (int i = 0; i < 40; ++i)
    {
        frame();
        EXPECT_EQ(gal->getState(), MuckGal::kStateAttack) << i;
    }
    // Lashes of 16 ticks, begun on frames 1, 17 and 33.
    EXPECT_EQ(soundCount("whoosh_sharp_short"), 3u) << "one whoosh a lash";
}

TEST_F(MuckGalTest, ALashThatMissesGoesBackToHanging)
{
    MuckGal* gal = droppedGal();
    // At (13, 7) she is below and about 4.24 away, so it lashes. The lash only spans x 9.5 to
    // 10.5, so it misses, and the gal is idle again after 16 frames, one lash.
    moveHeroine(13.0f, 7.0f);
    frame();
    ASSERT_EQ(gal->getState(), MuckGal::kStateAttack);
    EXPECT_EQ(framesUntil(40, [&] { return gal->getState() == MuckGal::kStateIdle; }), 16);
}

TEST_F(MuckGalTest, HitsCostPointsOnlyWhileItIsOutAndTheRetreatRollNeedsAboveFifty)
{
    loadConfig("muckgal_hp = 9\n");
    moveHeroine(40.0f, 4.0f);
    MuckGal* gal = galAt();
    frame();
    HitInfo hit = heroineHit(1);
    gal->takeDamage(hit);
    EXPECT_EQ(gal->getHp(), 9) << "hidden";

    moveHeroine(14.0f, 4.0f);
    framesUntil(40, [&] { return gal->getState() == MuckGal::kStateDeploy; });
    gal->takeDamage(hit);
    EXPECT_EQ(gal->getHp(), 8) << "deploying";
    // Rolls go straight to retreatOnRoll. While deploying, even 99 is ignored; while idle or
    // lashing, 50 keeps it out and 51 makes it retract.
    gal->retreatOnRoll(99);
    EXPECT_EQ(gal->getState(), MuckGal::kStateDeploy) << "deploying, it never retracts";

    framesUntil(40, [&] { return gal->getState() == MuckGal::kStateIdle; });
    gal->retreatOnRoll(50);
    EXPECT_EQ(gal->getState(), MuckGal::kStateIdle);
    gal->retreatOnRoll(51);
    EXPECT_EQ(gal->getState(), MuckGal::kStateRetract);
    frame();
    gal->takeDamage(hit);
    EXPECT_EQ(gal->getHp(), 8) << "retracting";

    // A second gal is dropped and made to lash with her at (12, 7), to check the roll during an
    // attack.
    MuckGal* lashing = droppedGal();
    moveHeroine(12.0f, 7.0f);
    frame();
    ASSERT_EQ(lashing->getState(), MuckGal::kStateAttack);
    lashing->retreatOnRoll(50);
    EXPECT_EQ(lashing->getState(), MuckGal::kStateAttack);
    lashing->retreatOnRoll(51);
    EXPECT_EQ(lashing->getState(), MuckGal::kStateRetract);
}

TEST_F(MuckGalTest, TheKillingHitBurstsItIntoThirtyBlobsAndRemovesIt)
{
    MuckGal* gal = droppedGal();
    WaterDrip* drip = gal->getDrip();
    HitInfo hit = heroineHit(1);
    // Under the fixture's near-empty config, a single hit of damage 1 kills it. It is removed at
    // once, its drip is stopped and 30 slime particles are alive.
    EXPECT_EQ(gal->receiveHit(hit), Collidable::kHitKilled);
    EXPECT_FALSE(alive(gal));
    EXPECT_TRUE(drip->stopped);
    EXPECT_EQ(slimeParticles(), 30u);
}
