#include "game/world/AutoStart.h"
#include "game/world/World.h"

#include <gtest/gtest.h>

TEST(World, LayersRecordsAndAmbientColour)
{
    World world(nullptr, "Harbour.kxlb", "Harbour", nullptr);
    EXPECT_EQ(world.getMainPlane(), nullptr);
    world.setPlaneAt(18, std::make_unique<Plane>(&world, 18));
    ASSERT_NE(world.getMainPlane(), nullptr);
    EXPECT_EQ(world.getMainPlane()->getWorld(), &world);
    EXPECT_EQ(world.getPlane(31), nullptr);
    EXPECT_EQ(world.getPlane(-1), nullptr);
    EXPECT_THROW(world.setPlaneAt(31, nullptr), std::exception);

    EXPECT_FALSE(world.isAmbientColorChanged());
    world.setAmbientColorRGB(0x12, 0x34, 0x56);
    EXPECT_EQ(world.getAmbientColor(), 0x123456u);
    EXPECT_TRUE(world.isAmbientColorChanged());
    EXPECT_FLOAT_EQ(World::sortKeyToDepth(6010.0f), 9.95f);

    AutoStart& later = AutoStart::create(world, kEntityType_BackgroundTorch, 3.0f, 4.0f, 7, false);
    AutoStart& now = AutoStart::create(world, kEntityType_EmberEffect, 0.0f, 0.0f, 2, true);
    ASSERT_EQ(world.getRecords().size(), 2u);
    EXPECT_EQ(world.getRecords()[0].get(), &later);
    EXPECT_FALSE(later.isInitialised());
    EXPECT_TRUE(now.isInitialised());
    EXPECT_EQ(later.planeIndex, 7);
    EXPECT_EQ(&later.getWorld(), &world);
}
