/*
 * Runs a Cactus enemy frame by frame in a floored dune room and checks what it does: its state
 * changes, timers, walking speed, the fan of shots it fires, its reaction to hits and kills, its
 * loot rolls and its sounds. The fixture writes the cactus and bullet anims and lays the floor.
 * `cactusAt` builds a cactus directly, while the first test builds one from a placement record.
 * `shots()` gathers every Projectile on the world's drawable list. Loot tables are unloaded when
 * each test ends, so a table loaded by one test is gone before the next begins.
 */
#include "game/app/LootTable.h"
#include "game/effects/Projectile.h"
#include "game/enemies/Cactus.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/world/AutoStart.h"
#include "tests/game/enemies/DuneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

class CactusTest : public dune_test::DuneTest
{
protected:
    CactusTest()
    {
        // Box 3, the muzzle, is half a tile ahead and 1.5 tiles up.
        writeMuzzleAnim("Cactus.anim",
                        {{"Walk", 4}, {"Die", 4}, {"Concentrate", 4}, {"Burst", 4}, {"Fall", 2}, {"Turn", 4},
                         {"Land", 2}},
                        box(-8, 8, 32, 0), box(4, 12, 28, 20));
        // The bullet has two equal boxes and an empty third.
        writeAnim("Soldier_Bullet.anim", {{"Idle", 2}}, {box(-2, 2, 2, -2), box(-2, 2, 2, -2), {}});
        layFloor();
    }
    // Unloads the table that the loot test loads.
    ~CactusTest() override { LootTable::unloadAll(); }

    // The default y of 4 is the height every test here uses for the heroine.
    Cactus* cactusAt(float x, float y = 4.0f) { return new Cactus(main, {x, y}, nullptr); }

    // Walks the world's whole drawable list, so any Projectile in the room counts, not only those
    // this cactus fired.
    std::vector<Projectile*> shots() const
    {
        std::vector<Projectile*> out;
        for (Drawable* d = world->getFirstDrawable(); d; d = d->getDrawableNext())
            if (auto* p = dynamic_cast<Projectile*>(d))
                out.push_back(p);
        return out;
    }

    static void loadConfig(const char* cfg) { Global::loadConfigText(cfg, std::strlen(cfg)); }
};

} // namespace

TEST_F(CactusTest, IsBuiltFromItsRecordWalkingWithItsTunables)
{
    loadConfig("Cactus_hp = 3\nCactus_damage = 4\nCactus_lootTable = 9\nscarecrow_vomitMin = 20\n"
               "scarecrow_vomitMax = 21\n");
    // The creators must be registered before spawning, or the record cannot build a Cactus from
    // `kEntityType`.
    registerEnemyCreators();
    AutoStart& record = AutoStart::create(*world, Cactus::kEntityType, 10.0f, 4.0f, World::kMainPlane, false);
    record.spawn();
    auto* cactus = dynamic_cast<Cactus*>(record.entity);
    ASSERT_NE(cactus, nullptr);
    EXPECT_STREQ(cactus->name, "kEntityType_Cactus");
    EXPECT_EQ(cactus->getState(), Cactus::kStateWalk);
    EXPECT_EQ(cactus->hp, 3);
    EXPECT_EQ(cactus->contactDamage, 4);
    EXPECT_EQ(cactus->getOwnAttack().damage, 1) << "the damage tunable is for the shots only";
    EXPECT_EQ(cactus->lootTable, 9);
    EXPECT_EQ(cactus->slopesEnabled, 1);
    EXPECT_EQ(cactus->confinedToCamera, 1);
    // The range 20 to 21 can only draw 20, so the draw is exact.
    EXPECT_EQ(cactus->burstTimer, 20) << "the burst interval comes from the shared tunables";
    EXPECT_EQ(cactus->knockDirection, 0);

    // Defaults: 400 up to, not including, 500.
    loadConfig("");
    // Twenty draws against the half-open default range.
    for (int i = 0; i < 20; ++i)
    {
        const int32_t t = Cactus::randomBurstTicks();
        EXPECT_GE(t, 400);
        EXPECT_LT(t, 500);
    }
}

TEST_F(CactusTest, WalksStraightOnAndTurnsOnlyAtAWallRightAhead)
{
    placeHeroine(40.0f, 4.0f);
    fillCells(*map, 14, 15, 4, 8, kTile_Solid19);
    Cactus* cactus = cactusAt(10.0f);
    // A timer of 1000 keeps it from gathering while it walks.
    cactus->burstTimer = 1000;
    frame(2);
    EXPECT_FLOAT_EQ(cactus->getVelocityX(), Cactus::kWalkSpeed);
    // Frames are counted until Turn begins, up to a limit of 200.
    const int walked = framesUntil(200, [&] { return cactus->getState() == Cactus::kStateTurn; });
    ASSERT_LE(walked, 200);
    // The body is half a tile wide: it turns with its front within 1/16 tile of x 14.
    EXPECT_GT(cactus->getPosition().x, 13.4f - Cactus::kWalkSpeed * 2);
    EXPECT_EQ(cactus->getFacing(), 1.0f) << "flips only when Turn ends";
    framesUntil(40, [&] { return cactus->getState() == Cactus::kStateWalk; });
    EXPECT_EQ(cactus->getFacing(), -1.0f);
    // Two frames into the new walk, its speed is mirrored.
    frame(2);
    EXPECT_FLOAT_EQ(cactus->getVelocityX(), -Cactus::kWalkSpeed);
}

