/*
 * Tests World construction and the room state it keeps: plane layers and their order, ambient
 * colour, auto-start records, warps, music preload, ambient sound emitters, level naming and
 * lookup, physics tunables, per-frame update, enemy types, depth keys, the letterbox and the title
 * card. Global state is created before each test, since a World registers itself there as the
 * current world and level name while it exists and is removed again when destroyed. Most tests
 * build a World on the stack for one room name and check what the constructor or a single call
 * leaves behind.
 */
#include "engine/Core/Process.h"
#include "game/app/Global.h"
#include "game/world/AutoStart.h"
#include "game/world/World.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

class WorldTest : public ::testing::Test
{
protected:
    // Builds the global game state that World construction registers with and reads from.
    void SetUp() override { Global::create(); }
};

} // namespace

// Plane 18 is the main plane. Indices 31 and -1 give null, and setting index 31 throws. The RGB
// bytes 0x12, 0x34 and 0x56 pack into 0x123456 and mark the colour as changed.
TEST_F(WorldTest, LayersRecordsAndAmbientColour)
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
    // Sort key 6010 gives depth 9.95. This and the 10.25 to 5950 check fit key = 8000 − 200 ×
    // depth.
    EXPECT_FLOAT_EQ(World::sortKeyToDepth(6010.0f), 9.95f);

    // Records are kept in creation order. Only one created with the final flag true is initialised
    // at once.
    AutoStart& later = AutoStart::create(world, kEntityType_BackgroundTorch, 3.0f, 4.0f, 7, false);
    AutoStart& now = AutoStart::create(world, kEntityType_EmberEffect, 0.0f, 0.0f, 2, true);
    ASSERT_EQ(world.getRecords().size(), 2u);
    EXPECT_EQ(world.getRecords()[0].get(), &later);
    EXPECT_FALSE(later.isInitialised());
    EXPECT_TRUE(now.isInitialised());
    EXPECT_EQ(later.planeIndex, 7);
    EXPECT_EQ(&later.getWorld(), &world);
}

// Given an index and a music track, an over-long name is cut to 31 characters rather than refused
// as in the name-only form. A second request still loses to the first.
TEST_F(WorldTest, OnlyTheFirstWarpRequestStands)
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

// Track 55 is refused and leaves the loaded track at -1; track 54 is the highest accepted.
TEST_F(WorldTest, MusicPreloadRefusesTracksAbove54)
{
    World world(nullptr, "Harbour.kxlb", "Harbour", nullptr);
    EXPECT_FALSE(world.preloadMusic(55));
    EXPECT_EQ(Global::getLoadedMusicTrack(), -1);
    EXPECT_TRUE(world.preloadMusic(54));
    EXPECT_EQ(Global::getLoadedMusicTrack(), 54);
}

