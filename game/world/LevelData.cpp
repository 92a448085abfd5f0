// The reader of a room's level object file (".kxlb"). Every read is checked against
// the end of the file: a short or damaged file raises a Zentrel::Exception that names
// the file and the fault.
#include "engine/Core/ByteReader.h"
#include "engine/Core/File.h"
#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/VolumeLists.h"
#include "game/world/ChainPieces.h"
#include "game/world/GameFatal.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

// Built on first use, so a parser installed from another file's static initialiser still lands in
// a constructed object; while it is empty, ParseVeskoData runs the built-in reader.
World::LevelDataParser& levelDataParser()
{
    static World::LevelDataParser parser;
    return parser;
}

// Built on first use like the parser hook; while it is empty, enemy factory records get no
// controller.
World::EnemyFactoryMaker& enemyFactoryMaker()
{
    static World::EnemyFactoryMaker maker;
    return maker;
}

// Converts the file's pixel coordinates to tiles: an object at x = 80 pixels lands at 5.0 tiles.
constexpr float kLevelDataPixel = 0.0625f; // tiles per pixel
// Header layout: u16 counts of objects, rectangles, scene rectangles and class names at 0, 2, 4
// and 6, then the u32 grid width and height at 8 and 12.
constexpr size_t kHeaderSize = 16;
// Each object record takes 20 bytes, of which bytes 0 to 17 are read; the rest are skipped by the
// stride.
constexpr size_t kObjectSize = 20;
// Each rectangle record takes 20 bytes: four i32 edges and an id byte at 16.
constexpr size_t kRectSize = 20;
// The part of a scene rectangle before its NUL-terminated name: four i32 edges, the index byte at
// 16, the i16 room at 18 and four u16 data words from 20.
constexpr size_t kSceneRectFixedSize = 28;
constexpr size_t kClassNameMax = 31;
// One less than the name buffer, so a name at the limit still fits with its terminator when
// readSceneRects copies it.
constexpr size_t kSceneNameMax = SceneRect::kNameSize - 1;
// The bit of World::eventFlags that makes both scans reset waterLevel to waterBaseLevel after
// every cell.
constexpr uint16_t kLevelDataDrainedEventFlag = 2;
constexpr int32_t kMainPlane = World::kMainPlane;

// Marks of processed cells during the parse, turned back at its end.
constexpr uint8_t kMarkConveyorRight = 44;
// Marking a run's cells keeps stampCell from starting a second record at the next cell of the same
// conveyor, ladder, lava pair or quicksand surface.
constexpr uint8_t kMarkConveyorLeft = 45;
constexpr uint8_t kMarkLadder = 46;
constexpr uint8_t kMarkLava = 47;
constexpr uint8_t kMarkQuicksand = 48;
// Stamps of the editor's grid, made into entities by the passes.
constexpr uint8_t kStampWhipBlock = 32;
// Crumbling stamps are only handled by the second scan; skull stamps that never form a 2 x 2
// square are emptied by restoreMarks.
constexpr uint8_t kStampCrumbling = 33;
constexpr uint8_t kStampSkullBlock = 34;
constexpr uint8_t kStampSteelBlock = 35;
constexpr uint8_t kStampSwitchBlock = 36;

// Scene rectangle kinds.
constexpr uint16_t kSceneDoor = 0;
// A scene rectangle's kind is its data[0], switched on in keepSceneRect; only the kinds that
// return false stay out of World::sceneRects.
constexpr uint16_t kSceneDiscarded = 2;
constexpr uint16_t kSceneLight = 12;
constexpr uint16_t kSceneScrollingParent = 42;
constexpr uint16_t kSceneEndlessArea = 52;
constexpr uint16_t kSceneEndlessMonster = 58;
constexpr uint16_t kSceneBattleArea = 78;
constexpr uint16_t kSceneHealingMagic = 100;
constexpr uint16_t kSceneTileRect = 200;
// Compared with a scene rectangle's index, not its kind: such a rectangle makes readSceneRects
// load ANIM_SaveMan.vol.
constexpr uint8_t kSaveManRect = 50;

// A door target that the story changes: in the level, once the flag is set, the scene
// rectangle with the index leads elsewhere.
struct DoorRewrite
{
    // An inclusive range of World::levelIndex values.
    int32_t firstLevel;
    int32_t lastLevel;
    // Read once by pickRewrite before the objects, so the flag's value at load time decides the
    // whole parse.
    int storyFlag;
    // Matched against SceneRect::index, not the rectangle's place in the file.
    uint8_t rectIndex;
    const char* sceneName;
    bool setsData; // data0 becomes 0 and data1..3 the values below
    uint16_t data1, data2, data3;
};

// pickRewrite keeps the last matching entry, so at most one rewrite applies to a parse; where two
// entries cover a level and both flags are set, the later one wins.
constexpr DoorRewrite kDoorRewrites[] = {
    {26, 26, 112, 1, "II_10", true, 0, 0, 2},            // II_02
    {27, 27, 112, 0, "II_10", true, 1, 0, 3},            // II_03
    {351, 351, 121, 2, "OUTRO_01", true, 0, 0, 0},       // PALACE_01
    {11, 11, 77, 2, "ID_16", true, 0, 0, 2},             // ID_07
    {10, 10, 77, 0, "ID_16", true, 1, 0, 3},             // ID_06
    {355, 355, 121, 0, "PALACE_01_OUTRO", false, 0, 0, 0}, // PSEWER_01
    {360, 360, 121, 1, "PALACE_01_OUTRO", false, 0, 0, 0}, // PSEWER_06
    {371, 375, 121, 0, "ST_01_OUTRO", false, 0, 0, 0},   // ST_02 to ST_06
};

// Records that never link a scene rectangle, whatever their p4 says.
bool ignoresSceneRect(int32_t type)
{
    // These types get kNoSceneRect even with a nonzero p4; for any other type only a p4 of 0 means
    // none.
    switch (type)
    {
    case 4: case 5: case 9: case 212: case 213: case 214: case 215: case 233:
        return true;
    default:
        return false;
    }
}

// The records the scene rectangles look for, bucketed once by position into square
// cells: a rectangle visits the cells it overlaps (or, when it spans more cells than
// hold records, the cells that hold any), never every record of the file. A record
// moved away from a battle area's border changes cells with it.
class RecordBuckets
{
public:
    static constexpr float kCell = 8.0f; // tiles; a power of two, so x / kCell is exact

