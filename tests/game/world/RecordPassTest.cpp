/*
 * Tests the world's record pass, which turns level records into live entities and back. Every test
 * runs on one fixture: a crab creator that counts what it builds, the heroine as player, and a
 * frame() step that pins her and runs one world update. The tests drive frames and then read the
 * record fields the pass leaves: entity, inRange, done, dormant, and the endless-spawn counters
 * kept in scene rects. The checks cover the spawn window, the respawn latch, despawning, layer
 * coordinates, the removal of finished records, dormant wake-up, the remembered-death table and
 * both endless spawners.
 */
#include "engine/render/Camera2.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/player/Tavessa.h"
#include "game/world/Collidable.h"
#include "game/world/Creature.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"
#include "tests/game/world/EntityFixture.h"
#include "tests/support/ObjectKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

using TileVec = Zentrel::Render::Vec2;

// A bare Collidable built from the spawn's plane, position and record, so the crab records spawn
// something with no behaviour of its own.
class RecordBody : public Collidable
{
public:
    explicit RecordBody(const EntitySpawn& spawn) : Collidable(spawn.plane, spawn.position, &spawn.record) {}
};

class RecordPassTest : public entity_test::EntityTest
{
protected:
    RecordPassTest()
    {
        // Starts every test from slot 0 erased, so save state cannot differ from one test to the
        // next.
        SaveData::selectSlot(0);
        SaveData::getCurrentSlot().erase(true);
        // made counts each creation, which lets tests tell a second spawn from a record apart from
        // its first.
        registerEntityCreator(kEntityType_Crab, [this](const EntitySpawn& spawn) -> Drawable* {
            ++made;
            return new RecordBody(spawn);
        });
        heroine = new Tavessa(*world, main, 0.0f, 0.0f);
        world->setPlayer(heroine);
    }
    // Clears the crab creator, because the registered lambda captures this fixture.
    ~RecordPassTest() override { registerEntityCreator(kEntityType_Crab, {}); }

    // One frame with the heroine held at (x, y).
    void frame(float x, float y = 0.0f)
    {
        // Zeroing her velocity keeps her at exactly (x, y) through the update, so distances in the
        // tests are exact.
        heroine->setPosition({x, y});
        heroine->setVelocity({0.0f, 0.0f});
        // The frame count goes up before the update, so the endless timers that read it see the
        // new frame.
        Global::incrementFrameCount();
        world->update();
    }

    AutoStart& crab(float x, float y, int32_t plane = World::kMainPlane)
    {
        return AutoStart::create(*world, kEntityType_Crab, x, y, plane, true);
    }

    // Compares addresses only and never dereferences one, so it can be asked about a record the
    // pass has already deleted.
    bool hasRecord(const AutoStart* record) const
    {
        const auto& records = world->getRecords();
        return std::any_of(records.begin(), records.end(), [&](const auto& r) { return r.get() == record; });
    }

    int made = 0;
    Tavessa* heroine = nullptr;
};

} // namespace