// The process pointer outlives the world, which shows that both emitters join its update list and
// that destroying the world takes them off it again.
TEST_F(WorldTest, AmbientEmittersRunOnTheUpdateListAndLeaveItWithTheWorld)
{
    Zentrel::IntrusivePtr<Zentrel::Process> process;
    {
        World world(nullptr, "Harbour.kxlb", "Harbour", nullptr);
        process = Zentrel::IntrusivePtr<Zentrel::Process>(world.getProcess());
        AutoStart& record = AutoStart::create(world, kEntityType_AmbientSoundPlayer, 2.0f, 3.0f, 18, false);
        record.p0 = 10;
        record.p1 = 4;
        record.p3 = 51;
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

// The level name alone sets the dungeon and island flags, as the cases show. Each new world starts
// with door -1, wave group 999, data file index -2, lightning countdown 200 and no music.
TEST_F(WorldTest, ConstructionNamesTheRoomAndTellsTheGameState)
{
    struct Case
    {
        const char* level;
        uint8_t dungeon;
        uint8_t island;
    };
    for (const Case& c : {Case{"Harbour", 0, 0}, Case{"LAB_PV_16", 1, 0}, Case{"PSEWER_07", 1, 0},
                          Case{"IS_Reef", 0, 1}, Case{"DE_LAB_IS_", 1, 1}})
    {
        {
            World world(nullptr, std::string(c.level) + ".kxlb", c.level, nullptr);
            EXPECT_EQ(Global::getWorld(), &world);
            EXPECT_STREQ(Global::getLevelName(), c.level);
            EXPECT_EQ(world.dungeonLevel, c.dungeon) << c.level;
            EXPECT_EQ(world.islandStage, c.island) << c.level;
            EXPECT_EQ(world.warp.door, -1);
            EXPECT_EQ(world.currentWaveGroup, 999);
            EXPECT_EQ(world.dataFileIndex, -2);
            EXPECT_EQ(world.lightningCountdown, 200);
            EXPECT_EQ(world.getMusicTrack(), -1);
        }
        EXPECT_EQ(Global::getWorld(), nullptr) << "the world leaves the game state when deleted";
    }

    // A level of the tables is found by its name; its data file once, when asked
    // (only dungeon and sewer rooms have one).
    {
        World dungeon(nullptr, "LAB_DE2_01.kxlb", "LAB_DE2_01", nullptr);
        EXPECT_EQ(dungeon.levelIndex, World::findLevelIndex("LAB_DE2_01"));
        EXPECT_STREQ(World::getLevelNameFromIndex(dungeon.levelIndex), "LAB_DE2_01");
        // Asking fills the field that was -2 at construction. A dungeon room gets 23 and an island
        // room -1.
        EXPECT_EQ(dungeon.getDataFileIndex(), 23);
        EXPECT_EQ(dungeon.dataFileIndex, 23);
        World island(nullptr, "ID_03.kxlb", "ID_03", nullptr);
        EXPECT_GE(island.levelIndex, 0);
        EXPECT_EQ(island.getDataFileIndex(), -1);
        World unknown(nullptr, "Harbour.kxlb", "Harbour", nullptr);
        EXPECT_EQ(unknown.levelIndex, -1);
    }

    // Names keep 31 characters.
    const std::string longName(40, 'x');
    // A 40-character name keeps 31 characters in both the level name and the data file name.
    World world(nullptr, longName + ".kxlb", longName, nullptr);
    EXPECT_EQ(world.getLevelName(), std::string(31, 'x'));
    EXPECT_EQ(world.getDataFileName(), std::string(31, 'x'));
}

TEST_F(WorldTest, PhysicsTunablesComeFromTheConfigurationInTiles)
{
    {
        World world(nullptr, "Harbour.kxlb", "Harbour", nullptr);
        // The defaults are scaled by 0.0625 into tiles, and the configured values are scaled the
        // same way: -0.8 gives -0.05 and 16 gives 1.0. The two scalar values pass through
        // unscaled.
        EXPECT_FLOAT_EQ(world.getGravity(), -0.4f * 0.0625f);
        EXPECT_FLOAT_EQ(world.getMaxFallVelocity(), 12.0f * 0.0625f);
        EXPECT_FLOAT_EQ(world.getIceFrictionScalar(), 0.5f);
        EXPECT_FLOAT_EQ(world.getKnockbackDecay(), 0.9f);
    }
    const char text[] = "gravity = -0.8\nmaxFallVelocity = 16\niceFrictionScalar = 0.25\nknockbackDecay = 0.5";
    Global::loadConfigText(text, sizeof text - 1);
    World world(nullptr, "Harbour.kxlb", "Harbour", nullptr);
    EXPECT_FLOAT_EQ(world.getGravity(), -0.05f);
    EXPECT_FLOAT_EQ(world.getMaxFallVelocity(), 1.0f);
    EXPECT_FLOAT_EQ(world.getIceFrictionScalar(), 0.25f);
    EXPECT_FLOAT_EQ(world.getKnockbackDecay(), 0.5f);
}

// Two updates advance the world's own frame counter and the global play frames by 2 each, move the
// letterbox on by 1/60 each, and clear the colour-change flag.
TEST_F(WorldTest, EachUpdateCountsItselfAndTheGamesPlayTimeAndClearsTheColourChange)
{
    World world(nullptr, "Harbour.kxlb", "Harbour", nullptr);
    world.letterbox.setDuration(1.0f, true);
    world.setAmbientColorRGB(1, 2, 3);
    const uint32_t played = Global::getPlayFrames();
    world.update();
    world.update();
    EXPECT_EQ(world.getFrameCounter(), 2u);
    EXPECT_EQ(Global::getPlayFrames(), played + 2);
    EXPECT_FALSE(world.isAmbientColorChanged());
    EXPECT_FLOAT_EQ(world.letterbox.elapsed, 2.0f / 60.0f);
}

// Types 11 through 83 are 73 values; taking away the 7 harmless ones leaves 66.
TEST_F(WorldTest, EnemyTypesAreElevenToEightyThreeLessTheHarmlessOnes)
{
    std::vector<int32_t> enemies;
    for (int32_t type = -1; type <= 300; ++type)
        if (World::isEnemyType(type))
            enemies.push_back(type);
    ASSERT_EQ(enemies.size(), 73u - 7u);
    EXPECT_EQ(enemies.front(), 11);
    EXPECT_EQ(enemies.back(), 83);
    for (int32_t harmless : {41, 42, 45, 62, 63, 77, 79})
        EXPECT_FALSE(World::isEnemyType(harmless)) << harmless;
}

TEST_F(WorldTest, DepthAndSortKeyConvertBothWays)
{
    EXPECT_FLOAT_EQ(World::depthToSortKey(10.25f), 5950.0f);
    EXPECT_FLOAT_EQ(World::sortKeyToDepth(World::depthToSortKey(-3.5f)), -3.5f);
    // The half depth of key 5950 is half of its depth: 10.25 / 2 = 5.125.
    EXPECT_FLOAT_EQ(World::sortKeyToHalfDepth(5950.0f), 5.125f);
}

// There are no bars at 0. At 1 two bars of height 128 are centred at +540 and −540, and their
// height scales with the value, so 0.5 gives 64.
TEST_F(WorldTest, LetterboxBarsSpanTheScreenAtItsTopAndBottomEdges)
{
    EXPECT_TRUE(World::letterboxBars(0.0f).empty());
    const std::vector<World::LetterboxBar> full = World::letterboxBars(1.0f);
    ASSERT_EQ(full.size(), 2u);
    EXPECT_FLOAT_EQ(full[0].centreY, 540.0f);
    EXPECT_FLOAT_EQ(full[1].centreY, -540.0f);
    EXPECT_FLOAT_EQ(full[0].height, 128.0f);
    EXPECT_FLOAT_EQ(World::letterboxBars(0.5f)[1].height, 64.0f);
}

// The start is set before plane 18 exists, yet the main plane reports it, and later changes reach
// it too.
TEST_F(WorldTest, LayersListInCreationOrderAndTheMainLayerKeepsThePlayerStart)
{
    World world(nullptr, "Harbour.kxlb", "Harbour", nullptr);
    world.setPlayerStart(3.0f, 4.0f);
    world.setPlaneAt(20, std::make_unique<Plane>(&world, 20));
    world.setPlaneAt(18, std::make_unique<Plane>(&world, 18));
    world.setPlaneAt(2, std::make_unique<Plane>(&world, 2));
    EXPECT_EQ(world.getMainPlane()->getPlayerStart(), (Zentrel::Render::Vec2{3.0f, 4.0f}));
    world.setPlayerStart(5.0f, 6.0f);
    EXPECT_EQ(world.getMainPlane()->getPlayerStart(), (Zentrel::Render::Vec2{5.0f, 6.0f}));
    EXPECT_EQ(world.getPlayerStart(), (Zentrel::Render::Vec2{5.0f, 6.0f}));

    std::vector<int32_t> order;
    for (Plane* plane = world.getFirstPlane(); plane; plane = plane->getNext())
        order.push_back(plane->getIndex());
    // Planes are listed in the order they were set, not by index.
    EXPECT_EQ(order, (std::vector<int32_t>{20, 18, 2}));

    // A replaced layer leaves the list; its successor joins at the end.
    world.setPlaneAt(18, std::make_unique<Plane>(&world, 18));
    order.clear();
    for (Plane* plane = world.getFirstPlane(); plane; plane = plane->getNext())
        order.push_back(plane->getIndex());
    EXPECT_EQ(order, (std::vector<int32_t>{20, 2, 18}));
}

// Drawing without a title card draws none. With one set it receives the camera, whose transform x
// of 7 comes from the camera position.
TEST_F(WorldTest, TheTitleCardIsDrawnOverTheLayersWithTheCamera)
{
    struct Card : TitleCard
    {
        void draw(const Zentrel::Render::Camera2& camera) override { seen.push_back(camera.getTransform().tx); }
        void setAlphas(float, float) override {}
        std::vector<float> seen;
    };
    World world(nullptr, "Harbour.kxlb", "Harbour", nullptr);
    Card card;
    Zentrel::Render::Camera2 camera;
    camera.setPosition({7.0f, 2.0f});
    world.draw(&camera);
    world.titleCard = &card;
    world.draw(&camera);
    EXPECT_EQ(card.seen, (std::vector<float>{7.0f}));
}

// After 20 steps the value reaches 1, and a show while already shown restarts nothing. A hide
// keeps the current value, and 16 further steps bring it back to 0.
TEST_F(WorldTest, TheLetterboxSlidesInOnceAndOutAgain)
{
    World world(nullptr, "Harbour.kxlb", "Harbour", nullptr);
    world.showLetterbox();
    for (int frame = 0; frame < 5; ++frame)
        world.stepLetterbox();
    const float partWay = world.getLetterboxValue();
    EXPECT_GT(partWay, 0.0f);
    world.showLetterbox();
    EXPECT_EQ(world.getLetterboxValue(), partWay) << "a second show restarts nothing";
    for (int frame = 0; frame < 15; ++frame)
        world.stepLetterbox();
    EXPECT_FLOAT_EQ(world.getLetterboxValue(), 1.0f);
    world.hideLetterbox();
    EXPECT_FALSE(world.letterboxShown);
    EXPECT_FLOAT_EQ(world.getLetterboxValue(), 1.0f) << "the bars slide out from where they are";
    for (int frame = 0; frame < 16; ++frame)
        world.stepLetterbox();
    EXPECT_FLOAT_EQ(world.getLetterboxValue(), 0.0f);
}