    // The pointers are kept raw, so the records must stay alive and in place for as long as the
    // reader queries the buckets.
    void add(AutoStart& record)
    {
        const uint32_t order = static_cast<uint32_t>(m_records.size());
        m_records.push_back(&record);
        m_cells[keyOf(record.x, record.y)].push_back(order); // added in list order: sorted
    }

    // The records inside the rectangle grown by margin (as SceneRect::holds), in list
    // order.
    std::vector<AutoStart*> inside(const SceneRect& rect, float margin) const
    {
        // Holds orders rather than pointers so a final sort gives list order whichever cells were
        // visited first.
        std::vector<uint32_t> found;
        const float left = rect.left - margin;
        const float right = rect.right + margin;
        const float bottom = rect.bottom - margin;
        const float top = rect.top + margin;
        // Written as negations so a NaN edge finds nothing, as does a rectangle whose left lies
        // past its right.
        if (!(left <= right) || !(bottom <= top))
            return {};
        const int64_t x0 = cellOf(left), x1 = cellOf(right), y0 = cellOf(bottom), y1 = cellOf(top);
        // A record sits in exactly one cell, so no order is taken twice; holds() still filters,
        // since cells reach past the rectangle.
        const auto take = [&](const std::vector<uint32_t>& cell) {
            for (uint32_t order : cell)
                if (rect.holds(m_records[order]->x, m_records[order]->y, margin))
                    found.push_back(order);
        };
        // Counted in double so a huge rectangle cannot overflow; e.g. cells -1..2 by 0..1 span 8,
        // and with only 5 occupied cells walking the map costs less than probing 8 keys.
        const double spanned = double(x1 - x0 + 1) * double(y1 - y0 + 1);
        if (spanned > double(m_cells.size()))
        {
            for (const auto& [key, cell] : m_cells)
                if (key.x >= x0 && key.x <= x1 && key.y >= y0 && key.y <= y1)
                    take(cell);
        }
        else
            for (int64_t x = x0; x <= x1; ++x)
                for (int64_t y = y0; y <= y1; ++y)
                    if (const auto cell = m_cells.find({x, y}); cell != m_cells.end())
                        take(cell->second);
        std::sort(found.begin(), found.end());
        std::vector<AutoStart*> out;
        out.reserve(found.size());
        for (uint32_t order : found)
            out.push_back(m_records[order]);
        return out;
    }

    // The record was at (fromX, fromY): it moves to the cell of its position.
    void moved(const AutoStart& record, float fromX, float fromY)
    {
        // The record's x and y already hold its new place; fromX and fromY are where it was
        // bucketed.
        const Key from = keyOf(fromX, fromY);
        const Key to = keyOf(record.x, record.y);
        if (from == to)
            return;
        // A record never added (one that is no scene rectangle target) is not in the cell and is
        // left alone.
        std::vector<uint32_t>& old = m_cells[from];
        const auto at = std::find_if(old.begin(), old.end(), [&](uint32_t o) { return m_records[o] == &record; });
        if (at == old.end())
            return;
        const uint32_t order = *at;
        old.erase(at);
        // Dropping empty cells keeps m_cells.size() close to the number of occupied cells, which
        // inside() weighs against the span.
        if (old.empty())
            m_cells.erase(from);
        std::vector<uint32_t>& cell = m_cells[to];
        // lower_bound keeps each cell's orders ascending, the same order add gives by appending.
        cell.insert(std::lower_bound(cell.begin(), cell.end(), order), order);
    }

private:
    struct Key
    {
        int64_t x;
        int64_t y;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key& k) const
        {
            return std::hash<uint64_t>()(uint64_t(k.x) * 0x9E3779B97F4A7C15ull ^ uint64_t(k.y));
        }
    };

    // Floors instead of truncating, so negative coordinates get their own cells: -0.5 lies in cell
    // -1, 0.5 in cell 0.
    static int64_t cellOf(float v) { return static_cast<int64_t>(std::floor(double(v) / double(kCell))); }
    static Key keyOf(float x, float y) { return {cellOf(x), cellOf(y)}; }

    // Indexed by order, the count of add calls made before the record's own.
    std::vector<AutoStart*> m_records;
    // Each vector lists the orders of the records in that cell, ascending.
    std::unordered_map<Key, std::vector<uint32_t>, KeyHash> m_cells;
};

// The records a scene rectangle can act on: enemies, chests and scrolling platform
// parents.
bool isSceneRectTarget(const AutoStart& record)
{
    return World::isEnemyType(record.entityType) || record.entityType == kEntityType_Chest ||
           record.entityType == kEntityType_ScrollingPlatformParent;
}

} // namespace

// Reads one level object file into its world.
class LevelDataReader
{
public:
    // Everything is borrowed: world, data, tilemap holder and random function must outlive the
    // reader, which parseLevelData keeps for one run.
    LevelDataReader(World& world, const uint8_t* data, size_t size, const std::string& name, TilemapHolder& tilemap,
                    const World::RandomInt& randomInt)
        : m_world(world), m_in(data, size, "Level object file", name), m_tilemap(tilemap), m_random(randomInt)
    {
    }

    // Order matters: the rewrite is chosen before any scene rectangle, objects come before scene
    // rectangles so the buckets can hold them, and the grid comes last because it starts where the
    // sections before it end.
    void run()
    {
        pickRewrite();
        readHeader();
        // Reset before readObjects, whose random enemy records count up again.
        Global::setRandomBattleCount(0);
        Global::setRandomBattleLimit(0);
        Global::setRandomBattleChestOpened(0);
        // Cleared so slots a file leaves unset do not keep a previous room's positions.
        m_world.enemyTargets.fill({});
        m_world.levelMarkers.fill({});
        readObjects();
        readRects();
        readSceneRects();
        readGrid();
    }

private:
    // ---- Header and class names ----

    void pickRewrite()
    {
        // Leaves m_rewrite null when no entry matches the level and its flag.
        for (const DoorRewrite& rewrite : kDoorRewrites)
            if (m_world.levelIndex >= rewrite.firstLevel && m_world.levelIndex <= rewrite.lastLevel &&
                SaveData::storyFlag(rewrite.storyFlag))
                m_rewrite = &rewrite;
    }

