/*
 * Checks the Crab patrol enemy: building from a record with its tunables, the blue variant chosen
 * by the level's data file name, turning at walls and ledges, a lasting hurt state, the fling and
 * spin when killed, the extra gym drop, and the timed switching between walking and idling. The
 * fixture writes two anims that differ only in a "Blue" clip, so `findClip("Blue")` shows which
 * one the crab loaded. `enterLevel` rebuilds the whole world with a given data file name. Loot
 * tables are unloaded after each test.
 */
#include "game/app/LootTable.h"
#include "game/enemies/Crab.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/world/AutoStart.h"
#include "tests/game/enemies/DuneFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

class CrabTest : public dune_test::DuneTest
{
protected:
    CrabTest()
    {
        const datakit::CollisionBox shell = box(-8, 8, 12, 0);
        const std::vector<enemy_test::Clip> clips{{"Idle", 4}, {"Walk", 4}, {"Die", 4}, {"Turn", 4}};
        writeAnim("crab.anim", clips, {shell, shell, shell});
        // The blue anim is the plain one with an extra "Blue" clip.
        std::vector<enemy_test::Clip> blue = clips;
        blue.push_back({"Blue", 1});
        writeAnim("BlueCrab.anim", blue, {shell, shell, shell});
        layFloor();
    }
    ~CrabTest() override { LootTable::unloadAll(); }

    // A fresh room whose level data file has the name, floored, with the heroine.
    void enterLevel(const std::string& dataFile)
    {
        // The old world goes first, and the heroine pointer is cleared because she belonged to
        // that world.
        world.reset();
        heroine = nullptr;
        world = std::make_unique<World>(nullptr, dataFile, "Dunes", nullptr);
        // The main plane must exist before it is looked up and the map is made.
        world->setPlaneAt(World::kMainPlane, std::make_unique<Plane>(world.get(), World::kMainPlane));
        main = world->getMainPlane();
        map = &makeMap(60, 30);
        layFloor();
        placeHeroine(40.0f, 4.0f);
    }

    Crab* crabAt(float x) { return new Crab(main, {x, 4.0f}, nullptr); }

    static void loadConfig(const char* cfg) { Global::loadConfigText(cfg, std::strlen(cfg)); }
};

} // namespace

TEST_F(CrabTest, IsBuiltFromItsRecordWalkingTowardTheHeroineWithItsTunables)
{
    loadConfig("crab_hp = 2\ncrab_damage = 3\ncrab_walkVel = 1.0\ncrab_walkMinTicks = 500\n"
               "crab_walkMaxTicks = 501\n");
    registerEnemyCreators();
    // A heroine to the left makes it face -1.
    placeHeroine(4.0f, 4.0f);
    AutoStart& record = AutoStart::create(*world, Crab::kEntityType, 10.0f, 4.0f, World::kMainPlane, false);
    record.spawn();
    auto* crab = dynamic_cast<Crab*>(record.entity);
    ASSERT_NE(crab, nullptr);
    EXPECT_STREQ(crab->name, "kEntityType_Crab");
    EXPECT_EQ(crab->getState(), PatrolEnemy::kStateWalk);
    EXPECT_EQ(crab->hp, 2);
    EXPECT_EQ(crab->getOwnAttack().damage, 3) << "its touch carries the damage tunable";
    EXPECT_EQ(crab->touchMask, 0x103);
    EXPECT_EQ(crab->confinedToCamera, 0);
    EXPECT_EQ(crab->slopesEnabled, 1);
    EXPECT_EQ(record.respawns, 0);
    EXPECT_EQ(crab->getFacing(), -1.0f);
    EXPECT_LT(crab->getAnim()->findClip("Blue"), 0);
    frame(2);
    // A walk velocity of 1.0 gives 1/16 of a tile per tick, and the facing sets the sign.
    EXPECT_FLOAT_EQ(crab->getVelocityX(), -1.0f / 16.0f);
    // The walk range 500 to 501 draws 500, and two frames have counted it down twice.
    EXPECT_EQ(crab->stateTimer, 500 - 2) << "drawn on entry, counted down each tick";
}

