/*
 * Tests the muck pile enemy through the shared muck fixture, creating piles on the main plane,
 * stepping frames and moving the heroine to drive it. Its states run hidden, deploy, idle, attack
 * and retract, and tests probe both rising distances and the slap reach at their exact edges. They
 * also cover what a hit does to a pile in the middle of a slap, and the particle burst from a
 * killing hit. The water drip a pile holds must end up stopped when the pile goes, and deleting
 * the drip first must leave the pile with a null drip.
 */
#include "game/enemies/MuckPile.h"
#include "tests/game/enemies/MuckFixture.h"

#include <gtest/gtest.h>

namespace
{

class MuckPileTest : public muck_test::MuckTest
{
protected:
    // The pile is made on the main plane and not owned here; tests that need it gone before the
    // next case delete it themselves.
    MuckPile* pileAt(float x, float y, AutoStart* record = nullptr) { return new MuckPile(main, {x, y}, record); }

    // A pile at (10, 4) that has risen and waits, the heroine off to its side below.
    MuckPile* risenPile()
    {
        // Her point one tile above her feet is (14, 3): 4 across and 1 below the pile's (10, 4),
        // so about 4.12 away, inside the rising distance. Being below the pile keeps it from
        // slapping.
        moveHeroine(14.0f, 2.0f);
        MuckPile* pile = pileAt(10.0f, 4.0f);
        // At most 100 frames are run; a pile that never reaches idle is still returned, and
        // callers assert the state they need.
        framesUntil(100, [&] { return pile->getState() == MuckPile::kStateIdle; });
        return pile;
    }

    // Averages vx over every live particle in the burst. An empty burst gives 0 rather than
    // dividing by zero, so the sign check fails instead of crashing.
    double meanParticleVx(SlimeParticles& burst)
    {
        double sum = 0.0;
        int n = 0;
        burst.forEachParticle([&](const ChipParticle& r) {
            sum += r.vx;
            ++n;
        });
        return n ? sum / n : 0.0;
    }
};

} // namespace

// The record's y of 3.4 is dropped to 3.0, and constructing the pile raises the record's respawns
// from 0 to 1.
TEST_F(MuckPileTest, StartsHiddenOnTheWholeTileWithItsDripAndRespawningRecord)
{
    AutoStart& record = AutoStart::create(*world, MuckPile::kEntityType, 10.0f, 3.4f, World::kMainPlane, false);
    // Cleared first, so the 1 checked below can only come from the pile's constructor.
    record.respawns = 0;
    MuckPile* pile = pileAt(10.0f, 3.4f, &record);
    EXPECT_EQ(pile->getPosition().y, 3.0f);
    EXPECT_EQ(record.respawns, 1);
    EXPECT_EQ(pile->hurtStateEnabled, 0);
    EXPECT_EQ(pile->touchMask, 0x103);
    EXPECT_EQ(pile->knockbackCooldown, -1);
    EXPECT_EQ(pile->freezeOnDie(), 1);
    ASSERT_NE(pile->getDrip(), nullptr);
    EXPECT_EQ(pile->getDrip()->despawns, 0) << "never put away for being far";
    // The first frame puts it in the hidden state and spends one tick of the hide countdown, hence
    // kHideTicks - 1.
    frame();
    EXPECT_EQ(pile->getState(), MuckPile::kStateHidden);
    EXPECT_FALSE(pile->isInHitList());
    EXPECT_EQ(pile->hideCooldown, MuckPile::kHideTicks - 1);
}

// With the pile at (10, 4) and her point at (x, 4), the distance is x - 10: 6.875 must still be
// outside (strict), and the outer 8.125 must still be inside.
TEST_F(MuckPileTest, RisesInsideTheInnerDistanceAndSinksBeyondTheOuterOne)
{
    // d is measured to a point one tile above her feet.
    moveHeroine(16.875f, 3.0f);
    MuckPile* pile = pileAt(10.0f, 4.0f);
    frame(40);
    EXPECT_EQ(pile->getState(), MuckPile::kStateHidden) << "exactly 6.875";
    // 16.87 gives 6.87, just under the inner distance, so the very next frame starts the deploy.
    moveHeroine(16.87f, 3.0f);
    frame();
    EXPECT_EQ(pile->getState(), MuckPile::kStateDeploy);
    // The splash sound and joining the hit list come one frame after the deploy begins.
    frame();
    EXPECT_EQ(soundCount("player_splash_water"), 1u);
    EXPECT_TRUE(pile->isInHitList());
    framesUntil(30, [&] { return pile->getState() == MuckPile::kStateIdle; });
    ASSERT_EQ(pile->getState(), MuckPile::kStateIdle);

    // 8.125 exactly keeps it idle, while 18.2 (8.2 away) starts the retract.
    moveHeroine(18.125f, 3.0f);
    frame(10);
    EXPECT_EQ(pile->getState(), MuckPile::kStateIdle) << "exactly 8.125";
    moveHeroine(18.2f, 3.0f);
    frame();
    EXPECT_EQ(pile->getState(), MuckPile::kStateRetract);
    frame();
    EXPECT_FALSE(pile->isInHitList()) << "retracting, blows pass through it";
    framesUntil(40, [&] { return pile->getState() == MuckPile::kStateHidden; });
    // At x 12 she is only 2 away, yet the pile waits out the hide countdown before deploying
    // again.
    moveHeroine(12.0f, 3.0f);
    EXPECT_EQ(framesUntil(40, [&] { return pile->getState() == MuckPile::kStateDeploy; }), 15)
        << "hidden for fifteen ticks first";
}

