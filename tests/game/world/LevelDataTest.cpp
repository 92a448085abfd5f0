/*
 * Builds level files with `datakit::writeLevel` and runs them through `World::parseLevelData`. It
 * then checks what the parser makes of each part: objects become entity records, camera zones or
 * markers; scene rectangles become doors, lights, emitters and battle or spawn areas; the
 * collision grid's stamps become entities. Damaged files are also exercised. `SetUp` resets the
 * globals and erases save slot 0, so story flags and cleared areas set in one test do not leak
 * into the next. Each `parse` call builds a new World from the fixture's `level` name and
 * `eventFlags`. It fills the shared `tilemap`, so records and rectangles from an earlier parse
 * must not be used after a later one. The random source is passed in, so the chance-driven cuts
 * are repeatable. Save point lookups are checked on both the writer's side and the game's side.
 */
#include "engine/Core/Exception.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/world/World.h"
#include "tests/support/ErrorText.h"
#include "tools/datakit/LevelWriter.h"
#include "tools/datakit/SaveWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

using datakit::LevelDesc;
using datakit::LevelObject;
using datakit::LevelSceneRect;

// A random source that never draws 0 (so no chance fires), and one that always does.
const World::RandomInt kNeverZero = [](int32_t n) { return n > 1 ? n - 1 : 0; };
// Returning 0 means every one-in-n chance the parser rolls succeeds.
const World::RandomInt kAlwaysZero = [](int32_t) { return 0; };

// The grid legend of these tests: one character per tile code.
const std::map<char, uint8_t> kLegend = {
    {'#', kTile_Block},         {'L', kTile_Lava},     {'<', kTile_ConveyorLeft}, {'>', kTile_ConveyorRight},
    {'H', kTile_Ladder},        {'q', kTile_Quicksand}, {'^', kTile_Updraft},      {'w', kTile_Water},
    {'p', kTile_Pit},           {'=', kTile_OneWay},   {'W', 32},                  {'c', 33},
    {'S', 34},                  {'T', 35},             {'X', 36},
};

// Rows are given top row first and must not be empty, because the width is taken from the first
// row. A '.' is not in the legend, and the tests read it back as code 0.
LevelDesc gridLevel(const std::vector<std::string>& rows)
{
    LevelDesc desc;
    desc.gridWidth = static_cast<uint32_t>(rows.front().size());
    desc.gridHeight = static_cast<uint32_t>(rows.size());
    desc.grid = datakit::levelGridFromRows(rows, kLegend);
    return desc;
}

// Objects are stored in pixels, at 16 per tile, while the parsed records are read in tiles. For
// example, tile 2 becomes 32 here and comes back as x 2.0. The int16 field limits tiles to about
// ±2047; -2000 gives -32000, which still fits.
LevelObject object(const char* className, int16_t tileX, int16_t tileY)
{
    LevelObject o;
    o.className = className;
    o.x = static_cast<int16_t>(tileX * 16);
    o.y = static_cast<int16_t>(tileY * 16);
    return o;
}

// Kind goes into `data[0]`. Edges are given in tiles and stored in pixels, so left 2 is written as
// 32.
LevelSceneRect sceneRect(uint8_t index, uint16_t kind, int32_t left, int32_t bottom, int32_t right, int32_t top)
{
    LevelSceneRect r;
    r.index = index;
    r.data[0] = kind;
    r.left = left * 16;
    r.bottom = bottom * 16;
    r.right = right * 16;
    r.top = top * 16;
    return r;
}

// One record as the tests compare it: type, position and p0.
struct MadeObject
{
    int32_t type;
    float x;
    float y;
    int p0;
    // Positions compare exactly. The expected values are quarter or sixteenth fractions, which are
    // exact in float.
    bool operator==(const MadeObject&) const = default;
};

// Lets gtest print a `MadeObject` readably when a vector comparison fails.
std::ostream& operator<<(std::ostream& out, const MadeObject& m)
{
    return out << "{" << m.type << ", " << m.x << ", " << m.y << ", p0 " << m.p0 << "}";
}

class LevelDataTest : public ::testing::Test
{
protected:
    // A fresh Global and an erased slot 0 give each test the same starting story flags, area flags
    // and counters.
    void SetUp() override
    {
        Global::create();
        SaveData::selectSlot(0);
        SaveData::getCurrentSlot().erase(true);
    }

    // Replacing `world` destroys the previous World along with its records. The file name passed
    // in is the level name plus ".kxlb", which is the name that the damage messages quote. `bytes`
    // stays in the fixture after the call.
    World& parse(const LevelDesc& desc, const World::RandomInt& random = kNeverZero)
    {
        world = std::make_unique<World>(nullptr, level + ".kxlb", level, nullptr);
        world->eventFlags = eventFlags;
        bytes = datakit::writeLevel(desc);
        world->parseLevelData(bytes.data(), bytes.size(), level + ".kxlb", tilemap, random);
        return *world;
    }

    // The records of the type, in list order.
    std::vector<MadeObject> made(int32_t type) const
    {
        std::vector<MadeObject> out;
        // Filters the records by entity type and keeps them in creation order, so tests can
        // compare both order and content.
        for (const std::unique_ptr<AutoStart>& r : world->getRecords())
            if (r->entityType == type)
                out.push_back({r->entityType, r->x, r->y, r->p0});
        return out;
    }
    std::vector<AutoStart*> records(int32_t type) const
    {
        std::vector<AutoStart*> out;
        for (const std::unique_ptr<AutoStart>& r : world->getRecords())
            if (r->entityType == type)
                out.push_back(r.get());
        return out;
    }
    // The grid as rows of tile codes, top row first.
    std::vector<std::vector<int>> cells() const
    {
        std::vector<std::vector<int>> rows;
        const Tilemap& map = *tilemap.get();
        // Tile row 0 is the bottom of the map. Walking y downward from the top returns the rows in
        // the same order that `gridLevel` took them.
        for (int32_t y = map.getHeight() - 1; y >= 0; --y)
        {
            rows.emplace_back();
            for (int32_t x = 0; x < map.getWidth(); ++x)
                rows.back().push_back(map.getTile(x, y));
        }
        return rows;
    }

    // Some rules depend on the room's name, so tests change this before calling `parse`.
    std::string level = "Harbour";
    uint16_t eventFlags = 0;
    std::unique_ptr<World> world;
    TilemapHolder tilemap;
    datakit::Bytes bytes;
};

} // namespace

// ---- Header, class names and objects ----

