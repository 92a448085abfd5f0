/*
 * Tests for zombies, their spawners and the heads they shed, on a block floor with a hole in it.
 * The fixture reads Zombie::liveCount when it is built, so live() counts only zombies made during
 * the test. It records dropped loot through ScopedEntityServices. Spawners raise zombies while the
 * heroine is near and are held while four are alive. Zombies rise, walk, sink at ledges and can
 * lose their head, which can be kicked for gems. Tests kill zombies and heads between cases and
 * run a frame, so the world deletes them before the next case.
 */
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/Zombie.h"
#include "game/world/AutoStart.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// Top of the floor; zombies and spawners are made here.
constexpr float kGraveFloor = 4.0f;

class ZombieTest : public enemy_test::EnemyTest
{
protected:
    ZombieTest()
    {
        // A floor whose top is y 4; a hole in it at x 40 to 48.
        fillCells(*map, 0, 60, 0, 4, kTile_Block);
        // Columns 40 to 47 are emptied, so a zombie walking right meets the floor's end at x 40.
        fillCells(*map, 40, 48, 0, 4, kTile_Empty);
        const datakit::CollisionBox body = box(-6, 6, 28, 0);
        std::vector<enemy_test::Clip> clips{{"Death", 2},  {"Appear", 2},      {"Disappear", 2},   {"Disappear_NoHead", 2},
                                            {"Walk", 2},   {"Walk_NoHead", 2}, {"Hurt", 4}};
        writeAnim("Zombie.anim", clips, {body, body, body});
        writeAnim("Zombie_Head.anim", {{"Idle", 1}}, {box(-4, 4, 8, 0), {}, box(-4, 4, 8, 0)});
        writeAnim("PopcornExplosion.anim", {{"Idle", 2}}, {});
        listener.x = 20.0f;
        listener.y = kGraveFloor;
        // liveCount spans all zombies, so it is read here to leave out any made before this test.
        baseCount = Zombie::liveCount();
    }

    // A zombie that stands where it is made and does not sink of itself.
    Zombie* standingZombie(float x)
    {
        auto* z = new Zombie(main, {x, kGraveFloor}, nullptr);
        // A walkVel of 0 holds it in place, and a lifeTicks of 60000 keeps it from sinking during
        // any test.
        z->walkVel = 0.0f;
        z->lifeTicks = 60000;
        return z;
    }

    // A walking zombie with hp hit points.
    Zombie* walkingZombie(float x, int16_t hp)
    {
        Zombie* z = standingZombie(x);
        z->setHp(hp);
        // Waits up to 30 frames for the walk state, the state the hit tests start from.
        EXPECT_LE(framesUntil(30, [&] { return z->getState() == Zombie::kStateWalk; }), 30);
        return z;
    }

    static HitInfo shotOf(uint32_t targetMask, uint16_t flags)
    {
        HitInfo hit{60, 1, 2, targetMask, flags, 0, {0.0f, 0.0f}, {0.5f, 0.2f}, 0, 0, -1};
        hit.attackId = Collidable::nextAttackId();
        return hit;
    }

    int32_t live() const { return Zombie::liveCount() - baseCount; }

    int32_t baseCount = 0;
    enemy_test::LootRecorder loot;
    // Declared after loot, so loot already exists when scoped is built with it.
    ScopedEntityServices scoped{loot};
};

} // namespace

TEST_F(ZombieTest, FourAliveStopEverySpawnerAndTheNextComesThreeHundredTicksAfterOneGoes)
{
    placeHeroine(20.0f, kGraveFloor);
    std::vector<Zombie*> four;
    for (int i = 0; i < 4; ++i)
        four.push_back(standingZombie(10.0f + 2.0f * float(i)));
    auto* a = new ZombieSpawner(main, {20.0f, kGraveFloor}, nullptr);
    auto* b = new ZombieSpawner(main, {24.0f, kGraveFloor}, nullptr);
    // After 400 frames, both spawners are held at kFullTicks while four zombies are alive.
    frame(400);
    EXPECT_EQ(live(), 4);
    EXPECT_EQ(a->spawnTimer, ZombieSpawner::kFullTicks);
    EXPECT_EQ(b->spawnTimer, ZombieSpawner::kFullTicks);
    four[0]->kill();
    // The count drops when the world deletes it, at the end of the first frame.
    const int next = framesUntil(400, [&] { return live() == 4; });
    // One frame for the world to delete the killed zombie, kFullTicks frames for a spawner to
    // count down, then one more for the new zombie to appear.
    EXPECT_EQ(next, 1 + ZombieSpawner::kFullTicks + 1);
}

