/*
 * Tests the HUD's mini-map. enter writes a miniMap.text sheet of room rectangles and a map picture
 * into the resource directory. It then moves the player into a new World for the level, with one
 * level rectangle of the given size, and builds a fresh HUD for it. Standing the heroine somewhere
 * and running frames reveals the 10 x 10 pixel cell under her: revealed pixels have alpha 255 and
 * hidden ones 0. Visits are kept per level in the save slot, so a later HUD shows them again.
 * Other tests cover magenta pixels, extended rooms, missing sizes, extreme numbers, cells past the
 * thirty-second, level groups, the area table, boss rooms, key icons and refused pictures.
 */
#include "engine/Core/Exception.h"
#include "game/app/SaveSlot.h"
#include "game/world/LevelRecords.h"
#include "tests/game/player/HudFixture.h"
#include "tools/datakit/MapPictureWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using hud_test::DrawLog;
using hud_test::HudTest;

namespace
{

// Every pixel is written as kLand except the positions listed as magenta, which the magenta test
// expects to stay hidden.
constexpr uint32_t kLand = 0x2A9D8F;
constexpr uint32_t kMagenta = 0xFF00FF;

// One sheet row keyed by level name, sizes in picture pixels. As the tests use it, originY is the
// file row of the room's bottom edge: 19 in a 20-row picture.
struct SheetRoom
{
    std::string level;
    std::string group;
    int originX;
    int originY;
    int width;
    int height;
    std::string extend;
};

class HudMapTest : public HudTest
{
protected:
    // Writes the sheet and a picture of land (magenta where asked), then enters a
    // room of the level, tiles wide x high, with the HUD made for it.
    void enter(const std::string& dataFile, const std::string& level, const std::vector<SheetRoom>& rooms,
               const std::string& picture, int width, int height, float tilesWide, float tilesHigh,
               const std::vector<std::pair<int, int>>& magenta = {})
    {
        const frontend_test::ResourceFiles files(resourceDir.path());
        datakit::TextSheetSource sheet;
        sheet.columns = {"Group", "Origin-X", "Origin-Y", "Width", "Height", "Extend"};
        for (const SheetRoom& room : rooms)
            sheet.rows.push_back({room.level,
                                  {room.group, std::to_string(room.originX), std::to_string(room.originY),
                                   std::to_string(room.width), std::to_string(room.height), room.extend}});
        // An extra row names MM_IW_G2 as the picture for group 2, which the grouped-level test
        // writes and expects to be used.
        sheet.rows.push_back({"IW_GROUP_2_IMAGE", {"MM_IW_G2", "", "", "", "", ""}});
        files.write("miniMap.text", datakit::writeTextSheet(sheet));
        // The picture is stored top row first, so a magenta pair (x, fileRow) lands at fileRow *
        // width + x, while the surface counts rows from the bottom.
        std::vector<uint32_t> pixels(size_t(width) * height, kLand);
        for (const auto& [x, fileRow] : magenta)
            pixels[size_t(fileRow) * width + size_t(x)] = kMagenta;
        files.write(picture, datakit::writeMapPicture(uint16_t(width), uint16_t(height), pixels));

        // The old HUD is dropped and the player leaves its world before room is reassigned, which
        // destroys the previous room.
        hud.reset();
        player->leaveWorld();
        room = std::make_unique<World>(nullptr, dataFile, level, app.get());
        room->setPlaneAt(World::kMainPlane, std::make_unique<Plane>(room.get(), World::kMainPlane));
        // The single rectangle gives the room its extent, tilesWide by tilesHigh; heroine
        // positions are in the same units.
        auto rect = std::make_unique<LevelRect>();
        rect->right = tilesWide;
        rect->top = tilesHigh;
        room->rects.push_back(std::move(rect));
        player->setWorld(room.get(), level.c_str(), 0);
        hud = std::make_unique<Hud>(player.get());
    }
    // The HUD and the player let go of room before it is freed, and both happen before the base
    // fixture tears down its own world.
    void TearDown() override
    {
        hud.reset();
        player->leaveWorld();
        room.reset();
        HudTest::TearDown();
    }
    // Stands the heroine there and runs frames until her cell has been marked.
    void standAt(float x, float y)
    {
        player->getTavessa()->setPosition({x, y});
        // Five frames let the HUD see the new position and mark her cell before the test reads the
        // surface.
        for (int i = 0; i < 5; ++i)
            frame();
    }
    // The alpha of a surface pixel (rows counted from the picture's bottom).
    uint32_t alpha(int x, int row) const
    {
        // Alpha is the top byte of each surface pixel, and row 0 is the picture's bottom file row.
        const Zentrel::Render::Surface& surface = *hud->getMapSurface();
        return surface.getPixels()[size_t(row) * surface.getWidth() + size_t(x)] >> 24;
    }
    bool revealed(int x, int row) const { return alpha(x, row) == 255; }

