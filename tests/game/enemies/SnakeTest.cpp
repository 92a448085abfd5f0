/*
 * Checks the snake enemy and its spawner. A snake is built in Fall and fades in from black while
 * falling. It lands turned toward the heroine, crawls, and turns at walls. When killed it fades,
 * bursts into particles, and lingers while a dropped pickup still refers to it. The fixture lays a
 * solid floor whose top is at y 4, writes snake.anim, and routes loot to a LootRecorder.
 * Snake::liveCount counts every existing snake, and the spawner uses it together with the
 * heroine's distance to decide when to drop another.
 */
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/Snake.h"
#include "game/enemies/SnakeSpawner.h"
#include "game/effects/GenericParticles.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

class SnakeTest : public enemy_test::EnemyTest
{
protected:
    SnakeTest()
    {
        // A floor whose top is y 4.
        fillCells(*map, 0, 60, 0, 4, kTile_Block);
        const datakit::CollisionBox body = box(-8, 8, 8, 0);
        writeAnim("snake.anim", {{"Walk", 4}, {"Fall", 2}, {"Land", 2}}, {body, body, body});
    }

    Snake* snakeAt(float x, float y) { return new Snake(main, {x, y}, nullptr); }

    int framesUntilState(Snake* snake, int32_t state, int limit = 300)
    {
        // Returns the number of frames run before the snake reports the asked state, with limit as
        // the cap.
        return framesUntil(limit, [&] { return snake->getState() == state; });
    }

    enemy_test::LootRecorder loot;
    // Declared after loot, so it is built after the recorder it refers to and destroyed before it.
    ScopedEntityServices scoped{loot};
};

} // namespace

TEST_F(SnakeTest, IsBuiltFallingWithItsTunablesAndCountsItselfWhileItExists)
{
    // walkVel 2 is stored as 0.125, the same division by 16 the slug's walk speed gets.
    const char cfg[] = "snake_hp = 2\nsnake_walkVel = 2\nsnake_mass = 3\nsnake_lootTable = 7\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    // The count is compared with its value before, not with zero, so other snakes still alive do
    // not upset it.
    const int32_t before = Snake::liveCount();
    Snake* snake = snakeAt(10.0f, 8.0f);
    EXPECT_EQ(Snake::liveCount(), before + 1);
    EXPECT_STREQ(snake->name, "kEntityType_Snake");
    EXPECT_EQ(snake->getState(), Snake::kStateFall);
    EXPECT_EQ(snake->touchMask, 0x103);
    EXPECT_EQ(snake->getCollisionCategory(), 4);
    EXPECT_EQ(snake->floatsWhenKilled, 1);
    EXPECT_EQ(snake->hp, 2);
    EXPECT_EQ(snake->mass, 3.0f);
    EXPECT_EQ(snake->friction, 0.5f);
    EXPECT_EQ(snake->walkVel, 0.125f);
    EXPECT_EQ(snake->lootTable, 7);
    EXPECT_EQ(snake->passCode26, 0) << "the heroine's barrier stops it";
    EXPECT_TRUE(snake->isWaitingForPickup());
    // Deleting the snake directly must bring liveCount back down, so the count follows the
    // object's lifetime.
    delete snake;
    EXPECT_EQ(Snake::liveCount(), before);
}

TEST_F(SnakeTest, FadesInFromDarkWhileFallingThenLandsFacingTheHeroineAndCrawls)
{
    placeHeroine(2.0f, 4.0f);
    // High enough to fall for longer than the fade.
    Snake* snake = snakeAt(20.0f, 28.0f);
    snake->setFacing(1.0f);
    std::vector<uint32_t> tints;
    // Eighteen frames spent falling. Frame i for i from 0 to 16 gives a tint of i times kFadeStep,
    // and frame 17 gives full 0xFFFFFF with fadeDone set.
    for (int i = 0; i < 18; ++i)
    {
        frame();
        tints.push_back(snake->getTint());
    }
    for (uint32_t i = 0; i < 17; ++i)
        EXPECT_EQ(tints[i], i * Snake::kFadeStep) << i;
    EXPECT_EQ(tints[17], 0xFFFFFFu);
    EXPECT_TRUE(snake->fadeDone);
    // The heroine at x 2 is left of the snake's x 20, so landing must turn its facing negative,
    // against the +1 it was given.
    ASSERT_LT(framesUntilState(snake, Snake::kStateLand), 301);
    EXPECT_LT(snake->getFacing(), 0.0f) << "turned toward the heroine";
    frame();
    // The cry plays in the tick after Land is entered.
    EXPECT_EQ(soundCount("enemy_vo_small_cry"), 1u);
    ASSERT_LT(framesUntilState(snake, Snake::kStateCrawl), 301);
    frame(2);
    // Two frames into Crawl its speed is walkVel toward the heroine, which is -walkVel here.
    EXPECT_FLOAT_EQ(snake->getVelocityX(), -snake->walkVel);
    EXPECT_LT(snake->getPosition().x, 20.0f);
}