TEST_F(ZombieTest, SpawnsOnlyForAHeroineNearerThanTwelveAndAHalfTiles)
{
    struct Case
    {
        float dx;
        bool spawns;
    };
    // At 12.5 tiles either way there is no spawn; at 12.4 there is.
    for (const Case& c : {Case{12.5f, false}, Case{-12.5f, false}, Case{12.4f, true}})
    {
        SCOPED_TRACE(c.dx);
        // The heroine is made once; later cases only move her.
        if (!heroine)
            placeHeroine(0.0f, kGraveFloor);
        moveHeroine(20.0f + c.dx, kGraveFloor);
        auto* s = new ZombieSpawner(main, {20.0f, kGraveFloor}, nullptr);
        const int32_t before = live();
        frame(ZombieSpawner::kFirstTicks + 2);
        EXPECT_EQ(live() > before, c.spawns);
        // After a spawn, the timer has been reset and has counted down one frame, to kSpawnTicks -
        // 1. With no spawn it stays at 0.
        EXPECT_EQ(s->spawnTimer, c.spawns ? ZombieSpawner::kSpawnTicks - 1 : 0);
        // Spawner and zombies are killed, then a frame runs, so the next case starts with none.
        s->kill();
        for (Zombie* z : objectsOf<Zombie>())
            z->kill();
        frame();
    }
}

TEST_F(ZombieTest, ASideOverAnEmptyCellRaisesTheZombieAtTheSpawnerItself)
{
    placeHeroine(44.0f, kGraveFloor);
    // Over the hole: every side within 3 tiles of x 44 is over empty cells.
    auto* s = new ZombieSpawner(main, {44.3f, kGraveFloor + 0.7f}, nullptr);
    EXPECT_EQ(s->getPosition().x, 44.0f) << "floored";
    std::vector<float> xs;
    for (int i = 0; i < 6; ++i)
    {
        // A timer of 0 makes it spawn on the next frame.
        s->spawnTimer = 0;
        frame();
        for (Zombie* z : objectsOf<Zombie>())
        {
            xs.push_back(z->getPosition().x);
            z->kill();
        }
        frame();
    }
    ASSERT_EQ(xs.size(), 6u);
    for (float x : xs)
        EXPECT_EQ(x, 44.0f);
    // Over the floor, both sides are usable: the zombie rises off the spawner.
    auto* solid = new ZombieSpawner(main, {20.0f, kGraveFloor}, nullptr);
    moveHeroine(20.0f, kGraveFloor);
    int off = 0;
    for (int i = 0; i < 10; ++i)
    {
        solid->spawnTimer = 0;
        // A high timer keeps the spawner over the hole quiet while the one over the floor is
        // tested.
        s->spawnTimer = 1000;
        frame();
        for (Zombie* z : objectsOf<Zombie>())
        {
            // Counts zombies that rise off the spawner's x but within 3 tiles; at least 9 of 10
            // must.
            off += std::fabs(z->getPosition().x - 20.0f) > 0.0f && std::fabs(z->getPosition().x - 20.0f) < 3.0f;
            z->kill();
        }
        frame();
    }
    EXPECT_GE(off, 9);
}

TEST_F(ZombieTest, RisesOutOfTheHitListFacingHerWalksToTheLedgeAndSinks)
{
    // She is at x 50, right of the zombie at 34, and 6 above the floor.
    placeHeroine(50.0f, kGraveFloor + 6.0f);
    auto* z = new Zombie(main, {34.0f, kGraveFloor}, nullptr);
    // A long lifeTicks, so that it walks to the ledge before its time runs out.
    z->lifeTicks = 1000;
    EXPECT_FALSE(z->isInHitList());
    EXPECT_EQ(live(), 1);
    frame();
    EXPECT_EQ(z->getFacing(), 1.0f) << "toward her";
    EXPECT_EQ(soundCount("zombie_emerge"), 1u);
    ASSERT_LE(framesUntil(30, [&] { return z->getState() == Zombie::kStateWalk; }), 30);
    EXPECT_TRUE(z->isInHitList());
    ASSERT_LE(framesUntil(400, [&] { return z->getState() == Zombie::kStateSink; }), 400);
    // The hole starts at x 40, so it sinks between 38 and 40, before stepping off.
    EXPECT_LT(z->getPosition().x, 40.0f) << "it stops at the ledge";
    EXPECT_GT(z->getPosition().x, 38.0f);
    ASSERT_LE(framesUntil(30, [&] { return !alive(z); }), 30);
    EXPECT_EQ(live(), 0);
}

