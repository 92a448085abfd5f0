/*
 * Checks the black soldier through the shared soldier fixture. Each test writes its animation
 * files, places the heroine and sometimes a camera, and builds soldiers on the floor. It then
 * advances the world frame by frame and reads state, timers, facing, spawned projectiles, effects
 * and played sounds. The tests follow its cycle of idle wait, three-shot burst, reload and wait
 * again, and show that the wait pauses off screen and in a cutscene and that a hit cuts the burst
 * short. They also follow its death: a yell, small explosions, then removal, and an unknown
 * animation state id ends the process.
 */
#include "game/effects/EffectPlayer.h"
#include "game/effects/Projectile.h"
#include "game/enemies/BlackSoldier.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/world/AutoStart.h"
#include "tests/game/enemies/SoldierFixture.h"
#include "tests/support/ObjectKey.h"

#include <gtest/gtest.h>

namespace
{

class BlackSoldierTest : public enemy_test::SoldierTest
{
protected:
    BlackSoldierTest()
    {
        // Box 3, the muzzle, half a tile ahead and a tile up.
        writeShooterAnim("Soldier_Black.anim", {{"Idle", 2}, {"Die", 4}, {"Shoot", 3}, {"Reload", 2}},
                         {box(-6, 6, 28, 0), {}, box(-6, 6, 28, 0)}, box(6, 10, 18, 14));
        writeAnim("PopcornExplosion.anim", {{"Idle", 4}}, {});
    }
    // Builds a soldier with its feet at the floor top and no placement record.
    BlackSoldier* soldierAt(float x) { return new BlackSoldier(main, {x, kFloorTop}, nullptr); }
};

} // namespace

TEST_F(BlackSoldierTest, IsBuiltFromItsRecordAboveItsPointWithItsTunables)
{
    // The soldierBlack_ keys set hit points and loot for this kind, while mass and friction come
    // from the shared soldier_ keys.
    loadConfig("soldierBlack_hp = 3\nsoldierBlack_lootTable = 7\nsoldier_mass = 2.5\nsoldier_friction = 0.25\n");
    registerEnemyCreators();
    AutoStart& record = AutoStart::create(*world, BlackSoldier::kEntityType, 10.0f, kFloorTop, World::kMainPlane, false);
    // Starting the count at 1 lets the spawn be seen to clear it to 0.
    record.respawns = 1;
    record.spawn();
    auto* soldier = dynamic_cast<BlackSoldier*>(record.entity);
    ASSERT_NE(soldier, nullptr);
    EXPECT_STREQ(soldier->name, "kEntityType_BlackSoldier");
    EXPECT_EQ(record.respawns, 0) << "once removed it stays gone";
    EXPECT_EQ(soldier->getState(), BlackSoldier::kStateIdle);
    EXPECT_EQ(soldier->hp, 3);
    EXPECT_EQ(soldier->lootTable, 7);
    EXPECT_FLOAT_EQ(soldier->mass, 2.5f);
    EXPECT_FLOAT_EQ(soldier->friction, 0.25f);
    EXPECT_EQ(soldier->touchMask, 0x103);
    EXPECT_EQ(soldier->floatsWhenKilled, 1);
    // It is built kDropHeight above its point and then falls: after 40 frames it must rest within
    // 0.1 of the floor top.
    EXPECT_FLOAT_EQ(soldier->getPosition().y, kFloorTop + BlackSoldier::kDropHeight);
    EXPECT_EQ(soldier->getOwnAttack().damage, 1) << "the shared contact attack";

    frame(40);
    EXPECT_NEAR(soldier->getPosition().y, kFloorTop, 0.1f) << "dropped onto the floor";
}