    std::unique_ptr<World> room;
};

} // namespace

// Cells are numbered across, then up. At (5, 5) she is in cell 0, covering x 0-9 and rows 0-9. At
// (25, 15) she is in cell 5 (column 2, row 1, so 1 * 3 + 2), covering x 20-29 and rows 10-19. The
// second enter builds a new HUD over the same save slot, so both cells show again while (10, 10)
// stays hidden.
TEST_F(HudMapTest, AFreshMapIsHiddenAndEachCellOfTheRoomRevealsWhereSheStands)
{
    // A 3 x 2 cell room filling a 30 x 20 picture: its first cell row is the bottom.
    enter("LHI_01", "LHI_01", {{"LHI_01", "0", 0, 19, 30, 20, ""}}, "MM_WHARROWTOWN_FULL.raw", 30, 20, 30.0f,
          20.0f);
    frame();
    ASSERT_TRUE(hud->isMiniMapReady());
    const Zentrel::Render::Surface& surface = *hud->getMapSurface();
    for (uint32_t i = 0; i < surface.getWidth() * surface.getHeight(); ++i)
        ASSERT_EQ(surface.getPixels()[i] >> 24, 0u) << i;

    const int32_t level = room->levelIndex;
    ASSERT_GE(level, 0);
    standAt(5.0f, 5.0f);
    EXPECT_TRUE(revealed(0, 0));
    EXPECT_TRUE(revealed(9, 9));
    EXPECT_FALSE(revealed(10, 0));
    EXPECT_TRUE(SaveData::getCurrentSlot().isMapCellVisited(level, 0));

    standAt(25.0f, 15.0f);
    EXPECT_TRUE(revealed(20, 10));
    EXPECT_TRUE(revealed(29, 19));
    EXPECT_FALSE(revealed(19, 10));
    EXPECT_TRUE(SaveData::getCurrentSlot().isMapCellVisited(level, 5));

    // The next visit shows what the save slot remembers.
    enter("LHI_01", "LHI_01", {{"LHI_01", "0", 0, 19, 30, 20, ""}}, "MM_WHARROWTOWN_FULL.raw", 30, 20, 30.0f,
          20.0f);
    frame();
    EXPECT_TRUE(revealed(0, 0));
    EXPECT_TRUE(revealed(20, 10));
    EXPECT_FALSE(revealed(10, 10));
}

// Cell 0 is revealed around it, so (4, 0) shows, but the magenta pixel at (3, 0) keeps alpha 0.
TEST_F(HudMapTest, MagentaStaysHiddenInARevealedCell)
{
    // File row 19 is the picture's bottom row, surface row 0.
    enter("LHI_01", "LHI_01", {{"LHI_01", "0", 0, 19, 30, 20, ""}}, "MM_WHARROWTOWN_FULL.raw", 30, 20, 30.0f,
          20.0f, {{3, 19}});
    frame();
    standAt(5.0f, 5.0f);
    EXPECT_FALSE(revealed(3, 0));
    EXPECT_TRUE(revealed(4, 0));
}

// The picture is 50 wide, 20 more than the room, leaving space beside its last column. Each case
// erases the save slot, stands in cells 5 and 2, then checks x 31. Row 10 lies beside cell 5 and
// row 0 beside cell 2, and which of them shows follows the Extend text as the table lists. x 42 is
// past the block beside the edge.
TEST_F(HudMapTest, ExtendedRoomsRevealTheBlockBesideTheirEdgeCells)
{
    const struct
    {
        const char* extend;
        bool topRight; // the cell of the last column and last row extends
        bool bottomRight;
    } cases[] = {
        {"Right Top", true, false},
        {"Right", true, true},
        {"Bottom Right", false, true},
        {"Top", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.extend);
        SaveData::getCurrentSlot().erase(true);
        enter("LHI_01", "LHI_01", {{"LHI_01", "0", 0, 19, 30, 20, c.extend}}, "MM_WHARROWTOWN_FULL.raw", 50, 20,
              30.0f, 20.0f);
        frame();
        standAt(25.0f, 15.0f); // cell 5: last column, last row
        standAt(25.0f, 5.0f);  // cell 2: last column, first row
        EXPECT_EQ(revealed(31, 10), c.topRight);
        EXPECT_EQ(revealed(31, 0), c.bottomRight);
        EXPECT_FALSE(revealed(42, 0));
    }
}

