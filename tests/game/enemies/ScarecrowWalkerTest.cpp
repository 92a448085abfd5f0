/*
 * Tests two scarecrows built on PatrolEnemy. ScarecrowWalk only patrols. ScarecrowVomit also
 * counts down vomitTimer and, when the timer is due or it reaches a ledge, turns to the heroine
 * and releases a drifting cloud Projectile from its mouth box. Tunables load as config text. The
 * vomiter's delay and walk times come from them, while the walker's walk and idle times are fixed
 * constants. Both animation files share one clip list and box layout. clouds() gathers every
 * Projectile, and clouds are the only projectiles these tests make.
 */
#include "game/effects/Projectile.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/ScarecrowVomit.h"
#include "game/enemies/ScarecrowWalk.h"
#include "game/world/AutoStart.h"
#include "tests/game/enemies/FieldFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

class ScarecrowWalkerTest : public field_test::FieldTest
{
protected:
    ScarecrowWalkerTest()
    {
        // Box 3, the mouth, is half a tile ahead and 1.5 tiles up. "Vomit" runs 20 frames:
        // 100 ticks at a fifth of a frame per tick.
        const std::vector<enemy_test::Clip> clips{{"Idle", 4}, {"Walk", 4}, {"Die", 4}, {"GetHit", 4}, {"Vomit", 20}};
        writeMuzzleAnim("Scarecrow_V.anim", clips, box(-8, 8, 32, 0), box(4, 12, 28, 20));
        // The walker uses the same clips and boxes as the vomiter.
        writeMuzzleAnim("Scarecrow_W.anim", clips, box(-8, 8, 32, 0), box(4, 12, 28, 20));
        writeAnim("Scarecrow_Cloud.anim", {{"Idle", 4}, {"Impact", 4}}, {box(-4, 4, 4, -4), box(-4, 4, 4, -4), {}});
        layFloor();
    }

    std::vector<Projectile*> clouds() const { return all<Projectile>(); }

    static void loadConfig(const char* cfg) { Global::loadConfigText(cfg, std::strlen(cfg)); }
};

} // namespace

TEST_F(ScarecrowWalkerTest, BothAreBuiltFromRecordsWithTenHitPointsAndRespawn)
{
    // Every related key is set so the test can show which ones each scarecrow reads. vomitMin 20
    // with vomitMax 21 yields a first vomitTimer of 20.
    loadConfig("scarecrow_hp = 3\nscarecrow_walkMinTicks = 5\nscarecrow_walkMaxTicks = 6\n"
               "scarecrow_v_lootTable = 7\nscarecrow_w_lootTable = 8\nscarecrow_vomitMin = 20\n"
               "scarecrow_vomitMax = 21\n");
    registerEnemyCreators();
    placeHeroine(40.0f, 4.0f);
    AutoStart& vr = AutoStart::create(*world, ScarecrowVomit::kEntityType, 10.0f, 4.0f, World::kMainPlane, false);
    AutoStart& wr = AutoStart::create(*world, ScarecrowWalk::kEntityType, 20.0f, 4.0f, World::kMainPlane, false);
    vr.spawn();
    wr.spawn();
    auto* vomit = dynamic_cast<ScarecrowVomit*>(vr.entity);
    auto* walk = dynamic_cast<ScarecrowWalk*>(wr.entity);
    ASSERT_NE(vomit, nullptr);
    ASSERT_NE(walk, nullptr);
    EXPECT_STREQ(vomit->name, "kEntityType_ScarecrowVomit");
    EXPECT_STREQ(walk->name, "kEntityType_ScarecrowWalk");
    for (PatrolEnemy* s : {static_cast<PatrolEnemy*>(vomit), static_cast<PatrolEnemy*>(walk)})
    {
        EXPECT_EQ(s->hp, 10) << "the hit-point tunable has no effect";
        EXPECT_EQ(s->slopesEnabled, 1);
    }
    EXPECT_EQ(vr.respawns, 1);
    EXPECT_EQ(wr.respawns, 1);
    EXPECT_EQ(vomit->lootTable, 7);
    EXPECT_EQ(walk->lootTable, 8);
    EXPECT_EQ(vomit->walkMinTicks, 5) << "the vomiter walks by the tunables";
    EXPECT_EQ(walk->walkMinTicks, ScarecrowWalk::kWalkMinTicks) << "the walker by fixed times";
    EXPECT_EQ(walk->idleMaxTicks, ScarecrowWalk::kIdleMaxTicks);
    EXPECT_EQ(vomit->vomitTimer, 20);

    // Killed, both cry out.
    frame();
    vomit->receiveHit(heroineHit(20));
    walk->receiveHit(heroineHit(20));
    frame();
    EXPECT_EQ(soundCount("enemy_vo_small_die_2"), 2u);
}

