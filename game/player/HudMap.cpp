// The minimap: the area picture revealed cell by cell as the heroine visits rooms,
// and the map page that shows it.
#include "engine/Core/ByteReader.h"
#include "engine/Core/Exception.h"
#include "engine/Core/File.h"
#include "engine/text/TextSheet.h"
#include "game/app/Global.h"
#include "game/app/NumberText.h"
#include "game/app/SaveSlot.h"
#include "game/player/Hud.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// Pixels of exactly this colour are skipped when cells are revealed, so they keep the zero alpha
// that every pixel starts with.
constexpr uint32_t kMagenta = 0xFF00FF;
// Rows of this sheet are keyed by level name, and loadMiniMap reads their Group, Origin-X,
// Origin-Y, Width, Height and Extend columns.
constexpr const char* kSheetName = "miniMap.text";
// Cells per level that the save slot records: loadMiniMap replays cells 0 to 31, and
// markVisitedCell stores only a k in that range.
constexpr int kMaxCells = 32;

// A part found anywhere in the text counts, so "IS" also matches inside a longer name such as
// "LAB_IS_02".
bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// An area of rooms named by a common prefix; dungeons also name the treasure that
// shows their full map and its image.
struct PrefixArea
{
    // Tested against the level's data file name with contains; groupPattern takes the group number
    // through %d, and the level scan starts at firstLevel and continues while names hold prefix.
    const char* substring;
    const char* picture;
    const char* groupPattern;
    const char* firstLevel;
    const char* prefix;
    int32_t mapTreasure = -1;
    const char* mapImage = nullptr;
};

// Row order matters because takeLastMatch keeps the last hit: "IPR_03" holds both "IP" and "IPR",
// and the later IPR row wins.
constexpr PrefixArea kPrefixAreas[] = {
    {"IW", "MM_IW_FULL.raw", "IW_GROUP_%d_IMAGE", "IW_01", "IW"},
    {"IS", "MM_IS_FULL.raw", "IS_GROUP_%d_IMAGE", "IS_01", "IS"},
    {"ID", "MM_ID_FULL.raw", "ID_GROUP_%d_IMAGE", "ID_01", "ID"},
    {"IB", "MM_IB_FULL.raw", "IB_GROUP_%d_IMAGE", "IB_01", "IB"},
    {"IP", "MM_IP_FULL.raw", "IP_GROUP_%d_IMAGE", "IP_05", "IP"},
    {"II", "MM_II_FULL.raw", "II_GROUP_%d_IMAGE", "II_01", "II"},
    {"IG", "MM_IG_FULL.raw", "IG_GROUP_%d_IMAGE", "IG_01", "IG"},
    {"IPR", "MM_IPR_FULL.raw", "IPR_GROUP_%d_IMAGE", "IPR_01", "IPR"},
    {"INTRO", "MM_INTRO_FULL.raw", "INTRO_GROUP_%d_IMAGE", "INTRO_SECTIONA", "INTRO"},
    {"OUTRO_", "MM_OUTRO_FULL.raw", "OUTRO_GROUP_%d_IMAGE", "OUTRO_01", "OUTRO_"},
};

// Only searched for names holding "LAB"; "LAB_DE2_01" matches both DE and DE2, and the later DE2
// row wins.
constexpr PrefixArea kDungeons[] = {
    {"PV", "MM_LAB_PV_FULL.raw", "LAB_PV_GROUP_%d_IMAGE", "LAB_PV_01", "LAB_PV", 42, "MM_LAB_PV_MAP.image"},
    {"IS", "MM_LAB_IS_FULL.raw", "LAB_IS_GROUP_%d_IMAGE", "LAB_IS_01", "LAB_IS", 43, "MM_LAB_IS_MAP.image"},
    {"DE", "MM_LAB_DE_FULL.raw", "LAB_DE_GROUP_%d_IMAGE", "LAB_DE_01", "LAB_DE", 44, "MM_LAB_DE_MAP.image"},
    {"DE2", "MM_LAB_DE2_FULL.raw", "LAB_DE2_GROUP_%d_IMAGE", "LAB_DE2_01", "LAB_DE2", 44, "MM_LAB_DE2_MAP.image"},
    {"UW", "MM_LAB_UW_FULL.raw", "LAB_UW_GROUP_%d_IMAGE", "LAB_UW_01", "LAB_UW", 45, "MM_LAB_UW_MAP.image"},
    {"IF", "MM_LAB_IF_FULL.raw", "LAB_IF_GROUP_%d_IMAGE", "LAB_IF_01", "LAB_IF", 46, "MM_LAB_IF_MAP.image"},
};