    // A NUL-terminated name of at most maxLength characters at the offset; returns the
    // offset after its terminator.
    size_t readName(size_t offset, size_t maxLength, const char* what, std::string* out) const
    {
        // Fails first when the offset lies at or past the end, so left is at least 1 below.
        m_in.require(offset, 1, what);
        const size_t left = m_in.size() - offset;
        // With maxLength 31, memchr looks at up to 32 bytes: a 31-character name plus terminator
        // fits, a 32-character one fails.
        const size_t span = std::min(left, maxLength + 1);
        const auto* start = m_in.data() + offset;
        const void* end = std::memchr(start, 0, span);
        if (!end)
        {
            // A search cut short by the file's end reports an unterminated name; fail raises, so
            // the second message only comes when the length limit was hit.
            if (span == left)
                m_in.fail(std::string(what) + " at " + std::to_string(offset) + " is not terminated");
            m_in.fail(std::string(what) + " at " + std::to_string(offset) + " is longer than " +
                      std::to_string(maxLength) + " characters");
        }
        const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(end) - start);
        if (out)
            out->assign(reinterpret_cast<const char*>(start), length);
        // The offset past the terminator; a null out skips the copy, as for the collision type
        // name.
        return offset + length + 1;
    }

    void readHeader()
    {
        m_in.require(0, kHeaderSize, "header");
        m_world.objectCount = m_in.u16(0, "object count");
        m_world.rectCount = m_in.u16(2, "rectangle count");
        m_world.sceneRectCount = m_in.u16(4, "scene rectangle count");
        const uint16_t classCount = m_in.u16(6, "class name count");
        m_gridWidth = m_in.u32(8, "grid width");
        m_gridHeight = m_in.u32(12, "grid height");

        // One collision type name precedes the class names and is skipped.
        size_t offset = readName(kHeaderSize, kClassNameMax, "collision type name", nullptr);
        for (uint16_t i = 0; i < classCount; ++i)
        {
            std::string name;
            offset = readName(offset, kClassNameMax, "class name", &name);
            const int32_t type = EntityIndexFromVeskoName(name.c_str());
            World::EntityNameFromIndex(type, true); // an unknown name is fatal
            // Class index i + 1 maps to m_classTypes[i], since objects use 0 for no class.
            m_classTypes.push_back(type);
        }
        // Rounds up to a multiple of 4: an offset of 45 becomes 48, while 48 stays 48.
        m_offset = (offset + 3) & ~size_t{3};
    }

    // ---- Objects ----

    void readObjects()
    {
        // The block is checked at once, in 64 bits, so 65535 records of 20 bytes cannot overflow
        // the size.
        m_in.require(m_offset, uint64_t{kObjectSize} * m_world.objectCount, "object records");
        for (uint16_t i = 0; i < m_world.objectCount; ++i, m_offset += kObjectSize)
        {
            const size_t at = m_offset;
            const uint16_t classIndex = m_in.u16(at, "object class");
            // Class indexes start at 1; 0 or one past the table is fatal to the parse.
            if (classIndex == 0 || classIndex > m_classTypes.size())
                m_in.fail("object " + std::to_string(i) + " names class " + std::to_string(classIndex) + " of " +
                          std::to_string(m_classTypes.size()));
            Placed o;
            o.type = m_classTypes[classIndex - 1u];
            // Positions are signed 16-bit pixels, so an object at -32 pixels sits at -2.0 tiles.
            o.x = static_cast<float>(m_in.i16(at + 2, "object x")) * kLevelDataPixel;
            o.y = static_cast<float>(m_in.i16(at + 4, "object y")) * kLevelDataPixel;
            // Bit 0 of flags comes from byte 6 and bit 1 from byte 7, each nonzero byte counting
            // as set.
            o.flags = (m_in.u8(at + 6, "mirror") ? 1u : 0u) | (m_in.u8(at + 7, "mirror") ? 2u : 0u);
            o.group = m_in.u8(at + 8, "group");
            o.p0 = m_in.u8(at + 9, "p0");
            o.p1 = m_in.u8(at + 10, "p1");
            o.p2 = m_in.u8(at + 11, "p2");
            o.p3 = m_in.u16(at + 12, "p3");
            o.p4 = m_in.u16(at + 14, "p4");
            o.extra = m_in.u16(at + 16, "extra word");
            placeObject(o);
        }
    }

    struct Placed
    {
        int32_t type;
        float x, y;
        uint32_t flags;
        uint8_t group, p0, p1, p2;
        uint16_t p3, p4, extra;
    };

    void placeObject(const Placed& o)
    {
        // Counted before the switch, so each random enemy counts whatever it turns into.
        if (o.type == kEntityType_RandomEnemy)
            Global::incrementRandomBattleCount();
        switch (o.type)
        {
        case kEntityType_Invalid:
            return;
        case kEntityType_CameraPush:
            m_world.cameraPushes.push_back(std::make_unique<CameraPush>(o.x, o.y, o.p0, o.p1, o.p4, o.p2));
            return;
        case kEntityType_CameraMagnet:
            m_world.cameraMagnets.push_back(std::make_unique<CameraMagnet>(o.x, o.y, o.p0));
            return;
        case kEntityType_EnemyTarget:
            // p0 picks the slot; an index past the array is dropped rather than failing the file.
            if (o.p0 < World::kEnemyTargetCount)
                m_world.enemyTargets[o.p0] = {o.x, o.y};
            return;
        case kEntityType_LevelMarker:
            if (o.p0 < World::kLevelMarkerCount)
                m_world.levelMarkers[o.p0] = {o.x, o.y};
            return;
        default:
            break;
        }
        // Once story flag 76 is set the guard becomes a generic NPC with p0 49 and p1 3; its group
        // and extra word are not copied, and it links no scene rectangle.
        if (o.type == kEntityType_HaremGuard && SaveData::storyFlag(76))
        {
            AutoStart& npc = AutoStart::create(m_world, kEntityType_GenericNpc, o.x, o.y, kMainPlane, false);
            npc.flags = o.flags;
            npc.p0 = 49;
            npc.p1 = 3;
            npc.p2 = 0;
            npc.p3 = o.p3;
            npc.p4 = o.p4;
            npc.sceneRectId = AutoStart::kNoSceneRect;
            LoadGameVolume("ANIM_HaremGuard.vol", true);
            npc.init();
            return;
        }
        // Every field is copied before init, so init sees the file's values.
        AutoStart& record = AutoStart::create(m_world, o.type, o.x, o.y, kMainPlane, false);
        record.flags = o.flags;
        record.group = o.group;
        record.p0 = o.p0;
        record.p1 = o.p1;
        record.p2 = o.p2;
        record.p3 = o.p3;
        record.p4 = o.p4;
        record.extraWord = o.extra;
        // p4 also names the kind a template enemy serves (52 or 58), so such a record gets that
        // value as its scene rectangle id too.
        record.sceneRectId = (o.p4 == 0 || ignoresSceneRect(o.type)) ? AutoStart::kNoSceneRect : o.p4;
        record.init();
        // A controller is kept only when a maker is installed and returns one; the record stays in
        // the world either way.
        if (o.type == kEntityType_EnemyFactory && enemyFactoryMaker())
            if (std::unique_ptr<EnemyFactoryController> factory = enemyFactoryMaker()(m_world.getMainPlane(), record))
                m_world.enemyFactories.push_back(std::move(factory));
    }

    // ---- Rectangles ----

    void readRects()
    {
        m_in.require(m_offset, uint64_t{kRectSize} * m_world.rectCount, "rectangle records");
        for (uint16_t i = 0; i < m_world.rectCount; ++i, m_offset += kRectSize)
        {
            auto rect = std::make_unique<LevelRect>();
            rect->left = pixels(m_offset, "rectangle left");
            rect->top = pixels(m_offset + 4, "rectangle top");
            rect->right = pixels(m_offset + 8, "rectangle right");
            rect->bottom = pixels(m_offset + 12, "rectangle bottom");
            rect->id = m_in.u8(m_offset + 16, "rectangle id");
            m_world.rects.push_back(std::move(rect));
        }
    }

    // Rectangle edges are 32-bit pixels, unlike the 16-bit object positions: 320 becomes 20.0
    // tiles.
    float pixels(size_t at, const char* what) const
    {
        return static_cast<float>(m_in.i32(at, what)) * kLevelDataPixel;
    }

    // ---- Scene rectangles ----

    void readSceneRects()
    {
        // The records made from here on (doors, healing emitters) are none that a
        // rectangle acts on.
        for (const std::unique_ptr<AutoStart>& record : m_world.getRecords())
            if (isSceneRectTarget(*record))
                m_buckets.add(*record);
        // A scene rectangle's size depends on its name, so each one is checked on its own and the
        // offset moves on from the name's end.
        for (uint16_t i = 0; i < m_world.sceneRectCount; ++i)
        {
            m_in.require(m_offset, kSceneRectFixedSize, "scene rectangle");
            auto rect = std::make_unique<SceneRect>();
            rect->left = pixels(m_offset, "scene rectangle left");
            rect->top = pixels(m_offset + 4, "scene rectangle top");
            rect->right = pixels(m_offset + 8, "scene rectangle right");
            rect->bottom = pixels(m_offset + 12, "scene rectangle bottom");
            rect->index = m_in.u8(m_offset + 16, "scene rectangle index");
            rect->inRoom = m_in.i16(m_offset + 18, "scene rectangle room");
            for (size_t d = 0; d < 4; ++d)
                rect->data[d] = m_in.u16(m_offset + 20 + 2 * d, "scene rectangle data");
            std::string name;
            const size_t end = readName(m_offset + kSceneRectFixedSize, kSceneNameMax, "scene name", &name);
            // name holds at most kSceneNameMax characters, so it and its terminator fit the
            // kNameSize buffer.
            std::memcpy(rect->sceneName, name.c_str(), name.size() + 1);
            // Each rectangle starts on a multiple of 4, like the objects after the header.
            m_offset = (end + 3) & ~size_t{3};

            if (rect->index == kSaveManRect)
                // Without an application no frames can run: the load is not waited for.
                LoadGameVolume("ANIM_SaveMan.vol", m_world.getApp() == nullptr);
            // The rewrite comes before keepSceneRect, so its data decide the effect; e.g. the
            // first table entry sets data[3] to 2, and 2 & 6 is nonzero, so no door record is made
            // though the rectangle is kept.
            applyRewrite(*rect);
            // Records keep raw pointers to kept rectangles; moving the unique_ptr leaves the
            // rectangle where it is, so those pointers stay valid.
            if (keepSceneRect(*rect))
                m_world.sceneRects.push_back(std::move(rect));
        }
    }

    void applyRewrite(SceneRect& rect) const
    {
        // Only the rectangle whose index matches the picked rewrite is changed.
        if (!m_rewrite || rect.index != m_rewrite->rectIndex)
            return;
        // strncpy pads a shorter name with NULs up to kNameSize - 1 bytes.
        std::strncpy(rect.sceneName, m_rewrite->sceneName, SceneRect::kNameSize - 1);
        if (!m_rewrite->setsData)
            return;
        rect.data[0] = 0;
        rect.data[1] = m_rewrite->data1;
        rect.data[2] = m_rewrite->data2;
        rect.data[3] = m_rewrite->data3;
    }

    // The kind's effect; false when the rectangle is not kept.
    bool keepSceneRect(SceneRect& rect)
    {
        const float centreX = (rect.left + rect.right) * 0.5f;
        const float centreY = (rect.bottom + rect.top) * 0.5f;
        switch (rect.data[0])
        {
        case kSceneDoor:
            // A door record needs a destination name and bits 1 and 2 of data[3] clear; the
            // rectangle is kept either way.
            if (rect.sceneName[0] != '\0' && (rect.data[3] & 6) == 0)
            {
                // data[2] of 56 gives a normal door, 57 or more a boss door; the value also
                // travels as the door's p2.
                const int32_t type = rect.data[2] < 57 ? kEntityType_Door : kEntityType_BossDoor;
                // Placed at the horizontal centre of the rectangle's bottom edge.
                AutoStart& door = AutoStart::create(m_world, type, centreX, rect.bottom, kMainPlane, false);
                door.p2 = static_cast<uint8_t>(rect.data[2]);
                door.init();
            }
            return true;
        case kSceneDiscarded:
            return false;
        // Lights take the rectangle's half extents as radii (left 2, right 6: centre 4, radiusX 2)
        // and the low bytes of data[1..3] as red, green and blue; the rectangle itself is never
        // kept.
        case kSceneLight:
            if (!lightsOut())
            {
                auto light = std::make_unique<Light>();
                light->x = centreX;
                light->y = centreY;
                light->radiusX = rect.right - centreX;
                light->radiusY = rect.top - centreY;
                light->r = static_cast<uint8_t>(rect.data[1]);
                light->g = static_cast<uint8_t>(rect.data[2]);
                light->b = static_cast<uint8_t>(rect.data[3]);
                m_world.addLight(std::move(light));
            }
            return false;
        case kSceneScrollingParent:
            // Each scrolling platform parent inside gets this rectangle as its owner; a later
            // rectangle covering it replaces the link.
            for (AutoStart* record : recordsInside(rect))
                if (record->entityType == kEntityType_ScrollingPlatformParent)
                    record->ownerRect = &rect;
            return true;
        case kSceneEndlessArea:
            // The template enemy gives the rectangle its type in data[3] and its group in
            // extraData and is marked done; without one the parse ends fatally.
            if (AutoStart* templ = findTemplate(rect, kSceneEndlessArea))
            {
                rect.data[3] = static_cast<uint16_t>(templ->entityType);
                rect.extraData = templ->group;
                templ->done = 1;
                return true;
            }
            gameFatalf("World::ParseVeskoData() - Invalid EndlessAreaSpawn SceneRect (%d)\n"
                       "Rect must contain a valid enemy type with its ROTATION field set to 52.\n"
                       "   Rect index #%d\n   inRoom: %d\n   extraData: %d\n   waveCount: %d\n"
                       "   data[0] %d\n   data[1] %d\n   data[2] %d\n   data[3] %d\n"
                       "   (%f, %f)\n   (%f, %f)\n   [%s]",
                       rect.data[0], rect.index, rect.inRoom, rect.extraData, rect.waveCount, rect.data[0],
                       rect.data[1], rect.data[2], rect.data[3], double(rect.left), double(rect.bottom),
                       double(rect.right), double(rect.top), rect.sceneName);
        case kSceneEndlessMonster:
            // data[2]'s low byte caps the waves, 0 meaning 5 (0x0103 gives 3); then the template's
            // type replaces data[2] and data[1] is copied into data[3].
            if (AutoStart* templ = findTemplate(rect, kSceneEndlessMonster))
            {
                const uint8_t cap = static_cast<uint8_t>(rect.data[2]);
                rect.waveCount = cap != 0 ? cap : 5;
                rect.data[2] = static_cast<uint16_t>(templ->entityType);
                rect.data[3] = rect.data[1];
                rect.extraData = 0;
                templ->done = 1;
                return true;
            }
            gameFatalf("World::ParseVeskoData() - Invalid EndlessMonster SceneRect\n"
                       "Rect must contain a valid enemy type with its ROTATION field set to 58.\n"
                       "   Rect index #%d\n   inRoom: %d\n   extraData: %d\n   waveCount: %d\n"
                       "   data[0] %d\n   data[1] %d\n   data[2] %d\n   data[3] %d\n"
                       "   (%f, %f)\n   (%f, %f)\n   [%s]",
                       rect.index, rect.inRoom, rect.extraData, rect.waveCount, rect.data[0], rect.data[1],
                       rect.data[2], rect.data[3], double(rect.left), double(rect.bottom), double(rect.right),
                       double(rect.top), rect.sceneName);
        case kSceneBattleArea:
            return battleArea(rect);
        case kSceneHealingMagic:
        {
            // Two emitters at the centre: part 0 spans the full half width and part 1 half of it,
            // so a 10-wide rectangle gives 5 and 2.5.
            const float halfWidth = rect.right - centreX;
            const float halfHeight = rect.top - centreY;
            for (uint8_t part = 0; part < 2; ++part)
            {
                AutoStart& emitter =
                    AutoStart::create(m_world, kEntityType_HealingMagicEmitter, centreX, centreY, kMainPlane, false);
                emitter.p0 = part;
                emitter.areaSize[0] = part == 0 ? halfWidth : halfWidth * 0.5f;
                emitter.areaSize[1] = halfHeight;
                emitter.init();
            }
            return true;
        }
        // Snapped to whole tiles: left and bottom floored, right and top rounded half up, so left
        // 2.7 becomes 2 and right 6.5 becomes 7.
        case kSceneTileRect:
            rect.index = 254;
            rect.left = std::floor(rect.left);
            rect.bottom = std::floor(rect.bottom);
            rect.top = std::floor(rect.top + 0.5f);
            rect.right = std::floor(rect.right + 0.5f);
            return true;
        // Kinds not listed are kept as read.
        default:
            return true;
        }
    }

    // Lights stay off in the first labyrinth once the story has darkened it.
    bool lightsOut() const
    {
        // Plain substring tests: any level name containing LAB_DE but not LAB_DE2 matches.
        const std::string& level = m_world.getLevelName();
        return level.find("LAB_DE") != std::string::npos && level.find("LAB_DE2") == std::string::npos &&
               SaveData::storyFlag(129);
    }

    // The records a rectangle acts on inside it grown by half a tile, in list order.
    std::vector<AutoStart*> recordsInside(const SceneRect& rect) const { return m_buckets.inside(rect, 0.5f); }

    // The first enemy record inside the rectangle with its p4 set to the kind.
    AutoStart* findTemplate(const SceneRect& rect, uint16_t kind) const
    {
        // The first in list order, since inside() returns records sorted by order.
        for (AutoStart* record : recordsInside(rect))
            if (World::isEnemyType(record->entityType) && record->p4 == kind)
                return record;
        return nullptr;
    }

    bool battleArea(SceneRect& rect)
    {
        // data[2] is the area id; 0 is never looked up as cleared.
        const uint16_t area = rect.data[2];
        // A cleared area marks its enemies done and discards the rectangle; chests inside are left
        // as they are.
        if (area != 0 && SaveData::getCurrentSlot().isAreaCleared(area))
        {
            for (AutoStart* record : recordsInside(rect))
                if (World::isEnemyType(record->entityType))
                    record->done = 1;
            return false;
        }
        rect.extraData = static_cast<uint8_t>(area);
        for (AutoStart* record : recordsInside(rect))
        {
            if (World::isEnemyType(record->entityType))
            {
                // Counts the enemies onto data[3], adding to whatever the file held.
                ++rect.data[3];
                record->respawns = 0;
            }
            else if (record->entityType == kEntityType_Chest)
                rect.data[1] |= 0x8000;
            else
                continue;
            // Only enemies and chests reach here; the pointer stays valid because this branch
            // keeps the rectangle.
            record->inRandomBattle = 1;
            record->sceneRect = &rect;
            const float x = record->x;
            const float y = record->y;
            // The old position is kept first so the buckets can move the record, and later
            // rectangles find it where it now stands.
            awayFromBorder(rect, *record);
            m_buckets.moved(*record, x, y);
        }
        return true;
    }

    // Checks run in turn on the moved value: within 0.3 of left, right or top the record moves 4
    // tiles inward, within 0.1 of the bottom 2 tiles up; x 10.1 with left 10 becomes 14.1.
    static void awayFromBorder(const SceneRect& rect, AutoStart& record)
    {
        if (std::fabs(record.x - rect.left) < 0.3f)
            record.x += 4.0f;
        if (std::fabs(record.x - rect.right) < 0.3f)
            record.x -= 4.0f;
        if (std::fabs(record.y - rect.top) < 0.3f)
            record.y -= 4.0f;
        if (std::fabs(record.y - rect.bottom) < 0.1f)
            record.y += 2.0f;
    }

    // ---- Collision grid ----

    void readGrid()
    {
        // Counted in 64 bits, so a 65536 x 65536 grid compares as 4294967296 instead of a wrapped
        // product.
        const uint64_t cells = uint64_t{m_gridWidth} * m_gridHeight;
        // Zero when the offset is already past the end, so the check below fails instead of
        // underflowing.
        const uint64_t left = m_offset <= m_in.size() ? m_in.size() - m_offset : 0;
        if (cells > left)
            m_in.fail("collision grid of " + std::to_string(m_gridWidth) + " x " + std::to_string(m_gridHeight) +
                      " cells at " + std::to_string(m_offset) + " has only " + std::to_string(left) + " bytes");
        // Each side must fit int32, since the tilemap and the passes use signed coordinates.
        constexpr uint32_t kMaxSide = std::numeric_limits<int32_t>::max();
        if (m_gridWidth > kMaxSide || m_gridHeight > kMaxSide)
            m_in.fail("collision grid of " + std::to_string(m_gridWidth) + " x " + std::to_string(m_gridHeight) +
                      " cells is too large");
        m_width = static_cast<int32_t>(m_gridWidth);
        m_height = static_cast<int32_t>(m_gridHeight);
        // The holder owns the tilemap; m_map is only borrowed for the passes.
        m_tilemap.tilemap = Tilemap::create(m_width, m_height, kTile_Empty);
        m_map = m_tilemap.get();

        // The passes run row by row: a grid with a side of 0 has rows without cells,
        // up to 2^31 of them, and nothing to pass over.
        const bool hasCells = cells != 0;
        if (hasCells)
            firstPass();
        // Starts at the height as a sign that no water was seen; water() lowers it to the lowest
        // water row.
        m_world.waterBaseLevel = static_cast<float>(m_height);
        m_world.waterArea = {};
        // The sum modulo 45 lies in 0..44 whatever the random value, so the first fish's place
        // varies between loads.
        m_fishCountdown =
            static_cast<int32_t>((static_cast<uint32_t>(m_random(45)) + Global::getFrameCount()) % 45u);
        if (hasCells)
        {
            // Crumbling blocks and water are scanned after stamps have become blocks and marks.
            scan(&LevelDataReader::stampCell);
            scan(&LevelDataReader::waterAndCrumblingCell);
        }
        // Still at the height means no water cell: a 30-row room without water gets a base level
        // of 0.
        if (m_world.waterBaseLevel == static_cast<float>(m_height))
            m_world.waterBaseLevel = 0.0f;
        if (hasCells)
            restoreMarks();
    }

    uint8_t at(int32_t x, int32_t y) const { return m_map->getTile(x, y); }
    void set(int32_t x, int32_t y, uint8_t code) { m_map->setTile(x, y, code); }
    bool inGrid(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    // Every cell of the w x h block from (x, y) holds the code and lies in the grid.
    bool block(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t code) const
    {
        // A block reaching past the grid never matches, so a 2 x 2 stamp at the right edge counts
        // as smaller.
        for (int32_t j = 0; j < h; ++j)
            for (int32_t i = 0; i < w; ++i)
                if (!inGrid(x + i, y + j) || at(x + i, y + j) != code)
                    return false;
        return true;
    }
    void fillBlock(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t code)
    {
        for (int32_t j = 0; j < h; ++j)
            for (int32_t i = 0; i < w; ++i)
                set(x + i, y + j, code);
    }

    // A record of a special tile on the main layer, set up once its fields are set.
    AutoStart& tileRecord(int32_t type, float x, float y, uint8_t p0, uint8_t p1 = 0)
    {
        AutoStart& record = AutoStart::create(m_world, type, x, y, kMainPlane, false);
        record.p0 = p0;
        record.p1 = p1;
        record.init();
        return record;
    }

    void firstPass()
    {
        const uint8_t* grid = m_in.data() + m_offset;
        for (int32_t row = 0; row < m_height; ++row)
        {
            // File rows run top to bottom while tile y grows upward: with height 20, file row 0 is
            // y 19.
            const int32_t y = m_height - 1 - row;
            for (int32_t x = 0; x < m_width; ++x)
            {
                const uint8_t code = m_world.collisionCodeToTile(grid[size_t(row) * size_t(m_width) + size_t(x)]);
                set(x, y, code);
                // Each pit cell gets its own death effect record.
                if (code == kTile_Pit)
                    AutoStart::create(m_world, kEntityType_DeathPitEffect, static_cast<float>(x),
                                      static_cast<float>(y), kMainPlane, true);
            }
        }
    }

    void scan(void (LevelDataReader::*cell)(int32_t, int32_t))
    {
        // Bottom row first, left to right, so a run is first met at its leftmost or lowest cell
        // and laid out whole from there.
        for (int32_t y = 0; y < m_height; ++y)
            for (int32_t x = 0; x < m_width; ++x)
            {
                (this->*cell)(x, y);
                // Checked after every cell, so with the flag set waterLevel follows waterBaseLevel
                // as water() lowers it.
                if (m_world.eventFlags & kLevelDataDrainedEventFlag)
                    m_world.waterLevel = m_world.waterBaseLevel;
            }
    }

    int32_t runRight(int32_t x, int32_t y, uint8_t code) const
    {
        // Counts the cell itself plus the matching cells to its right, so the result is at least
        // 1.
        int32_t n = 1;
        while (inGrid(x + n, y) && at(x + n, y) == code)
            ++n;
        return n;
    }

    void stampCell(int32_t x, int32_t y)
    {
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        switch (at(x, y))
        {
        case kTile_Lava:
        {
            // One fire record per pair of lava cells: a run of 5 gives records of 2, 2 and 1, each
            // with p0 its count less 1.
            const int32_t count = (inGrid(x + 1, y) && at(x + 1, y) == kTile_Lava) ? 2 : 1;
            fillBlock(x, y, count, 1, kMarkLava);
            tileRecord(kEntityType_FireTile, fx, fy, static_cast<uint8_t>(count - 1));
            break;
        }
        case kTile_ConveyorLeft:
        case kTile_ConveyorRight:
            conveyor(x, y);
            break;
        case kTile_Ladder:
            ladder(x, y);
            break;
        case kTile_Quicksand:
            quicksand(x, y);
            break;
        case kTile_Updraft:
            // Every third updraft cell in scan order gets a spawner, p0 being 1 plus its updraft
            // neighbours among the 8 around; updrafts are not marked, so the counter runs over the
            // whole grid.
            if (m_updrafts++ % 3 == 0)
            {
                int32_t neighbours = 0;
                for (int32_t j = -1; j <= 1; ++j)
                    for (int32_t i = -1; i <= 1; ++i)
                        if ((i || j) && inGrid(x + i, y + j) && at(x + i, y + j) == kTile_Updraft)
                            ++neighbours;
                tileRecord(kEntityType_WindParticleSpawner, fx, fy, static_cast<uint8_t>(1 + neighbours));
            }
            break;
        case kStampWhipBlock:
        {
            // A 2 x 2 square of stamps from this cell makes the large block; the cells become
            // solid so the next cells start no record.
            const bool large = block(x, y, 2, 2, kStampWhipBlock);
            fillBlock(x, y, large ? 2 : 1, large ? 2 : 1, kTile_Block);
            tileRecord(large ? kEntityType_WhipBlock32 : kEntityType_WhipBlock, fx, fy, 0);
            break;
        }
        case kStampSkullBlock:
            // Needs a 2 x 2 square, a 4 x 4 one giving p0 1; leftover stamps stay until
            // restoreMarks empties them.
            if (block(x, y, 2, 2, kStampSkullBlock))
            {
                const bool large = block(x, y, 4, 4, kStampSkullBlock);
                fillBlock(x, y, large ? 4 : 2, large ? 4 : 2, kTile_Block);
                tileRecord(kEntityType_SkullBlock, fx, fy, large ? 1 : 0);
            }
            break;
        case kStampSteelBlock:
            // Each steel stamp cell becomes its own record and a solid tile.
            AutoStart::create(m_world, kEntityType_SteelBlock, fx, fy, kMainPlane, true);
            set(x, y, kTile_Block);
            break;
        case kStampSwitchBlock:
            switchBlock(x, y);
            break;
        default:
            break;
        }
    }

    void conveyor(int32_t x, int32_t y)
    {
        const uint8_t code = at(x, y);
        // A run splits into a start piece (p0 0, only when longer than 1), middle pieces of up to
        // 4 cells with p0 their length, and an end piece (p0 5); n = 7 gives 1, 4, 1 and the end
        // piece.
        const int32_t n = runRight(x, y, code);
        const uint8_t p1 = code == kTile_ConveyorLeft ? 1 : 0;
        // Half a tile up, less one pixel of 0.0625 tile.
        const float pieceY = static_cast<float>(y) + 0.5f - 0.0625f;
        int32_t cell = x;
        const auto piece = [&](int32_t cells, uint8_t p0) {
            const float centre = static_cast<float>(cell) + static_cast<float>(cells) * 0.5f;
            tileRecord(kEntityType_ConveyorBelt, centre, pieceY, p0, p1);
            cell += cells;
        };
        if (n > 1)
            piece(1, 0);
        for (int32_t remaining = x + n - cell; remaining > 1; remaining = x + n - cell)
        {
            const int32_t cells = remaining <= 5 ? remaining - 1 : 4;
            piece(cells, static_cast<uint8_t>(cells));
        }
        piece(1, 5);
        fillBlock(x, y, n, 1, code == kTile_ConveyorLeft ? kMarkConveyorLeft : kMarkConveyorRight);
    }

    void ladder(int32_t x, int32_t y)
    {
        int32_t n = 1;
        // Counts the column upward; piece places each part above the previous one, starting at the
        // lowest cell.
        while (inGrid(x, y + n) && at(x, y + n) == kTile_Ladder)
            ++n;
        const float pieceX = static_cast<float>(x) + 0.5f - 0.0625f;
        int32_t cell = y;
        const auto piece = [&](int32_t cells, uint8_t p0) {
            const float centre = static_cast<float>(cell) + static_cast<float>(cells) * 0.5f;
            tileRecord(kEntityType_ClimbRope, pieceX, centre, p0);
            cell += cells;
        };
        chain_pieces::lay(n, m_random, piece);
        fillBlock(x, y, 1, n, kMarkLadder);
    }

    bool quicksandSurface(int32_t x, int32_t y) const
    {
        // A surface cell is quicksand without quicksand above it, y + 1 being higher up.
        return inGrid(x, y) && at(x, y) == kTile_Quicksand && at(x, y + 1) != kTile_Quicksand;
    }

    void quicksand(int32_t x, int32_t y)
    {
        // Quicksand below the surface makes no record and keeps its tile.
        if (!quicksandSurface(x, y))
            return;
        int32_t n = 1;
        while (quicksandSurface(x + n, y))
            ++n;
        int32_t cell = x;
        for (int32_t remaining = n; remaining > 0; remaining = x + n - cell)
        {
            // Greedy powers of two up to 8: a 13-cell surface gives pieces of 8, 4 and 1 with p0
            // 3, 2 and 0.
            const int32_t cells = remaining >= 8 ? 8 : remaining >= 4 ? 4 : remaining >= 2 ? 2 : 1;
            const uint8_t p0 = cells == 8 ? 3 : cells == 4 ? 2 : cells == 2 ? 1 : 0;
            const float centre = static_cast<float>(cell) + static_cast<float>(cells) * 0.5f;
            tileRecord(kEntityType_AnimatedQuickSand, centre, static_cast<float>(y) - 0.5625f, p0);
            cell += cells;
        }
        fillBlock(x, y, n, 1, kMarkQuicksand);
    }

    void switchBlock(int32_t x, int32_t y)
    {
        struct Shape
        {
            int32_t w, h;
            uint8_t p0;
        };
        Shape shape{1, 1, 1};
        const auto fits = [&](int32_t w, int32_t h) { return block(x, y, w, h, kStampSwitchBlock); };
        // A 3 x 3 square always wins; otherwise one in 20 stays 1 x 1, a fitting 2 x 2 is taken
        // one time in 5, then shapes are tried largest first. Each draw happens only on its
        // branch, so the grid decides how many numbers the random function gives.
        if (fits(3, 3))
            shape = {3, 3, 7};
        else if (m_random(20) == 0)
            shape = {1, 1, 1};
        else if (fits(2, 2) && m_random(5) == 0)
            shape = {2, 2, 4};
        else if (fits(3, 2))
            shape = {3, 2, 6};
        else if (fits(2, 3))
            shape = {2, 3, 5};
        else if (fits(2, 2))
            shape = {2, 2, 4};
        else if (fits(2, 1))
            shape = {2, 1, 3};
        else if (fits(1, 2))
            shape = {1, 2, 2};
        fillBlock(x, y, shape.w, shape.h, kTile_Block);
        const float cx = static_cast<float>(x) + static_cast<float>(shape.w) * 0.5f;
        const float cy = static_cast<float>(y) + static_cast<float>(shape.h) * 0.5f - 0.0625f;
        tileRecord(kEntityType_SwitchBlock, cx, cy, shape.p0);
    }

    void waterAndCrumblingCell(int32_t x, int32_t y)
    {
        const uint8_t code = at(x, y);
        if (code == kTile_Water)
            water(x, y);
        else if (code == kStampCrumbling)
        {
            int32_t n = 1;
            // Counts up to 6 crumbling stamps; runs of 5 or 6 become 2 + m_random(2) cells, and
            // the stamps left over start their own record at the next cell.
            while (n < 6 && inGrid(x + n, y) && at(x + n, y) == kStampCrumbling)
                ++n;
            if (n > 4)
                n = 2 + m_random(2);
            // p1 is 1 when the data file's name contains LAB_UW.
            const uint8_t sunken = m_world.getDataFileName().find("LAB_UW") != std::string::npos ? 1 : 0;
            tileRecord(kEntityType_DecayBlock, static_cast<float>(x + n - 1), static_cast<float>(y),
                       static_cast<uint8_t>(n), sunken);
            fillBlock(x, y, n, 1, kTile_OneWay);
        }
    }

    void water(int32_t x, int32_t y)
    {
        const float fy = static_cast<float>(y);
        // waterSurfaceY and waterLevel rise to the top of the highest water cell: a water cell at
        // row 12 makes them 13.
        if (fy + 1.0f > m_world.waterSurfaceY)
            m_world.waterSurfaceY = m_world.waterLevel = fy + 1.0f;
        if (fy < m_world.waterBaseLevel)
            m_world.waterBaseLevel = fy;
        World::WaterArea& area = m_world.waterArea;
        const World::WaterArea cell{static_cast<float>(x), fy, static_cast<float>(x) + 1.0f, fy + 1.0f};
        // The water area grows to the bounding box of every water cell seen.
        area = area.empty() ? cell
                            : World::WaterArea{std::min(area.left, cell.left), std::min(area.bottom, cell.bottom),
                                               std::max(area.right, cell.right), std::max(area.top, cell.top)};
        // Fish are only placed in water cells with water above them.
        if (at(x, y + 1) != kTile_Water)
            return;
        // Until the countdown reaches 6 every cell only counts; after that m_random(45 -
        // countdown) must return 0, its argument shrinking as the countdown grows and floored at 1
        // from 44 on.
        if (m_fishCountdown < 6 || m_random(std::max(1, 45 - m_fishCountdown)) != 0)
        {
            ++m_fishCountdown;
            return;
        }
        // One fish in 15 is a biter; the x offset inside the cell comes from Zentrel::randomFloat,
        // not the injected function.
        const int32_t type = m_random(15) == 0 ? kEntityType_Biterfish : kEntityType_FluffFish;
        tileRecord(type, static_cast<float>(x) + Zentrel::randomFloat(1.0f), fy + 0.5f, 0);
        m_fishCountdown = 0;
    }

    void restoreMarks()
    {
        // Runs after both scans, so no mark outlives the parse and leftover skull stamps become
        // empty cells.
        for (int32_t y = 0; y < m_height; ++y)
            for (int32_t x = 0; x < m_width; ++x)
                switch (at(x, y))
                {
                case kStampSkullBlock: set(x, y, kTile_Empty); break;
                case kMarkConveyorRight: set(x, y, kTile_ConveyorRight); break;
                case kMarkConveyorLeft: set(x, y, kTile_ConveyorLeft); break;
                case kMarkLadder: set(x, y, kTile_Ladder); break;
                case kMarkLava: set(x, y, kTile_Lava); break;
                case kMarkQuicksand: set(x, y, kTile_Quicksand); break;
                default: break;
                }
    }

    World& m_world;
    Zentrel::ByteReader m_in;
    RecordBuckets m_buckets;
    TilemapHolder& m_tilemap;
    const World::RandomInt& m_random;
    // Points into kDoorRewrites, or null when no rewrite applies.
    const DoorRewrite* m_rewrite = nullptr;
    std::vector<int32_t> m_classTypes;
    // Moves through header, objects, rectangles and scene rectangles; readGrid starts where it
    // ends.
    size_t m_offset = 0;
    // The sides as read; m_width and m_height are their int32 copies after the size checks.
    uint32_t m_gridWidth = 0;
    uint32_t m_gridHeight = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    Tilemap* m_map = nullptr;
    // Cells counted since the last fish; see water().
    int32_t m_fishCountdown = 0;
    // Updraft cells met so far, for the one-in-three spawners.
    uint32_t m_updrafts = 0;
};

