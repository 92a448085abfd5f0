/*
 * Tests a slime that waits on a spit timer, sprays eight drops, falls when dropped, is hurt by
 * hits and bursts into particles when it dies. The sprayAngles helper drives frames through a
 * spray and recovers each new drop's launch angle from its x speed. Across frames, ObjectKey tells
 * new drops from ones already counted. Slimes are made at height 4 and ended with remove().
 */
#include "game/effects/Projectile.h"
#include "game/effects/SlimeParticles.h"
#include "game/enemies/Slime.h"
#include "tests/game/enemies/CellarFixture.h"
#include "tests/support/ObjectKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace
{

class SlimeTest : public cellar_test::CellarTest
{
protected:
    Slime* slimeAt(float x) { return new Slime(main, {x, 4.0f}, nullptr); }

    // Frames until the spray ends, collecting each new drop's launch angle.
    std::vector<float> sprayAngles(Slime* slime)
    {
        std::vector<float> angles;
        std::set<zentrel_test::ObjectKey> seen;
        // The first frame always runs, so a spray that starts on it is seen; after that the loop
        // stops once the state leaves Spit or after 400 frames.
        for (int i = 0; i < 400 && (i == 0 || slime->getState() == Slime::kStateSpit); ++i)
        {
            frame();
            endSounds();
            for (Projectile* drop : objectsOf<Projectile>())
                if (seen.insert(zentrel_test::ObjectKey(*drop)).second)
                {
                    // The gravity has pulled the drop down for a tick already; its x speed
                    // still tells the launch angle.
                    angles.push_back(std::acos(drop->getVelocityX() / Slime::dropParams().speed));
                    // Each new drop is still rising faster than 0.2 and faces the slime's way.
                    EXPECT_GT(drop->getVelocityY(), 0.2f);
                    EXPECT_EQ(drop->getFacing(), slime->getFacing());
                }
        }
        return angles;
    }
};

} // namespace

TEST_F(SlimeTest, IsBuiltWithTenHitPointsAndItsFirstSprayFourToFiveHundredTicksAway)
{
    // slime_hp is set only to show that it is ignored; the slime keeps kHp.
    loadConfig("slime_hp = 3\n");
    Slime* slime = spawnFromRecord<Slime>(Slime::kEntityType, 20.0f, 4.0f);
    ASSERT_NE(slime, nullptr);
    EXPECT_STREQ(slime->name, "kEntityType_Slime");
    EXPECT_EQ(slime->getHp(), Slime::kHp) << "the hit-point tunable has no effect";
    EXPECT_EQ(slime->slopesEnabled, 1);
    // The first wait is drawn from 400 to 499.
    EXPECT_GE(slime->spitTimer, 400);
    EXPECT_LT(slime->spitTimer, 500);

    // The wait is read from the scarecrow_vomitMin and scarecrow_vomitMax keys; a min of 30 and
    // max of 31 give exactly 30, so the upper end is excluded.
    loadConfig("scarecrow_vomitMin = 30\nscarecrow_vomitMax = 31\n");
    slime = slimeAt(10.0f);
    EXPECT_EQ(slime->spitTimer, 30);
    // The spray starts after exactly 30 frames, and the gulp sound plays on the next.
    EXPECT_EQ(framesUntil(100, [&] { return slime->getState() == Slime::kStateSpit; }), 30);
    frame();
    EXPECT_EQ(soundCount("gesture_gulp"), 1u);

    // The smallest value a damaged file can give: no wait, and nothing overflows.
    loadConfig("scarecrow_vomitMin = -2147483648\nscarecrow_vomitMax = -2147483648\n");
    slime = slimeAt(30.0f);
    // With both keys at the lowest int the wait becomes 0.
    EXPECT_EQ(slime->spitTimer, 0);
    EXPECT_LE(framesUntil(5, [&] { return slime->getState() == Slime::kStateSpit; }), 5);
}