// Spawning is strict on both axes: a horizontal offset of 30 or a vertical one of 22.5 does not
// spawn, while 29.99 and 22.4 do.
TEST_F(RecordPassTest, ARecordSpawnsStrictlyInsideTheSpawnWindow)
{
    struct Case
    {
        float dx;
        float dy;
        bool spawns;
    };
    const Case cases[] = {
        {30.0f, 0.0f, false}, {29.99f, 0.0f, true}, {-29.99f, 0.0f, true},
        {0.0f, 22.5f, false}, {0.0f, 22.4f, true},  {0.0f, -22.6f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        // The heroine stands at (100, 100); only the record's offset matters.
        AutoStart& record = crab(100.0f + c.dx, 100.0f + c.dy);
        frame(100.0f, 100.0f);
        EXPECT_EQ(record.entity != nullptr, c.spawns);
        EXPECT_EQ(record.inRange, c.spawns ? 1 : 0);
        // Despawning and marking the record done let the second frame clear it, so the next case
        // starts with no leftover record.
        if (record.entity)
            record.entity->despawn();
        record.done = 1;
        frame(100.0f, 100.0f);
    }
}

// A killed enemy's record keeps inRange at 1 while she stays near. From x -20.5 the record at 10
// is 30.5 tiles away, which drops inRange to 0, and her return spawns a second crab, so made
// reaches 2.
TEST_F(RecordPassTest, AKilledEnemyReturnsOnlyAfterTheHeroineLeftTheWindowAndCameBack)
{
    AutoStart& record = crab(10.0f, 0.0f);
    frame(0.0f);
    ASSERT_NE(record.entity, nullptr);
    record.entity->remove();
    for (int i = 0; i < 5; ++i)
        frame(0.0f);
    EXPECT_EQ(record.entity, nullptr) << "she never left the window";
    EXPECT_EQ(made, 1);

    frame(-20.5f); // 30.5 tiles away: the latch opens
    EXPECT_EQ(record.inRange, 0);
    EXPECT_EQ(record.entity, nullptr);
    frame(0.0f);
    EXPECT_NE(record.entity, nullptr);
    EXPECT_EQ(made, 2);
}

// At x 31.9 the spawn point is 31.9 tiles away, inside 32, so the body stays. At x 70 the body at
// 100 is 30 tiles away, so it still stays. At (0, 24.6) the spawn point is beyond the vertical
// limit and the body is 100 tiles away, so it goes.
TEST_F(RecordPassTest, AnEntityGoesOnlyWhenBothItAndItsSpawnPointAreFar)
{
    AutoStart& record = crab(0.0f, 0.0f);
    frame(0.0f);
    Drawable* body = record.entity;
    ASSERT_NE(body, nullptr);
    body->setPosition({100.0f, 0.0f}); // carried far away
    // A body the record spawns again may take the memory of the one that went.
    const zentrel_test::ObjectKey bodyKey(*body);

    frame(31.9f); // the spawn point is within 32
    EXPECT_NE(bodyKey.aliveIn(*world), nullptr);
    frame(70.0f); // the body is within 32
    EXPECT_NE(bodyKey.aliveIn(*world), nullptr);
    EXPECT_EQ(record.inRange, 0) << "the spawn point left the 30-tile window";
    frame(0.0f, 24.6f); // both beyond 24.5 tiles vertically... the body too
    EXPECT_EQ(bodyKey.aliveIn(*world), nullptr);
    EXPECT_EQ(record.entity, nullptr) << "the record may spawn again";
    EXPECT_EQ(hasRecord(&record), true);

    // An entity whose record does not let it despawn stays anywhere.
    AutoStart& fixed = crab(200.0f, 0.0f);
    // With despawns 0 the crab survives her walking 200 tiles off.
    fixed.despawns = 0;
    frame(200.0f);
    ASSERT_NE(fixed.entity, nullptr);
    const zentrel_test::ObjectKey kept(*fixed.entity);
    frame(0.0f);
    EXPECT_NE(kept.aliveIn(*world), nullptr);
}

// A 100 x 40 main map and a 25 x 15 map on layer 2 are both drawn with the camera at (50, 20). The
// layer-2 record is then judged by its main-layer position, and at x 20.4 versus 80.4 that gives
// 30.1 and 29.9 tiles.
TEST_F(RecordPassTest, RecordsOnOtherLayersAreComparedInMainLayerTiles)
{
    TilemapHolder mainMap;
    mainMap.tilemap = Tilemap::create(100, 40);
    main->setTilemap(mainMap);
    world->setPlaneAt(2, std::make_unique<Plane>(world.get(), 2));
    Plane& far = *world->getPlane(2);
    TilemapHolder farMap;
    farMap.tilemap = Tilemap::create(25, 15);
    far.setTilemap(farMap);
    Zentrel::Render::Camera2 camera;
    camera.setPosition({50.0f, 20.0f});
    main->draw(camera);
    far.draw(camera);
    // (13, 8) on layer 2 is (50.5, 20.5) on the main layer.
    AutoStart& back = crab(13.0f, 8.0f, 2);
    frame(20.4f, 20.5f); // 7.4 tiles away as stored, 30.1 on the main layer
    EXPECT_EQ(back.entity, nullptr);
    frame(80.4f, 20.5f); // 29.9 on the main layer
    EXPECT_NE(back.entity, nullptr);
    EXPECT_EQ(back.entity->getPlane(), &far);
}

TEST_F(RecordPassTest, FinishedRecordsAndThePlayerStartGoInTheNextPass)
{
    // A player-start record sets the start point as soon as it is created, and it stays listed
    // until the first pass.
    AutoStart& start = AutoStart::create(*world, kEntityType_Player, 3.0f, 4.0f, World::kMainPlane, true);
    EXPECT_EQ(world->getPlayerStart(), (TileVec{3.0f, 4.0f}));
    EXPECT_TRUE(hasRecord(&start));
    AutoStart& once = crab(5.0f, 0.0f);
    // With respawns 0, remove() marks the record done at once, but the record leaves only in the
    // following pass.
    once.respawns = 0;
    frame(0.0f);
    EXPECT_FALSE(hasRecord(&start));
    ASSERT_NE(once.entity, nullptr);
    once.entity->remove();
    EXPECT_EQ(once.done, 1);
    EXPECT_TRUE(hasRecord(&once));
    frame(0.0f);
    EXPECT_FALSE(hasRecord(&once));
    EXPECT_EQ(made, 1);
}

// Each call returns the first dormant record of the type in list order and wakes it, so the second
// stays dormant until the next call. The pickup record has another type and is never returned, so
// the third call finds nothing.
TEST_F(RecordPassTest, DormantRecordsWakeOneByOneInListOrder)
{
    AutoStart& first = AutoStart::create(*world, kEntityType_DashSpawnerCursedBat, 1.0f, 0.0f, 18, true);
    AutoStart& second = AutoStart::create(*world, kEntityType_DashSpawnerCursedBat, 2.0f, 0.0f, 18, true);
    AutoStart::create(*world, kEntityType_DashSpawnerPickup, 3.0f, 0.0f, 18, true);
    EXPECT_EQ(world->findDormantRecord(kEntityType_DashSpawnerCursedBat), &first);
    EXPECT_EQ(second.dormant, 1);
    EXPECT_EQ(world->findDormantRecord(kEntityType_DashSpawnerCursedBat), &second);
    EXPECT_EQ(world->findDormantRecord(kEntityType_DashSpawnerCursedBat), nullptr);
}

TEST_F(RecordPassTest, TheFirstRecordOfTheFirstRoomIsNoRememberedDeath)
{
    // Room 0's record 0 is the pair a free entry of the death table holds.
    world->dungeonLevel = 1;
    // dungeonLevel 1 and dataFileIndex 0 place the crab's record 0 in room 0.
    world->dataFileIndex = 0;
    AutoStart& record = crab(5.0f, 0.0f);
    ASSERT_EQ(record.index, 0);
    auto* first = new Creature(main, {5.0f, 0.0f}, &record);
    // Before the death is remembered, the free entries' (0, 0) pair must not count as this
    // record's death.
    first->checkRememberDeath();
    EXPECT_EQ(first->alreadyDead, 0);
    Global::rememberDeath(0, 0);
    auto* again = new Creature(main, {5.0f, 0.0f}, &record);
    again->checkRememberDeath();
    EXPECT_EQ(again->alreadyDead, 1);
}

// ---- The endless spawners ----

namespace
{

// Adds helpers that count and list the records made by endless spawners, and that add a scene rect
// spanning x -40..40 and y -5..10 whose kind is data[0].
class EndlessSpawnerTest : public RecordPassTest
{
protected:
    size_t endlessRecords() const
    {
        const auto& records = world->getRecords();
        return static_cast<size_t>(std::count_if(records.begin(), records.end(),
                                                 [](const auto& r) { return r->fromEndlessSpawn != 0; }));
    }
    std::vector<AutoStart*> endless() const
    {
        std::vector<AutoStart*> out;
        for (const auto& r : world->getRecords())
            if (r->fromEndlessSpawn)
                out.push_back(r.get());
        return out;
    }
    SceneRect& addRect(uint16_t kind)
    {
        world->sceneRects.push_back(std::make_unique<SceneRect>());
        SceneRect& rect = *world->sceneRects.back();
        rect.left = -40.0f;
        rect.right = 40.0f;
        rect.bottom = -5.0f;
        rect.top = 10.0f;
        rect.data[0] = kind;
        return rect;
    }
};

} // namespace

// With no spawn ever removed, spawns land at frames 50, 100, 150 and 200, and the fourth stops the
// wave. data[1] holds the live count and data[2] the frame timer, which reads 210 after 700
// frames. Each onEndlessSpawnGone lowers data[1] by one, from 4 to 0. After 140 more frames the
// timer reads 350, the next frame wraps it to 0, and 50 frames later a fifth record appears.
TEST_F(EndlessSpawnerTest, AnAreaSpawnsWavesOfFourAndWaitsUntilTheWaveIsGone)
{
    SceneRect& area = addRect(World::kEndlessAreaKind);
    area.data[3] = kEntityType_Crab;
    world->setEndlessArea(&area);
    std::vector<int> spawnFrames;
    for (int f = 1; f <= 700; ++f)
    {
        const size_t before = endlessRecords();
        frame(0.0f);
        if (endlessRecords() != before)
            spawnFrames.push_back(f);
    }
    EXPECT_EQ(spawnFrames, (std::vector<int>{50, 100, 150, 200})) << "four alive never bring a fifth";
    EXPECT_EQ(area.data[1], 4);
    EXPECT_EQ(area.data[2], 210);
    for (AutoStart* record : endless())
    {
        EXPECT_EQ(record->respawns, 0);
        EXPECT_EQ(record->despawns, 1);
        EXPECT_EQ(record->ownerRect, &area);
        EXPECT_EQ(record->endlessMonster, 0);
        EXPECT_EQ(record->snapsToFloor, 1) << "initialised";
        World::onEndlessSpawnGone(*record);
    }
    EXPECT_EQ(area.data[1], 0);
    for (int f = 1; f <= 140; ++f)
        frame(0.0f);
    EXPECT_EQ(area.data[2], 350);
    frame(0.0f);
    EXPECT_EQ(area.data[2], 0) << "wraps";
    for (int f = 1; f <= 49; ++f)
        frame(0.0f);
    EXPECT_EQ(endlessRecords(), 4u);
    frame(0.0f);
    EXPECT_EQ(endlessRecords(), 5u) << "50 frames after the wrap";
}

TEST_F(EndlessSpawnerTest, TheOctoHelmetComesFromAlternatingSidesWhenItsTimerRunsOut)
{
    SceneRect& area = addRect(World::kEndlessAreaKind);
    area.data[3] = kEntityType_OctoHelmetGreen;
    world->setEndlessArea(&area);
    // The first helmet comes from the left, at x -15 with flags 1, its y between 4 and 2 tiles
    // under the rect's top of 10. It is left uninitialised and is not added to data[1].
    frame(0.0f); // the timer starts at 0: one at once, from the left
    std::vector<AutoStart*> made = endless();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->x, -15.0f);
    EXPECT_EQ(made[0]->flags, 1u);
    EXPECT_GE(made[0]->y, 10.0f - 2.0f - 4.0f);
    EXPECT_LE(made[0]->y, 10.0f - 2.0f);
    EXPECT_FALSE(made[0]->isInitialised());
    EXPECT_EQ(area.data[1], 0) << "not counted";
    // 150 frames counting down, the next at 0.
    for (int f = 1; f <= 150; ++f)
        frame(0.0f);
    EXPECT_EQ(endless().size(), 1u);
    frame(0.0f);
    made = endless();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1]->x, 15.0f);
    EXPECT_EQ(made[1]->flags, 0u);
}

