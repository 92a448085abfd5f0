#include "engine/Core/Process.h"
#include "game/app/Global.h"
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

TEST(World, OnlyTheFirstWarpRequestStands)
{
    World world(nullptr, "Harbour.kxlb", "Harbour", nullptr);
    EXPECT_EQ(world.warp.door, -1);
    EXPECT_EQ(world.warp.level[0], '\0');
    EXPECT_TRUE(world.requestWarp("Cove_Of_A_Very_Long_Name_Beyond_31", 4, 7));
    EXPECT_STREQ(world.warp.level, "Cove_Of_A_Very_Long_Name_Beyond");
    EXPECT_FALSE(world.requestWarp("Harbour", 1, 2));
    EXPECT_EQ(world.warp.levelIndex, 4);
    EXPECT_EQ(world.warp.musicTrack, 7);
}

TEST(World, MusicPreloadRefusesTracksAbove54)
{
    Global::create();
    World world(nullptr, "Harbour.kxlb", "Harbour", nullptr);
    EXPECT_FALSE(world.preloadMusic(55));
    EXPECT_EQ(Global::getLoadedMusicTrack(), -1);
    EXPECT_TRUE(world.preloadMusic(54));
    EXPECT_EQ(Global::getLoadedMusicTrack(), 54);
}

TEST(World, AmbientEmittersRunOnTheUpdateListAndLeaveItWithTheWorld)
{
    Zentrel::IntrusivePtr<Zentrel::Process> process;
    {
        World world(nullptr, "Harbour.kxlb", "Harbour", nullptr);
        process = Zentrel::IntrusivePtr<Zentrel::Process>(world.getProcess());
        AutoStart& record = AutoStart::create(world, kEntityType_AmbientSoundPlayer, 2.0f, 3.0f, 18, false);
        record.p0 = 10;
        record.p1 = 4;
        record.u0 = 51;
        world.addAmbientSoundFromRecord(nullptr, record);
        world.addAmbientSound(nullptr, 1.0f, 1.0f, 3, 60, 30, false, 0.5f, 0.9f, 1.1f);
        ASSERT_EQ(world.getAmbientSoundCount(), 2u);
        EXPECT_EQ(world.getAmbientSound(0).getSoundIndex(), 10);
        EXPECT_EQ(world.getAmbientSound(0).getInterval(), 24);
        EXPECT_FLOAT_EQ(world.getAmbientSound(0).getVolume(), 0.2f);
        EXPECT_EQ(process->getCount(), 2u);
    }
    EXPECT_EQ(process->getCount(), 0u);
}