TEST_F(SnakeTest, ALandingCutsTheFadeShortAndALaterFallDoesNotRepeatIt)
{
    placeHeroine(40.0f, 4.0f);
    // A ledge from x 10 to 14 two tiles above the floor.
    fillCells(*map, 10, 14, 4, 6, kTile_Block);
    // Half a tile above the ledge's top at y 6, so it lands well before the 17 fade ticks have
    // run.
    Snake* snake = snakeAt(12.0f, 6.5f);
    ASSERT_LT(framesUntilState(snake, Snake::kStateLand), 17);
    frame();
    EXPECT_EQ(snake->getTint(), 0xFFFFFFu) << "the world's tint once landed";
    EXPECT_TRUE(snake->fadeDone);
    ASSERT_LT(framesUntilState(snake, Snake::kStateCrawl), 301);
    // It crawls right off the ledge, stops its sideways motion and falls.
    ASSERT_LT(framesUntilState(snake, Snake::kStateFall), 301);
    frame();
    EXPECT_EQ(snake->getVelocityX(), 0.0f);
    // Up to three frames of the second fall must each keep full tint, because fadeDone stays set.
    for (int i = 0; i < 3 && snake->getState() == Snake::kStateFall; ++i)
    {
        EXPECT_EQ(snake->getTint(), 0xFFFFFFu) << "no second fade-in";
        frame();
    }
    ASSERT_LT(framesUntilState(snake, Snake::kStateLand), 301);
    // Below 4.5 means it came down to the floor top at y 4, not back onto the ledge.
    EXPECT_LT(snake->getPosition().y, 4.5f) << "landed on the floor below";
}

TEST_F(SnakeTest, TurnsAroundAtAWall)
{
    placeHeroine(40.0f, 4.0f);
    fillCells(*map, 24, 26, 4, 10, kTile_Block);
    // Just above the floor, so it lands at once. The heroine at x 40 makes it crawl right, toward
    // the wall column at x 24.
    Snake* snake = snakeAt(20.0f, 4.2f);
    ASSERT_LT(framesUntilState(snake, Snake::kStateCrawl), 301);
    ASSERT_GT(snake->getFacing(), 0.0f);
    const int turned = framesUntil(400, [&] { return snake->getFacing() < 0.0f; });
    ASSERT_LT(turned, 401);
    EXPECT_LT(snake->getPosition().x, 24.0f);
    frame(4);
    // Four frames after the turn it is moving left.
    EXPECT_LT(snake->getVelocityX(), 0.0f);
}

TEST_F(SnakeTest, ADeadSnakeFadesBurstsAndGoesOnlyWhenItsPickupIsGone)
{
    const char cfg[] = "snake_hp = 1\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    placeHeroine(40.0f, 4.0f);
    // Run twice. Without a pickup the snake goes in the same tick as its burst. With one, it stays
    // alive, invisible and out of the hit list until the link is cleared.
    for (const bool leavesPickup : {false, true})
    {
        SCOPED_TRACE(leavesPickup);
        Snake* snake = snakeAt(20.0f, 4.2f);
        ASSERT_LT(framesUntilState(snake, Snake::kStateCrawl), 301);
        const int32_t live = Snake::liveCount();
        // snake_hp 1, so this one-damage hit kills.
        EXPECT_EQ(snake->receiveHit(heroineHit(1)), Collidable::kHitKilled);
        // A pickup on the ground, linked to the snake as a real drop would be.
        auto* pickup = new Drawable(main, {20.0f, 4.5f}, nullptr, 0, 1.0f);
        if (leavesPickup)
            snake->setDroppedPickup(pickup);
        const size_t bursts = objectsOf<GenericParticles>().size();
        // The death state, then alpha 1 to 0 in steps of 0.15; without a pickup it
        // goes in the tick of its burst.
        const int faded = framesUntil(20, [&] { return !alive(snake) || snake->burst != 0; });
        EXPECT_EQ(faded, 7);
        ASSERT_EQ(objectsOf<GenericParticles>().size(), bursts + 1);
        // The burst must use the ice block particle texture.
        EXPECT_EQ(objectsOf<GenericParticles>().back()->getTextureName(), std::string("FX_iceblock_particle01.texture"));
        EXPECT_EQ(alive(snake), leavesPickup);
        if (leavesPickup)
        {
            frame();
            EXPECT_EQ(objectsOf<GenericParticles>().size(), bursts + 1) << "one burst only";
            frame(100);
            ASSERT_TRUE(alive(snake)) << "its pickup still counts it";
            EXPECT_EQ(snake->getAlpha(), 0.0f);
            EXPECT_FALSE(snake->isInHitList());
            // While its pickup holds it, liveCount still includes it.
            EXPECT_EQ(Snake::liveCount(), live);
            // Clearing the link lets the next frame remove it.
            snake->setDroppedPickup(nullptr);
            frame();
        }
        EXPECT_FALSE(alive(snake));
        EXPECT_EQ(Snake::liveCount(), live - 1);
        // The test removes its own pickup so the next round starts without one.
        pickup->remove();
    }
}