// Each list ends in nullptr, which loadMiniMap's walk stops on, so the terminator must stay last.
constexpr const char* kTownRooms[] = {
    "LHI_01", "LHI_02", "LH_01", "LH_02", "LH_03", "LH_01_OUTRO", "LH_02_OUTRO", "LH_03_OUTRO", "ST_SAVEROOM", "ST_01",
    "ST_02", "ST_03", "ST_04", "ST_05", "ST_06", "ST_SAVEROOM_OUTRO", "ST_01_OUTRO", "ST_02_OUTRO", "ST_03_OUTRO",
    "ST_04_OUTRO", "ST_05_OUTRO", "ST_06_OUTRO", nullptr};
constexpr const char* kForestRooms[] = {"SF_01",          "SF_02",           "SF_SAVE_01",      "SF_01_OUTRO",
                                        "SF_02_OUTRO",    "SF_SAVE_01_OUTRO", "FOREST_01",      "FOREST_02",
                                        "FOREST_SAVE_01", "FOREST_01_OUTRO", "FOREST_02_OUTRO", nullptr};
constexpr const char* kPalaceOutsideRooms[] = {"PALACE_01",  "PALACE_01_OUTRO", "PSEWER_01", "PSEWER_02", "PSEWER_03",
                                               "PSEWER_04", "PSEWER_05",       "PSEWER_06", nullptr};
constexpr const char* kPalaceInsideRooms[] = {"PALACE_02", "PALACE_03", "PALACE_04", nullptr};

// Every row whose substring the name holds overwrites the area: the last one wins.
template <size_t N>
void takeLastMatch(Hud::MapArea& area, const std::string& name, const PrefixArea (&rows)[N])
{
    for (const PrefixArea& entry : rows)
        if (contains(name, entry.substring))
        {
            // Only these four fields are copied; rooms, dungeon and bossRoom keep whatever the
            // caller set.
            area.picture = entry.picture;
            area.groupPattern = entry.groupPattern;
            area.firstLevel = entry.firstLevel;
            area.prefix = entry.prefix;
        }
}

// A picture's sides are 16-bit: no cell means anything beyond this, and within it
// every sum the map makes of its cells stays in range.
constexpr int32_t kMapCellLimit = 1 << 16;

// A decimal cell of the sheet, within the cells' range; 0 when it holds no number.
int32_t number(const Zentrel::Text::TextSheet& sheet, const char* key, const char* column)
{
    return std::clamp(parseLeadingInt(sheet.getString(key, column)), -kMapCellLimit, kMapCellLimit);
}

} // namespace