TEST_F(LevelDataTest, ClassNamesArePaddedToFourBytesOnlyWhenNotAligned)
{
    // The collision type name and "PLAYER_START_OBJ" end 1, 2, 3 or 0 bytes short of a
    // multiple of 4: the object that follows is found in every case.
    for (const std::string collision : {"", "A", "AB", "ABC", "ABCD"})
    {
        // The collision type name varies in length from 0 to 4 characters, so every padding amount
        // before the next name is exercised.
        SCOPED_TRACE(collision);
        LevelDesc desc = gridLevel({".."});
        desc.collisionType = collision;
        desc.objects = {object("PLAYER_START_OBJ", 3, 5)};
        parse(desc);
        // The player start is read back in tiles, so 3, 5 proves that the object record was found
        // at the right offset.
        EXPECT_EQ(world->getPlayerStart(), (Zentrel::Render::Vec2{3.0f, 5.0f}));
    }
    // 16 + 3 + 17 bytes of names: a multiple of 4, no padding before the object.
    LevelDesc aligned = gridLevel({".."});
    aligned.collisionType = "AB";
    aligned.objects = {object("PLAYER_START_OBJ", 1, 1)};
    // 36 bytes already divide by 4, so no pad bytes follow. After them come one 20-byte object
    // record and the two one-byte grid cells.
    EXPECT_EQ(datakit::writeLevel(aligned).size(), 36u + 20u + 2u);
}

// Checks how each object class becomes a record, a camera zone or a marker table entry.
TEST_F(LevelDataTest, ObjectsBecomeRecordsZonesAndMarkers)
{
    LevelDesc desc = gridLevel({"...."});
    LevelObject crab = object("ENEMY_CRAB_OBJ", 2, 3);
    crab.mirrorX = 1;
    crab.mirrorY = 1;
    crab.group = 7;
    crab.p0 = 1;
    crab.p1 = 2;
    crab.p2 = 3;
    crab.p3 = 400;
    crab.p4 = 9;
    crab.extra = 0xBEEF;
    LevelObject npc = object("GENERIC_NPC_OBJ", 1, 1);
    npc.p4 = 9; // an NPC links no scene rectangle
    LevelObject push = object("CAMERA_PUSH_OBJ", 4, 5);
    push.p0 = 6;
    push.p1 = 3;
    push.p2 = 10;
    push.p4 = 90;
    LevelObject magnet = object("CAMERA_MAGNET_OBJ", 6, 7);
    magnet.p0 = 8;
    LevelObject target39 = object("ENEMY_TARGET_OBJ", 8, 9);
    target39.p0 = 39;
    LevelObject target40 = object("ENEMY_TARGET_OBJ", 10, 11);
    target40.p0 = 40;
    LevelObject marker15 = object("LEVEL_MARKER_OBJ", 12, 13);
    marker15.p0 = 15;
    LevelObject marker16 = object("LEVEL_MARKER_OBJ", 14, 15);
    marker16.p0 = 16;
    desc.objects = {crab,    npc,      object("TILE_DEATHPIT_OBJ", 1, 1), push, magnet, target39, target40,
                    marker15, marker16, object("RANDOM_ENEMY_OBJ", 3, 3), object("RANDOM_ENEMY_OBJ", 4, 3)};
    Global::setRandomBattleLimit(9);
    parse(desc);

    // Looks the crab up by type, so the record order is not assumed here.
    ASSERT_EQ(records(kEntityType_Crab).size(), 1u);
    const AutoStart& c = *records(kEntityType_Crab)[0];
    EXPECT_FLOAT_EQ(c.x, 2.0f);
    EXPECT_FLOAT_EQ(c.y, 3.0f);
    // `mirrorX` and `mirrorY` both set give flags 3, one bit for each.
    EXPECT_EQ(c.flags, 3u);
    EXPECT_EQ(c.group, 7);
    // p0 1, p1 2 and p2 3 sum to 321 only if each is kept in its own field.
    EXPECT_EQ(c.p0 + c.p1 * 10 + c.p2 * 100, 321);
    EXPECT_EQ(c.p3, 400);
    EXPECT_EQ(c.p4, 9);
    // For an enemy, p4 is also taken as the scene rectangle id, which is 9 here. The NPC below has
    // the same p4 but gets `kNoSceneRect`.
    EXPECT_EQ(c.sceneRectId, 9);
    EXPECT_EQ(c.extraWord, 0xBEEF);
    EXPECT_EQ(c.planeIndex, 18);
    EXPECT_TRUE(c.isInitialised());
    EXPECT_EQ(c.snapsToFloor, 1);
    EXPECT_EQ(records(kEntityType_GenericNpc)[0]->sceneRectId, AutoStart::kNoSceneRect);
    // Records are numbered in creation order.
    EXPECT_EQ(records(kEntityType_GenericNpc)[0]->index, c.index + 1);

    ASSERT_EQ(world->cameraPushes.size(), 1u);
    const CameraPush& p = *world->cameraPushes[0];
    // The push object's p0 6, p1 3, p2 10 and p4 90 come out as radius 6, strength 3, ease time 10
    // and angle 90.
    EXPECT_EQ((std::vector<int>{p.angle, p.strength, p.radius, p.easeTime}), (std::vector<int>{90, 3, 6, 10}));
    EXPECT_FLOAT_EQ(p.x, 4.0f);
    ASSERT_EQ(world->cameraMagnets.size(), 1u);
    EXPECT_TRUE(world->cameraMagnets[0]->active);
    EXPECT_EQ(world->cameraMagnets[0]->radius, 8);

    // Markers past their tables are skipped; the rest of the tables is cleared.
    EXPECT_EQ(world->enemyTargets[39], (Zentrel::Render::Vec2{8.0f, 9.0f}));
    EXPECT_EQ(world->enemyTargets[0], (Zentrel::Render::Vec2{}));
    EXPECT_EQ(world->levelMarkers[15], (Zentrel::Render::Vec2{12.0f, 13.0f}));
    EXPECT_EQ(world->getLevelMarker(15), (Zentrel::Render::Vec2{12.0f, 13.0f}));
    // Out-of-range marker lookups, negative or past the table, return a zero vector rather than
    // failing.
    for (int32_t outside : {-1, 16, 1000})
        EXPECT_EQ(world->getLevelMarker(outside), (Zentrel::Render::Vec2{})) << outside;

    // Every record is an entity's: none for the tile marker, zones or markers.
    EXPECT_EQ(world->getRecords().size(), 4u);
    // Parsing counts the two random enemies and resets the random battle limit of 9, set before
    // the parse, to 0.
    EXPECT_EQ(Global::getRandomBattleCount(), 2);
    EXPECT_EQ(Global::getRandomBattleLimit(), 0);
}