TEST_F(ScarecrowWalkerTest, TheVomitDelayComesFromTheSharedTunables)
{
    struct Case
    {
        const char* cfg;
        int32_t min, max;
    };
    // An empty config gives the default 400 to 499. Equal bounds give that value. A min above the
    // max gives the min. 2147483647 is clamped to 65535 and -2147483648 to 0.
    for (const Case& c : {Case{"", 400, 499}, Case{"scarecrow_vomitMin = 50\nscarecrow_vomitMax = 50\n", 50, 50},
                          Case{"scarecrow_vomitMin = 60\nscarecrow_vomitMax = 10\n", 60, 60},
                          // A damaged file's extremes: kept to what a tick counter holds.
                          Case{"scarecrow_vomitMin = -2147483648\nscarecrow_vomitMax = -2147483648\n", 0, 0},
                          Case{"scarecrow_vomitMin = 2147483647\nscarecrow_vomitMax = 2147483647\n", 65535, 65535}})
    {
        loadConfig(c.cfg);
        // The delay is random, so twenty draws per case test the bounds.
        for (int i = 0; i < 20; ++i)
        {
            const int32_t t = ScarecrowVomit::randomVomitDelay();
            EXPECT_GE(t, c.min) << c.cfg;
            EXPECT_LE(t, c.max) << c.cfg;
        }
    }
}

TEST_F(ScarecrowWalkerTest, TheWalkerSetsOffTheOtherWayUnlessItWalksOnAfterAHurt)
{
    placeHeroine(40.0f, 4.0f);
    auto* walk = new ScarecrowWalk(main, {20.0f, 4.0f}, nullptr);
    frame();
    const float facing = walk->getFacing();
    // Started walking from idle, it sets off opposite to its facing, at walkSpeed in the new
    // direction.
    walk->setState(PatrolEnemy::kStateWalk, false);
    frame();
    EXPECT_EQ(walk->getFacing(), -facing);
    EXPECT_FLOAT_EQ(walk->getVelocityX(), -facing * walk->walkSpeed);
    // The walk timer starts at kWalkMinTicks or more, and one tick has since passed.
    EXPECT_GE(walk->stateTimer, ScarecrowWalk::kWalkMinTicks - 1);

    // After a hurt, a new walk keeps the facing it already had.
    walk->receiveHit(heroineHit(1));
    frame();
    walk->setState(PatrolEnemy::kStateWalk, false);
    frame();
    EXPECT_EQ(walk->getFacing(), -facing) << "walks on after a hurt";

    // Walking again from idle reverses it, back to its original facing.
    walk->setState(PatrolEnemy::kStateIdle, false);
    frame();
    walk->setState(PatrolEnemy::kStateWalk, false);
    frame();
    EXPECT_EQ(walk->getFacing(), facing);
}