// Reads a 4-byte header (little-endian 16-bit width, then height) and then width×height 4-byte
// pixels stored bottom row first; a 2×2 picture needs at least 4 + 16 = 20 bytes, and a short
// header, a zero side or too few pixels throws.
Zentrel::IntrusivePtr<Zentrel::Render::Surface> readMapPicture(const char* name, const uint8_t* data, size_t size)
{
    if (size < 4)
        throw Zentrel::Exception(std::string(name) + ": the map picture has no header");
    const uint32_t width = uint32_t(data[0] | data[1] << 8);
    const uint32_t height = uint32_t(data[2] | data[3] << 8);
    if (width == 0 || height == 0)
        throw Zentrel::Exception(std::string(name) + ": the map picture is " + std::to_string(width) + " x " +
                                 std::to_string(height) + ", with no pixel to show");
    const size_t pixels = size_t(width) * height;
    // size is at least 4 here, so size - 4 cannot wrap.
    if (size - 4 < pixels * 4)
        throw Zentrel::Exception(std::string(name) + ": the map picture holds fewer pixels than " +
                                 std::to_string(width) + " x " + std::to_string(height));
    auto surface = Zentrel::Render::Surface::create(width, height);
    for (uint32_t row = 0; row < height; ++row)
    {
        // Stored rows run bottom-up, so surface row 0 reads the last stored row: with height 3,
        // row 0 reads stored row 2.
        const uint8_t* source = data + 4 + size_t(height - 1 - row) * width * 4;
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint8_t* p = source + size_t(x) * 4;
            // The first three bytes of each pixel form the colour; the fourth is ignored, since
            // alpha is set for the whole picture below.
            surface->setPixelRgb(x, row, uint32_t(p[0] | p[1] << 8 | p[2] << 16));
        }
    }
    // The whole picture starts hidden.
    surface->setAllAlpha(0);
    return surface;
}

// Right gives 1 and wins over Left (2); Top adds 8 and wins over Bottom (4); null or unmatched
// text gives 0. For example, "TopRight" gives 9.
uint8_t Hud::parseExtend(const char* text)
{
    const std::string extend = text ? text : "";
    uint8_t flags = 0;
    if (contains(extend, "Right"))
        flags = 1;
    else if (contains(extend, "Left"))
        flags = 2;
    if (contains(extend, "Top"))
        flags |= 8;
    else if (contains(extend, "Bottom"))
        flags |= 4;
    return flags;
}

// Names without "LAB" take a prefix row first, then each town test below may overwrite it, the
// later one winning; "PALACE_02" gets the interior picture, while "PALACE_01" gets only the
// exterior.
Hud::MapArea Hud::findMapArea(const std::string& name)
{
    MapArea area;
    if (!contains(name, "LAB"))
    {
        takeLastMatch(area, name, kPrefixAreas);
        auto town = [&](const char* picture, const char* const* rooms) {
            area.picture = picture;
            area.rooms = rooms;
            // Town areas drop the group pattern, first level and prefix, so loadMiniMap uses the
            // fixed room list, no group picture and no offset.
            area.groupPattern = area.firstLevel = area.prefix = nullptr;
        };
        // "FOREST_01" holds "ST_" inside "FOREST_", so the FOREST exclusion keeps forest rooms out
        // of the town.
        if ((contains(name, "ST_") && !contains(name, "FOREST")) || contains(name, "LH_") || contains(name, "LHI_"))
            town("MM_WHARROWTOWN_FULL.raw", kTownRooms);
        if (contains(name, "FOREST") || contains(name, "SF_"))
            town("MM_SCARECROW_FULL.raw", kForestRooms);
        if (contains(name, "PALACE_01") || contains(name, "PSEWER"))
            town("MM_PALACE_EXT_FULL.raw", kPalaceOutsideRooms);
        if (contains(name, "PALACE") && !contains(name, "PALACE_01"))
            town("MM_PALACE_INT_FULL.raw", kPalaceInsideRooms);
        return area;
    }
    // Boss rooms return before any dungeon row is taken, so they get no picture fields from the
    // table.
    area.dungeon = true;
    if (contains(name, "BOSS"))
    {
        area.bossRoom = true;
        return area;
    }
    takeLastMatch(area, name, kDungeons);
    return area;
}

