/*
 * Tests of the cyclops, a floor enemy that sleeps until it sees the heroine, then charges in one
 * direction until a wall bursts it. The fixture lays a floor two tiles deep and writes the Wake
 * and Walk clips. It also installs a LootRecorder through ScopedEntityServices, so a test can
 * check which loot kinds were dropped. Tests read tunables from config text and cover the wake
 * area and its sight line, the charge and the burst at a wall. They also check hits and a killing
 * hit with loot, and how a cutscene holds the cyclops.
 */
#include "game/app/LootTable.h"
#include "game/effects/EffectPlayer.h"
#include "game/enemies/Cyclops.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/entity/EntityServices.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

// A floor two tiles deep; the cyclops and the heroine are two tiles tall.
class CyclopsTest : public enemy_test::EnemyTest
{
protected:
    // loot is declared before scoped, so it is built first and destroyed after scoped, which uses
    // it.
    CyclopsTest() : scoped(loot)
    {
        fillCells(*map, 0, 60, 0, 2, kTile_Block);
        const datakit::CollisionBox body = box(-8, 8, 32, 0);
        writeAnim("Cyclops.anim", {{"Wake", 4}, {"Walk", 4}}, {body, body, body});
    }
    // Unloads any table a test loaded, so the next test starts with no loot tables.
    ~CyclopsTest() override { LootTable::unloadAll(); }

    // Made with no record, standing on the floor's top at y 2.
    Cyclops* cyclopsAt(float x) { return new Cyclops(main, {x, 2.0f}, nullptr); }

    enemy_test::LootRecorder loot;
    ScopedEntityServices scoped;
};

} // namespace

TEST_F(CyclopsTest, IsBuiltFromItsRecordWithTheSoldiersTunablesAsleepOnTheGround)
{
    // Its hp and mass come from the soldier keys; its loot table comes from its own key.
    const char cfg[] = "soldier_hp = 3\nsoldier_mass = 2.5\nCyclops_lootTable = 9\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    registerEnemyCreators();
    AutoStart& record = AutoStart::create(*world, Cyclops::kEntityType, 10.0f, 2.6f, World::kMainPlane, false);
    record.spawn();
    auto* cyclops = dynamic_cast<Cyclops*>(record.entity);
    ASSERT_NE(cyclops, nullptr);
    EXPECT_STREQ(cyclops->name, "kEntityType_Cyclops");
    EXPECT_EQ(cyclops->getState(), Cyclops::kStateDormant);
    EXPECT_EQ(cyclops->hp, 3);
    EXPECT_EQ(cyclops->mass, 2.5f);
    EXPECT_EQ(cyclops->lootTable, 9) << "soldier_lootTable unset";
    EXPECT_EQ(cyclops->hurtStateEnabled, 0);
    EXPECT_EQ(cyclops->slopesEnabled, 1);
    EXPECT_EQ(cyclops->touchMask, 0x103);
    EXPECT_EQ(cyclops->floatsWhenKilled, 1);
    EXPECT_EQ(record.respawns, 0);
    // Onto the floor's surface to the sixteenth, then an eighth above it.
    EXPECT_NEAR(cyclops->getPosition().y, 1.975f + 0.125f, 1e-5f);
    EXPECT_EQ(cyclops->chargeSpeed, 0.171875f);
}

TEST_F(CyclopsTest, WakesOnlyStrictlyInsideThirteenByFourTilesWithASightLine)
{
    struct Case
    {
        float dx, dy;
        bool wall;
        bool wakes;
    };
    // The cases: 12.9 tiles away on either side wakes it, but 13.0 doesn't. A rise of 3.9 wakes
    // it, but 4.0 doesn't. A wall case doesn't wake it.
    const Case cases[] = {
        {12.9f, 0.0f, false, true}, {-12.9f, 0.0f, false, true}, {13.0f, 0.0f, false, false},
        {5.0f, 4.0f, false, false}, {5.0f, 3.9f, false, true},   {5.0f, 0.0f, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << (c.wall ? " behind a wall" : ""));
        // Each case rewrites the column at x 12 to 13, clearing it in the cases without a wall.
        fillCells(*map, 12, 13, 2, 30, c.wall ? kTile_Block : 0);
        Cyclops* cyclops = cyclopsAt(30.0f);
        placeHeroine(30.0f + c.dx, 2.125f + c.dy);
        if (c.wall)
            moveHeroine(12.0f - 5.0f, 2.125f);
        frame(3);
        EXPECT_EQ(cyclops->getState() == Cyclops::kStateWaking, c.wakes);
        EXPECT_EQ(cyclops->getFacing(), c.dx < 0.0f || c.wall ? -1.0f : 1.0f) << "it faces her while asleep";
        // Both bodies are deleted and the player is cleared, so each case starts with new ones.
        delete cyclops;
        delete heroine;
        world->setPlayer(nullptr);
    }
}

TEST_F(CyclopsTest, OneClearRayOfTheThreeIsEnoughToSeeHer)
{
    Cyclops* cyclops = cyclopsAt(10.0f);
    placeHeroine(22.0f, 2.125f);
    // A low wall hides her feet and the lowest ray, not the two higher ones.
    map->setTile(16, 2, kTile_Block);
    EXPECT_TRUE(cyclops->canSeePlayer());
    fillCells(*map, 16, 17, 2, 30, kTile_Block);
    EXPECT_FALSE(cyclops->canSeePlayer());
}

