/*
 * Tests ScarecrowThrow, which waits a random time, turns to the heroine and lobs a
 * ScarecrowPumpkin from its hand box partway through its toss. It also tests the pumpkin breaking
 * into a ScarecrowFirePlume that gives off rising EnemySummon flames. The constructor writes the
 * thrower's clips with a muzzle box, the pumpkin and explosion clips, and a floor. throwerAt
 * builds a thrower on the floor at y 4. ObjectKey records an object so a test can later ask
 * whether it is still in the world without reading through its pointer.
 */
#include "game/effects/EnemySummon.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/ScarecrowThrow.h"
#include "game/world/AutoStart.h"
#include "tests/game/enemies/FieldFixture.h"
#include "tests/support/ObjectKey.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace
{

class ScarecrowThrowTest : public field_test::FieldTest
{
protected:
    ScarecrowThrowTest()
    {
        // Box 3, the hand, is half a tile ahead and 1.5 tiles up. "Pumpkin_Toss" runs
        // 30 frames: 120 ticks at a quarter frame per tick.
        writeMuzzleAnim("Scarecrow_T.anim", {{"Idle", 4}, {"Die", 4}, {"GetHit", 4}, {"Pumpkin_Toss", 30}},
                        box(-8, 8, 32, 0), box(4, 12, 28, 20));
        writeAnim("Scarecrow_Pumpkin.anim", {{"Idle", 2}, {"Impact", 4}},
                  {box(-3, 3, 3, -3), box(-3, 3, 3, -3), box(-3, 3, 3, -3)});
        writeAnim("PopcornExplosion.anim", {{"Idle", 8}}, {box(-2, 2, 2, -2), box(-2, 2, 2, -2), {}});
        layFloor();
    }

    ScarecrowThrow* throwerAt(float x) { return new ScarecrowThrow(main, {x, 4.0f}, nullptr); }
};

} // namespace

TEST_F(ScarecrowThrowTest, IsBuiltFromItsRecordSilentWhenHitAndRespawns)
{
    registerEnemyCreators();
    placeHeroine(30.0f, 4.0f);
    AutoStart& record = AutoStart::create(*world, ScarecrowThrow::kEntityType, 10.0f, 4.0f, World::kMainPlane, false);
    // respawns is cleared before the spawn, so the 1 seen afterwards comes from the thrower's own
    // setup.
    record.respawns = 0;
    record.spawn();
    auto* thrower = dynamic_cast<ScarecrowThrow*>(record.entity);
    ASSERT_NE(thrower, nullptr);
    EXPECT_STREQ(thrower->name, "kEntityType_ScarecrowThrow");
    EXPECT_EQ(record.respawns, 1);
    EXPECT_EQ(thrower->hp, ScarecrowThrow::kHp);
    EXPECT_EQ(thrower->getState(), ScarecrowThrow::kStateWait);
    frame();
    EXPECT_GE(thrower->stateTimer, 44) << "a wait of 45 to 119 ticks, one gone";
    EXPECT_LT(thrower->stateTimer, 120);
    EXPECT_EQ(thrower->floatsWhenKilled, 1);

    // A one-damage hit hurts it, and neither strike sound plays.
    thrower->receiveHit(heroineHit(1));
    EXPECT_EQ(thrower->getState(), Collidable::kStateHurt);
    EXPECT_EQ(soundCount("strike_enemy_01") + soundCount("strike_enemy_02"), 0u);

    // Twenty damage kills it. The key is taken before the frame in which it can be removed.
    thrower->receiveHit(heroineHit(20));
    EXPECT_EQ(thrower->getState(), Collidable::kStateKilled);
    const zentrel_test::ObjectKey throwerKey(*thrower);
    frame();
    EXPECT_EQ(soundCount("enemy_vo_small_die_2"), 1u);
    EXPECT_LE(framesUntil(40, [&] { return !throwerKey.aliveIn(*world); }), 40) << "removed when Die ends";
}