void Hud::loadMiniMap()
{
    // Marked as loaded even when it returns early; miniMapReady stays 0 until both the picture and
    // the level's sheet row are found.
    miniMapLoaded = 1;
    miniMapReady = 0;
    mapOffset = {0.0f, 0.0f};
    World* w = world();
    if (!w)
        return;
    sheet = Zentrel::IntrusivePtr<Zentrel::Text::TextSheet>::adopt(Zentrel::Text::TextSheet::load(kSheetName));
    const std::string& level = w->getLevelName();
    const MapArea area = findMapArea(w->getDataFileName());
    std::string picture = area.picture;
    group = 0;
    // A group from 1 to 255 swaps in that group's picture: group 3 under IW reads key
    // "IW_GROUP_3_IMAGE", and its Group column plus ".raw" names the file; 0 or out of range keeps
    // the full picture.
    if (area.groupPattern && sheet->hasKey(level.c_str()))
    {
        const int32_t g = number(*sheet, level.c_str(), "Group");
        if (g > 0 && g < 256)
        {
            group = uint8_t(g);
            char key[64];
            std::snprintf(key, sizeof key, area.groupPattern, g);
            picture = std::string(sheet->getString(key, "Group")) + ".raw";
        }
    }
    // Offsets are in map units; drawMapPage and drawPlayerMarker multiply them by 4.
    if (area.prefix && std::strcmp(area.prefix, "LAB_IS") == 0)
        mapOffset = {0.0f, -10.0f};
    if (area.prefix && std::strcmp(area.prefix, "OUTRO_") == 0)
        mapOffset = {10.0f, -3.0f};
    // With no picture, miniMapReady stays 0, so the page draws no surface and markVisitedCell does
    // nothing.
    if (picture.empty() || !Zentrel::File::exists(picture.c_str()))
        return;
    const Zentrel::File file = Zentrel::File::open(picture.c_str());
    auto read = readMapPicture(picture.c_str(), file.getData(), file.getSize());
    // The picture is read before this check, so a malformed file throws even for a level with no
    // sheet row.
    if (!sheet->hasKey(level.c_str()))
        return;

    const char* key = level.c_str();
    const int32_t pictureHeight = int32_t(read->getHeight());
    room.originX = number(*sheet, key, "Origin-X");
    // Origin-Y counts from the picture's bottom and firstRow from its top: height 200 and Origin-Y
    // 50 give 149.
    room.firstRow = std::abs(pictureHeight - number(*sheet, key, "Origin-Y")) - 1;
    room.width = number(*sheet, key, "Width");
    room.height = number(*sheet, key, "Height");
    room.extend = parseExtend(sheet->getString(key, "Extend"));
    extendFlags = room.extend;
    // Cells are 10 pixels and partial cells round up: a width of 25 gives 3 columns.
    roomColumns = (room.width + 9) / 10;
    roomRows = (room.height + 9) / 10;
    roomExtentW = roomExtentH = 0.0f;
    // Rect 0's size in world units lets markVisitedCell turn the heroine's position into a cell;
    // without it the extents stay 0, which turns marking off.
    if (const LevelRect* rect = w->findRect(0))
    {
        roomExtentW = rect->right - rect->left;
        roomExtentH = rect->top - rect->bottom;
    }

    miniMapReady = 1;
    surface = std::move(read);
    pictureBottomRow = pictureHeight - 1;

    // Town areas list their rooms; other areas take consecutive level indices from firstLevel.
    // Negative indices are skipped below.
    std::vector<int32_t> levels;
    if (area.rooms)
    {
        for (const char* const* name = area.rooms; *name; ++name)
            levels.push_back(World::findLevelIndex(*name));
    }
    else if (area.firstLevel)
    {
        // The scan stops at the first null, empty or prefix-less name, so the area's levels must
        // be consecutive in the level table.
        for (int32_t index = World::findLevelIndex(area.firstLevel); index >= 0; ++index)
        {
            const char* name = World::getLevelNameFromIndex(index);
            if (!name || !*name || !std::strstr(name, area.prefix))
                break;
            levels.push_back(index);
        }
    }
    const SaveSlot& slot = SaveData::getCurrentSlot();
    for (const int32_t index : levels)
    {
        const char* name = index >= 0 ? World::getLevelNameFromIndex(index) : nullptr;
        // Only rooms in the current room's group are drawn, because the picture belongs to that
        // group.
        if (!name || !sheet->hasKey(name) || number(*sheet, name, "Group") != group)
            continue;
        MapRoom other;
        other.originX = number(*sheet, name, "Origin-X");
        other.firstRow = pictureBottomRow - number(*sheet, name, "Origin-Y");
        other.width = number(*sheet, name, "Width");
        other.height = number(*sheet, name, "Height");
        other.extend = parseExtend(sheet->getString(name, "Extend"));
        // Cell k lies at column k % columns, row k / columns: width 25 gives 3 columns, so k = 4
        // lands at originX + 10, firstRow + 10.
        const int32_t columns = (other.width + 9) / 10;
        if (columns <= 0)
            continue;
        for (int32_t k = 0; k < kMaxCells; ++k)
        {
            if (!slot.isMapCellVisited(index, k))
                continue;
            const int32_t x = other.originX + 10 * (k % columns);
            const int32_t y = other.firstRow + 10 * (k / columns);
            revealWithExtension(other, x, y);
        }
    }
}

