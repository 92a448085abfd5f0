/*
 * Checks the worm that waits inside the floor. It wakes only when the heroine is strictly within 8
 * tiles across and 4 up or down of its hidden top. It rises to one of three heights, spits one
 * weightless shot the way it faces, and sinks back. Hits and death tiles leave it untouched, and a
 * cutscene freezes its motion and countdowns. worm() builds it without a record at (20, 3), and
 * clearHeroine() lets the range cases start each time with no heroine.
 */
#include "game/effects/Projectile.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/FlukeWorm.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "tests/game/enemies/ShooterFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{

class FlukeWormTest : public enemy_test::ShooterTest
{
protected:
    // Placed at (20, 3): base height 4.25, hidden top 4.05.
    static constexpr float kX = 20.0f;
    static constexpr float kY = 3.0f;
    // The range is measured from this top. The heroine's y in the range cases is offset from it,
    // not from the placement.
    static constexpr float kHiddenTop = kY + 1.25f - 0.2f;

    FlukeWormTest()
    {
        // Two tiles tall; the mouth (box 3) 1.5 tiles up, half a tile ahead.
        const enemy_test::Boxes body{box(-8, 8, 32, 0), box(-8, 8, 32, 0), box(-8, 8, 32, 0)};
        // The anim uses 16 pixels to a tile, since the 32-pixel body is two tiles. The mouth box
        // spans 4..12 across and 20..28 up, so its centre lies 0.5 tile ahead and 1.5 tiles up.
        writeShooterAnim("FlukeWorm.anim", {{"Idle", 6}}, body, box(4, 12, 28, 20));
    }

    // Built with no record. The tests that delete it do so themselves; the rest leave it to the
    // world.
    FlukeWorm* worm() { return new FlukeWorm(main, {kX, kY}, nullptr); }

    int framesUntilState(Collidable* c, int32_t state, int limit = 300)
    {
        return framesUntil(limit, [&] { return c->getState() == state; });
    }

    void clearHeroine()
    {
        // The world's player is cleared as well, so it does not keep the deleted heroine.
        delete heroine;
        world->setPlayer(nullptr);
    }
};

} // namespace

TEST_F(FlukeWormTest, IsBuiltFromItsRecordHiddenLowWithItsTopJustBelowTheBaseHeight)
{
    registerEnemyCreators();
    placeHeroine(10.0f, 3.0f);
    ASSERT_TRUE(hasEntityCreator(FlukeWorm::kEntityType));
    AutoStart& record = AutoStart::create(*world, FlukeWorm::kEntityType, kX, kY, World::kMainPlane, false);
    record.spawn();
    auto* w = dynamic_cast<FlukeWorm*>(record.entity);
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->name, "kEntityType_FlukeWorm");
    EXPECT_EQ(w->getState(), FlukeWorm::kStateHidden);
    EXPECT_EQ(w->hp, 5);
    EXPECT_EQ(w->getGravity(), 0.0f);
    EXPECT_EQ(w->touchMask, 0x2) << "it does not move against the tile map";
    EXPECT_EQ(w->slopesEnabled, 1);
    EXPECT_EQ(w->confinedToCamera, 0);
    EXPECT_FLOAT_EQ(w->baseHeight, kY + 1.25f);
    // Two tiles below the placement, then 1.05 up: y is 2.05. With a body two tiles tall, its top
    // is 4.05, the hidden top.
    EXPECT_FLOAT_EQ(w->getPosition().y, kY - 2.0f + 1.05f);
    EXPECT_FLOAT_EQ(w->getTop(), kHiddenTop);
    // The heroine at x 10 is to the left of the worm at x 20.
    EXPECT_EQ(w->getFacing(), -1.0f) << "turned to the heroine";
    frame(5);
    EXPECT_FLOAT_EQ(w->getPosition().y, kY - 2.0f + 1.05f) << "weightless, inside the floor";
}

TEST_F(FlukeWormTest, NothingHarmsIt)
{
    placeHeroine(40.0f, 3.0f);
    FlukeWorm* w = worm();
    frame();
    // A 1000-point blow is accepted yet takes no hp, starts no blink and plays no strike sound. A
    // death tile after it does not kill the worm either.
    HitInfo hit = heroineHit(1000);
    EXPECT_EQ(w->receiveHit(hit), Collidable::kHitAccepted);
    EXPECT_EQ(w->hp, 5);
    EXPECT_EQ(w->damageBlinkTicks, 0);
    EXPECT_EQ(w->getState(), FlukeWorm::kStateHidden);
    EXPECT_EQ(soundCount("strike_enemy_01") + soundCount("strike_enemy_02"), 0u);
    w->onDeathTile();
    frame(2);
    EXPECT_EQ(w->getState(), FlukeWorm::kStateHidden);
    EXPECT_TRUE(alive(w));
    EXPECT_EQ(w->getCollisionCategory(), 4) << "still solid to touch";
}