void World::setLevelDataParser(LevelDataParser parser)
{
    levelDataParser() = std::move(parser);
}

void World::setEnemyFactoryMaker(EnemyFactoryMaker maker)
{
    enemyFactoryMaker() = std::move(maker);
}

// An installed parser receives the file instead of the built-in reader; only the built-in path
// resets the file once parsing is done.
void World::ParseVeskoData(Zentrel::File file, TilemapHolder& tilemap)
{
    if (levelDataParser())
    {
        levelDataParser()(*this, file, tilemap);
        return;
    }
    parseLevelData(file.getData(), file.getSize(), file.getName(), tilemap, &Zentrel::randomInt);
    file.reset();
}

void World::parseLevelData(const uint8_t* data, size_t size, const std::string& fileName, TilemapHolder& tilemap,
                           const RandomInt& randomInt)
{
    // The reader lives for this one call; every record, light and rectangle it makes goes to this
    // world.
    LevelDataReader(*this, data, size, fileName, tilemap, randomInt).run();
}

uint8_t World::collisionCodeToTile(uint8_t byte) const
{
    static constexpr uint8_t kFirst40[40] = {
        0,  32, 33, 34, 35, 3,  4,  1,  2,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
        16, 17, 18, 19, 20, 21, 36, 22, 23, 24, 25, 26, 27, 33, 34, 35, 36, 37, 38, 43,
    };
    // Bytes below 40 go through the table, the rest pass unchanged: byte 50 stays 50.
    return byte < 40 ? kFirst40[byte] : byte;
}