// Reveals the 10×10 block whose top-left is x, y, clipped to the picture, leaving magenta pixels
// hidden.
void Hud::revealMapCell(int32_t x, int32_t y)
{
    if (!surface)
        return;
    for (int32_t dy = 0; dy < 10; ++dy)
        for (int32_t dx = 0; dx < 10; ++dx)
        {
            const int32_t px = x + dx;
            const int32_t py = y + dy;
            if (px < 0 || py < 0 || uint32_t(px) >= surface->getWidth() || uint32_t(py) >= surface->getHeight())
                continue;
            if (surface->getPixel(uint32_t(px), uint32_t(py)) != kMagenta)
                surface->setPixelAlpha(uint32_t(px), uint32_t(py), 255);
        }
}

// After the cell, one neighbour 11 pixels to the side is also revealed at the room's edge. With
// originX 100, width 30 and Right set, x = 120 passes 131 >= 130 and reveals x = 131; bit 8 limits
// this to the last row and bit 4 to the first.
void Hud::revealWithExtension(const MapRoom& area, int32_t x, int32_t y)
{
    revealMapCell(x, y);
    const uint8_t f = area.extend;
    const bool lastRow = y + 11 >= area.firstRow + area.height;
    const bool firstRow = y <= area.firstRow;
    const bool rowFits = (f & 8) ? lastRow : (f & 4) ? firstRow : true;
    if ((f & 1) && x + 11 >= area.originX + area.width && rowFits)
        revealMapCell(x + 11, y);
    else if ((f & 2) && x <= area.originX && rowFits)
        revealMapCell(std::max(0, x - 11), y);
}