// A width of 0 gives the room no cells, so standing in it reveals nothing and keeps no visit.
TEST_F(HudMapTest, ARoomWithoutSizeMarksNothing)
{
    enter("LHI_01", "LHI_01", {{"LHI_01", "0", 0, 19, 0, 20, ""}}, "MM_WHARROWTOWN_FULL.raw", 30, 20, 30.0f, 20.0f);
    frame();
    standAt(5.0f, 5.0f);
    EXPECT_FALSE(revealed(0, 0));
    EXPECT_FALSE(SaveData::getCurrentSlot().isMapCellVisited(room->levelIndex, 0));
}

// Origins and sizes at the ends of int32 must neither map into the picture nor write past it.
// LHI_02's visited cell 31 must not paint either, so every pixel keeps alpha 0.
TEST_F(HudMapTest, CellsFarOutOfRangeRevealNothingAndOverflowNothing)
{
    // This room and a visited one of its area, with cells at the ends of a 32-bit number.
    constexpr int kMost = std::numeric_limits<int32_t>::max();
    constexpr int kLeast = std::numeric_limits<int32_t>::min();
    SaveData::getCurrentSlot().setMapCellVisited(World::findLevelIndex("LHI_02"), 31);
    enter("LHI_01", "LHI_01",
          {{"LHI_01", "0", kMost, kLeast, kMost, kMost, "Right Top"},
           {"LHI_02", "0", kMost, kMost, kMost, kLeast, "Left Bottom"}},
          "MM_WHARROWTOWN_FULL.raw", 30, 20, 30.0f, 20.0f);
    frame();
    ASSERT_TRUE(hud->isMiniMapReady());
    standAt(29.0f, 19.0f);
    const Zentrel::Render::Surface& surface = *hud->getMapSurface();
    for (uint32_t i = 0; i < surface.getWidth() * surface.getHeight(); ++i)
        ASSERT_EQ(surface.getPixels()[i] >> 24, 0u) << i;
}

// Visits are kept in one 32-bit Minimap word per level, at offset 4 * levelIndex. Cell 39 still
// shows on the surface, but that word stays 0.
TEST_F(HudMapTest, CellsPastTheThirtySecondShowButAreNotKept)
{
    // 8 x 5 cells: the top right one is cell 39.
    enter("LHI_01", "LHI_01", {{"LHI_01", "0", 0, 49, 80, 50, ""}}, "MM_WHARROWTOWN_FULL.raw", 80, 50, 80.0f, 50.0f);
    frame();
    standAt(75.0f, 45.0f);
    EXPECT_TRUE(revealed(70, 40));
    EXPECT_EQ(SaveData::getCurrentSlot().u32(SaveSlot::Minimap + 4 * size_t(room->levelIndex)), 0u);
}

// IW_03 is in group 2, so the group's picture is used, and only visited cells of group-2 levels
// are painted. IW_01 at the picture's left shows, while IW_02 (group 1) at x 10 stays hidden,
// although both were marked visited.
TEST_F(HudMapTest, AGroupedLevelPaintsOnlyItsGroupFromTheGroupsPicture)
{
    SaveSlot& save = SaveData::getCurrentSlot();
    save.setMapCellVisited(World::findLevelIndex("IW_01"), 0);
    save.setMapCellVisited(World::findLevelIndex("IW_02"), 0);
    enter("IW_03", "IW_03",
          {{"IW_01", "2", 0, 19, 10, 10, ""}, {"IW_02", "1", 10, 19, 10, 10, ""}, {"IW_03", "2", 20, 19, 10, 10, ""}},
          "MM_IW_G2.raw", 30, 20, 10.0f, 10.0f);
    frame();
    ASSERT_TRUE(hud->isMiniMapReady());
    EXPECT_EQ(hud->group, 2);
    EXPECT_TRUE(revealed(0, 0)) << "IW_01 is of group 2";
    EXPECT_FALSE(revealed(10, 0)) << "IW_02 is not";
}

