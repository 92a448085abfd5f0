// The moving platform: its look by type and level, its placing by box 2, and the
// factory's refusal of a gross look whose anim lacks every clip it could show.
#include "game/platforms/PlatformRegistry.h"
#include "game/platforms/TestPlatform2.h"
#include "game/world/EntityFactory.h"
#include "tests/game/platforms/PlatformFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace test_platform2_test
{

using namespace platform_test;

class TestPlatform2Test : public PlatformTest
{
protected:
    TestPlatform2Test()
    {
        // Box 0 three tiles by half a tile, box 2 a tile lower than it.
        for (const char* clip : {"PlatformCloud", "PlatformStone", "PlatformMovingGeneric"})
            writeAnim(std::string(clip) + ".anim", {clip}, box(-24, 24, 4, -4), box(-24, 24, -12, -20));
        registerPlatformCreators();
    }
    ~TestPlatform2Test() override
    {
        for (int32_t type = 0; type <= kHighestEntityType; ++type)
            registerEntityCreator(type, {});
    }

    // The world of a level with its main layer and a two-node path.
    static std::unique_ptr<World> level(const char* name)
    {
        auto w = std::make_unique<World>(nullptr, std::string(name) + ".kxlb", name, nullptr);
        w->setPlaneAt(World::kMainPlane, std::make_unique<Plane>(w.get(), World::kMainPlane));
        const int32_t counts[] = {2};
        w->getPlatformManager().allocatePaths(counts);
        w->getPlatformManager().setPathNode(0, 0, {4.0f, 6.0f}, PlatformPath::kAnchorTopMiddle);
        w->getPlatformManager().setPathNode(0, 1, {12.0f, 6.0f}, PlatformPath::kAnchorTopMiddle);
        return w;
    }

    // The platform the factory builds from a record of the type in the world, or null.
    static TestPlatform2* spawn(World& w, int32_t type)
    {
        AutoStart& r = AutoStart::create(w, type, 4.0f, 6.0f, World::kMainPlane, false);
        r.p2 = 2;
        r.init();
        r.spawn();
        return dynamic_cast<TestPlatform2*>(r.entity);
    }
};

TEST_F(TestPlatform2Test, EachTypeShowsItsLookAndSetsOffAlongItsPath)
{
    struct Case
    {
        int32_t type;
        const char* anim;
        const char* clip;
    };
    const Case cases[] = {
        {kEntityType_TestMovingPlat, "PlatformStone.anim", "PlatformStone"},
        {kEntityType_MovingPlatCloud, "PlatformCloud.anim", "PlatformCloud"},
        {kEntityType_MovingPlatStone, "PlatformStone.anim", "PlatformStone"},
        {kEntityType_MovingPlatGeneric, "PlatformMovingGeneric.anim", "PlatformMovingGeneric"},
    };
    const std::unique_ptr<World> island = level("LHI_RAILS");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        TestPlatform2* p = spawn(*island, c.type);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getEntityType(), c.type);
        EXPECT_EQ(p->getPlatformType(), c.type);
        EXPECT_FALSE(p->isGrossLevel());
        EXPECT_STREQ(p->getAnim()->getName(), c.anim);
        EXPECT_STREQ(p->getClip(), c.clip);
        EXPECT_EQ(p->getPlatformMode(), DungeonPlatform::kModeOneWayTop);
        EXPECT_EQ(p->getVisible().getDepth(), 5999);
        // Node 0 by box 2: its centre half a tile right of the node, its top a pixel
        // under it; box 0 is a tile higher.
        EXPECT_FLOAT_EQ(p->getPosition().x, 4.5f);
        EXPECT_FLOAT_EQ(p->getPosition().y, 6.0f - 1.0f / 16.0f + 12.0f / 16.0f);
        EXPECT_FLOAT_EQ(p->getVelocityX(), 0.125f) << "moving from its first tick";
    }
}

TEST_F(TestPlatform2Test, AnOutroLevelShowsTheGrossLooks)
{
    // The gross anim has the stone and its own clip, not the cloud's.
    writeAnim("PlatformMovingGross.anim", {"PlatformStone", "PlatformMovingGross"}, box(-24, 24, 4, -4),
              box(-24, 24, 4, -4));
    std::unique_ptr<World> outro = level("OUTRO_02");
    struct Case
    {
        int32_t type;
        const char* clip;
    };
    const Case cases[] = {
        {kEntityType_MovingPlatStone, "PlatformStone"},
        {kEntityType_MovingPlatGeneric, "PlatformMovingGross"},
        {kEntityType_MovingPlatCloud, "PlatformMovingGross"}, // its own clip is missing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        TestPlatform2* p = spawn(*outro, c.type);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->isGrossLevel());
        EXPECT_STREQ(p->getAnim()->getName(), "PlatformMovingGross.anim");
        EXPECT_STREQ(p->getClip(), c.clip);
    }
    // Lacking both, nothing is built.
    outro.reset();
    writeAnim("PlatformMovingGross.anim", {"Other"}, box(-24, 24, 4, -4), box(-24, 24, 4, -4));
    const std::unique_ptr<World> bare = level("OUTRO_03");
    EXPECT_EQ(spawn(*bare, kEntityType_MovingPlatCloud), nullptr);
}

} // namespace test_platform2_test