// Story flag 76 turns every harem guard into a generic NPC. The saved flag lasts across both
// parses of the same description.
TEST_F(LevelDataTest, HaremGuardsAreGuestsOnceTheStoryTurns)
{
    LevelDesc desc = gridLevel({"...."});
    LevelObject guard = object("ENEMY_HAREMGUARD_OBJ", 2, 1);
    guard.p3 = 5;
    guard.p4 = 6;
    desc.objects = {guard};
    parse(desc);
    EXPECT_EQ(records(kEntityType_HaremGuard).size(), 1u);

    SaveData::getCurrentSlot().setStoryFlag(76, true);
    parse(desc);
    EXPECT_TRUE(records(kEntityType_HaremGuard).empty());
    ASSERT_EQ(records(kEntityType_GenericNpc).size(), 1u);
    const AutoStart& npc = *records(kEntityType_GenericNpc)[0];
    // The NPC gets p0 49 and p1 3, p2 is cleared, and the guard's p3 5 and p4 6 carry over
    // unchanged.
    EXPECT_EQ((std::vector<int>{npc.p0, npc.p1, npc.p2, npc.p3, npc.p4}), (std::vector<int>{49, 3, 0, 5, 6}));
    // The guard's p4 of 6 is not taken as a scene rectangle id once it becomes an NPC.
    EXPECT_EQ(npc.sceneRectId, AutoStart::kNoSceneRect);
}

// An unresolvable class name ends the process rather than throwing, so a death test is needed.
TEST(LevelDataDeathTest, AnUnknownClassNameIsFatal)
{
    // The threadsafe style runs the statement in a re-executed child. That is why `Global::create`
    // is called inside the test body and not by a fixture.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Global::create();
    LevelDesc desc = gridLevel({"."});
    desc.classNames = {"NO_SUCH_OBJ"};
    const datakit::Bytes bytes = datakit::writeLevel(desc);
    EXPECT_EXIT(
        {
            World world(nullptr, "Harbour.kxlb", "Harbour", nullptr);
            TilemapHolder map;
            world.parseLevelData(bytes.data(), bytes.size(), "Harbour.kxlb", map, kNeverZero);
        },
        testing::ExitedWithCode(1), "kEntityType_Unknown");
}