TEST_F(FlukeWormTest, TheHeroineTriggersItOnlyStrictlyInsideItsRange)
{
    struct Case
    {
        float dx;
        float dy;
        bool triggers;
    };
    // dy is measured from the top of the hidden worm's body box.
    const Case cases[] = {{7.9f, 0.0f, true},  {8.0f, 0.0f, false},  {-7.9f, 0.0f, true}, {-8.0f, 0.0f, false},
                          {0.0f, 3.9f, true},  {0.0f, 4.0f, false},  {0.0f, -3.9f, true}, {0.0f, -4.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        FlukeWorm* w = worm();
        placeHeroine(kX + c.dx, kHiddenTop + c.dy);
        // Two frames give the worm time to notice her. Each case deletes both the worm and the
        // heroine, so no case sees another's.
        frame(2);
        EXPECT_EQ(w->getState(), c.triggers ? FlukeWorm::kStateAlerted : FlukeWorm::kStateHidden);
        delete w;
        clearHeroine();
    }
}

TEST_F(FlukeWormTest, ItRisesSpitsOneShotAheadAndSinksBack)
{
    placeHeroine(kX + 5.0f, kHiddenTop);
    FlukeWorm* w = worm();
    frame();
    ASSERT_EQ(w->getState(), FlukeWorm::kStateAlerted);
    // The count starts on the alerted frame the worm entered one frame earlier.
    EXPECT_EQ(framesUntilState(w, FlukeWorm::kStateRising), 30) << "30 ticks counted from the entry";
    frame();
    EXPECT_EQ(soundCount("enemy_generic_attack_clawrip"), 1u);
    EXPECT_EQ(w->getFacing(), 1.0f) << "turned to her on the right";
    // The rise in tenths of a tile: 10, 22 or 30 are rises of 1.0, 2.2 and 3.0 tiles above the
    // base height.
    const long rise = std::lround((w->targetHeight - w->baseHeight) * 10.0f);
    EXPECT_TRUE(rise == 10 || rise == 22 || rise == 30) << rise;
    EXPECT_EQ(w->getVelocityY(), FlukeWorm::kRiseSpeed);

    ASSERT_LT(framesUntilState(w, FlukeWorm::kStateSpitting), 300);
    EXPECT_LT(std::fabs(w->getTop() - w->targetHeight), 0.2f);
    const int spat = framesUntil(40, [&] { return !objectsOf<Projectile>().empty(); });
    // 13 frames pass after it reaches the spitting state before the first projectile exists.
    EXPECT_EQ(spat, 1 + 12) << "the entry, then frame 3 of the clip";
    EXPECT_EQ(w->getVelocityY(), 0.0f);
    EXPECT_EQ(soundCount("enemy_attack_flare"), 1u);
    const Projectile* shot = objectsOf<Projectile>().front();
    EXPECT_EQ(shot->getLaunchVelocity().x, 0.09375f);
    EXPECT_EQ(shot->getLaunchVelocity().y, 0.0f);
    EXPECT_EQ(shot->getParams().lifetime, 1000u);
    EXPECT_EQ(shot->getParams().flags, static_cast<uint32_t>(kProjectileFlag_NoGravity));
    EXPECT_EQ(shot->getOwnAttack().attackerType, 23);
    EXPECT_EQ(shot->getFacing(), 1.0f);
    // One tile ahead of the mouth box's centre (x + 0.5, y + 1.5), flown one step at most.
    EXPECT_NEAR(shot->getPosition().x, kX + 0.5f + 1.0f, 0.09375f + 1e-4f);
    EXPECT_NEAR(shot->getPosition().y, w->getPosition().y + 1.5f, 1e-4f);

    ASSERT_LT(framesUntilState(w, FlukeWorm::kStateSinking), 40);
    ASSERT_LT(framesUntilState(w, FlukeWorm::kStateHidden), 300);
    // Once hidden again, its top sits 0.2 to 0.6 below the base height, and its rest countdown
    // starts between 99 and 199.
    EXPECT_GE(w->getTop(), w->baseHeight - 0.6f);
    EXPECT_LE(w->getTop(), w->baseHeight - 0.2f);
    frame();
    EXPECT_EQ(w->getVelocityY(), 0.0f);
    EXPECT_GE(w->stateTimer, 99);
    EXPECT_LT(w->stateTimer, 200);
    EXPECT_EQ(objectsOf<Projectile>().size(), 1u) << "one shot per rise";
}

TEST_F(FlukeWormTest, ItRisesToOneOfThreeHeights)
{
    placeHeroine(kX + 5.0f, kHiddenTop);
    FlukeWorm* w = worm();
    std::set<long> tenths;
    for (int i = 0; i < 60; ++i)
    {
        // Re-entering the rising state and updating it at once makes a fresh height choice each
        // time without running frames. Sixty draws are expected to hit all three heights and
        // nothing else.
        w->setState(FlukeWorm::kStateRising, true);
        w->updateState();
        tenths.insert(std::lround((w->targetHeight - w->baseHeight) * 10.0f));
    }
    EXPECT_EQ(tenths, (std::set<long>{10, 22, 30}));
}

TEST_F(FlukeWormTest, DuringAConversationOrCutsceneItStandsStillAndItsCountdownsPause)
{
    placeHeroine(kX + 5.0f, kHiddenTop);
    FlukeWorm* w = worm();
    framesUntilState(w, FlukeWorm::kStateRising);
    // The worm is caught three frames into its rise, so it is moving when the cutscene starts.
    frame(3);
    world->setCutsceneActive(true);
    frame();
    const float y = w->getPosition().y;
    frame(40);
    EXPECT_EQ(w->getPosition().y, y);
    EXPECT_EQ(w->getState(), FlukeWorm::kStateRising);
    EXPECT_EQ(w->getVelocityY(), FlukeWorm::kRiseSpeed) << "it keeps its velocity";
    world->setCutsceneActive(false);
    frame();
    EXPECT_GT(w->getPosition().y, y);

    FlukeWorm* waiting = worm();
    // A second worm is forced into the alerted state to test its countdown while a cutscene runs.
    waiting->setState(FlukeWorm::kStateAlerted, true);
    frame();
    world->setCutsceneActive(true);
    const uint16_t timer = waiting->stateTimer;
    frame(20);
    EXPECT_EQ(waiting->stateTimer, timer);
}
