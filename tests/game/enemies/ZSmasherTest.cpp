// The Z smasher: its cycle of smash and lift, the footprint and collision while it is
// out, the impact's shake, a blocked descent, and the pause during a cutscene.
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/ZSmasher.h"
#include "game/world/AutoStart.h"
#include "game/world/CameraShake.h"
#include "game/world/EntityFactory.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

namespace
{

class ZSmasherTest : public enemy_test::EnemyTest
{
protected:
    ZSmasherTest()
    {
        // Floor of blocks over columns 0 to 59, with its top at y 4.
        fillCells(*map, 0, 60, 0, 4, kTile_Block);
        writeAnim("ZSmasher.anim", {{"Idle", 2}}, {box(-48, 48, 64, 0), box(-48, 48, 64, 0), box(-48, 48, 64, 0)});
        // She stands at x 50, away from the smashers made at 20 and 10.
        placeHeroine(50.0f, 4.0f);
    }

    ZSmasher& smasher(float x, float y, uint8_t p0 = 0, uint8_t p2 = 0)
    {
        // Registers the creators first, so spawn can build the ZSmasher from the record. p0 and p2
        // are set before spawn reads them.
        registerEnemyCreators();
        AutoStart& r = AutoStart::create(*world, ZSmasher::kEntityType, x, y, World::kMainPlane, false);
        r.p0 = p0, r.p2 = p2;
        r.spawn();
        auto* made = dynamic_cast<ZSmasher*>(r.entity);
        EXPECT_NE(made, nullptr);
        return *made;
    }
    bool footprint(int32_t x, int32_t y, uint8_t code) const
    {
        // Five cells around (x, y): x - 2 and x + 1 on its row, and x - 2, x and x + 1 two rows
        // up. All five must hold code.
        for (const auto& c : {std::pair{-2, 0}, std::pair{1, 0}, std::pair{-2, 2}, std::pair{0, 2}, std::pair{1, 2}})
            if (map->getTile(x + c.first, y + c.second) != code)
                return false;
        return true;
    }
};

TEST_F(ZSmasherTest, ItWaitsComesOutStaysOutDrawsBackThenLiftsFourTilesAndSmashesAgain)
{
    ZSmasher& z = smasher(20.4f, 4.7f);
    EXPECT_STREQ(z.name, "kEntityType_ZSmasher");
    // Spawned at 20.4, 4.7, it is floored to whole tiles, 20 and 4.
    EXPECT_FLOAT_EQ(z.getPosition().x, 20.0f);
    EXPECT_FLOAT_EQ(z.getPosition().y, 4.0f);
    EXPECT_EQ(z.getState(), ZSmasher::kStateSmashing);
    // hurtCategory 3 is the mark the tests use for its being out.
    const auto out = [&] { return z.hurtCategory == 3u; };
    const int impact = framesUntil(100, out);
    // 30 ticks in the background (the first counted on its first frame), then 17
    // coming out.
    EXPECT_GE(impact, 46);
    EXPECT_LE(impact, 48);
    EXPECT_TRUE(z.isInHitList());
    EXPECT_TRUE(footprint(20, 4, kTile_Block));
    EXPECT_EQ(soundCount("huge_robot_footstep_left"), 1u);
    EXPECT_EQ(z.getTint(), 0xFFFFFFu);
    // It stays out about 30 frames, then clears the footprint and leaves the hit list.
    const int solid = framesUntil(100, [&] { return !out(); });
    EXPECT_GE(solid, 29);
    EXPECT_LE(solid, 31);
    EXPECT_TRUE(footprint(20, 4, kTile_Empty));
    EXPECT_FALSE(z.isInHitList());
    // It takes 16 to 18 more frames to draw back before the lift starts.
    const int back = framesUntil(100, [&] { return z.getState() == ZSmasher::kStateLifting; });
    EXPECT_GE(back, 16);
    EXPECT_LE(back, 18);
    float highest = 0.0f;
    // Tracks the highest y while it lifts and lowers, and checks every frame that the footprint
    // stays empty.
    const int lowering = framesUntil(200, [&] {
        highest = std::max(highest, z.getPosition().y);
        EXPECT_TRUE(footprint(20, 4, kTile_Empty));
        return z.getState() == ZSmasher::kStateLowering;
    });
    ASSERT_LE(lowering, 200);
    // The peak lies just over 8, four tiles above its home y of 4.
    EXPECT_GT(highest, 8.0f);
    EXPECT_LT(highest, 8.2f);
    ASSERT_LE(framesUntil(200, [&] { return z.getState() == ZSmasher::kStateSmashing; }), 200);
    // Back home at y 4, it smashes again with the background tint.
    EXPECT_FLOAT_EQ(z.getPosition().y, 4.0f);
    EXPECT_EQ(z.getTint(), ZSmasher::kBackgroundTint);
    // Leaves the type's creator empty once the test ends; every test here closes the same way.
    registerEntityCreator(ZSmasher::kEntityType, {});
}

TEST_F(ZSmasherTest, TheImpactShakesByTheInverseOfHerDistance)
{
    struct Case
    {
        float x;
        float dx;
        float shake;
    };
    // A distance of 0.5 gives a shake of 1 / 1.75, and a distance of 10 gives 1 / 17.5, the same
    // on both axes.
    for (const Case& c : {Case{10.0f, 0.5f, 1.0f / 1.75f}, Case{30.0f, 10.0f, 1.0f / 17.5f}})
    {
        SCOPED_TRACE(c.dx);
        ZSmasher& z = smasher(c.x, 10.0f);
        CameraShake& shaking = *world->getCameraShake();
        // Reset, so the values read come from this impact alone.
        shaking = CameraShake();
        ASSERT_LE(framesUntil(100, [&] {
                      // Moved inside the wait, every frame, so she stays at her distance while it
                      // comes out.
                      moveHeroine(c.x + c.dx, 10.0f);
                      return z.hurtCategory == 3u;
                  }),
                  100);
        EXPECT_FLOAT_EQ(shaking.dx, c.shake);
        EXPECT_FLOAT_EQ(shaking.dy, c.shake);
        z.remove();
        frame();
    }
    registerEntityCreator(ZSmasher::kEntityType, {});
}

TEST_F(ZSmasherTest, ADescentStoppedByTilesCountsAsHomeAndACutscenePausesTheCycle)
{
    ZSmasher& z = smasher(20.0f, 10.0f);
    // A ledge two tiles over its home stops its sinking.
    frame();
    // Lifted to y 14, with a strip of blocks laid under it on row 11 over columns 18 to 22.
    // Lowering stops on the strip, yet the smasher still ends at home, y 10.
    z.setPosition({20.0f, 14.0f});
    fillCells(*map, 18, 23, 11, 12, kTile_Block);
    z.setState(ZSmasher::kStateLowering, false);
    ASSERT_LE(framesUntil(200, [&] { return z.getState() == ZSmasher::kStateSmashing; }), 200);
    EXPECT_FLOAT_EQ(z.getPosition().y, 10.0f);

    // A nonzero cutsceneCount freezes it: over 60 frames, the state and stateTimer stay as read
    // and forward is 0.
    world->cutsceneCount = 1;
    frame();
    const uint16_t timer = z.stateTimer;
    frame(60);
    EXPECT_EQ(z.getState(), ZSmasher::kStateSmashing);
    EXPECT_EQ(z.stateTimer, timer);
    EXPECT_FLOAT_EQ(z.forward, 0.0f);
    // Once the count is cleared, the cycle resumes and it comes out within 100 frames.
    world->cutsceneCount = 0;
    ASSERT_LE(framesUntil(100, [&] { return z.hurtCategory == 3u; }), 100);
    registerEntityCreator(ZSmasher::kEntityType, {});
}

TEST_F(ZSmasherTest, KilledWhileOutItLeavesNoFootprint)
{
    ZSmasher& z = smasher(20.0f, 10.0f);
    ASSERT_LE(framesUntil(100, [&] { return z.hurtCategory == 3u; }), 100);
    ASSERT_TRUE(footprint(20, 10, kTile_Block));
    // One hit kills it while it is out, and within two frames its footprint is empty again.
    EXPECT_EQ(z.receiveHit(heroineHit(1)), Collidable::kHitKilled);
    frame(2);
    EXPECT_TRUE(footprint(20, 10, kTile_Empty));
    registerEntityCreator(ZSmasher::kEntityType, {});
}

} // namespace
