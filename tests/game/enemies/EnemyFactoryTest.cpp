/*
 * Exercises the enemy factory, which sends blue soldiers towards the heroine while she stands
 * inside one scene rectangle. The fixture lays a floor, places her at x 30 and adds rectangle 7
 * spanning x 20 to 40 and y 0 to 10. factory() builds each factory the way the level reader does,
 * from an EnemyFactory record whose p0, p1 and p2 give the two limits and the interval, and hands
 * it to the world's factory list. spawnFrames then reports the frame indices on which a soldier
 * appeared, and the cases check the spawn rhythm, the pause outside the rectangle, the rectangle's
 * edges and the cases that spawn nothing.
 */
#include "game/enemies/BlueSoldier.h"
#include "game/enemies/EnemyFactory.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityTypes.h"
#include "game/world/LevelRecords.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

class EnemyFactoryTest : public enemy_test::EnemyTest
{
protected:
    EnemyFactoryTest()
    {
        writeAnim("soldier_blue.anim", {{"Idle", 2}, {"Walk", 4}, {"Die", 4}, {"Turn", 2}, {"Jump", 2}},
                  {box(-5, 5, 26, 0), box(-4, 4, 24, 0), box(-5, 5, 26, 0)});
        fillCells(*map, 0, 60, 0, 2, kTile_Block);
        placeHeroine(30.0f, 2.0f);
        // Scene rectangle 7: x 20 to 40, y 0 to 10.
        auto area = std::make_unique<SceneRect>();
        area->index = 7;
        area->left = 20.0f;
        area->right = 40.0f;
        area->bottom = 0.0f;
        area->top = 10.0f;
        world->sceneRects.push_back(std::move(area));
    }

    // A factory made as the level reader makes one: from a type-231 record, through
    // the maker.
    EnemyFactory* factory(uint8_t limit, uint8_t limitB, uint8_t interval, uint16_t sceneRect = 7)
    {
        AutoStart& record = AutoStart::create(*world, kEntityType_EnemyFactory, 30.0f, 5.0f, World::kMainPlane, false);
        record.p0 = limit;
        record.p1 = limitB;
        record.p2 = interval;
        record.sceneRectId = sceneRect;
        std::unique_ptr<EnemyFactoryController> made = EnemyFactory::make(main, record);
        auto* f = dynamic_cast<EnemyFactory*>(made.get());
        EXPECT_NE(f, nullptr);
        // The world's list takes ownership; the returned pointer stays valid only while the list
        // keeps the factory.
        world->enemyFactories.push_back(std::move(made));
        return f;
    }

    // The frames (from 0) on which a soldier appeared, over n frames.
    std::vector<int> spawnFrames(int n)
    {
        std::vector<int> out;
        // Counts soldiers before the first frame so that only new arrivals are recorded, starting
        // at index 0.
        size_t count = objectsOf<BlueSoldier>().size();
        for (int i = 0; i < n; ++i)
        {
            frame();
            const size_t now = objectsOf<BlueSoldier>().size();
            if (now > count)
                out.push_back(i);
            count = now;
        }
        return out;
    }
};

} // namespace

TEST_F(EnemyFactoryTest, SendsASoldierAtOnceThenOneEveryIntervalPlusOneUpToTheSmallerLimit)
{
    EnemyFactory* f = factory(3, 5, 120);
    // The first soldier comes on frame 0; with interval 120 the next come 121 frames apart, and
    // the third stops it because 3 is the smaller limit.
    EXPECT_EQ(spawnFrames(600), (std::vector<int>{0, 121, 242}));
    EXPECT_EQ(f->spawnCount, 3u);
    EXPECT_GE(f->cooldown, 0) << "a finished factory stops counting";
    // Each comes 13.5 tiles to one side of her and at most 15 above.
    for (BlueSoldier* s : objectsOf<BlueSoldier>())
        EXPECT_NEAR(std::fabs(s->getSpawnPosition().x - 30.0f), 13.5f, 1e-4f);
}