TEST_F(ScarecrowThrowTest, TurnsToTheHeroineAfterItsWaitAndLobsAPumpkinAtTick104)
{
    struct Case
    {
        float heroineX;
        float facing;
        float angle;
    };
    // The heroine is at 30 (right) or 2 (left) of the thrower at 15. The thrower starts facing
    // away from her, so the turn shows.
    for (const Case& c :
         {Case{30.0f, 1.0f, ScarecrowThrow::kAngleRight}, Case{2.0f, -1.0f, ScarecrowThrow::kAngleLeft}})
    {
        placeHeroine(c.heroineX, 4.0f);
        ScarecrowThrow* thrower = throwerAt(15.0f);
        thrower->setFacing(-c.facing);
        frame();
        // Cutting the wait to 3 ticks makes the throw begin on the third frame.
        thrower->stateTimer = 3;
        EXPECT_EQ(framesUntil(10, [&] { return thrower->getState() == ScarecrowThrow::kStateThrow; }), 3);
        EXPECT_EQ(thrower->getFacing(), c.facing);
        // The heroine crosses over during the toss: it keeps its facing.
        moveHeroine(30.0f - c.heroineX + 2.0f, 4.0f);
        // Tick 104 of the 120-tick toss is frame 26 of 30 at a quarter frame per tick.
        const int untilPumpkin = framesUntil(200, [&] { return !all<ScarecrowPumpkin>().empty(); });
        EXPECT_GE(untilPumpkin, 104);
        EXPECT_LE(untilPumpkin, 106);
        EXPECT_EQ(thrower->getFacing(), c.facing);
        ScarecrowPumpkin* pumpkin = all<ScarecrowPumpkin>().front();
        EXPECT_EQ(pumpkin->getEntityType(), 238);
        EXPECT_EQ(pumpkin->getOwnAttack().attackerType, ScarecrowThrow::kEntityType);
        EXPECT_FLOAT_EQ(pumpkin->getDepth(), ScarecrowThrow::kPumpkinDepth);
        // The launch speed of 0.28125 splits by the case's angle into speed * cos and speed * sin.
        EXPECT_NEAR(pumpkin->getLaunchVelocity().x, 0.28125f * std::cos(c.angle), 1e-5f);
        EXPECT_NEAR(pumpkin->getLaunchVelocity().y, 0.28125f * std::sin(c.angle), 1e-5f);
        // The spawn x is the thrower's 15 plus half a tile on its facing side, for example 15.5
        // when facing right.
        EXPECT_NEAR(pumpkin->getPosition().x, 15.0f + c.facing * 0.5f, 0.3f) << "from the hand, box 3";
        EXPECT_GT(pumpkin->getPosition().y, 5.0f);
        EXPECT_EQ(soundCount("enemy_attack_grenade_throw"), 1u);
        // Within 30 frames of the throw it is waiting again, on a fresh wait of at least 45 ticks.
        EXPECT_LE(framesUntil(30, [&] { return thrower->getState() == ScarecrowThrow::kStateWait; }), 30);
        frame();
        EXPECT_GE(thrower->stateTimer, 44);

        // Both are killed and the recorded sounds cleared, so the second case counts only its own
        // throw sound.
        thrower->kill();
        pumpkin->kill();
        frame();
        audio.playOrder.clear();
    }
}

TEST_F(ScarecrowThrowTest, AHitDuringTheTossCancelsThePumpkinAndStartsANewWaitFacingHer)
{
    placeHeroine(2.0f, 4.0f);
    ScarecrowThrow* thrower = throwerAt(15.0f);
    frame();
    // Forced into the throw. Fifty frames in is still before the pumpkin's tick 104.
    thrower->setState(ScarecrowThrow::kStateThrow, false);
    frame(50);
    // She moves to its right, so facing her when the hurt ends means facing 1.
    moveHeroine(30.0f, 4.0f);
    thrower->receiveHit(heroineHit(1));
    ASSERT_EQ(thrower->getState(), Collidable::kStateHurt);
    EXPECT_LE(framesUntil(40, [&] { return thrower->getState() == ScarecrowThrow::kStateWait; }), 40);
    EXPECT_EQ(thrower->getFacing(), 1.0f) << "faced her when the hurt ended";
    frame();
    EXPECT_GE(thrower->stateTimer, 44);
    // Sixty more frames pass without a pumpkin, showing the cancelled toss never releases one.
    frame(60);
    EXPECT_TRUE(all<ScarecrowPumpkin>().empty());
}