TEST_F(SnakeTest, AHitThatLeavesItAliveStopsItForGood)
{
    const char cfg[] = "snake_hp = 3\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    placeHeroine(40.0f, 4.0f);
    Snake* snake = snakeAt(20.0f, 4.2f);
    ASSERT_LT(framesUntilState(snake, Snake::kStateCrawl), 301);
    // With hp 3, one damage is accepted and does not kill.
    EXPECT_EQ(snake->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    frame(60);
    EXPECT_EQ(snake->getState(), Collidable::kStateHurt);
    const float x = snake->getPosition().x;
    frame(30);
    // Even 90 frames after the hit it has moved by less than 1e-4 tiles.
    EXPECT_NEAR(snake->getPosition().x, x, 1e-4f);
}

TEST_F(SnakeTest, TheSpawnerDropsSnakesOnlyWhenTheHeroineIsNearAndFewerThanFourExist)
{
    // The creators must be registered before the record can build a SnakeSpawner.
    registerEnemyCreators();
    ASSERT_TRUE(hasEntityCreator(SnakeSpawner::kEntityType));
    AutoStart& record = AutoStart::create(*world, SnakeSpawner::kEntityType, 20.0f, 10.0f, World::kMainPlane, false);
    record.spawn();
    auto* spawner = dynamic_cast<SnakeSpawner*>(record.entity);
    ASSERT_NE(spawner, nullptr);
    EXPECT_STREQ(spawner->name, "kEntityType_SnakeSpawner");
    // spawnTimer starts at 0, so the first drop comes on the first frame she is in range.
    EXPECT_EQ(spawner->spawnTimer, 0);

    // Exactly 12.5 tiles: nothing.
    placeHeroine(32.5f, 10.0f);
    frame(10);
    EXPECT_TRUE(objectsOf<Snake>().empty());
    // x 32.4 is 12.4 tiles from the spawner at x 20, and one frame is enough for a drop.
    moveHeroine(32.4f, 10.0f);
    frame();
    ASSERT_EQ(objectsOf<Snake>().size(), 1u);
    EXPECT_EQ(objectsOf<Snake>()[0]->getPosition().x, 20.0f) << "dropped at the spawner";
    // The drop resets spawnTimer to kSpawnTicks, so the next snake comes on the 76th frame after
    // this one.
    EXPECT_EQ(spawner->spawnTimer, SnakeSpawner::kSpawnTicks);
    // 75 ticks of pause, then the next one.
    frame(75);
    EXPECT_EQ(objectsOf<Snake>().size(), 1u);
    frame();
    EXPECT_EQ(objectsOf<Snake>().size(), 2u);
    // Two more gaps of 76 frames bring the count to four.
    frame(2 * 76);
    ASSERT_EQ(objectsOf<Snake>().size(), 4u);
    frame();
    EXPECT_EQ(spawner->spawnTimer, SnakeSpawner::kFullTicks) << "four alive: the long pause";
    frame(300);
    // Four alive: in 300 frames no fifth is dropped.
    EXPECT_EQ(objectsOf<Snake>().size(), 4u);

    // One goes: 150 ticks counted from then.
    delete objectsOf<Snake>()[0];
    // After one is deleted, 150 frames pass with no drop and the 151st brings the fourth back.
    frame(150);
    EXPECT_EQ(objectsOf<Snake>().size(), 3u);
    frame();
    EXPECT_EQ(objectsOf<Snake>().size(), 4u);
}