TEST_F(BlackSoldierTest, FiresABurstOfThreeBulletsAtTheHeroineThenReloadsAndWaitsAgain)
{
    // She stands high above the line of fire, so that every bullet flies on.
    placeHeroine(8.0f, kFloorTop + 6.0f);
    addCamera();
    BlackSoldier* soldier = soldierAt(14.0f);
    // The first wait runs about 40 ticks, so the shoot state must begin on frame 40, 41 or 42.
    const int untilShoot = framesUntil(60, [&] { return soldier->getState() == BlackSoldier::kStateShoot; });
    EXPECT_GE(untilShoot, 40);
    EXPECT_LE(untilShoot, 42);
    EXPECT_EQ(soldier->getFacing(), -1.0f) << "turned to the heroine on its left";

    // ASSERT rather than EXPECT, so the bullet checks below only run once the burst has really
    // ended.
    const int untilReload = framesUntil(80, [&] { return soldier->getState() == BlackSoldier::kStateReload; });
    ASSERT_LE(untilReload, 80);
    // Three passes of three frames at six ticks a frame.
    EXPECT_GE(untilReload, 54);
    EXPECT_LE(untilReload, 57);
    const auto bullets = objectsOf<Projectile>();
    ASSERT_EQ(bullets.size(), 3u) << "one bullet per pass over the firing frame";
    EXPECT_EQ(soundCount("explode_small_flange"), 3u);
    for (Projectile* bullet : bullets)
    {
        // Every bullet leaves with the same level speed toward negative x, because the soldier
        // faces left.
        EXPECT_NEAR(bullet->getLaunchVelocity().x, -0.21875f, 1e-5f);
        EXPECT_NEAR(bullet->getLaunchVelocity().y, 0.0f, 1e-5f);
        EXPECT_EQ(bullet->getOwnAttack().attackerType, BlackSoldier::kEntityType);
        EXPECT_EQ(bullet->getOwnAttack().damage, 1);
    }
    // The first bullet has flown a while, level, from the muzzle ahead of the soldier.
    EXPECT_LT(bullets[0]->getPosition().x, soldier->getPosition().x - 2.0f);
    EXPECT_NEAR(bullets[0]->getPosition().y, kFloorTop + 1.0f, 0.05f) << "no gravity";

    EXPECT_LE(framesUntil(20, [&] { return soldier->getState() == BlackSoldier::kStateIdle; }), 20);
    frame();
    // One frame after returning to idle the timer has counted down once from a fresh kWaitTicks,
    // so no count carries over from before the burst.
    EXPECT_EQ(soldier->stateTimer, BlackSoldier::kWaitTicks - 1) << "the full wait again";
}

TEST_F(BlackSoldierTest, TheWaitRunsOnlyOnScreenAndNothingRunsDuringACutscene)
{
    placeHeroine(8.0f, kFloorTop);
    addCamera();
    // At x 50 the soldier is outside the camera's view of the heroine at x 8, so its timer must
    // not move.
    BlackSoldier* far = soldierAt(50.0f);
    BlackSoldier* near = soldierAt(14.0f);
    frame(10);
    EXPECT_EQ(far->stateTimer, BlackSoldier::kWaitTicks) << "off screen: the wait keeps";
    EXPECT_LT(near->stateTimer, BlackSoldier::kWaitTicks);

    world->setCutsceneActive(true);
    // The near soldier's count must hold across 60 cutscene frames; without the pause, 60 frames
    // would have started its burst.
    const uint16_t held = near->stateTimer;
    frame(60);
    EXPECT_EQ(near->stateTimer, held);
    EXPECT_EQ(near->getState(), BlackSoldier::kStateIdle);
    world->setCutsceneActive(false);

    EXPECT_EQ(far->stateTimer, BlackSoldier::kWaitTicks);
    // Moved to x 4, left of the heroine, it comes on screen with its full wait still left, so
    // shooting takes 40 to 42 frames.
    far->setPosition({4.0f, kFloorTop});
    const int untilShoot = framesUntil(150, [&] { return far->getState() == BlackSoldier::kStateShoot; });
    EXPECT_GE(untilShoot, 40);
    EXPECT_LE(untilShoot, 42) << "counts once it comes on screen";
    EXPECT_EQ(far->getFacing(), 1.0f) << "turned to the heroine on its right";
}