TEST_F(ScarecrowThrowTest, APumpkinBreakingLeavesOnePlumeOfRisingFlamesForThirtyTicks)
{
    placeHeroine(16.0f, 4.0f);
    addCamera();
    // A pumpkin built directly at x 10, y 6 with the right-hand angle. It must break and leave a
    // plume within 120 frames.
    auto* pumpkin =
        new ScarecrowPumpkin(main, 10.0f, 6.0f, ScarecrowThrow::kAngleRight, ScarecrowThrow::kPumpkin);
    ASSERT_LE(framesUntil(120, [&] { return !all<ScarecrowFirePlume>().empty(); }), 120);
    EXPECT_EQ(pumpkin->getAnimSequencer().getState(), Projectile::kAnimImpact);
    EXPECT_EQ(soundCount("boss_tank_cannon"), 1u);
    ScarecrowFirePlume* plume = all<ScarecrowFirePlume>().front();
    // The plume, and each flame below, carries the thrower's entity type.
    EXPECT_EQ(plume->getEntityType(), ScarecrowThrow::kEntityType);
    EXPECT_NEAR(plume->getPosition().x, pumpkin->getPosition().x, 0.3f);

    const zentrel_test::ObjectKey plumeKey(*plume);
    int flames = 0;
    std::set<zentrel_test::ObjectKey> seen;
    // Each frame, any flame not seen before is counted and checked once: no gravity, a rise
    // between kRiseMin and kRiseMax, and sideways drift no more than kDrift. The wait ends when
    // the plume leaves the world.
    const int life = framesUntil(40, [&] {
        for (EnemySummon* flame : all<EnemySummon>())
            if (seen.insert(zentrel_test::ObjectKey(*flame)).second)
            {
                ++flames;
                EXPECT_EQ(flame->getEntityType(), ScarecrowThrow::kEntityType);
                EXPECT_EQ(flame->getGravity(), 0.0f);
                EXPECT_GE(flame->getVelocityY(), ScarecrowFirePlume::kRiseMin);
                EXPECT_LE(flame->getVelocityY(), ScarecrowFirePlume::kRiseMax);
                EXPECT_LE(std::fabs(flame->getVelocityX()), ScarecrowFirePlume::kDrift);
            }
        return !plumeKey.aliveIn(*world);
    });
    // Its first tick runs in the frame that made it: 31 ticks in all.
    EXPECT_EQ(life, 30);
    // Ten flames over the plume's 31 ticks.
    EXPECT_EQ(flames, 10);
    EXPECT_EQ(all<ScarecrowFirePlume>().size(), 0u) << "one plume only";
}

TEST_F(ScarecrowThrowTest, APumpkinThatNeverBreaksLeavesNoPlume)
{
    placeHeroine(40.0f, 20.0f);
    // Up and away through an empty sky until its lifetime ends, with no impact clip.
    writeAnim("Scarecrow_Pumpkin.anim", {{"Idle", 2}}, {box(-3, 3, 3, -3), box(-3, 3, 3, -3), {}});
    // Clearing the floor leaves it nothing to hit.
    fillCells(*map, 0, 60, 0, 4, kTile_Empty);
    const zentrel_test::ObjectKey pumpkin(
        *new ScarecrowPumpkin(main, 10.0f, 20.0f, ScarecrowThrow::kAngleRight, ScarecrowThrow::kPumpkin));
    // It ends on its lifetime, with no impact sound and no plume.
    EXPECT_LE(framesUntil(200, [&] { return !pumpkin.aliveIn(*world); }), 200);
    EXPECT_TRUE(all<ScarecrowFirePlume>().empty());
    EXPECT_EQ(soundCount("boss_tank_cannon"), 0u);
}

TEST_F(ScarecrowThrowTest, AnUnknownAnimStateIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    placeHeroine(30.0f, 4.0f);
    ScarecrowThrow* thrower = throwerAt(10.0f);
    // State 3 is not one the thrower's factory can build, so the call must abort with this exact
    // message.
    EXPECT_DEATH(thrower->animStateFactory(&thrower->getAnimSequencer(), 3),
                 "ScarecrowThrow::animStateFactory\\(\\) - can't create state 3");
}