TEST_F(CrabTest, LevelsWhoseFileNameHoldsTheBlueTagHaveBlueCrabs)
{
    struct Case
    {
        const char* file;
        bool blue;
    };
    // The blue cases show the tag may have text before or after it; the shorter "LAB_I" does not
    // count.
    for (const Case& c : {Case{"LAB_IF_3.kxlb", true}, Case{"XLAB_IF.kxlb", true}, Case{"LAB_I.kxlb", false}})
    {
        SCOPED_TRACE(c.file);
        enterLevel(c.file);
        Crab* crab = crabAt(10.0f);
        EXPECT_EQ(crab->getAnim()->findClip("Blue") >= 0, c.blue);
    }
}

TEST_F(CrabTest, TurnsAtAWallAndAtALedge)
{
    placeHeroine(40.0f, 4.0f);
    // A wall at x 16, and an empty pit from x 4 to 8 under the floor line, so the ledge is at x 8.
    fillCells(*map, 16, 17, 4, 8, kTile_Solid19);
    fillCells(*map, 4, 8, 0, 4, kTile_Empty);
    // Without idle ticks a finished turn always walks on.
    loadConfig("crab_walkVel = 2.0\ncrab_walkMinTicks = 1000\ncrab_walkMaxTicks = 1001\n"
               "crab_idleMinTicks = 0\ncrab_idleMaxTicks = 0\n");
    // A walk velocity of 2.0 gives 1/8 of a tile per tick.
    Crab* crab = crabAt(12.0f);
    crab->setFacing(1.0f);
    crab->setState(PatrolEnemy::kStateWalk, true);
    ASSERT_LE(framesUntil(200, [&] { return crab->getState() == PatrolEnemy::kStateTurn; }), 200);
    EXPECT_LT(crab->getPosition().x, 16.0f);
    ASSERT_LE(framesUntil(40, [&] { return crab->getState() == PatrolEnemy::kStateWalk; }), 40);
    EXPECT_EQ(crab->getFacing(), -1.0f);
    ASSERT_LE(framesUntil(300, [&] { return crab->getState() == PatrolEnemy::kStateTurn; }), 300);
    EXPECT_GT(crab->getPosition().x, 8.0f) << "the ledge at x 8 turned it";
    // It turned on the floor without falling into the pit.
    EXPECT_GT(crab->getPosition().y, 3.9f);
}

