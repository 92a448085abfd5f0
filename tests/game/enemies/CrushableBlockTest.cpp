// The falling rock: its on-screen trigger, the shaking with its rumble and dust, the
// fall, the break and the fade, and when it can be hit.
#include "game/effects/DustParticles.h"
#include "game/enemies/CrushableBlock.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/GameCamera.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class CrushableBlockTest : public enemy_test::EnemyTest
{
protected:
    CrushableBlockTest()
    {
        fillCells(*map, 0, 60, 0, 4, kTile_Block);
        std::vector<enemy_test::Clip> clips;
        for (const char* clip : {"ver_00", "ver_01", "ver_02", "ver_03", "ver_04"})
            clips.push_back({clip, 1});
        writeAnim("CrushableBlock.anim", clips, {box(-16, 16, 32, 0), box(-16, 16, 32, 0), box(-16, 16, 32, 0)});
        placeHeroine(50.0f, 4.0f);
    }

    CrushableBlock& rock(float x, float y)
    {
        registerEnemyCreators();
        AutoStart& r = AutoStart::create(*world, CrushableBlock::kEntityType, x, y, World::kMainPlane, false);
        r.spawn();
        auto* made = dynamic_cast<CrushableBlock*>(r.entity);
        EXPECT_NE(made, nullptr);
        EXPECT_EQ(r.respawns, 0);
        return *made;
    }
    void cameraAt(float x, float y)
    {
        camera = std::make_unique<GameCamera>(world.get(), heroine, 0.0f, 0.0f, 60.0f, 30.0f);
        world->setCamera(camera.get());
        camera->Zentrel::Render::Camera2::setPosition({x, y});
    }

    std::unique_ptr<GameCamera> camera;
};

TEST_F(CrushableBlockTest, ItShakesOnlyOnScreenForHerStrictlyBelowAndWithinTwoTiles)
{
    struct Case
    {
        float x;
        float y;
        bool onScreen;
        bool shakes;
    };
    // The rock hangs at (20, 12 - 1/16).
    for (const Case& c : {Case{20.0f, 4.0f, true, true}, Case{21.9f, 4.0f, true, true}, Case{22.0f, 4.0f, true, false},
                          Case{18.05f, 4.0f, true, true}, Case{20.0f, 11.9375f, true, false},
                          Case{20.0f, 4.0f, false, false}})
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << (c.onScreen ? " on screen" : " off screen"));
        cameraAt(c.onScreen ? 20.0f : -200.0f, 10.0f);
        CrushableBlock& r = rock(19.6f, 11.7f);
        moveHeroine(c.x, c.y);
        frame(3);
        EXPECT_EQ(r.getState() == CrushableBlock::kStateShaking, c.shakes);
        r.remove();
        frame();
    }
    registerEntityCreator(CrushableBlock::kEntityType, {});
}

TEST_F(CrushableBlockTest, ItShakesWithRumbleAndDustThenFallsBreaksAndFades)
{
    cameraAt(20.0f, 10.0f);
    CrushableBlock& r = rock(20.0f, 12.0f);
    frame();
    EXPECT_FALSE(r.isInHitList()) << "hits pass while it hangs";
    EXPECT_FLOAT_EQ(r.getPosition().y, 11.9375f);
    moveHeroine(20.0f, 4.0f);
    ASSERT_LE(framesUntil(3, [&] { return r.getState() == CrushableBlock::kStateShaking; }), 3);
    moveHeroine(50.0f, 4.0f);
    frame();
    EXPECT_FALSE(r.isInHitList()) << "and while it shakes";
    EXPECT_GE(soundCount("break_rubble"), 1u);
    // The first dust on the 25th tick of shaking (this frame entered it).
    const int dust = framesUntil(40, [&] { return !objectsOf<DustParticles>().empty(); });
    EXPECT_EQ(dust, 24);
    const int shaking = 25 + framesUntil(100, [&] { return r.getState() == CrushableBlock::kStateFalling; });
    EXPECT_GE(shaking, 75);
    EXPECT_LE(shaking, 90);
    frame();
    EXPECT_TRUE(r.isInHitList());
    EXPECT_FLOAT_EQ(r.getVelocityY(), -0.25f);
    const float y = r.getPosition().y;
    frame();
    EXPECT_FLOAT_EQ(r.getPosition().y, y - 0.25f);
    ASSERT_LE(framesUntil(100, [&] { return r.getState() == CrushableBlock::kStateBroken; }), 100);
    EXPECT_LE(framesUntil(10, [&] { return !alive(&r); }), 4);
    EXPECT_EQ(soundCount("explode_rocks"), 1u);
    registerEntityCreator(CrushableBlock::kEntityType, {});
}

} // namespace
