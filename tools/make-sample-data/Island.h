// The sample island: its rooms, each with its map, its objects and its music, and the
// volumes and tunables made from them. Island.cpp holds the one list of rooms.
#pragma once

#include "tools/datakit/LevelWriter.h"
#include "tools/make-sample-data/SampleData.h"

#include <string>
#include <vector>

namespace sample_data
{

// A room's map, one character per tile, top row first:
//   '#' solid block   '=' one-way ledge   'H' ladder   'w' water
//   'u' 'U' the lower and upper halves of a slope rising to the right   '.' air
//   and the terrain cells of Terrain.h
// A point light: centre and half size in tiles, and its colour.
struct IslandLight
{
    float x;
    float y;
    float radius;
    uint8_t r, g, b;
};

// A map character of a room's own and the tile code it stands for.
struct IslandTile
{
    char cell;
    uint8_t code;
};

// How the story has changed a room's play field: scaffolding raised over its floor,
// or guns mounted along it.
enum class PlayFieldStory
{
    Scaffold,
    Weaponized,
};

// A play field the room loader shows in place of the room's own once the story has
// changed the room; the suffix after the level name names its picture.
struct StoryPlayField
{
    const char* suffix;
    PlayFieldStory story;
};

struct IslandRoom
{
    const char* level;
    const char* about;
    float startX; // the heroine's start, tiles
    float startY;
    std::vector<std::string> map;
    std::vector<IslandLight> lights;
    // Lines of the room's scene file after its tint and layer alpha.
    std::vector<std::string> sceneLines;
    // Map characters of the room's own, looked up before the island's.
    std::vector<IslandTile> tiles = {};
    // Placed objects and scene rectangles beside the player start and the lights.
    std::vector<datakit::LevelObject> objects = {};
    std::vector<datakit::LevelSceneRect> sceneRects = {};
    // Where its rectangle 0 is not the whole map: tiles, left to right, bottom to top.
    std::vector<float> ownRect0 = {};
    // No player start: she arrives at the door she comes through, in a room entered by
    // several (a hall, the hub, a save point's room); the start only places the doors
    // drawn around it.
    bool arrivesAtDoors = false;
    // Play fields of its scene volume beside its own.
    std::vector<StoryPlayField> storyPlayFields = {};
};

const std::vector<IslandRoom>& islandRooms();

// Adds to the rooms before the bosses' hall the heart squids that the ceremony keeper
// turns into the island's heart containers, and the chests of its emergency potions.
void placeHealthOnTheWay(std::vector<IslandRoom>& rooms);

// The rows of a room's map that fill a view from its floor to its top: the camera's
// room is at least 15 tiles high (Player), and a lower map would show black above.
inline constexpr size_t kMinRoomRows = 15;
// Adds rows above a lower map (rock over a closed ceiling, else air between its side
// walls), so that everything keeps its height above the floor.
void raiseToScreenHeight(IslandRoom& room);

// Kinds of scene rectangle (their first data word): a healing area, a battle area.
inline constexpr uint16_t kSceneHealing = 100;
inline constexpr uint16_t kSceneBattleArea = 78;
// A scene rectangle of the kind (its first data word) over the tiles left to right,
// bottom to top.
datakit::LevelSceneRect sceneRectOverTiles(uint16_t kind, int32_t left, int32_t right, int32_t bottom, int32_t top);
// A placed object of the class at (x, y) in tiles.
datakit::LevelObject placedObject(const char* className, float x, float y);
// The same with its parameters.
datakit::LevelObject placedObject(const char* className, float x, float y, uint8_t p0, uint8_t p1 = 0, uint8_t p2 = 0,
                                  uint16_t p3 = 0, uint16_t p4 = 0);

// The tile code of a death pit, for a room's own map character.
inline constexpr uint8_t kPitCode = 1;

// The tile code of a map character.
uint8_t islandTileCode(char cell);
// Sets the map's character at tile (x, y), counted from the bottom row.
void setCell(std::vector<std::string>& map, int x, int y, char cell);

// The room's level object file.
Bytes islandLevelFile(const IslandRoom& room);
// "SCENE_<level>.vol" of every room: its level object file, scene file and pictures.
std::vector<SampleVolume> islandVolumes();
// The music track of the rooms that have music: "m_orvelle_land".
inline constexpr int32_t kIslandMusicTrack = 0;
// The lines of "Global.cfg" of the rooms that have music: "<level>_music = <track>".
std::string islandMusicConfig();

} // namespace sample_data