TEST_F(CrabTest, AHitLeavesItOnItsBackForGoodAndTheNextKillsIt)
{
    loadConfig("crab_hp = 2\n");
    placeHeroine(40.0f, 4.0f);
    Crab* crab = crabAt(10.0f);
    frame();
    // With 2 hit points, the first hit only hurts it.
    EXPECT_EQ(crab->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    frame(200);
    EXPECT_EQ(crab->getState(), Collidable::kStateHurt) << "\"Die\" plays for ever";
    EXPECT_EQ(crab->getAnimSequencer().getState(), PatrolEnemy::kAnimGetHit);
    EXPECT_EQ(crab->getAnimSequencer().getSegmentCount(), 2u) << "\"Die\" once, then \"Die\" for ever";
    EXPECT_FALSE(crab->getAnimSequencer().isFinished());
    EXPECT_NE(crab->getOwnAttack().targetMask, 0u) << "still dangerous to touch";
    EXPECT_EQ(crab->receiveHit(heroineHit(1)), Collidable::kHitKilled);
}

TEST_F(CrabTest, AKillFlingsItAlongTheHitSpinningOrStraightUpWithoutKnockback)
{
    loadConfig("crab_deathVel = 4.0\n");
    placeHeroine(40.0f, 4.0f);
    // A death velocity of 4.0 becomes 0.25 tiles per tick.
    const float deathSpeed = 4.0f / 16.0f;
    for (const float kx : {0.5f, -1.0f, 0.0f})
    {
        SCOPED_TRACE(kx);
        Crab* crab = crabAt(10.0f);
        frame();
        HitInfo kill = heroineHit(1);
        kill.knockback = {kx, 0.0f};
        EXPECT_EQ(crab->receiveHit(kill), Collidable::kHitKilled);
        world->getProcess()->run();
        EXPECT_EQ(crab->touchMask, 0);
        EXPECT_EQ(crab->getSpin(), kx * Crab::kSpinPerKnockback);
        // For example, a knockback of 0.5 gives 0.5 × 0.25 × 0.125 = 0.015625. A zero knockback
        // leaves no x speed and no spin, so it goes straight up.
        EXPECT_FLOAT_EQ(crab->getVelocityX(), kx * deathSpeed * 0.125f);
        EXPECT_GT(crab->getVelocityY(), 0.0f);
        EXPECT_EQ(crab->getAnimSequencer().getState(), PatrolEnemy::kAnimDie);
        frame(2);
        EXPECT_FALSE(alive(crab)) << "removed once off screen";
    }
    EXPECT_EQ(soundCount("enemy_lobs_out_1"), 3u);
}

TEST_F(CrabTest, InTheGymADyingCrabLeavesAPotionBesidesItsLoot)
{
    struct Case
    {
        const char* file;
        bool byHit;
        std::vector<uint8_t> drops;
    };
    const char table[] = "1 7 1 57 100";
    // Only the exact name "ENEMY_GYM.kxlb" adds the gym kind. A death by hit first rolls the loot
    // table, while `die()` adds the gym kind alone.
    const Case cases[] = {
        {"ENEMY_GYM.kxlb", true, {57, Crab::kGymLootKind}},
        {"ENEMY_GYM.kxlb", false, {Crab::kGymLootKind}},
        {"ENEMY_GYM.kxlb2", true, {57}},
        {"MY_ENEMY_GYM.kxlb", true, {57}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.file << " " << c.byHit);
        // The tunables and table are reloaded for each case, before the world is rebuilt.
        loadConfig("crab_lootTable = 7\n");
        LootTable::loadFromText(table, std::strlen(table));
        enterLevel(c.file);
        loot.kinds.clear();
        Crab* crab = crabAt(10.0f);
        frame();
        if (c.byHit)
            crab->receiveHit(heroineHit(1));
        else
            crab->die();
        world->getProcess()->run();
        EXPECT_EQ(loot.kinds, c.drops);
    }
}

TEST_F(CrabTest, AlternatesWalkingAndIdlingByItsTickRanges)
{
    loadConfig("crab_walkMinTicks = 10\ncrab_walkMaxTicks = 11\ncrab_idleMinTicks = 20\ncrab_idleMaxTicks = 21\n");
    placeHeroine(40.0f, 4.0f);
    Crab* crab = crabAt(20.0f);
    // Ten ticks of walking counted from its entry, then 20 of idling.
    EXPECT_EQ(framesUntil(100, [&] { return crab->getState() == PatrolEnemy::kStateIdle; }), 10);
    frame();
    EXPECT_EQ(crab->getVelocityX(), 0.0f);
    const float x = crab->getPosition().x;
    // The extra frame taken above counts toward the 20 idle ticks, so only 19 remain.
    EXPECT_EQ(framesUntil(100, [&] { return crab->getState() == PatrolEnemy::kStateWalk; }), 20 - 1);
    EXPECT_EQ(crab->getPosition().x, x) << "idling in place";
    frame(2);
    EXPECT_GT(crab->getPosition().x, x);

    // Hold mode keeps it at what it does.
    crab->holdMode = true;
    frame(50);
    EXPECT_EQ(crab->getState(), PatrolEnemy::kStateWalk);
}
