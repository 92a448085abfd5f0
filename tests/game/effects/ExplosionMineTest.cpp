/*
 * Checks Explosion and Mine through the attack fixture. Explosions last as long as their clip and
 * hurt what their mask selects, again after each memory lifetime. A mine that is hit or armed lays
 * a row of nine blasts 2.5 apart, one a tick, and a blast arms the next mine it reaches. lookAt()
 * adds a camera so on-screen arming can be tested, and blastXs() reads the positions of the
 * explosions laid. The last tests cover the mine's record and its creation through the entity
 * creators.
 */
#include "game/effects/Explosion.h"
#include "game/effects/GameEntityServices.h"
#include "game/effects/Mine.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/GameCamera.h"
#include "tests/game/effects/AttackFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{

using attack_test::box;
using attack_test::Target;

class ExplosionMineTest : public attack_test::AttackTest
{
protected:
    ExplosionMineTest()
    {
        makeMap(60, 20);
        // 8 frames at 0.25: a blast lasts 32 ticks.
        boxedAnim("PopcornExplosion", {"Idle"}, 8, box(-16, 16, 16, -16), box(-16, 16, 16, -16));
        // The mine's clip has 4 frames and a third box.
        boxedAnim("SoldierMine", {"Idle"}, 4, box(-8, 8, 4, -4), {}, box(-8, 8, 4, -4));
    }

    // A camera over the point: what is near it is on screen.
    void lookAt(float x, float y)
    {
        anchor = new Collidable(main, {x, y}, nullptr);
        camera = std::make_unique<GameCamera>(world.get(), anchor, 0.0f, 0.0f, 60.0f, 20.0f);
        world->setCamera(camera.get());
    }

    // The x of every explosion laid so far (they last long enough to be counted).
    std::vector<float> blastXs()
    {
        std::vector<float> xs;
        for (Explosion* e : objectsOf<Explosion>())
            xs.push_back(e->getPosition().x);
        return xs;
    }

    Collidable* anchor = nullptr;
    std::unique_ptr<GameCamera> camera;
};

TEST_F(ExplosionMineTest, AnExplosionHurtsWhatItsMaskSelectsOncePerMemoryLifetimeAndEndsWithItsClip)
{
    // A mask of 0 selects nothing, so the target is spared while the blast runs out its 32-tick
    // clip.
    Target* spared = target(10.0f, 10.0f, 0x2);
    Explosion* harmless = new Explosion(main, 10.0f, 10.0f, 0);
    EXPECT_EQ(harmless->entityType, kEntityType_Explosion);
    const int gone = framesUntilGone(harmless, 100);
    EXPECT_GE(gone, 32);
    EXPECT_LE(gone, 34);
    EXPECT_TRUE(spared->hits.empty());

    // A 64-frame blast lasts 256 ticks: hit at its start, then at 120 and 240.
    boxedAnim("PopcornExplosion", {"Idle"}, 64, box(-16, 16, 16, -16), box(-16, 16, 16, -16));
    Target* victim = target(30.0f, 10.0f, 0x2);
    new Explosion(main, 30.0f, 10.0f, 0x2);
    step(300);
    // Over 256 ticks the target is hit at 0, 120 and 240, so the hit memory lasts 120 ticks.
    ASSERT_EQ(victim->hits.size(), 3u);
    EXPECT_EQ(victim->hits[0].damage, Explosion::kDamage);
    EXPECT_EQ(victim->hits[0].attackerType, kEntityType_Explosion);

    // Two overlapping blasts are two attacks.
    Target* between = target(45.0f, 10.0f, 0x2);
    new Explosion(main, 45.0f, 10.0f, 0x2);
    // Two blasts half a tile apart each hit once in the first 10 ticks, so they count as separate
    // attacks.
    new Explosion(main, 45.5f, 10.0f, 0x2);
    step(10);
    EXPECT_EQ(between->hits.size(), 2u);
}

TEST_F(ExplosionMineTest, AHitMineLaysNineBlastsOnNineTicksAlongItsRow)
{
    struct Case
    {
        float x;
        float direction;
    };
    // The row runs the way given for each case; for example 30 going left lays 30, 27.5, …, 10.
    for (const Case c : {Case{30.0f, -1.0f}, Case{5.0f, 1.0f}, Case{26.0f, -1.0f}, Case{25.9f, 1.0f}})
    {
        for (Explosion* e : objectsOf<Explosion>())
            e->kill();
        step();
        Mine* mine = new Mine(main, {c.x, 10.0f}, nullptr);
        step();
        mine->arm();
        std::vector<size_t> counts;
        for (int i = 0; i < 10; ++i)
        {
            step();
            counts.push_back(objectsOf<Explosion>().size());
        }
        // One blast is laid each tick for nine ticks and then no more, and the mine is gone.
        EXPECT_EQ(counts, (std::vector<size_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 9})) << c.x;
        EXPECT_TRUE(objectsOf<Mine>().empty()) << c.x;
        std::vector<float> xs = blastXs();
        std::sort(xs.begin(), xs.end());
        std::vector<float> expected;
        for (int i = 0; i < 9; ++i)
            expected.push_back(c.x + c.direction * 2.5f * float(i));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(xs, expected) << c.x;
    }
}