TEST_F(ZombieTest, OnlyASurvivingZombieLosesItsHeadAndOnlyOnce)
{
    placeHeroine(10.0f, kGraveFloor);
    // With 1 hp, the first hit kills it and no head appears.
    Zombie* frail = walkingZombie(20.0f, 1);
    frail->receiveHit(heroineHit(1));
    EXPECT_EQ(frail->getState(), Collidable::kStateKilled);
    frame(12);
    EXPECT_TRUE(objectsOf<ZombieHead>().empty()) << "a 1-hit-point zombie dies with its head";
    EXPECT_EQ(soundCount("enemy_explode_generic"), 1u);

    Zombie* tough = walkingZombie(30.0f, 5);
    // With 5 hp, the same hit leaves it alive, headless and with a spinning head.
    tough->receiveHit(heroineHit(1));
    frame(20);
    EXPECT_TRUE(tough->headless);
    ASSERT_EQ(objectsOf<ZombieHead>().size(), 1u);
    EXPECT_EQ(objectsOf<ZombieHead>()[0]->spinRate > 0.0f, true);
    EXPECT_EQ(soundCount("Die_Monster_Girl"), 1u);
    // A second hit makes no other head.
    tough->receiveHit(heroineHit(1));
    frame(20);
    EXPECT_EQ(objectsOf<ZombieHead>().size(), 1u) << "one head only";
}

TEST_F(ZombieTest, HerShotAlwaysHurtsItWithAPopAnotherAttackOnlyAsItAsks)
{
    placeHeroine(10.0f, kGraveFloor);
    struct Case
    {
        uint32_t targetMask;
        uint16_t flags;
        bool hurt;
        bool pop;
    };
    // Her shot's mask hurts even with kFlagNoHurtState, and it pops. Mask 0x2 follows the flag,
    // hurting only without it, and never pops.
    for (const Case& c : {Case{Enemy::kHeroineShotTargetMask, HitInfo::kFlagNoHurtState, true, true},
                          Case{0x2, HitInfo::kFlagNoHurtState, false, false}, Case{0x2, 0, true, false}})
    {
        SCOPED_TRACE(c.targetMask);
        Zombie* z = walkingZombie(20.0f, 5);
        const size_t pops = soundCount("enemy_attack_popgun");
        z->receiveHit(shotOf(c.targetMask, c.flags));
        EXPECT_EQ(z->getState() == Collidable::kStateHurt, c.hurt);
        EXPECT_EQ(soundCount("enemy_attack_popgun") - pops, c.pop ? 1u : 0u);
        z->kill();
        for (ZombieHead* h : objectsOf<ZombieHead>())
            h->kill();
        frame();
    }
}

TEST_F(ZombieTest, AHeadKickedThreeTimesAndBurstingDropsFourGems)
{
    auto* head = new ZombieHead(main, {20.0f, kGraveFloor}, nullptr);
    EXPECT_EQ(head->getDepth(), 5999.0f);
    for (int i = 0; i < 3; ++i)
    {
        frame(10);
        EXPECT_EQ(head->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
        EXPECT_EQ(head->getHp(), ZombieHead::kHp) << "kicks take no hit points";
    }
    // Each kick drops one kGemLoot, so three kicks give three.
    EXPECT_EQ(loot.kinds, (std::vector<uint8_t>(3, ZombieHead::kGemLoot)));
    EXPECT_EQ(soundCount("gesture_heartbeat"), 3u);
    // It bursts by itself within 300 frames and drops a fourth gem.
    ASSERT_LE(framesUntil(300, [&] { return !alive(head); }), 300);
    EXPECT_EQ(loot.kinds.size(), 4u) << "and a last one when it bursts";
    EXPECT_GE(soundCount("explode_brief"), 1u);
}

TEST_F(ZombieTest, AHeadCarriedByAPlatformHasNoGravity)
{
    auto* head = new ZombieHead(main, {20.0f, 10.0f}, nullptr);
    // After one frame in the air it has gravity.
    frame();
    EXPECT_NE(head->getGravity(), 0.0f) << "in the air it falls";
    // With contact on top, a downward speed of -0.2 is zeroed, along with gravity, on the next
    // frame.
    head->setPlatformContact(DungeonCollidable::kContactOnTop);
    head->setVelocityY(-0.2f);
    frame();
    EXPECT_EQ(head->getGravity(), 0.0f);
    EXPECT_EQ(head->getVelocityY(), 0.0f);
    EXPECT_FALSE(head->isCarryOff()) << "platforms carry it";
    EXPECT_EQ(head->conveyorOn, 1) << "conveyors move it";
}

TEST_F(ZombieTest, DeletingAWorldWithZombiesAndAHeadLeavesNoCountAndDropsNoGem)
{
    placeHeroine(10.0f, kGraveFloor);
    // A spawner, two walking zombies and a head are all live when the world is reset.
    new ZombieSpawner(main, {20.0f, kGraveFloor}, nullptr);
    walkingZombie(20.0f, 3);
    walkingZombie(24.0f, 3);
    new ZombieHead(main, {30.0f, kGraveFloor}, nullptr);
    frame();
    EXPECT_EQ(live(), 2);
    world.reset();
    // Teardown takes the live count back to the base, and the head drops no gem.
    EXPECT_EQ(live(), 0);
    EXPECT_TRUE(loot.kinds.empty());
}