TEST_F(MuckPileTest, SlapsUpOrToHerSideWhileSheIsNearAndNotBelowIt)
{
    struct Case
    {
        float x, y;
        int32_t state;
    };
    // Offsets from the pile at (10, 4): the side slap starts at exactly 1.5 across, anything even
    // 1/16 below is ignored, and reach is strictly under 5 on each axis.
    const Case cases[] = {
        {11.5f, 4.0f, MuckPile::kStateAttackRight},  // exactly 1.5 across: a side slap
        {11.49f, 4.0f, MuckPile::kStateAttackUp},
        {8.5f, 5.0f, MuckPile::kStateAttackLeft},
        {10.0f, 4.0f, MuckPile::kStateAttackUp},     // level with it
        {10.0f, 3.9375f, MuckPile::kStateIdle},      // 1/16 below
        {15.0f, 4.0f, MuckPile::kStateIdle},         // exactly 5 across
        {10.0f, 9.0f, MuckPile::kStateIdle},         // exactly 5 up
        {14.99f, 8.99f, MuckPile::kStateAttackRight},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // A fresh risen pile for each case, deleted at the end of the loop, so one case's slap
        // cannot carry into the next.
        MuckPile* pile = risenPile();
        moveHeroine(c.x, c.y);
        frame();
        EXPECT_EQ(pile->getState(), c.state);
        delete pile;
    }
}

TEST_F(MuckPileTest, AHitMidSlapSplashesFiveBlobsAndTheSlapGoesOnWithItsSound)
{
    // Three hit points, so a hit of 1 leaves it alive and the non-killing path is the one tested.
    loadConfig("muckpile_hp = 3\n");
    MuckPile* pile = risenPile();
    moveHeroine(10.0f, 4.0f);
    frame(2);
    ASSERT_EQ(pile->getState(), MuckPile::kStateAttackUp);
    EXPECT_EQ(pile->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    EXPECT_EQ(slimeParticles(), 5u);
    EXPECT_EQ(pile->getHp(), 2);
    EXPECT_EQ(soundCount("strike_enemy_01") + soundCount("strike_enemy_02"), 0u) << "no hit sound";
    frame();
    EXPECT_EQ(pile->getState(), MuckPile::kStateAttackUp);
    framesUntil(40, [&] { return pile->getState() != MuckPile::kStateAttackUp; });
    EXPECT_EQ(soundCount("impact_small_slap"), 1u);
    // Two tiles across is past the 1.5 edge, so the next slap is a side slap, which plays the
    // face-slap sound.
    moveHeroine(12.0f, 4.0f);
    framesUntil(40, [&] { return soundCount("gesture_faceslap1") == 1; });
    EXPECT_EQ(soundCount("gesture_faceslap1"), 1u);
}

TEST_F(MuckPileTest, TheKillingHitThrowsSixtyBlobsAlongItsKnockbackAndRemovesItAtOnce)
{
    for (const float knockX : {2.0f, -2.0f})
    {
        SCOPED_TRACE(knockX);
        MuckPile* pile = risenPile();
        WaterDrip* drip = pile->getDrip();
        ASSERT_NE(drip, nullptr);
        HitInfo hit = heroineHit(1);
        // Only the sideways push is set; the burst's mean vx must share its sign.
        hit.knockback = {knockX, 0.0f};
        EXPECT_EQ(pile->receiveHit(hit), Collidable::kHitKilled);
        EXPECT_FALSE(alive(pile));
        EXPECT_TRUE(drip->stopped);
        std::vector<SlimeParticles*> bursts = live<SlimeParticles>();
        ASSERT_EQ(bursts.size(), 1u);
        EXPECT_EQ(bursts[0]->getLiveCount(), 60u);
        // Thrown at (0.6, 0.125) or (-0.6, 0.125): mostly sideways.
        EXPECT_GT(meanParticleVx(*bursts[0]) * knockX, 0.0);
        // The burst is removed and one more frame run, so the next iteration's count of live
        // bursts starts from none.
        frame();
        for (SlimeParticles* s : bursts)
            s->remove();
        frame();
    }
}

TEST_F(MuckPileTest, ItsDripStopsWhenItIsDespawnedAndIsLeftAloneWhenAlreadyGone)
{
    // Deleting the pile leaves its drip alive but stopped.
    MuckPile* pile = pileAt(10.0f, 4.0f);
    WaterDrip* drip = pile->getDrip();
    ASSERT_NE(drip, nullptr);
    delete pile;
    EXPECT_TRUE(alive(drip));
    EXPECT_TRUE(drip->stopped);

    // The emitter deleted first, as a room's teardown may: the pile never touches it.
    MuckPile* other = pileAt(20.0f, 4.0f);
    delete other->getDrip();
    // The pile sees the emitter's deletion and reports no drip, so deleting it afterwards touches
    // nothing.
    EXPECT_EQ(other->getDrip(), nullptr);
    delete other;
}