TEST_F(SlimeTest, ASprayThrowsEightDropsUpAtTheFourAnglesTwiceWhicheverWayItFaces)
{
    // The heroine stands first on one side and then on the other, so the slime faces right and
    // then left.
    for (const float heroineX : {50.0f, 2.0f})
    {
        SCOPED_TRACE(heroineX);
        moveHeroine(heroineX, 4.0f);
        Slime* slime = slimeAt(20.0f);
        // A timer of 1 starts the spray on the first frame.
        slime->spitTimer = 1;
        frame();
        ASSERT_EQ(slime->getState(), Slime::kStateSpit);
        EXPECT_EQ(slime->getFacing(), heroineX > 20.0f ? 1.0f : -1.0f);
        std::vector<float> angles = sprayAngles(slime);
        EXPECT_EQ(slime->getState(), PatrolEnemy::kStateIdle);
        // Once the spray ends it is idle with a fresh wait of at least 399.
        EXPECT_GE(slime->spitTimer, 399) << "a new wait after the spray";
        ASSERT_EQ(angles.size(), 8u);
        std::sort(angles.begin(), angles.end());
        std::vector<float> expected;
        // Each of kDropAngles is expected twice; both lists are sorted before the comparison, so
        // the order the drops came in does not matter.
        for (const float a : Slime::kDropAngles)
            expected.insert(expected.end(), 2, a);
        std::sort(expected.begin(), expected.end());
        for (size_t i = 0; i < angles.size(); ++i)
            EXPECT_NEAR(angles[i], expected[i], 0.001f) << i;
        // Clears the drops and the slime so the second pass starts alone.
        for (Projectile* drop : objectsOf<Projectile>())
            drop->remove();
        slime->remove();
        frame();
    }
    // Each drop plays attack_bubble once: 8 drops on each of two passes gives 16.
    EXPECT_EQ(soundCount("attack_bubble"), 16u);
}

TEST_F(SlimeTest, ADroppedSlimeFallsUntilItTouchesGroundLandsThenIdles)
{
    Slime* slime = slimeAt(20.0f);
    frame();
    // Lifted to 12 and forced into the fall state, it keeps falling with the fall anim.
    slime->setPosition({20.0f, 12.0f});
    slime->setState(Slime::kStateFall, true);
    frame(5);
    EXPECT_EQ(slime->getState(), Slime::kStateFall);
    EXPECT_EQ(slime->getAnimSequencer().getState(), Slime::kAnimFall);
    ASSERT_LE(framesUntil(200, [&] { return slime->getState() == Slime::kStateLand; }), 200);
    // It lands near the floor at height 4, then plays one hit-wall sound and idles within 60
    // frames.
    EXPECT_NEAR(slime->getPosition().y, 4.0f, 0.1f);
    ASSERT_LE(framesUntil(60, [&] { return slime->getState() == PatrolEnemy::kStateIdle; }), 60);
    EXPECT_EQ(soundCount("attack_plant_spit_hits_wall"), 1u);
}

TEST_F(SlimeTest, AHitEndsASprayAndTheUsedUpWaitStartsTheNextAsTheHurtEnds)
{
    Slime* slime = slimeAt(20.0f);
    // A timer of 1 and three frames put it in the middle of a spray.
    slime->spitTimer = 1;
    frame(3);
    ASSERT_EQ(slime->getState(), Slime::kStateSpit);
    EXPECT_EQ(slime->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    frame();
    EXPECT_EQ(slime->getState(), Collidable::kStateHurt);
    // A hit stops the spray for the hurt state; because the wait is already used up, the spray
    // restarts on the tick the hurt ends.
    ASSERT_LE(framesUntil(100, [&] { return slime->getState() != Collidable::kStateHurt; }), 100);
    EXPECT_EQ(slime->getState(), Slime::kStateSpit) << "the spent wait starts a spray on the same tick";
}

TEST_F(SlimeTest, DyingItLeavesTheHitListAndBurstsIntoOneSplashOfSlime)
{
    Slime* slime = slimeAt(20.0f);
    frame();
    HitInfo kill = heroineHit(Slime::kHp);
    // A hit of kHp points kills it at once, and one run of the process plays the jet explosion.
    EXPECT_EQ(slime->receiveHit(kill), Collidable::kHitKilled);
    world->getProcess()->run();
    EXPECT_EQ(soundCount("explode_jet"), 1u);
    HitInfo again = heroineHit(1);
    // Once killed, it accepts no more hits.
    EXPECT_NE(slime->receiveHit(again), Collidable::kHitAccepted);
    frame(3);
    EXPECT_FALSE(alive(slime));
    // Three frames later it is gone, and exactly one SlimeParticles is left.
    EXPECT_EQ(objectsOf<SlimeParticles>().size(), 1u);
}