TEST_F(ScarecrowWalkerTest, TheVomiterTurnsToTheHeroineAndVomitsADriftingCloudAtTick85)
{
    // A long delay, so the next vomit comes only from the timer set below.
    loadConfig("scarecrow_vomitMin = 300\nscarecrow_vomitMax = 301\n");
    placeHeroine(4.0f, 4.0f);
    auto* vomit = new ScarecrowVomit(main, {20.0f, 4.0f}, nullptr);
    vomit->setFacing(1.0f);
    // A timer of 3 makes the vomit start on the third frame. The heroine at 4 is on its left, so
    // it turns to face -1.
    vomit->vomitTimer = 3;
    EXPECT_EQ(framesUntil(10, [&] { return vomit->getState() == ScarecrowVomit::kStateVomit; }), 3);
    EXPECT_EQ(vomit->getFacing(), -1.0f);
    const float x = vomit->getPosition().x;
    // Tick 85 of the 100-tick clip is frame 17 of 20 at a fifth of a frame per tick.
    const int untilCloud = framesUntil(200, [&] { return !clouds().empty(); });
    EXPECT_GE(untilCloud, 85);
    EXPECT_LE(untilCloud, 87);
    EXPECT_EQ(soundCount("enemy_attack_projectile_fireball"), 1u);
    Projectile* cloud = clouds().front();
    // Box 3 half a tile ahead, one more tile ahead, 0.2 tile up; the cloud has moved once.
    EXPECT_NEAR(cloud->getPosition().x, x - 1.5f, 0.15f);
    EXPECT_NEAR(cloud->getPosition().y, 4.0f + 1.5f + 0.2f, 0.1f);
    // A launch of -0.0625 in x, leftward with its facing, and none in y.
    EXPECT_FLOAT_EQ(cloud->getLaunchVelocity().x, -0.0625f);
    EXPECT_FLOAT_EQ(cloud->getLaunchVelocity().y, 0.0f);
    EXPECT_EQ(cloud->getFacing(), -1.0f);
    EXPECT_EQ(cloud->getOwnAttack().attackerType, ScarecrowVomit::kEntityType);
    EXPECT_EQ(cloud->getOwnAttack().damage, 1);
    frame(10);
    EXPECT_NEAR(cloud->getVelocityY(), 0.0f, 1e-6f) << "no gravity";

    // Back to idle with a fresh delay from the 300 to 301 config, one tick already used.
    EXPECT_LE(framesUntil(30, [&] { return vomit->getState() == PatrolEnemy::kStateIdle; }), 30);
    EXPECT_GE(vomit->vomitTimer, 299);
}

TEST_F(ScarecrowWalkerTest, AHitDuringTheVomitCancelsTheCloudAndStartsAFullDelay)
{
    loadConfig("scarecrow_vomitMin = 300\nscarecrow_vomitMax = 301\n");
    placeHeroine(4.0f, 4.0f);
    auto* vomit = new ScarecrowVomit(main, {20.0f, 4.0f}, nullptr);
    // A timer of 1 starts the vomit within two frames.
    vomit->vomitTimer = 1;
    frame(2);
    ASSERT_EQ(vomit->getState(), ScarecrowVomit::kStateVomit);
    // Forty frames in is still before the cloud at tick 85.
    frame(40);
    vomit->receiveHit(heroineHit(1));
    EXPECT_LE(framesUntil(40, [&] { return vomit->getState() != Collidable::kStateHurt; }), 40);
    frame(100);
    EXPECT_TRUE(clouds().empty());
    EXPECT_NE(vomit->getState(), ScarecrowVomit::kStateVomit);
    // Up to 140 frames pass after the hit. More than 150 ticks remaining shows a fresh delay of
    // about 300 was drawn.
    EXPECT_GT(vomit->vomitTimer, 150);
}

TEST_F(ScarecrowWalkerTest, TheVomiterVomitsAtOnceAtALedge)
{
    placeHeroine(4.0f, 4.0f);
    // The floor ends just ahead of it on the right.
    fillCells(*map, 21, 60, 0, 4, kTile_Empty);
    // At x 20.5 facing right, the floor ends half a tile ahead at x 21.
    auto* vomit = new ScarecrowVomit(main, {20.5f, 4.0f}, nullptr);
    vomit->setFacing(1.0f);
    // A timer of 1000 is far from due, so the vomit here comes from the ledge.
    vomit->vomitTimer = 1000;
    frame(2);
    EXPECT_EQ(vomit->getState(), ScarecrowVomit::kStateVomit);
    EXPECT_GT(vomit->vomitTimer, 990) << "the delay was not due";
}
