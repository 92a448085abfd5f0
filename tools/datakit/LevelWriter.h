// Writes level object files (".kxlb"): the header with its three counts and the grid
// size, the collision type name, the editor class names padded to 4 bytes, the object
// records, the rectangles, the scene rectangles (each padded to 4 bytes) and the
// collision grid of editor bytes, top row first. Positions are in pixels, y up.
// A save point character saves the room's save point, found by the room's name: the
// writer refuses one placed in a room that no save point names.
#pragma once

#include "tools/datakit/Bytes.h"

#include <map>
#include <string>
#include <vector>

namespace datakit
{

struct LevelObject
{
    std::string className; // looked up in the class names (added when missing)
    int16_t x = 0;
    int16_t y = 0;
    uint8_t mirrorX = 0;
    uint8_t mirrorY = 0;
    uint8_t group = 0;
    uint8_t p0 = 0;
    uint8_t p1 = 0;
    uint8_t p2 = 0;
    uint16_t p3 = 0;
    uint16_t p4 = 0;
    uint16_t extra = 0;
    // When not negative, the 1-based class index written as it stands.
    int32_t classIndex = -1;
};

struct LevelRectangle
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    uint8_t id = 0;
};

struct LevelSceneRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    uint8_t index = 0;
    int16_t inRoom = 0;
    uint16_t data[4] = {0, 0, 0, 0};
    std::string sceneName; // at most 33 characters, NUL-terminated in the file
};

// The editor class of the save point character (entity type 6).
inline constexpr const char* kSaveManClassName = "SAVEMAN_NPC_OBJ";

struct LevelDesc
{
    // The room's name (its level file's name without ".kxlb"), which a save point
    // character's save point is found by.
    std::string levelName;
    std::string collisionType = "DEFAULT_COLLISION";
    std::vector<std::string> classNames;
    std::vector<LevelObject> objects;
    std::vector<LevelRectangle> rects;
    std::vector<LevelSceneRect> sceneRects;
    uint32_t gridWidth = 0;
    uint32_t gridHeight = 0;
    Bytes grid; // editor bytes, top row first; written as it stands
};

// The file's bytes. Class names of objects missing from classNames are appended. Raises
// Zentrel::Exception naming the room when it places a save point character and no save
// point names it (datakit::savePointOfRoom), or when the room has no name to look for.
Bytes writeLevel(LevelDesc desc);

// The editor byte the game reads as the tile code (stamps 33 to 36 come from the
// bytes 2, 3, 4 and 26). The codes 44 to 48 are written as they stand, and the
// parse's last pass turns them into 4, 3, 5, 2 and 6.
uint8_t editorByteOfTile(uint8_t tileCode);

// A grid of editor bytes from rows of characters, top row first: each character is
// looked up in the legend (a tile code); characters not in it are empty cells.
Bytes levelGridFromRows(const std::vector<std::string>& rows, const std::map<char, uint8_t>& legend);

} // namespace datakit