TEST_F(EnemyFactoryTest, LeavingTheAreaPausesTheCooldown)
{
    EnemyFactory* f = factory(3, 3, 10);
    frame();
    ASSERT_EQ(objectsOf<BlueSoldier>().size(), 1u);
    frame(4);
    const int32_t left = f->cooldown;
    moveHeroine(50.0f, 2.0f);
    frame(100);
    EXPECT_EQ(f->cooldown, left);
    EXPECT_EQ(objectsOf<BlueSoldier>().size(), 1u);
    moveHeroine(30.0f, 2.0f);
    // With an interval of 10 the first soldier after her return comes when the paused cooldown
    // runs out, and the next 11 frames later.
    EXPECT_EQ(spawnFrames(20), (std::vector<int>{left, left + 11})) << "the cooldown resumes where it stopped";
}

TEST_F(EnemyFactoryTest, ALimitOfZeroGivesNone)
{
    factory(0, 5, 1);
    factory(5, 0, 1);
    frame(30);
    EXPECT_TRUE(objectsOf<BlueSoldier>().empty());
}

TEST_F(EnemyFactoryTest, EdgesCountAsInside)
{
    struct Case
    {
        float x, y;
        bool inside;
    };
    // All four edges of rectangle 7 count as inside; 19.99 across and 10.01 up are outside.
    for (const Case& c : {Case{20.0f, 5.0f, true}, Case{40.0f, 5.0f, true}, Case{30.0f, 10.0f, true},
                          Case{30.0f, 0.0f, true}, Case{19.99f, 5.0f, false}, Case{30.0f, 10.01f, false}})
    {
        moveHeroine(c.x, c.y);
        factory(1, 1, 1);
        frame();
        EXPECT_EQ(objectsOf<BlueSoldier>().size(), c.inside ? 1u : 0u) << c.x << " " << c.y;
        // Factories and soldiers are cleared between cases so each case counts from zero.
        world->enemyFactories.clear();
        for (BlueSoldier* s : objectsOf<BlueSoldier>())
            s->remove();
        frame();
    }
}

TEST_F(EnemyFactoryTest, WithoutAKeptRectangleOrAHeroineItStaysInert)
{
    // None, an id above 255 (never cut to 8 bits: 263 is not 7), one the room lacks.
    for (const uint16_t id : {uint16_t{AutoStart::kNoSceneRect}, uint16_t{263}, uint16_t{9}})
    {
        EnemyFactory* f = factory(3, 3, 1, id);
        frame(5);
        EXPECT_EQ(f->area, nullptr) << id;
        EXPECT_TRUE(objectsOf<BlueSoldier>().empty()) << id;
        world->enemyFactories.clear();
    }
    EnemyFactory* f = factory(3, 3, 1);
    world->setPlayer(nullptr);
    frame(5);
    EXPECT_TRUE(objectsOf<BlueSoldier>().empty());
    EXPECT_EQ(f->spawnCount, 0u);
}

TEST_F(EnemyFactoryTest, MadeWhileTheLevelIsReadBeforeTheLayersItFindsTheMainLayerOnItsTick)
{
    AutoStart& record = AutoStart::create(*world, kEntityType_EnemyFactory, 30.0f, 5.0f, World::kMainPlane, false);
    record.p0 = 2;
    record.p1 = 2;
    record.p2 = 10;
    record.sceneRectId = 7;
    // A null layer, as when the record is read before the layers exist; the factory takes the main
    // layer on its first tick.
    std::unique_ptr<EnemyFactoryController> made = EnemyFactory::make(nullptr, record);
    auto* f = dynamic_cast<EnemyFactory*>(made.get());
    ASSERT_NE(f, nullptr);
    world->enemyFactories.push_back(std::move(made));
    frame();
    EXPECT_EQ(f->plane, main);
    ASSERT_EQ(objectsOf<BlueSoldier>().size(), 1u);
    EXPECT_EQ(objectsOf<BlueSoldier>()[0]->getPlane(), main);
}