// data[2] is the spawned type, data[1] the countdown start and waveCount the cap of 3. Spawns come
// 75 frames apart at the rect's x centre and bottom edge, and extraData counts the live spawns.
TEST_F(EndlessSpawnerTest, AMonsterSourceSpawnsOnItsCountdownUpToItsCap)
{
    SceneRect& source = addRect(World::kEndlessMonsterKind);
    source.data[2] = kEntityType_Crab;
    source.data[1] = 4;
    source.waveCount = 3;
    std::vector<uint32_t> spawnFrames;
    for (int f = 0; f < 600; ++f)
    {
        const size_t before = endlessRecords();
        frame(0.0f);
        if (endlessRecords() != before)
            spawnFrames.push_back(Global::getFrameCount());
    }
    ASSERT_EQ(spawnFrames.size(), 3u);
    EXPECT_EQ(spawnFrames[1] - spawnFrames[0], 75u);
    EXPECT_EQ(spawnFrames[2] - spawnFrames[1], 75u);
    AutoStart* first = endless()[0];
    EXPECT_EQ(first->x, 0.0f);
    EXPECT_EQ(first->y, -5.0f) << "the bottom edge";
    EXPECT_EQ(first->endlessMonster, 1);
    EXPECT_EQ(source.extraData, 3);

    World::onEndlessSpawnGone(*first);
    EXPECT_EQ(source.extraData, 2);
    // The countdown restarted at the last spawn and waited at 4: four more calls, then
    // the spawn on the fifth.
    const uint32_t gone = Global::getFrameCount();
    // The countdown steps on frames that are multiples of 15. For example, gone = 600 gives (40 +
    // 5) * 15 = 675, the fifth step after gone.
    const uint32_t fifthCall = (gone / 15 + 5) * 15;
    uint32_t next = 0;
    for (int f = 0; f < 100 && !next; ++f)
    {
        const size_t before = endlessRecords();
        frame(0.0f);
        if (endlessRecords() != before)
            next = Global::getFrameCount();
    }
    EXPECT_EQ(next, fifthCall);
    EXPECT_EQ(source.extraData, 3);
}

