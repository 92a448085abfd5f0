// The pots and candelabras and their shards: breaks, loot keys, the memory of the
// heroine's breaks in dungeon levels, and the shard budget.
#include "game/app/Global.h"
#include "game/effects/Shards.h"
#include "game/platforms/Breakable.h"
#include "game/world/TileCodes.h"
#include "tests/game/platforms/BlockFixture.h"

#include <gtest/gtest.h>

namespace
{

class BreakableTest : public block_test::BlockTest
{
protected:
    // Jug clips Idle (1 frame) and Die (2 frames), and five one-frame shard clips. The filled
    // bottom rows give jugs a floor whose top is y 3.
    BreakableTest()
    {
        const enemy_test::Boxes jug{box(-8, 8, 16, 0), {}, box(-8, 8, 16, 0)};
        for (const char* file : {"Jug_Sml.anim", "Jug_Med.anim", "Jug_Lg.anim", "Jug_Xl.anim"})
            writeAnim(file, {{"Idle", 1}, {"Die", 2}}, jug);
        writeAnim("Jug_Shards.anim", {{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}},
                  {box(-2, 2, 4, 0), {}, {}});
        fillCells(*map, 0, 60, 0, 3, kTile_Block);
        // The loot recorder takes the drops; the destructor uninstalls it before the fixture, and
        // the recorder with it, is destroyed.
        EntityServices::install(&loot);
    }
    ~BreakableTest() override { EntityServices::install(nullptr); }

    // Dereferences breakableParams(type), so the type must be one that has breakable parameters.
    Breakable* jug(int32_t type, float x, float y)
    {
        AutoStart& r = record(type, x, y);
        return new Breakable(main, {x, y}, type, *breakableParams(type), &r);
    }