TEST_F(ExplosionMineTest, AMineArmsAfterThreeHundredOnScreenFramesAndBlowsSixtyLater)
{
    lookAt(20.0f, 10.0f);
    listener.x = 20.0f;
    listener.y = 10.0f;
    Mine* mine = new Mine(main, {20.0f, 10.0f}, nullptr);
    // With the camera on it, the idle mine beeps once per 32-tick pass, 9 or 10 times in 299
    // ticks.
    stepWithShortSounds(299);
    EXPECT_EQ(mine->getState(), Mine::kStateIdle);
    // A beep per pass of the clip: 4 frames at 0.125 make 32 ticks.
    const size_t idleBeeps = voicesOf("enemy_gatling_target_acquire").size();
    EXPECT_GE(idleBeeps, 9u);
    EXPECT_LE(idleBeeps, 10u);
    stepWithShortSounds();
    // The 300th on-screen tick arms it.
    EXPECT_EQ(mine->getState(), Mine::kStateArmed);
    EXPECT_FALSE(mine->wasArmedByHit());
    stepWithShortSounds(59);
    EXPECT_EQ(mine->getAnimSequencer().getState(), Mine::kAnimArmed);
    EXPECT_TRUE(objectsOf<Explosion>().empty());
    stepWithShortSounds();
    // The first blast comes on the 60th armed tick. 60 ticks at 8 per pass give 7 or 8 armed
    // beeps.
    EXPECT_EQ(objectsOf<Explosion>().size(), 1u);
    EXPECT_EQ(voicesOf("explode_airborne").size(), 1u);
    // Four times as fast when armed: 8 ticks a pass.
    const size_t armedBeeps = voicesOf("enemy_gatling_target_acquire").size() - idleBeeps;
    EXPECT_GE(armedBeeps, 7u);
    EXPECT_LE(armedBeeps, 8u);
}

TEST_F(ExplosionMineTest, AMineNeverOnScreenNeverArmsItself)
{
    Mine* mine = new Mine(main, {20.0f, 10.0f}, nullptr);
    // Without a camera the mine is never on screen, so its idle fuse never counts down.
    step(1000);
    EXPECT_EQ(mine->getState(), Mine::kStateIdle);
    EXPECT_EQ(mine->getFuseTicks(), Mine::kIdleFuse);
    EXPECT_TRUE(objectsOf<Explosion>().empty());
}

TEST_F(ExplosionMineTest, AnExplosionArmsTheNextMineOfTheRowSoMinesGoOffInAChain)
{
    new Mine(main, {5.0f, 10.0f}, nullptr);
    new Mine(main, {10.0f, 10.0f}, nullptr);
    step();
    // The blast arms the mine at 5, whose row reaches the mine at 10.
    new Explosion(main, 5.0f, 10.0f, Mine::kBlastTargets);
    step(30);
    // Both have gone off. (A blast laid since may live where a mine lived: a mine is
    // missed by its kind, not looked for at its address.)
    EXPECT_TRUE(objectsOf<Mine>().empty());
    std::vector<float> xs = blastXs();
    // 30 = 10 + 8 × 2.5 is the ninth blast of the mine at 10; the row from the mine at 5 ends at
    // 25.
    EXPECT_NE(std::find(xs.begin(), xs.end(), 30.0f), xs.end()) << "the second row reaches x = 30";
}

TEST_F(ExplosionMineTest, ASecondHitChangesNothingAndAHitDoesNotShortenTheArmedWait)
{
    lookAt(20.0f, 10.0f);
    Mine* timed = new Mine(main, {20.0f, 10.0f}, nullptr);
    step(302);
    ASSERT_EQ(timed->getState(), Mine::kStateArmed);
    EXPECT_TRUE(timed->isInHitList()) << "its own countdown armed it";
    const int32_t fuse = timed->getFuseTicks();
    EXPECT_GT(fuse, 50);
    // Arming an already armed mine keeps its fuse as it was.
    timed->arm();
    EXPECT_EQ(timed->getFuseTicks(), fuse);
    EXPECT_FALSE(timed->wasArmedByHit());
}

TEST_F(ExplosionMineTest, AMinesRecordNeverSpawnsItAgain)
{
    AutoStart& record = AutoStart::create(*world, kEntityType_Mine, 20.0f, 10.0f, World::kMainPlane, false);
    Mine* mine = new Mine(main, {20.0f, 10.0f}, &record);
    // Building the mine sets the record's respawns to 0.
    EXPECT_EQ(record.respawns, 0);
    EXPECT_EQ(mine->entityType, kEntityType_Mine);
    EXPECT_TRUE(mine->isInHitList());
    mine->arm();
    // Arming takes the mine out of the hit list; 12 ticks later the mine has gone.
    EXPECT_FALSE(mine->isInHitList());
    step(12);
    EXPECT_TRUE(objectsOf<Mine>().empty());
}

TEST_F(ExplosionMineTest, APlacedMineRecordBuildsAMine)
{
    registerEffectCreators();
    AutoStart& record = AutoStart::create(*world, kEntityType_Mine, 12.0f, 10.0f, World::kMainPlane, false);
    // spawn() uses the registered creator and stores the result in record.entity; the creator is
    // then cleared.
    record.spawn();
    registerEntityCreator(kEntityType_Mine, {});
    auto* mine = dynamic_cast<Mine*>(record.entity);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->getPosition(), (Drawable::Position{12.0f, 10.0f}));
    EXPECT_EQ(record.respawns, 0);
}

} // namespace