// Each damaged file must raise a `Zentrel::Exception` whose text quotes the file name and names
// the broken part.
TEST_F(LevelDataTest, DamagedFilesRaiseNamingTheFileAndTheFault)
{
    LevelDesc good = gridLevel({"##", "##"});
    good.objects = {object("PLAYER_START_OBJ", 1, 1)};
    good.sceneRects = {sceneRect(1, 5, 0, 0, 1, 1)};
    good.sceneRects[0].sceneName = "Cove";
    const datakit::Bytes whole = datakit::writeLevel(good);

    // Class indices count from 1 into the class name table. With one name, index 0 and index 2
    // both fall outside it.
    const auto classIndex = [&](int32_t index) {
        LevelDesc d = good;
        d.classNames = {"PLAYER_START_OBJ"};
        d.objects[0].classIndex = index;
        return datakit::writeLevel(d);
    };
    const auto withNames = [&](std::vector<std::string> names) {
        LevelDesc d = good;
        d.objects.clear();
        d.classNames = std::move(names);
        return datakit::writeLevel(d);
    };
    const auto sceneName = [&](const std::string& name) {
        LevelDesc d = good;
        d.sceneRects[0].sceneName = name;
        return datakit::writeLevel(d);
    };
    // The class name starts at byte 34 in this file, as the expected message says. Cutting 5 bytes
    // into it leaves no terminator.
    datakit::Bytes unterminated(whole.begin(), whole.begin() + 16 + 18 + 5); // in the class name
    // The object records start at byte 52 here, so 10 more bytes is half of one 20-byte record.
    datakit::Bytes objectsCut(whole.begin(), whole.begin() + 52 + 10); // half an object
    datakit::Bytes gridCut(whole.begin(), whole.end() - 1);
    datakit::Bytes hugeGrid = whole;
    // Bytes 8 and 12 hold the grid's width and height, little-endian. 65536 × 65536 is 2^32 cells,
    // which overflows 32 bits and must be reported instead of wrapping to 0.
    Zentrel::storeLE32(hugeGrid.data() + 8, 0x10000);
    Zentrel::storeLE32(hugeGrid.data() + 12, 0x10000);

    const struct
    {
        const char* name;
        datakit::Bytes bytes;
        const char* fault;
    } cases[] = {
        {"short header", datakit::Bytes(whole.begin(), whole.begin() + 10), "header"},
        {"class index 0", classIndex(0), "names class 0 of 1"},
        {"class index past the table", classIndex(2), "names class 2 of 1"},
        {"unterminated class name", unterminated, "class name at 34 is not terminated"},
        {"class name of 32 characters", withNames({std::string(32, 'A')}), "longer than 31 characters"},
        {"objects past the end", objectsCut, "object records"},
        {"scene name of 34 characters", sceneName(std::string(34, 'N')), "scene name"},
        {"grid shorter than its size", gridCut, "collision grid of 2 x 2 cells"},
        {"grid size past 32 bits", hugeGrid, "collision grid of 65536 x 65536 cells"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh World for each case, so one failure's partial state cannot affect the next case.
        World damaged(nullptr, "Harbour.kxlb", "Harbour", nullptr);
        try
        {
            damaged.parseLevelData(c.bytes.data(), c.bytes.size(), "Harbour.kxlb", tilemap, kNeverZero);
            // Reached only if parsing returns normally, which every case here treats as a failure.
            ADD_FAILURE() << "no exception";
        }
        catch (const Zentrel::Exception& e)
        {
            const std::string what = e.what();
            EXPECT_NE(what.find("\"Harbour.kxlb\" is damaged"), std::string::npos) << what;
            EXPECT_NE(what.find(c.fault), std::string::npos) << what;
        }
    }
    // A scene name of 33 characters is the longest kept.
    LevelDesc longest = good;
    longest.sceneRects[0].sceneName = std::string(33, 'N');
    parse(longest);
    EXPECT_EQ(std::string(world->findSceneRect(1)->sceneName), std::string(33, 'N'));
}

// ---- Rectangles and scene rectangles ----

TEST_F(LevelDataTest, RectanglesAndSceneRectanglesByKind)
{
    // Checks plain rectangles and each scene rectangle kind: doors, boss doors, lights, emitters,
    // rounded tile rectangles and platform owners.
    LevelDesc desc = gridLevel({"........"});
    // Both rectangles carry id 3. Both are kept, and `findRect(3)` returns the first, whose pixel
    // edges 16, 48, 0 and 64 read back as tiles 1, 3, 0 and 4.
    desc.rects = {{16, 64, 48, 0, 3}, {0, 16, 16, 0, 3}};
    LevelSceneRect door = sceneRect(1, 0, 2, 1, 4, 5);
    door.sceneName = "Cove";
    door.data[2] = 56;
    LevelSceneRect bossDoor = door;
    bossDoor.index = 2;
    bossDoor.data[2] = 0x139; // 57 and above: a boss door; p2 keeps the low byte
    LevelSceneRect closed = door;
    closed.index = 3;
    closed.data[3] = 4; // data3 & 6: no door
    LevelSceneRect light = sceneRect(4, 12, 2, 2, 6, 4);
    light.data[1] = 0x1FF;
    light.data[2] = 0x80;
    light.data[3] = 0x10;
    LevelSceneRect healing = sceneRect(6, 100, 0, 0, 8, 2);
    LevelSceneRect tiles = sceneRect(7, 200, 0, 0, 3, 3);
    // 20/16 = 1.25 is floored to 1, 40/16 = 2.5 is rounded to 3, and 55/16 = 3.4375 is rounded to
    // 3, as the expectations at the end show.
    tiles.left = 20;   // 1.25 tiles: floored
    tiles.right = 40;  // 2.5: rounded
    tiles.top = 55;    // 3.4375: rounded
    desc.sceneRects = {door,    bossDoor, closed, light, sceneRect(5, 2, 0, 0, 1, 1),
                       healing, tiles,    sceneRect(8, 42, 5, 0, 7, 2)};
    // Scrolling platform parents inside a kind-42 rectangle grown by half a tile.
    desc.objects = {object("PLATFORM_SCROLLING_OBJ", 4, 1), object("PLATFORM_SCROLLING_OBJ", 8, 1)};
    // The kind-42 rectangle spans tiles 5 to 7. Grown by half a tile it spans 4.5 to 7.5, so
    // 4.4375 is just outside and 7.5 is exactly on the edge, which counts as inside.
    desc.objects[0].x = 4 * 16 + 7; // 4.4375: outside
    desc.objects[1].x = 7 * 16 + 8; // 7.5: on the grown edge
    parse(desc);
    const std::vector<AutoStart*> parents = records(kEntityType_ScrollingPlatformParent);
    ASSERT_EQ(parents.size(), 2u);
    EXPECT_EQ(parents[0]->ownerRect, nullptr);
    EXPECT_EQ(parents[1]->ownerRect, world->findSceneRect(8));

    ASSERT_NE(world->findRect(3), nullptr);
    const LevelRect& rect = *world->findRect(3);
    EXPECT_EQ(rect.tag, -1);
    EXPECT_EQ((std::vector<float>{rect.left, rect.right, rect.bottom, rect.top}),
              (std::vector<float>{1.0f, 3.0f, 0.0f, 4.0f}));
    EXPECT_EQ(world->rects.size(), 2u);
    EXPECT_EQ(world->findRect(4), nullptr);

    // The door is placed at the middle of its 2-to-4 span, x 3, and at its bottom edge, y 1. The
    // boss door and the closed door make no Door record.
    EXPECT_EQ(made(kEntityType_Door), (std::vector<MadeObject>{{kEntityType_Door, 3.0f, 1.0f, 0}}));
    ASSERT_EQ(records(kEntityType_BossDoor).size(), 1u);
    // 0x139 is 313, which is 57 or more, so it makes a boss door. Only the low byte, 0x39, is kept
    // in p2.
    EXPECT_EQ(records(kEntityType_BossDoor)[0]->p2, 0x39);
    EXPECT_NE(world->findSceneRect(3), nullptr) << "a closed door's rectangle stays";

    // Lights and kind 2 are not kept.
    EXPECT_EQ(world->findSceneRect(4), nullptr);
    EXPECT_EQ(world->findSceneRect(5), nullptr);
    ASSERT_EQ(world->lights.size(), 1u);
    EXPECT_EQ(world->lit, 1);
    const Light& l = *world->lights[0];
    // The light sits at the centre of the 2..6 by 2..4 rectangle, (4, 3). Its radii are the half
    // extents, 2 and 1.
    EXPECT_EQ((std::vector<float>{l.x, l.y, l.radiusX, l.radiusY}), (std::vector<float>{4.0f, 3.0f, 2.0f, 1.0f}));
    // Red takes only the low byte of 0x1FF, which gives 0xFF.
    EXPECT_EQ((std::vector<int>{l.r, l.g, l.b}), (std::vector<int>{0xFF, 0x80, 0x10}));

    const std::vector<AutoStart*> emitters = records(kEntityType_HealingMagicEmitter);
    ASSERT_EQ(emitters.size(), 2u);
    EXPECT_EQ(emitters[1]->p0, 1);
    // The first emitter's 4 and 1 are half the 8 by 2 tile size of the kind-100 rectangle.
    EXPECT_EQ((std::vector<float>{emitters[0]->areaSize[0], emitters[0]->areaSize[1], emitters[1]->areaSize[0]}),
              (std::vector<float>{4.0f, 1.0f, 2.0f}));

    // The kind-200 rectangle is stored under id 254, not under its own index 7.
    const SceneRect* tileRect = world->findSceneRect(254);
    ASSERT_NE(tileRect, nullptr);
    EXPECT_EQ((std::vector<float>{tileRect->left, tileRect->right, tileRect->bottom, tileRect->top}),
              (std::vector<float>{1.0f, 3.0f, 0.0f, 3.0f}));
}

// With story flag 129 set, lights are dropped only in a room named exactly "LAB_DE_03". A similar
// name keeps them, and so does any other room.
TEST_F(LevelDataTest, LightsStayOutInTheDarkenedLabyrinth)
{
    LevelDesc desc = gridLevel({"...."});
    desc.sceneRects = {sceneRect(1, 12, 0, 0, 2, 2)};
    SaveData::getCurrentSlot().setStoryFlag(129, true);
    for (const auto& [name, lights] : std::vector<std::pair<std::string, size_t>>{
             {"LAB_DE_03", 0}, {"LAB_DE2_03", 1}, {"Harbour", 1}})
    {
        level = name;
        parse(desc);
        EXPECT_EQ(world->lights.size(), lights) << name;
        EXPECT_EQ(world->lit, lights) << name;
    }
}

// Checks that a kind-78 battle area links the enemies inside it, pulls edge enemies inward, and is
// dropped with its enemies done once its area id is cleared.
TEST_F(LevelDataTest, BattleAreasLinkTheirEnemiesUnlessCleared)
{
    LevelDesc desc = gridLevel({"............"});
    LevelSceneRect arena = sceneRect(1, 78, 0, 0, 10, 8);
    arena.data[2] = 12;
    desc.sceneRects = {arena};
    desc.objects = {object("ENEMY_CRAB_OBJ", 0, 3),   // on the left edge: moved right
                    object("ENEMY_BAT_OBJ", 10, 8),   // right and top: moved left and down
                    object("ENEMY_CRAB_OBJ", 5, 0),   // on the bottom: moved up
                    object("CHEST_PICKUPSPAWN_OBJ", 5, 4), object("ENEMY_CRAB_OBJ", 11, 3)}; // the last outside

    parse(desc);
    SceneRect* rect = world->findSceneRect(1);
    ASSERT_NE(rect, nullptr);
    // `data[2]`, here 12, becomes the area id that `setAreaCleared` refers to later.
    EXPECT_EQ(rect->extraData, 12);
    // Counts the three linked enemies. The chest is linked too but is not counted.
    EXPECT_EQ(rect->data[3], 3);
    EXPECT_EQ(rect->data[1], 0x8000);
    std::vector<MadeObject> moved;
    for (const std::unique_ptr<AutoStart>& r : world->getRecords())
    {
        // Membership is read from each record's `sceneRect` pointer. The crab at x 11 lies outside
        // the 0..10 area and stays unlinked.
        const bool inArena = r->sceneRect == rect;
        EXPECT_EQ(r->inRandomBattle, inArena ? 1 : 0);
        if (inArena)
            moved.push_back({r->entityType, r->x, r->y, r->respawns});
    }
    // The left-edge crab moves from x 0 to 4, and the top-right bat moves from (10, 8) to (6, 4).
    // The bottom crab moves up from y 0 to 2, and the chest keeps (5, 4).
    EXPECT_EQ(moved, (std::vector<MadeObject>{{kEntityType_Crab, 4.0f, 3.0f, 0},
                                        {kEntityType_Bat, 6.0f, 4.0f, 0},
                                        {kEntityType_Crab, 5.0f, 2.0f, 0},
                                        {kEntityType_Chest, 5.0f, 4.0f, 1}}));

    // Once the area is cleared its enemies are done and the rectangle is gone.
    SaveData::getCurrentSlot().setAreaCleared(12, true);
    parse(desc);
    EXPECT_EQ(world->findSceneRect(1), nullptr);
    for (const std::unique_ptr<AutoStart>& r : world->getRecords())
        EXPECT_EQ(r->done, r->entityType != kEntityType_Chest && r->x < 11.0f ? 1 : 0) << r->entityType;
}

// Checks that endless spawn rectangles, kinds 52 and 58, each take a template enemy whose p4
// equals the rectangle's kind.
TEST_F(LevelDataTest, EndlessSpawnRectanglesTakeTheirTemplateEnemy)
{
    LevelDesc desc = gridLevel({"........"});
    LevelSceneRect area = sceneRect(1, 52, 0, 0, 4, 4);
    LevelSceneRect monster = sceneRect(2, 58, 4, 0, 8, 4);
    monster.data[1] = 4;
    LevelSceneRect capped = monster;
    capped.index = 3;
    capped.data[2] = 3;
    LevelObject bat = object("ENEMY_BAT_OBJ", 2, 2);
    bat.p4 = 52;
    bat.group = 9;
    LevelObject crab = object("ENEMY_CRAB_OBJ", 6, 2);
    crab.p4 = 58;
    LevelObject crab2 = crab;
    crab2.x = 7 * 16;
    desc.objects = {object("ENEMY_CRAB_OBJ", 1, 1), bat, crab, crab2};
    desc.sceneRects = {area, monster, capped};
    parse(desc);

    const SceneRect& a = *world->findSceneRect(1);
    // The area rectangle records the template's entity type in `data[3]` and its group, 9, in
    // `extraData`.
    EXPECT_EQ(a.data[3], kEntityType_Bat);
    EXPECT_EQ(a.extraData, 9);
    const SceneRect& m = *world->findSceneRect(2);
    EXPECT_EQ((std::vector<int>{m.waveCount, m.data[2], m.data[3], m.extraData}),
              (std::vector<int>{5, kEntityType_Crab, 4, 0}));
    // A non-zero `data[2]`, here 3, caps the wave count instead.
    EXPECT_EQ(world->findSceneRect(3)->waveCount, 3);
    std::vector<int> done;
    for (const std::unique_ptr<AutoStart>& r : world->getRecords())
        done.push_back(r->done);
    // The first template in list order serves both monster rectangles.
    EXPECT_EQ(done, (std::vector<int>{0, 1, 1, 0}));
}

// Shows that links ignore distance and follow list order. It also shows that a later rectangle
// sees a record at the position an earlier one moved it to.
TEST_F(LevelDataTest, RectanglesFindTheirRecordsInListOrderWhereverTheyLieAndAsMovedBefore)
{
    LevelDesc desc = gridLevel({"........"});
    // The first template in list order lies right of the second, several tiles apart.
    LevelObject farCrab = object("ENEMY_CRAB_OBJ", 20, 2);
    farCrab.p4 = 58;
    LevelObject nearCrab = object("ENEMY_CRAB_OBJ", 1, 2);
    nearCrab.p4 = 58;
    // A bat on the left edge of a battle area, moved four tiles right into the next one.
    LevelObject bat = object("ENEMY_BAT_OBJ", 30, 3);
    // Scrolling parents far apart, one of them far below a very wide rectangle.
    LevelObject parentLeft = object("PLATFORM_SCROLLING_OBJ", -2000, 40);
    // ±2000 tiles is ±32000 pixels, which is still inside the int16 object field.
    LevelObject parentRight = object("PLATFORM_SCROLLING_OBJ", 2000, 40);
    LevelObject parentBelow = object("PLATFORM_SCROLLING_OBJ", 0, -2000);
    desc.objects = {farCrab, nearCrab, bat, parentLeft, parentRight, parentBelow};
    // The last rectangle spans ±100000 tiles wide and 30..50 tiles high, so both side parents at y
    // 40 fall inside it and the parent at y -2000 does not.
    desc.sceneRects = {sceneRect(1, 58, 0, 0, 24, 4), sceneRect(2, 78, 30, 0, 32, 8),
                       sceneRect(3, 78, 33, 0, 40, 8), sceneRect(4, 42, -100000, 30, 100000, 50)};
    parse(desc);

    std::vector<int> done;
    for (AutoStart* crab : records(kEntityType_Crab))
        done.push_back(crab->done);
    EXPECT_EQ(done, (std::vector<int>{1, 0})) << "the first in list order, not the nearest";
    const std::vector<AutoStart*> bats = records(kEntityType_Bat);
    ASSERT_EQ(bats.size(), 1u);
    // The bat is on area 2's left edge at x 30. It is pushed 4 tiles right to 34, which lies
    // inside area 3 (33..40).
    EXPECT_EQ(bats[0]->x, 34.0f);
    EXPECT_EQ(bats[0]->sceneRect, world->findSceneRect(3)) << "the later area sees it where it was moved";
    // Both battle areas count the bat, though its `sceneRect` ends up as area 3.
    EXPECT_EQ(world->findSceneRect(2)->data[3], 1);
    EXPECT_EQ(world->findSceneRect(3)->data[3], 1);
    std::vector<bool> owned;
    for (AutoStart* parent : records(kEntityType_ScrollingPlatformParent))
        owned.push_back(parent->ownerRect == world->findSceneRect(4));
    EXPECT_EQ(owned, (std::vector<bool>{true, true, false}));
}

// A spawn rectangle with no matching template, here a crab whose p4 is 1 rather than the kind,
// ends the process. The message names the kind and the rectangle's index.
TEST(LevelDataDeathTest, EndlessSpawnRectanglesWithoutTemplateAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Global::create();
    for (const auto& [kind, text] : std::vector<std::pair<uint16_t, const char*>>{
             {52, "Invalid EndlessAreaSpawn SceneRect \\(52\\)"}, {58, "Invalid EndlessMonster SceneRect\n"}})
    {
        LevelDesc desc = gridLevel({"...."});
        LevelObject wrongRotation = object("ENEMY_CRAB_OBJ", 1, 1);
        wrongRotation.p4 = 1;
        desc.objects = {wrongRotation};
        desc.sceneRects = {sceneRect(7, kind, 0, 0, 4, 4)};
        const datakit::Bytes bytes = datakit::writeLevel(desc);
        EXPECT_EXIT(
            {
                World world(nullptr, "Harbour.kxlb", "Harbour", nullptr);
                TilemapHolder map;
                world.parseLevelData(bytes.data(), bytes.size(), "Harbour.kxlb", map, kNeverZero);
            },
            testing::ExitedWithCode(1), std::string(text) + "(.|\n)*Rect index #7(.|\n)*Rev:471949");
    }
}

// In room "II_02", story flag 112 rewrites the scene rectangle with index 1 only. Rectangle 0 is
// identical but is left alone.
TEST_F(LevelDataTest, TheStoryRewritesOneDoorOfTheLevel)
{
    LevelDesc desc = gridLevel({"...."});
    LevelSceneRect first = sceneRect(0, 5, 0, 0, 1, 1);
    first.sceneName = "II_01";
    first.data[1] = 7;
    LevelSceneRect second = first;
    second.index = 1;
    desc.sceneRects = {first, second};
    level = "II_02";
    parse(desc);
    EXPECT_STREQ(world->findSceneRect(1)->sceneName, "II_01");

    SaveData::getCurrentSlot().setStoryFlag(112, true);
    parse(desc);
    const SceneRect& rewritten = *world->findSceneRect(1);
    EXPECT_STREQ(rewritten.sceneName, "II_10");
    // The rewritten door gets target "II_10", with `data` reset and `data[3]` set to 2.
    EXPECT_EQ((std::vector<int>{rewritten.data[0], rewritten.data[1], rewritten.data[2], rewritten.data[3]}),
              (std::vector<int>{0, 0, 0, 2}));
    EXPECT_STREQ(world->findSceneRect(0)->sceneName, "II_01");
}

// ---- The collision grid ----

TEST_F(LevelDataTest, TheGridIsReadTopRowFirstAndPitsMakeTheirEffect)
{
    // Tile row 0 is the bottom input row "p.##". The pit at its left end makes one death-pit
    // effect at (0, 0).
    parse(gridLevel({"=..#", "p.##"}));
    EXPECT_EQ(cells(), (std::vector<std::vector<int>>{{7, 0, 0, 18}, {1, 0, 18, 18}}));
    EXPECT_EQ(made(kEntityType_DeathPitEffect), (std::vector<MadeObject>{{kEntityType_DeathPitEffect, 0.0f, 0.0f, 0}}));
    EXPECT_EQ(tilemap.get()->getWidth(), 4);
}

// A side of 0 means no cells are read, even with 0x7FFFFFFF on the other side, so nothing
// overflows and no entity or water is made.
TEST_F(LevelDataTest, AGridWithASideOfZeroKeepsItsSizeAndHoldsNothing)
{
    // No cells to read, however long the other side: the map keeps the stated size.
    for (const auto& [width, height] : {std::pair<uint32_t, uint32_t>{0, 0x7FFFFFFF}, {0x7FFFFFFF, 0}, {0, 0}})
    {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        LevelDesc desc;
        desc.gridWidth = width;
        desc.gridHeight = height;
        parse(desc);
        EXPECT_EQ(tilemap.get()->getWidth(), int32_t(width));
        EXPECT_EQ(tilemap.get()->getHeight(), int32_t(height));
        EXPECT_TRUE(world->getRecords().empty());
        EXPECT_EQ(world->waterBaseLevel, 0.0f);
    }
}

TEST_F(LevelDataTest, ConveyorRunsAreCutIntoPieces)
{
    constexpr int32_t kBelt = kEntityType_ConveyorBelt;
    // Pieces sit one sixteenth of a tile below the row's centre: 0.5 - 0.0625 = 0.4375.
    constexpr float y = 0.5f - 0.0625f;
    const struct
    {
        const char* row;
        std::vector<MadeObject> pieces;
    } cases[] = {
        {">", {{kBelt, 0.5f, y, 5}}},
        {">>", {{kBelt, 0.5f, y, 0}, {kBelt, 1.5f, y, 5}}},
        {">>>>>>>",
         {{kBelt, 0.5f, y, 0}, {kBelt, 3.0f, y, 4}, {kBelt, 5.5f, y, 1}, {kBelt, 6.5f, y, 5}}},
        {"<<<<", {{kBelt, 0.5f, y, 0}, {kBelt, 2.0f, y, 2}, {kBelt, 3.5f, y, 5}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.row);
        parse(gridLevel({c.row}));
        EXPECT_EQ(made(kBelt), c.pieces);
        // The cells keep their conveyor code, and each piece records the direction in p1, 1 for
        // left.
        const int code = c.row[0] == '<' ? kTile_ConveyorLeft : kTile_ConveyorRight;
        const std::vector<std::vector<int>> grid = cells();
        for (int cell : grid[0])
            EXPECT_EQ(cell, code);
        for (const AutoStart* piece : records(kBelt))
            EXPECT_EQ(piece->p1, code == kTile_ConveyorLeft ? 1 : 0);
    }
}

TEST_F(LevelDataTest, LaddersAreCutIntoPiecesFromTheBottom)
{
    constexpr int32_t kRope = kEntityType_ClimbRope;
    constexpr float x = 0.5f - 0.0625f;
    // Makes a one-wide ladder of the given height. All rows are identical, so the top-first order
    // does not matter.
    const auto column = [](int height) { return std::vector<std::string>(size_t(height), "H"); };
    parse(gridLevel(column(1)));
    EXPECT_EQ(made(kRope), (std::vector<MadeObject>{{kRope, x, 0.5f, 5}}));
    parse(gridLevel(column(4)));
    // Four cells split from the bottom as start (0), a two-cell middle centred at 2.0 (p0 2), and
    // end (5).
    EXPECT_EQ(made(kRope), (std::vector<MadeObject>{{kRope, x, 0.5f, 0}, {kRope, x, 2.0f, 2}, {kRope, x, 3.5f, 5}}));
    // Past five cells: four-cell pieces, or a one-cell variant when the chance fires.
    parse(gridLevel(column(8)));
    // Eight cells: start, a four-cell piece over cells 1..4, a two-cell piece over 5..6, and end.
    EXPECT_EQ(made(kRope), (std::vector<MadeObject>{{kRope, x, 0.5f, 0},
                                              {kRope, x, 3.0f, 4},
                                              {kRope, x, 6.0f, 2},
                                              {kRope, x, 7.5f, 5}}));
    EXPECT_EQ(cells(), std::vector<std::vector<int>>(8, {kTile_Ladder}));
    parse(gridLevel(column(8)), kAlwaysZero);
    // With every chance firing, the second piece becomes the one-cell variant p0 6 at cell 1,
    // centre 1.5.
    EXPECT_EQ(made(kRope)[1], (MadeObject{kRope, x, 1.5f, 6}));
}

TEST_F(LevelDataTest, SkullBlocksNeedTwoByTwoStamps)
{
    const struct
    {
        std::vector<std::string> rows;
        std::vector<MadeObject> blocks;
        std::vector<std::vector<int>> cells;
    } cases[] = {
        {{"S..."}, {}, {{0, 0, 0, 0}}},
        {{"SS.."}, {}, {{0, 0, 0, 0}}},
        {{"SS..", "SS.."}, {{kEntityType_SkullBlock, 0.0f, 0.0f, 0}}, {{18, 18, 0, 0}, {18, 18, 0, 0}}},
        {{"SSSS", "SSSS", "SSSS", "SSSS"},
         {{kEntityType_SkullBlock, 0.0f, 0.0f, 1}},
         std::vector<std::vector<int>>(4, {18, 18, 18, 18})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rows.size());
        parse(gridLevel(c.rows));
        EXPECT_EQ(made(kEntityType_SkullBlock), c.blocks);
        EXPECT_EQ(cells(), c.cells);
    }
}

TEST_F(LevelDataTest, SwitchBlocksTakeTheFirstShapeThatFits)
{
    constexpr int32_t kBlock = kEntityType_SwitchBlock;
    const struct
    {
        std::vector<std::string> rows; // the stamps sit at the bottom left
        MadeObject first;
    } cases[] = {
        {{"XXX", "XXX", "XXX"}, {kBlock, 1.5f, 1.4375f, 7}}, {{"XXX", "XXX"}, {kBlock, 1.5f, 0.9375f, 6}},
        {{"XX", "XX", "XX"}, {kBlock, 1.0f, 1.4375f, 5}},    {{"XX", "XX"}, {kBlock, 1.0f, 0.9375f, 4}},
        {{"XX"}, {kBlock, 1.0f, 0.4375f, 3}},                {{"X", "X"}, {kBlock, 0.5f, 0.9375f, 2}},
        {{"X"}, {kBlock, 0.5f, 0.4375f, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first.p0);
        parse(gridLevel(c.rows));
        ASSERT_EQ(made(kBlock).size(), 1u);
        EXPECT_EQ(made(kBlock)[0], c.first);
        for (const std::vector<int>& row : cells())
            for (int cell : row)
                EXPECT_EQ(cell, kTile_Block);
    }
    // The one-in-twenty chance makes a single block even where a larger one fits.
    parse(gridLevel({"XX", "XX"}), kAlwaysZero);
    // With the chance always firing, the 2 by 2 patch becomes four single blocks.
    EXPECT_EQ(made(kBlock).size(), 4u);
}

TEST_F(LevelDataTest, WhipSteelLavaAndCrumblingStamps)
{
    // Tile rows are 2, 1 and 0 from the top string down. The 2 by 2 whip patch therefore has its
    // bottom left at (0, 1), and the lone top W sits at (3, 2).
    parse(gridLevel({"WW.W....", "WW.LLL.T", "cccccc.c"}));
    EXPECT_EQ(made(kEntityType_WhipBlock32), (std::vector<MadeObject>{{kEntityType_WhipBlock32, 0.0f, 1.0f, 0}}));
    EXPECT_EQ(made(kEntityType_WhipBlock), (std::vector<MadeObject>{{kEntityType_WhipBlock, 3.0f, 2.0f, 0}}));
    EXPECT_EQ(made(kEntityType_SteelBlock), (std::vector<MadeObject>{{kEntityType_SteelBlock, 7.0f, 1.0f, 0}}));
    EXPECT_EQ(made(kEntityType_FireTile),
              (std::vector<MadeObject>{{kEntityType_FireTile, 3.0f, 1.0f, 1}, {kEntityType_FireTile, 5.0f, 1.0f, 0}}));
    // A run of six is cut to 2 + a random 0..1 cells (3 here), the rest on its own.
    EXPECT_EQ(made(kEntityType_DecayBlock), (std::vector<MadeObject>{{kEntityType_DecayBlock, 2.0f, 0.0f, 3},
                                                               {kEntityType_DecayBlock, 5.0f, 0.0f, 3},
                                                               {kEntityType_DecayBlock, 7.0f, 0.0f, 1}}));
    EXPECT_EQ(cells(), (std::vector<std::vector<int>>{
                           {18, 18, 0, 18, 0, 0, 0, 0}, {18, 18, 0, 2, 2, 2, 0, 18}, {7, 7, 7, 7, 7, 7, 0, 7}}));
}

TEST_F(LevelDataTest, QuicksandSurfacesAreCutIntoPieces)
{
    parse(gridLevel({"qqqqqqqqqqq.q", "qqqqqqqqqqq.q"}));
    constexpr int32_t kSand = kEntityType_AnimatedQuickSand;
    constexpr float y = 1.0f - 0.5625f;
    // Pieces follow the top row of the 11-cell pool, and the lone column at x 12 still gets a
    // piece of its own.
    EXPECT_EQ(made(kSand), (std::vector<MadeObject>{{kSand, 4.0f, y, 3}, {kSand, 9.0f, y, 1}, {kSand, 10.5f, y, 0},
                                              {kSand, 12.5f, y, 0}}));
    EXPECT_EQ(cells()[0][0], kTile_Quicksand);
    EXPECT_EQ(cells()[1][0], kTile_Quicksand);
}

TEST_F(LevelDataTest, EveryThirdUpdraftCellMakesASpawner)
{
    parse(gridLevel({"^^^^^^^", "......^"}));
    constexpr int32_t kWind = kEntityType_WindParticleSpawner;
    // Scan order runs from the bottom row: (6, 0) first, then (0, 1), (1, 1) ...
    EXPECT_EQ(made(kWind), (std::vector<MadeObject>{{kWind, 6.0f, 0.0f, 3}, {kWind, 2.0f, 1.0f, 3}, {kWind, 5.0f, 1.0f, 4}}));
}

TEST_F(LevelDataTest, WaterLevelsAndFish)
{
    // No water: every level 0.
    parse(gridLevel({"....", "####"}));
    EXPECT_EQ((std::vector<float>{world->waterSurfaceY, world->waterLevel, world->waterBaseLevel}),
              (std::vector<float>{0.0f, 0.0f, 0.0f}));

    // Rows 1 to 3 of water: surface and level at the top, base at the lowest row.
    const std::vector<std::string> pool = {"....", "wwww", "wwww", "wwww", "####"};
    // The fish countdown starts at 0 and no chance fires: no fish.
    parse(gridLevel(pool), [](int32_t n) { return n == 45 ? 0 : n - 1; });
    // Water fills tile rows 1 to 3. The surface and level are the top of row 3 (y 4), and the base
    // is the bottom of row 1 (y 1).
    EXPECT_EQ((std::vector<float>{world->waterSurfaceY, world->waterLevel, world->waterBaseLevel}),
              (std::vector<float>{4.0f, 4.0f, 1.0f}));
    EXPECT_TRUE(made(kEntityType_FluffFish).empty());
    EXPECT_TRUE(made(kEntityType_Biterfish).empty());

    // A drained room keeps its water level at the lowest water row.
    eventFlags = 2;
    parse(gridLevel(pool));
    EXPECT_FLOAT_EQ(world->waterLevel, 1.0f);
    EXPECT_FLOAT_EQ(world->waterSurfaceY, 4.0f);

    // When every chance fires, deep water makes a biter fish once the countdown has
    // reached 6: the countdown starts at the frame count.
    eventFlags = 0;
    // Forty-four frames seed the fish countdown, so with every chance firing it reaches 6 during
    // the scan.
    for (uint32_t i = 0; i < 44; ++i)
        Global::incrementFrameCount();
    parse(gridLevel(pool), kAlwaysZero);
    const std::vector<AutoStart*> fish = records(kEntityType_Biterfish);
    ASSERT_EQ(fish.size(), 2u);
    // The fish is placed at the centre height of water row 1, y 1.5, and somewhere within the
    // first column.
    EXPECT_FLOAT_EQ(fish[0]->y, 1.5f);
    EXPECT_GE(fish[0]->x, 0.0f);
    EXPECT_LE(fish[0]->x, 1.0f);
}

// The water area spans every water cell: from the leftmost column's left edge to the
// rightmost's right edge, from the lowest row's bottom to the highest row's top; two
// pools share one area, and a room without water has none.
TEST_F(LevelDataTest, TheWaterAreaSpansTheWaterCells)
{
    struct Case
    {
        std::vector<std::string> rows;
        World::WaterArea area;
    };
    const Case cases[] = {
        {{"....", "####"}, {}},
        {{"......", ".ww...", ".ww.w.", "######"}, {1.0f, 1.0f, 5.0f, 3.0f}},
        {{"w.", "#."}, {0.0f, 1.0f, 1.0f, 2.0f}},
    };
    for (const Case& c : cases)
    {
        // In the second case, water fills columns 1..2 of rows 1..2 and column 4 of row 1. That
        // gives left 1, bottom 1, right 5 and top 3.
        parse(gridLevel(c.rows));
        const World::WaterArea& a = world->waterArea;
        EXPECT_EQ((std::vector<float>{a.left, a.bottom, a.right, a.top}),
                  (std::vector<float>{c.area.left, c.area.bottom, c.area.right, c.area.top}))
            << c.rows.front();
    }
}

// ---- Save point characters ----

// A save point character saves the save point its room's name is found in: the first of
// ids 1 to 43 whose name holds the room's name, case counting. The writer refuses one in
// a room that no save point names, naming the room, however the character's class is
// given, and finds each room's save point as the game does. Rooms without him are not
// looked at.
TEST_F(LevelDataTest, TheWriterRefusesASavePointCharacterInARoomNoSavePointNames)
{
    const struct
    {
        const char* room;
        // 44 is the save point count. `indexFromName` returns it when no name matches.
        size_t savePoint; // 44: none
    } cases[] = {
        {"ST_SAVEROOM", 5}, // also in "kSavePoint_ST_SAVEROOM_OUTRO": the first is taken
        {"ST_SAVEROOM_", 42},
        {"ST_SAVEROOM_OUTRO", 42},
        {"OUTRO_S1", 41},
        {"SF_SAVE_01", 15},
        {"IW_S", 3}, // a part of a name is enough
        {"ENEMY_GYM", 1},
        {"LHI_STORY", 44},
        {"st_saveroom", 44},
        {"ST_SAVEROOM2", 44},
        {"None_Name", 44}, // id 0 is never looked in
        {"kSavepoint_Invalid", 44},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.room);
        EXPECT_EQ(size_t(SavePoint::indexFromName(c.room)), c.savePoint) << "the game's save point";
        EXPECT_EQ(datakit::savePointOfRoom(c.room), c.savePoint);
        LevelDesc byName = gridLevel({"..", "##"});
        byName.levelName = c.room;
        byName.objects = {object(datakit::kSaveManClassName, 1, 1)};
        LevelDesc byIndex = byName;
        // Gives the save point character's class by table index instead: index 2 is the second
        // name, since indices count from 1.
        byIndex.classNames = {"PLAYER_START_OBJ", datakit::kSaveManClassName};
        byIndex.objects = {object("PLAYER_START_OBJ", 0, 1), object("", 1, 1)};
        byIndex.objects[1].classIndex = 2;
        if (c.savePoint < datakit::kSavePointCount)
        {
            level = c.room;
            parse(byName);
            EXPECT_EQ(made(kEntityType_SaveManNPC).size(), 1u);
            parse(byIndex);
            EXPECT_EQ(made(kEntityType_SaveManNPC).size(), 1u);
            continue;
        }
        // Both ways of naming the class must be refused by the writer, before any parsing happens.
        for (const LevelDesc& desc : {byName, byIndex})
        {
            const std::string error = zentrel_test::errorOf([&] { datakit::writeLevel(desc); });
            EXPECT_NE(error.find(std::string("Level \"") + c.room + "\""), std::string::npos) << error;
            EXPECT_NE(error.find("no save point names"), std::string::npos) << error;
        }
        LevelDesc without = byName;
        without.objects = {object("PLAYER_START_OBJ", 1, 1)};
        // The same unmatched room writes without error once it holds no save point character.
        EXPECT_NO_THROW(datakit::writeLevel(without));
    }
    // A room without a name cannot be looked up.
    LevelDesc unnamed = gridLevel({"..", "##"});
    unnamed.objects = {object(datakit::kSaveManClassName, 1, 1)};
    // A level with no name cannot be matched against the save point names, so the writer refuses
    // it.
    EXPECT_NE(zentrel_test::errorOf([&] { datakit::writeLevel(unnamed); }).find("without a name"), std::string::npos);
}

// The writer's save point names are the game's, the name of every id past them too.
TEST(LevelWriterSavePointsTest, TheWritersSavePointNamesAreTheGames)
{
    // Compares the writer's table with the game's entry by entry. Ids from the count upward, 200
    // and 255 among them, all give the invalid-name text.
    ASSERT_EQ(datakit::kSavePointCount, size_t(SavePoint::kCount));
    for (size_t id = 0; id < datakit::kSavePointCount; ++id)
        EXPECT_STREQ(datakit::kSavePointNames[id], SavePoint::getName(int(id))) << id;
    for (int id : {SavePoint::kCount, 200, 255})
        EXPECT_STREQ(datakit::kInvalidSavePointName, SavePoint::getName(id)) << id;
}