    enemy_test::LootRecorder loot;
};

TEST_F(BreakableTest, TheHeroinesBreakIsRememberedInADungeonLevelAnEnemysIsNot)
{
    struct Case
    {
        const char* about;
        int32_t attackerType;
        uint32_t targetMask;
        bool remembered;
    };
    // Only the attacker type and the target mask differ; the heroine and her bullet are remembered
    // and the enemy is not.
    const Case cases[] = {
        {"the heroine", 0, 0x02, true},
        {"her bullet", 239, 0x2E, true},
        {"an enemy", 11, 0x02, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.about);
        // A fresh Global and a fresh room each case, so one case's remembered break does not reach
        // the next. The floor is refilled because useLevel makes a new map.
        Global::create();
        useLevel("LAB_DE_01");
        fillCells(*map, 0, 60, 0, 3, kTile_Block);
        Breakable* b = jug(kEntityType_BreakableSmallJug, 10.0f, 3.0f);
        HitInfo hit = hitOf(1, 0, 0, c.attackerType);
        hit.targetMask = c.targetMask;
        b->receiveHit(hit);
        EXPECT_EQ(b->getState(), Collidable::kStateKilled);
        EXPECT_LE(framesUntilGone(b, 40), 40);
        // The memory is looked up by the room's data file index.
        EXPECT_EQ(Global::isDeathRemembered(uint8_t(world->getDataFileIndex()), 0), c.remembered);

        // The next load of the room.
        useLevel("LAB_DE_01");
        // The same jug on a reload of the room: a remembered break deletes it on its first tick.
        Breakable* again = jug(kEntityType_BreakableSmallJug, 10.0f, 3.0f);
        frame();
        EXPECT_EQ(alive(again), !c.remembered) << "a remembered one goes in its first tick";
        // A jug that stays alive is killed so the next case begins with nothing left over.
        if (alive(again))
            again->kill();
        frame();
    }
}

TEST_F(BreakableTest, ABrokenJugSoundsDropsItsLootThrowsShardsAndFades)
{
    // Placed 0.2 above the floor, it is snapped down to y 3.
    Breakable* b = jug(kEntityType_BreakableSmallJug, 10.0f, 3.2f);
    EXPECT_EQ(b->getPosition().y, 3.0f) << "snapped to the floor";
    EXPECT_TRUE(b->isInHitList());
    b->receiveHit(hitOf(1, 0, 0, 0));
    frame();
    EXPECT_EQ(soundCount("clay_jug_shatter_small"), 1u);
    EXPECT_FALSE(b->isInHitList());
    // Requested state 1 is the second clip, Die.
    EXPECT_EQ(b->getAnimSequencer().getState(), 1) << "its Die clip";
    // A burst of two, then one a tick until it has thrown its count again.
    frame(3);
    EXPECT_EQ(objectsOf<Shards>().size(), 4u);
    EXPECT_EQ(Global::getShardCount(), 4);
    EXPECT_LE(framesUntilGone(b, 10), 10);
}

TEST_F(BreakableTest, LootComesFromTheRecordOrTheKindsTunableTheLargeJugUsingTheMediumOne)
{
    // The large jug reads the medium's key, so it gets 7; the extra-large one reads jugLargeA and
    // gets 9, and the small one has no tunable and gets none.
    const char config[] = "jugMedium_lootTable = 7\njugLargeA_lootTable = 9";
    Global::loadConfigText(config, sizeof config - 1);
    EXPECT_EQ(jug(kEntityType_BreakableMedJug, 10.0f, 3.0f)->lootTable, 7);
    EXPECT_EQ(jug(kEntityType_BreakableLargeJug, 12.0f, 3.0f)->lootTable, 7);
    EXPECT_EQ(jug(kEntityType_BreakableXLrgJug, 14.0f, 3.0f)->lootTable, 9);
    EXPECT_EQ(jug(kEntityType_BreakableSmallJug, 16.0f, 3.0f)->lootTable, Creature::kNoLootTable);
    AutoStart& r = record(kEntityType_BreakableLargeJug, 18.0f, 3.0f);
    // A nonzero p0 on the record, 4, takes precedence over the kind's tunable 7.
    r.p0 = 4;
    EXPECT_EQ((new Breakable(main, {18.0f, 3.0f}, r.entityType, *breakableParams(r.entityType), &r))->lootTable, 4);
    // Clears the config so later tests see no loot tunables.
    Global::loadConfigText("", 0);
}

TEST_F(BreakableTest, WithTenShardsAliveABreakThrowsNoMore)
{
    Breakable* first = jug(kEntityType_BreakableXLrgJug, 10.0f, 3.0f);
    Breakable* second = jug(kEntityType_BreakableXLrgJug, 20.0f, 3.0f);
    // Six frames let the first extra-large jug throw up to the shared shard budget.
    first->receiveHit(hitOf(1, 0, 0, 0));
    frame(6);
    EXPECT_EQ(Global::getShardCount(), Shards::kBudget);
    // With the budget used, the second jug throws nothing and is deleted once it fades.
    second->receiveHit(hitOf(1, 0, 0, 0));
    frame(6);
    EXPECT_EQ(Global::getShardCount(), Shards::kBudget);
    EXPECT_FALSE(alive(second)) << "it fades out with no shards to throw";
}

TEST_F(BreakableTest, ShardsBounceUntilTheirBouncesAreUsedThenRestWithoutTheTiles)
{
    auto* shard = new Shards(main, {10.0f, 3.5f}, {0.0f, 0.5f}, {10.0f, 3.0f}, "Jug_Shards.anim", 1, 0, 0xFFFFFF,
                             {0.35f, 0.35f}, 2);
    EXPECT_EQ(Global::getShardCount(), 1);
    EXPECT_GT(shard->getVelocityY(), 0.0f) << "thrown up and out from where the jug stood";
    int bounces = 0;
    // A bounce is a frame where bouncesLeft drops; the loop ends when the shard stops colliding or
    // after 100 frames.
    for (int i = 0; i < 100 && shard->isColliding(); ++i)
    {
        const int32_t left = shard->getBouncesLeft();
        frame();
        if (shard->getBouncesLeft() < left)
        {
            ++bounces;
            EXPECT_GT(shard->getVelocityY(), 0.0f) << "each bounce sends it up";
        }
    }
    EXPECT_EQ(bounces, 2);
    ASSERT_FALSE(shard->isColliding());
    // At rest it requests its variant's clip offset by kVariants.
    EXPECT_EQ(shard->getAnimSequencer().getRequestedState(), shard->getVariant() + Shards::kVariants);
    const float restY = shard->getPosition().y;
    frame(5);
    EXPECT_EQ(shard->getPosition().y, restY) << "at rest";
    // Its long life ends within 239 ticks, fading over the last 60.
    EXPECT_LE(framesUntilGone(shard, 240), 240);
    EXPECT_EQ(Global::getShardCount(), 0);
}

} // namespace