TEST_F(BlackSoldierTest, AHitDuringTheBurstEndsItAndRestartsTheWaitBeforeItTurns)
{
    placeHeroine(8.0f, kFloorTop);
    addCamera();
    BlackSoldier* soldier = soldierAt(14.0f);
    // Five hit points let it survive the one-point hit below.
    soldier->hp = 5;
    ASSERT_LE(framesUntil(60, [&] { return soldier->getState() == BlackSoldier::kStateShoot; }), 60);
    // Ten frames into the burst exactly one bullet is out, so the hit lands between shots.
    frame(10);
    ASSERT_EQ(objectsOf<Projectile>().size(), 1u);
    soldier->receiveHit(heroineHit(1));
    EXPECT_EQ(soldier->getState(), Collidable::kStateHurt);
    // The hurt state lasts two frames, then the soldier goes to idle rather than resuming the
    // burst.
    frame(2);
    EXPECT_EQ(soldier->getState(), BlackSoldier::kStateIdle);

    // The heroine moves behind it: it keeps its facing until the new wait ends.
    moveHeroine(20.0f, kFloorTop);
    const int untilShoot = framesUntil(60, [&] { return soldier->getState() == BlackSoldier::kStateShoot; });
    // A new wait of nearly full length must pass, and it faces right only once that wait ends and
    // it shoots.
    EXPECT_GE(untilShoot, 38);
    EXPECT_EQ(soldier->getFacing(), 1.0f);
    EXPECT_EQ(objectsOf<Projectile>().size(), 1u) << "no bullet while it waited";
}

TEST_F(BlackSoldierTest, KilledItIsThrownFromTheBlowYellsAndBurstsThenIsRemoved)
{
    struct Case
    {
        float knockbackX;
        float vx;
    };
    placeHeroine(8.0f, kFloorTop);
    addCamera();
    // Each case pairs a knockback with the expected thrown speed: 0.5 gives 0.5 x 0.078125 =
    // 0.0390625, and zero knockback leaves it at 0.
    for (const Case& c : {Case{0.5f, 0.5f * 0.078125f}, Case{0.0f, 0.0f}})
    {
        BlackSoldier* soldier = soldierAt(14.0f);
        // Its burst's explosions may take its memory.
        const zentrel_test::ObjectKey soldierKey(*soldier);
        // Thirty frames leave it still waiting, short of its first burst, when the kill lands.
        frame(30);
        // Yells are counted from here so earlier cases in the loop do not change the expected
        // count.
        const size_t yells = soundCount("soldier_yell_explode");
        HitInfo kill = heroineHit(5);
        kill.knockback = {c.knockbackX, 0.0f};
        soldier->receiveHit(kill);
        ASSERT_EQ(soldier->getState(), Collidable::kStateKilled);
        EXPECT_FLOAT_EQ(soldier->lastKnockbackX, c.knockbackX);
        // One frame after the kill it stops touching the map, loses its friction and is thrown by
        // the knockback.
        frame();
        EXPECT_EQ(soldier->touchMask, 0) << "falls through the map";
        EXPECT_FLOAT_EQ(soldier->friction, 0.0f);
        EXPECT_NEAR(soldier->getVelocityX(), c.vx, 1e-6f);
        EXPECT_EQ(soundCount("soldier_yell_explode"), yells + 1);

        const size_t effectsBefore = objectsOf<EffectPlayer>().size();
        int ticks = 0;
        // The loop ends once the key reports the soldier gone, or after 60 ticks so a soldier that
        // never leaves cannot hang the test.
        while (soldierKey.aliveIn(*world) && ticks < 60)
        {
            // While its death animation has not passed kBurstStartTicks, no explosion effect may
            // exist yet.
            if (soldier->getAnimSequencer().getStateTicks() <= BlackSoldier::kBurstStartTicks)
            {
                ASSERT_EQ(objectsOf<EffectPlayer>().size(), effectsBefore) << "no explosion before tick 26";
            }
            // The room loop counts the frames.
            Global::incrementFrameCount();
            frame();
            ++ticks;
        }
        EXPECT_FALSE(soldierKey.aliveIn(*world));
        // Removal must come 30 to 33 ticks after the kill.
        EXPECT_GE(ticks, 30);
        EXPECT_LE(ticks, 33);
        // One or two small ones, then the last, which outlive it.
        EXPECT_GE(objectsOf<EffectPlayer>().size(), effectsBefore + 2);
        EXPECT_LE(objectsOf<EffectPlayer>().size(), effectsBefore + 3);
    }
}

TEST_F(BlackSoldierTest, AnUnknownAnimStateIsFatal)
{
    BlackSoldier* soldier = soldierAt(14.0f);
    // Id 7 is not a state the soldier builds, so the factory exits with code 1 and names the id in
    // its message.
    EXPECT_EXIT(soldier->animStateFactory(&soldier->getAnimSequencer(), 7), testing::ExitedWithCode(1),
                "BlackSoldier::animStateFactory\\(\\) - can't create state 7");
}