TEST_F(CyclopsTest, WakesThenChargesStraightOnOverALedgeAndBurstsAtAWall)
{
    // A dip one tile deep from x 20 to 26: it falls in, runs on, and the step out of
    // it is the wall.
    fillCells(*map, 20, 26, 1, 2, 0);
    Cyclops* cyclops = cyclopsAt(10.0f);
    placeHeroine(16.0f, 2.125f);
    ASSERT_LE(framesUntil(10, [&] { return cyclops->getState() == Cyclops::kStateWaking; }), 10);
    frame();
    // Moving her behind it after it wakes shows that it keeps the facing it woke with.
    moveHeroine(2.0f, 2.125f);
    const int wake = framesUntil(40, [&] { return cyclops->getState() == Cyclops::kStateCharging; });
    // Four Wake frames make about 16 ticks; 15 to 17 are allowed.
    EXPECT_GE(wake, 15) << "four Wake frames";
    EXPECT_LE(wake, 17);
    frame();
    EXPECT_EQ(soundCount("whoosh_bright_med"), 1u);
    EXPECT_EQ(cyclops->getFacing(), 1.0f) << "never turns back toward her";
    EXPECT_FLOAT_EQ(cyclops->getVelocityX(), cyclops->chargeSpeed);
    const size_t steps = soundCount("enemy_blow_kiss");
    frame(32);
    // 32 ticks are two plays of the four Walk frames at four ticks a frame, with two steps in each
    // play.
    EXPECT_EQ(soundCount("enemy_blow_kiss") - steps, 4u) << "two steps in each play of the four Walk frames";

    // The floor is only one tile deep inside the dip, so a y below 1.5 means it has dropped in.
    ASSERT_LE(framesUntil(100, [&] { return cyclops->getPosition().y < 1.5f; }), 100);
    EXPECT_FLOAT_EQ(cyclops->getVelocityX(), cyclops->chargeSpeed) << "it runs off the ledge and on";
    const float speed = cyclops->chargeSpeed;
    // The steps have ended: the blast, at a low priority, finds a free slot.
    endSounds();
    float lastX = 0.0f;
    // Keeps the last x seen while it was alive, so the place where it burst can be checked.
    ASSERT_LE(framesUntil(100,
                          [&] {
                              if (!alive(cyclops))
                                  return true;
                              lastX = cyclops->getPosition().x;
                              return false;
                          }),
              100);
    EXPECT_LT(lastX, 26.0f - 0.5f);
    // It burst between half a tile and a tile plus two ticks of charge short of the step at x 26.
    EXPECT_GE(lastX, 26.0f - 1.0f - 2.0f * speed) << "the wall was within half a tile of its front";
    EXPECT_EQ(objectsOf<EffectPlayer>().size(), 2u);
    EXPECT_EQ(soundCount("explode_medium"), 1u);
    // A burst at a wall drops no loot.
    EXPECT_TRUE(loot.kinds.empty());
}

TEST_F(CyclopsTest, HitsNeverInterruptItAndAKillingHitBurstsItWithItsLoot)
{
    const char cfg[] = "soldier_hp = 3\nCyclops_lootTable = 7\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    const char table[] = "1 7 1 57 100";
    LootTable::loadFromText(table, std::strlen(table));
    Cyclops* cyclops = cyclopsAt(10.0f);
    placeHeroine(40.0f, 2.125f);
    frame();
    // The first hit takes 1 of its 3 hp. It stays asleep and plays one strike sound.
    EXPECT_EQ(cyclops->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    frame();
    EXPECT_EQ(cyclops->getState(), Cyclops::kStateDormant);
    EXPECT_EQ(soundCount("strike_enemy_01") + soundCount("strike_enemy_02"), 1u);

    const Cyclops::Position at = cyclops->getPosition();
    // The loot is recorded inside receiveHit itself, before any frame runs.
    EXPECT_EQ(cyclops->receiveHit(heroineHit(5)), Collidable::kHitKilled);
    EXPECT_EQ(loot.kinds, std::vector<uint8_t>{57});
    frame();
    EXPECT_FALSE(alive(cyclops));
    std::vector<float> lifts;
    for (EffectPlayer* poof : objectsOf<EffectPlayer>())
        lifts.push_back(poof->getPosition().y - at.y);
    ASSERT_EQ(lifts.size(), 2u);
    // Two effects, at 1.75 and 0.25 above where it stood, in the order objectsOf returns them.
    EXPECT_FLOAT_EQ(lifts[0], 1.75f);
    EXPECT_FLOAT_EQ(lifts[1], 0.25f);
    EXPECT_EQ(soundCount("explode_medium"), 1u);
}

TEST_F(CyclopsTest, AConversationHoldsItStillInWhateverStateItIs)
{
    Cyclops* cyclops = cyclopsAt(10.0f);
    placeHeroine(16.0f, 2.125f);
    // Waits for the charge, then runs two more frames so that it is already moving when the scene
    // starts.
    framesUntil(40, [&] { return cyclops->getState() == Cyclops::kStateCharging; });
    frame(2);
    world->setCutsceneActive(true);
    // One frame for the scene to take hold before the reference x is read.
    frame();
    const float x = cyclops->getPosition().x;
    frame(30);
    EXPECT_EQ(cyclops->getPosition().x, x);
    EXPECT_EQ(cyclops->getState(), Cyclops::kStateCharging);
    world->setCutsceneActive(false);
    frame(3);
    EXPECT_GT(cyclops->getPosition().x, x);
}