// The pass that despawns the far crab lowers data[1] from 2 to 1 and removes the finished record,
// so returning near its spawn point builds nothing.
TEST_F(EndlessSpawnerTest, ADespawnedEndlessSpawnIsCountedGoneOnceAndNeverReturns)
{
    SceneRect& area = addRect(World::kEndlessAreaKind);
    area.data[1] = 2; // this spawn and one more alive
    AutoStart& record = crab(10.0f, 0.0f);
    record.fromEndlessSpawn = 1;
    record.ownerRect = &area;
    frame(0.0f);
    ASSERT_NE(record.entity, nullptr);
    const AutoStart* const spawner = &record;
    frame(100.0f); // far: despawned, and the finished record goes in the same pass
    EXPECT_EQ(area.data[1], 1);
    EXPECT_FALSE(hasRecord(spawner));
    for (int i = 0; i < 3; ++i)
        frame(0.0f); // back beside its spawn point
    EXPECT_EQ(made, 1) << "a second enemy from the record would be uncounted";
    EXPECT_EQ(area.data[1], 1);
}

TEST_F(EndlessSpawnerTest, AnEndlessTypeOutside11To83IsFatal)
{
    SceneRect& area = addRect(World::kEndlessAreaKind);
    // 84 lies above the allowed 11..83, and 10 below it for the monster source. Each one ends the
    // process with code 1 and a message naming the function and the type.
    area.data[3] = 84;
    world->setEndlessArea(&area);
    EXPECT_EXIT(world->DoEndlessAreaSpawn(), testing::ExitedWithCode(1),
                "World::DoEndlessAreaSpawn\\(\\) - Invalid EntityType: 84\n\nn/a \\[devMenu to:n/a\\] Rev:471949");
    // The endless area is cleared before the monster source is tried on its own.
    world->setEndlessArea(nullptr);

    SceneRect& source = addRect(World::kEndlessMonsterKind);
    source.data[2] = 10;
    source.waveCount = 1;
    EXPECT_EXIT(world->DoEndlessMonster(), testing::ExitedWithCode(1),
                "World::DoEndlessMonster\\(\\) - Invalid EntityType: 10\n   SceneRect \\[[0-9a-f]+\\] data\\[\\] 58 0 10 0");
}