// findMapArea picks a picture from the data file name. The lab boss room gets no picture and is
// flagged bossRoom, and an unknown name gets an empty picture.
TEST_F(HudMapTest, TheAreaTablesPickThePictureByTheDataFileName)
{
    const struct
    {
        const char* name;
        const char* picture;
    } cases[] = {
        {"IP_07", "MM_IP_FULL.raw"},
        {"IPR_02", "MM_IPR_FULL.raw"}, // "IP" matches too; the later "IPR" wins
        {"LHI_02", "MM_WHARROWTOWN_FULL.raw"},
        {"ST_FOREST_01", "MM_SCARECROW_FULL.raw"},
        {"PALACE_01", "MM_PALACE_EXT_FULL.raw"},
        {"PALACE_03", "MM_PALACE_INT_FULL.raw"},
        {"LAB_DE2_03", "MM_LAB_DE2_FULL.raw"},
        {"LAB_PV_BOSS", ""},
        {"NOWHERE", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hud::findMapArea(c.name).picture, c.picture) << c.name;
    EXPECT_TRUE(Hud::findMapArea("LAB_PV_BOSS").bossRoom);
}

// A picture file is written, yet the boss room gets no mini-map: the map page draws no player
// marker and the lab map is not loaded.
TEST_F(HudMapTest, ADungeonBossRoomHasAnEmptyMapPage)
{
    enter("LAB_PV_BOSS", "LAB_PV_BOSS", {{"LAB_PV_BOSS", "0", 0, 19, 30, 20, ""}}, "MM_LAB_PV_FULL.raw", 30, 20,
          30.0f, 20.0f);
    frame();
    EXPECT_FALSE(hud->isMiniMapReady());
    hud->page = Hud::kPageMap;
    DrawLog log;
    hud->drawBottomScreen();
    EXPECT_TRUE(log.of("playerLoc.image").empty());
    EXPECT_FALSE(hud->isLabMapLoaded());
}

// Owning the lab key three times gives three icons: the first at x 520, each next one 56 units to
// its left, the last at y 340.
TEST_F(HudMapTest, KeyIconsLineUpFromTheRight)
{
    for (int i = 0; i < 3; ++i)
        items().setTreasureOwned(kTreasure_LabKey, true, false);
    hud->page = Hud::kPageMap;
    DrawLog log;
    hud->drawBottomScreen();
    const auto keys = log.of("Map_keyIcon.image");
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_FLOAT_EQ(keys[0].x, 520.0f);
    EXPECT_FLOAT_EQ(keys[1].x, 464.0f);
    EXPECT_FLOAT_EQ(keys[2].x, 408.0f);
    EXPECT_FLOAT_EQ(keys[2].y, 340.0f);
}

// A whole 4 x 4 picture reads. Cut bytes, the same bytes shortened to 3, and a zero width or
// height must each throw a Zentrel::Exception whose message holds the name passed in.
TEST_F(HudMapTest, ADamagedPictureIsRefusedByName)
{
    const std::vector<uint32_t> pixels(16, kLand);
    const datakit::Bytes whole = datakit::writeMapPicture(4, 4, pixels);
    EXPECT_NE(readMapPicture("Whole.raw", whole.data(), whole.size()), nullptr);
    const datakit::Bytes cut = datakit::writeMapPicture(4, 4, pixels, 15);
    const datakit::Bytes noWidth = datakit::writeMapPicture(0, 4, {});
    const datakit::Bytes noHeight = datakit::writeMapPicture(4, 0, {});
    const struct
    {
        const char* name;
        const datakit::Bytes& bytes;
        size_t size;
    } cases[] = {
        {"Cut.raw", cut, cut.size()},
        {"Tiny.raw", cut, 3},
        {"NoWidth.raw", noWidth, noWidth.size()},
        {"NoHeight.raw", noHeight, noHeight.size()},
    };
    for (const auto& c : cases)
        try
        {
            readMapPicture(c.name, c.bytes.data(), c.size);
            ADD_FAILURE() << c.name << " was read";
        }
        catch (const Zentrel::Exception& error)
        {
            EXPECT_NE(std::string(error.what()).find(c.name), std::string::npos) << error.what();
        }
}