TEST_F(CactusTest, GathersFacingTheHeroineThenBurstsFiveShotsInAFanFromItsMuzzle)
{
    // The burst range of 50 to 51 fixes the next draw at 50, which the end of the test checks.
    loadConfig("Cactus_damage = 3\nscarecrow_vomitMin = 50\nscarecrow_vomitMax = 51\n");
    placeHeroine(4.0f, 4.0f);
    Cactus* cactus = cactusAt(10.0f);
    // With the timer at 3, gathering starts on the third frame.
    cactus->burstTimer = 3;
    const int untilGather = framesUntil(10, [&] { return cactus->getState() == Cactus::kStateGather; });
    EXPECT_EQ(untilGather, 3);
    EXPECT_EQ(cactus->getFacing(), -1.0f) << "turned toward the heroine on the left";
    frame();
    // One frame after entry, the gather timer has counted down once.
    EXPECT_EQ(cactus->gatherTimer, Cactus::kGatherTicks - 1);

    const int untilShots = framesUntil(200, [&] { return !shots().empty(); });
    // 80 ticks of gathering, then "Burst" frame 1 after 5 ticks.
    EXPECT_GE(untilShots, 80);
    EXPECT_LE(untilShots, 88);
    EXPECT_EQ(soundCount("enemy_attack_popgun"), 1u);
    const std::vector<Projectile*> fan = shots();
    ASSERT_EQ(fan.size(), 5u);
    // The centre of `kBoxOther` is the muzzle box from the anim, placed for the cactus's current
    // facing.
    Cactus::Position muzzle;
    cactus->getBoxCentre(muzzle, Collidable::kBoxOther);
    std::vector<float> angles;
    for (Projectile* shot : fan)
    {
        EXPECT_NEAR(shot->getPosition().x, muzzle.x, 0.2f) << "from box 3, mirrored with the facing";
        EXPECT_LT(shot->getPosition().x, cactus->getPosition().x);
        EXPECT_EQ(shot->getFacing(), -1.0f);
        EXPECT_EQ(shot->getOwnAttack().damage, 3);
        EXPECT_EQ(shot->getOwnAttack().attackerType, 29);
        // Every shot launches at the same speed; only the direction differs.
        EXPECT_NEAR(std::hypot(shot->getLaunchVelocity().x, shot->getLaunchVelocity().y), 0.09375f, 1e-5f);
        angles.push_back(std::atan2(shot->getLaunchVelocity().y, shot->getLaunchVelocity().x));
    }
    // The same fan whichever way it faces: back along -x, through straight up, to +x.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(std::fabs(angles[i]), Cactus::kShotAngles[i], 1e-4f) << i;

    EXPECT_LE(framesUntil(40, [&] { return cactus->getState() == Cactus::kStateWalk; }), 40);
    // The range drawn from is 50 to 51, so a new draw gives exactly 50.
    EXPECT_EQ(cactus->burstTimer, 50) << "a new draw when the burst ends";
}

TEST_F(CactusTest, FallsOffALedgeLandsAndCountsItsBurstOnlyWhileWalking)
{
    // The heroine is far to the right, so the cactus walks on toward the ledge.
    placeHeroine(50.0f, 4.0f);
    // A ledge at x 12: the ground is two tiles lower beyond it.
    fillCells(*map, 12, 60, 2, 4, kTile_Empty);
    Cactus* cactus = cactusAt(10.0f);
    cactus->burstTimer = 1000;
    ASSERT_LE(framesUntil(100, [&] { return cactus->getState() == Cactus::kStateFall; }), 100);
    // The timer is recorded the moment Fall begins; from here it must hold until walking resumes.
    const int32_t atFall = cactus->burstTimer;
    ASSERT_LE(framesUntil(100, [&] { return cactus->getState() == Cactus::kStateLand; }), 100);
    EXPECT_EQ(cactus->burstTimer, atFall) << "falling does not count down";
    ASSERT_LE(framesUntil(100, [&] { return cactus->getState() == Cactus::kStateWalk; }), 100);
    EXPECT_EQ(cactus->burstTimer, atFall) << "nor does landing";
    // The cactus now stands on the lower ground beyond the ledge.
    EXPECT_LT(cactus->getPosition().y, 2.5f);
    frame(3);
    // Three frames of walking are enough to see the countdown resume.
    EXPECT_LT(cactus->burstTimer, atFall);
}