void Hud::markVisitedCell()
{
    World* w = world();
    const Tavessa* heroine = player ? player->getTavessa() : nullptr;
    if (!miniMapReady || !w || !heroine)
        return;
    // Without the room's rectangle or with an empty room there is no cell to mark.
    const LevelRect* rect = w->findRect(0);
    if (!rect || roomColumns <= 0 || roomRows <= 0 || roomExtentW <= 0.0f || roomExtentH <= 0.0f)
        return;
    const Zentrel::Render::Vec2 p = heroine->getPosition();
    // Cells per world unit: with a rect left of 0, width 300 and 3 columns, p.x = 150 gives 1.5,
    // so c = 2. With bottom 0, height 200 and 2 rows, p.y = 50 gives 0.5, so r = 0 and k = 1.
    const float across = (p.x - rect->left) / (roomExtentW / float(roomColumns));
    const float up = (p.y - rect->bottom) / (roomExtentH / float(roomRows));
    // Far outside the room (or not a number) is no cell; the range keeps the
    // conversions defined.
    if (!(std::fabs(across) < 1.0e6f) || !(std::fabs(up) < 1.0e6f))
        return;
    const int32_t c = int32_t(across) + 1;
    const int32_t r = int32_t(up);
    if (c < 0 || c > roomColumns || r + 1 < 0 || r + 1 > roomRows)
        return;
    // k numbers cells row by row from 0, the same order loadMiniMap uses when it replays saved
    // cells.
    const int32_t k = r * roomColumns + c - 1;
    const int32_t x = room.originX + 10 * (k % roomColumns);
    const int32_t y = room.firstRow + 10 * (k / roomColumns);
    const float markerW = markerImage ? markerImage->getWidthF() : 0.0f;
    const float markerH = markerImage ? markerImage->getHeightF() : 0.0f;
    // Places the marker's centre relative to the picture's centre with a fixed nudge of -4, -3;
    // drawPlayerMarker adds mapOffset and scales by 4.
    markerOffset = {markerW * 0.5f + float(x) - float(int32_t(surface->getHalfWidth())) - 4.0f,
                    markerH * 0.5f + float(y) - float(int32_t(surface->getHalfHeight())) - 3.0f};
    revealWithExtension(room, x, y);
    // Cells past the 32 bits of the room's word show for this visit but are not kept.
    if (k >= 0 && k < kMaxCells)
        SaveData::getCurrentSlot().setMapCellVisited(w->levelIndex, k);
}

// Every matching dungeon row is checked: if any lacks its treasure nothing loads, otherwise the
// last row's image wins, so "LAB_DE2_01" needs treasure 44 for both DE and DE2.
void Hud::loadLabMap()
{
    World* w = world();
    if (!w)
        return;
    const std::string& name = w->getDataFileName();
    if (!contains(name, "LAB") || contains(name, "BOSS"))
        return;
    const char* image = nullptr;
    for (const PrefixArea& entry : kDungeons)
    {
        if (!contains(name, entry.substring))
            continue;
        if (!inventory().hasTreasure(entry.mapTreasure))
            return;
        image = entry.mapImage;
    }
    // A dungeon without its full map picture shows the revealed cells alone.
    if (image && Zentrel::File::exists(image))
    {
        labMapImage = loadImage(image);
        // labMapLoaded is set only here, so drawMapPage keeps retrying each frame until the image
        // exists and the treasure is held.
        labMapLoaded = 1;
    }
}

void Hud::drawPlayerMarker()
{
    // Alpha moves 5 per call, turning down above 250 and up at 5 or below, so the marker pulses;
    // the clamp keeps the drawn value within 0 to 255.
    if (markerAlpha > 250)
        markerRising = 0;
    if (markerAlpha <= 5)
        markerRising = 1;
    markerAlpha += markerRising ? 5 : -5;
    drawImage(markerImage, (markerOffset.x + mapOffset.x) * 4.0f - 91.0f, (markerOffset.y + mapOffset.y) * 4.0f - 95.0f,
              0xFFFFFF, uint32_t(std::clamp(markerAlpha, 0, 255)));
}

void Hud::drawMapPage()
{
    if (!labMapLoaded)
        loadLabMap();
    // The full dungeon map is drawn first at 4× scale, so the revealed cells, drawn with the same
    // scale and offset, lie over it.
    drawImage(labMapImage, mapOffset.x * 4.0f, mapOffset.y * 4.0f, 0xFFFFFF, 255, 0, 4.0f, 4.0f);
    if (miniMapReady && surface)
    {
        const float transform[6] = {4.0f, 0.0f, 0.0f, 4.0f, mapOffset.x * 4.0f, mapOffset.y * 4.0f};
        surface->draw(transform, 0xFFFFFF, 255, 0);
        drawPlayerMarker();
    }
    drawPageBanner(kPageMap);
    const int32_t keys = inventory().getLabKeyCount();
    // Keys run right to left, 14 map units apart: key 1 sits at x = 116 × 4 = 464.
    for (int32_t i = 0; i < keys; ++i)
        drawImage(keyIcon, float((130 - 14 * i) * 4), 85.0f * 4.0f);
}