TEST_F(CactusTest, AHitHardlyInterruptsItAndTheKnockDirectionSurvivesAHitWithoutKnockback)
{
    placeHeroine(40.0f, 4.0f);
    Cactus* cactus = cactusAt(10.0f);
    // With 50 hit points, the hits below only hurt it.
    cactus->hp = 50;
    cactus->setState(Cactus::kStateGather, false);
    frame();
    HitInfo left = heroineHit(1);
    left.knockback = {-0.5f, 0.0f};
    // A knockback of -0.5 in x sets the knock direction to -1.
    EXPECT_EQ(cactus->receiveHit(left), Collidable::kHitAccepted);
    EXPECT_EQ(cactus->getState(), Collidable::kStateHurt);
    EXPECT_EQ(cactus->knockDirection, -1);
    frame();
    // Hurt lasts a single frame.
    EXPECT_EQ(cactus->getState(), Cactus::kStateGather) << "back to what it was doing";
    frame();
    EXPECT_EQ(cactus->gatherTimer, Cactus::kGatherTicks - 1) << "entered afresh";

    HitInfo none = heroineHit(1);
    none.knockback = {0.0f, 0.0f};
    // A zero knockback leaves the direction from the previous hit in place.
    cactus->receiveHit(none);
    EXPECT_EQ(cactus->knockDirection, -1);
    HitInfo right = heroineHit(1);
    right.knockback = {0.25f, 0.0f};
    cactus->receiveHit(right);
    // Only the sign counts: a knockback of 0.25 gives 1.
    EXPECT_EQ(cactus->knockDirection, 1);

    // Two hits in one frame still send it back to what it did before them.
    frame(2);
    cactus->setState(Cactus::kStateWalk, false);
    frame();
    // The second hit lands while it is already hurt; the state saved before the first hit must not
    // become Hurt.
    cactus->receiveHit(heroineHit(1));
    cactus->receiveHit(heroineHit(1));
    frame(2);
    EXPECT_EQ(cactus->getState(), Cactus::kStateWalk);
}

TEST_F(CactusTest, AKillFlingsItSpinningThroughTheFloorOrStraightUpWithoutKnockback)
{
    struct Case
    {
        float knockbackX;
        float vx, spin;
    };
    placeHeroine(40.0f, 4.0f);
    // Each case pairs a knockback x with the expected fling speed and spin: right gives 0.0625 and
    // 0.25, left gives their negatives, and none gives 0 for both.
    for (const Case& c : {Case{0.5f, 0.0625f, 0.25f}, Case{-0.5f, -0.0625f, -0.25f}, Case{0.0f, 0.0f, 0.0f}})
    {
        SCOPED_TRACE(c.knockbackX);
        Cactus* cactus = cactusAt(10.0f);
        cactus->hp = 1;
        HitInfo kill = heroineHit(1);
        kill.knockback = {c.knockbackX, 0.0f};
        EXPECT_EQ(cactus->receiveHit(kill), Collidable::kHitKilled);
        // A single run of the world's process, not a full frame, comes before the fling values are
        // read.
        world->getProcess()->run();
        // Once dead, its touch mask is 0, so it touches nothing.
        EXPECT_EQ(cactus->touchMask, 0);
        EXPECT_EQ(cactus->getSpin(), c.spin);
        EXPECT_EQ(cactus->friction, 0.0f);
        EXPECT_FLOAT_EQ(cactus->getVelocityX(), c.vx);
        EXPECT_GT(cactus->getVelocityY(), 0.25f) << "flung up at 0.3125 less a tick of gravity";
        frame(2);
        EXPECT_FALSE(alive(cactus)) << "removed once off screen (the test room has no camera)";
    }
    // Each of the three kills plays the sound once.
    EXPECT_EQ(soundCount("enemy_lobs_out_1"), 3u);
}

TEST_F(CactusTest, AKillGetsASecondLootRollOnlyWhenTheFirstDroppedNothing)
{
    // The cactus's table number, 7, must match the table loaded below.
    loadConfig("Cactus_lootTable = 7\n");
    const char table[] = "1 7 1 57 100";
    LootTable::loadFromText(table, std::strlen(table));
    placeHeroine(40.0f, 4.0f);
    for (const bool leaves : {true, false})
    {
        SCOPED_TRACE(leaves);
        // Drops are cleared before each case.
        loot.kinds.clear();
        loot.leavesPickup = leaves;
        Cactus* cactus = cactusAt(10.0f);
        cactus->hp = 1;
        cactus->receiveHit(heroineHit(1));
        // When the first roll leaves a pickup, only one kind is recorded; when it leaves nothing,
        // a second roll adds another.
        EXPECT_EQ(loot.kinds.size(), leaves ? 1u : 2u);
        // A frame passes so the dead cactus is handled before the next case.
        frame();
    }
}

TEST_F(CactusTest, StandsStillWhileACutsceneRuns)
{
    placeHeroine(40.0f, 4.0f);
    Cactus* cactus = cactusAt(10.0f);
    cactus->burstTimer = 1000;
    frame(3);
    world->setCutsceneActive(true);
    const int32_t timer = cactus->burstTimer;
    const float x = cactus->getPosition().x;
    // Ten frames under the cutscene: speed, position and burst timer must all stay frozen.
    frame(10);
    EXPECT_EQ(cactus->getVelocityX(), 0.0f);
    EXPECT_EQ(cactus->getPosition().x, x);
    EXPECT_EQ(cactus->burstTimer, timer);
}
