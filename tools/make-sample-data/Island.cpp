#include "tools/make-sample-data/Island.h"

#include "engine/Core/Format.h"
#include "tools/datakit/LevelWriter.h"
#include "tools/datakit/SceneWriter.h"
#include "tools/make-sample-data/BusyRoom.h"
#include "tools/make-sample-data/CameraZones.h"
#include "tools/make-sample-data/EffectArt.h"
#include "tools/make-sample-data/EnemyArt.h"
#include "tools/make-sample-data/ArenaRooms.h"
#include "tools/make-sample-data/FlareRooms.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/IslandDoors.h"
#include "tools/make-sample-data/AmbientArt.h"
#include "tools/make-sample-data/LevelArt.h"
#include "tools/make-sample-data/PlacedObjects.h"
#include "tools/make-sample-data/PuzzleRooms.h"
#include "tools/make-sample-data/ProjectileArt.h"
#include "tools/make-sample-data/PickupArt.h"
#include "tools/make-sample-data/Terrain.h"
#include "tools/make-sample-data/VillageRooms.h"
#include "tools/make-sample-data/WorksRooms.h"

namespace sample_data
{


// The tile codes the maps use.
enum : uint8_t
{
    kEmpty = 0,
    kLadder = 5,
    kOneWay = 7,
    kBlock = 18,
    kRope = 43,
    kSlopeUpUpper = 22,
    kSlopeUpLower = 23,
    kWater = 24,
};

// The kind of scene rectangle (its first data word) that lights the room.
constexpr uint8_t kSceneLight = 12;

void raiseToScreenHeight(IslandRoom& room)
{
    if (room.map.empty() || room.map.size() >= kMinRoomRows)
        return;
    // A closed ceiling goes on as rock; an open top as air between the side walls.
    const std::string& top = room.map.front();
    std::string row = top;
    if (top.find_first_not_of('#') != std::string::npos && top.size() >= 2)
        row = top.front() + std::string(top.size() - 2, '.') + top.back();
    room.map.insert(room.map.begin(), kMinRoomRows - room.map.size(), row);
}

datakit::LevelObject placedObject(const char* className, float x, float y)
{
    datakit::LevelObject object;
    object.className = className;
    object.x = int16_t(x * kPixelsPerTile);
    object.y = int16_t(y * kPixelsPerTile);
    return object;
}

datakit::LevelObject placedObject(const char* className, float x, float y, uint8_t p0, uint8_t p1, uint8_t p2,
                                  uint16_t p3, uint16_t p4)
{
    datakit::LevelObject object = placedObject(className, x, y);
    object.p0 = p0;
    object.p1 = p1;
    object.p2 = p2;
    object.p3 = p3;
    object.p4 = p4;
    return object;
}

const std::vector<IslandRoom>& islandRooms()
{
    static const std::vector<IslandRoom> rooms = [] {
    std::vector<IslandRoom> list = {
        {"LHI_01",
         "the hub a new file starts in: a crawl gap, a slope, a ladder reaching above a ledge, a short ladder "
         "from its end to a higher ledge, a drop-through ledge, a conveyor pair, a deep pool, an ice floor with "
         "an ice slope, an updraft column, a rope over the far ledge and quicksand at its end",
         4.0f,
         5.0f, // she falls onto the floor and stands at y = 4
         {
             "#..............................................#",
             "#..............................................#",
             "#..............................................#",
             "#..............................................#",
             "#..............................................#",
             "#..............................................#",
             "#.....................................^^.......#",
             "#.....................................^^.....R.#",
             "#.......................H.======......^^.....R.#",
             "#.......................H.............^^.....R.#",
             "#................H......H.............^^.....R.#",
             "#................H......H.............^^.....R.#",
             "#.....====.......H======H.............^^.....R.#",
             "#................H....................^^.....R.#",
             "#................H....................^^.......#",
             "###..............H...........#wwwwww#.^^.......#",
             "#.........uU###..H...........#wwwwww#.^^..kKss##",
             "###################<<<>>>#####wwwwww#iiiii######",
             "##############################wwwwww############",
             "################################################",
         },
         // A warm light by the ladder.
         {{17.5f, 5.5f, 3.0f, 255, 196, 120}},
         // The layers pulse between white and a pale blue once she passes x = 10, with a
         // white flash.
         {"_TINT_PULSE1:FFFFFF", "_TINT_PULSE2:C8D8FF", "_TINT_PULSE_TIME:120", "_TINT_PULSE_TRIG_GTX:160",
          "_TINT_PULSE_TRIG_TIME:30"}},
        smokeAndMistRoom(),
    };
    // Behind LHI_02's pool: the entry of the town's mapped area and a room in it.
    for (IslandRoom& room : flareRooms())
        list.push_back(std::move(room));
    // The ambient effects' rooms: bubbles and drips, a death pit, embers, sand, snow.
    for (IslandRoom& room : ambientRooms())
        list.push_back(std::move(room));
    // Two bats, a ghost and a grave hand.
    list.push_back(enemyRoom());
    // Placed objects the record pass brings to life: the hub's, and an arena's waves.
    appendHubObjects(list.front().objects);
    // A new file starts at the hub's door 0, by its start; every way back into the hub
    // arrives at the door she left it by.
    list.front().arrivesAtDoors = true;
    list.push_back(arenaRoom());
    // A mine in front of two sleeping bats.
    list.push_back(mineRoom());
    list.push_back(chestRoom());
    list.push_back(busyRoom());
    // The foes' hall and a room for each group of enemies behind it.
    list.push_back(foeHall());
    for (const FoeGroup& group : foeGroups())
    {
        list.push_back(group.room);
        list.insert(list.end(), group.otherRooms.begin(), group.otherRooms.end());
    }
    // The works' hall and a room for each group of platforms, blocks, switches and doors.
    list.push_back(worksHall());
    for (const WorksGroup& group : worksGroups())
        list.push_back(group.room);
    // The puzzles' hall and a room for each group of props, hazards and puzzles.
    list.push_back(puzzleHall());
    for (const WorksGroup& group : puzzleGroups())
        list.push_back(group.room);
    // The village hall and a room for each group of scripted characters.
    list.push_back(villageHall());
    for (const VillageGroup& group : villageGroups())
        list.push_back(group.room);
    // The bosses' hall and an arena for each boss.
    list.push_back(arenaHall());
    for (const ArenaGroup& group : arenaGroups())
    {
        list.push_back(group.room);
        list.insert(list.end(), group.otherRooms.begin(), group.otherRooms.end());
    }
    // The heart squids and emergency potions on the way to the bosses' hall.
    placeHealthOnTheWay(list);
    for (IslandRoom& room : list)
        raiseToScreenHeight(room);
    addIslandDoors(list);
    return list;
    }();
    return rooms;
}

datakit::LevelSceneRect sceneRectOverTiles(uint16_t kind, int32_t left, int32_t right, int32_t bottom, int32_t top)
{
    datakit::LevelSceneRect rect;
    rect.data[0] = kind;
    rect.left = left * kPixelsPerTile;
    rect.right = right * kPixelsPerTile;
    rect.bottom = bottom * kPixelsPerTile;
    rect.top = top * kPixelsPerTile;
    return rect;
}

void setCell(std::vector<std::string>& map, int x, int y, char cell)
{
    map[map.size() - 1 - size_t(y)][size_t(x)] = cell;
}

uint8_t islandTileCode(char cell)
{
    switch (cell)
    {
    case '#': return kBlock;
    case '=': return kOneWay;
    case 'H': return kLadder;
    case 'R': return kRope;
    case 'w': return kWater;
    case 'u': return kSlopeUpLower;
    case 'U': return kSlopeUpUpper;
    default: return terrainTileCode(cell);
    }
}

Bytes islandLevelFile(const IslandRoom& room)
{
    const int width = static_cast<int>(room.map.front().size());
    const int height = static_cast<int>(room.map.size());
    datakit::LevelDesc desc;
    desc.levelName = room.level;
    desc.gridWidth = static_cast<uint32_t>(width);
    desc.gridHeight = static_cast<uint32_t>(height);
    for (const std::string& row : room.map)
        for (char cell : row)
        {
            uint8_t code = islandTileCode(cell);
            for (const IslandTile& own : room.tiles)
                if (own.cell == cell)
                    code = own.code;
            desc.grid.push_back(datakit::editorByteOfTile(code));
        }
    // A room without a start places her at the door she comes through. The start
    // is a pixel above the height she stands at: she settles onto the floor, so the spot
    // she stands on is not the one she was placed at, and Up there takes the door back
    // (the player part takes Up only once she is off the spot she arrived at).
    if (!room.arrivesAtDoors && (room.startX != 0.0f || room.startY != 0.0f))
    {
        datakit::LevelObject start;
        start.className = "PLAYER_START_OBJ";
        start.x = static_cast<int16_t>(room.startX * kPixelsPerTile);
        start.y = static_cast<int16_t>(room.startY * kPixelsPerTile + 1);
        desc.objects = {start};
    }
    const std::vector<datakit::LevelObject> cameraObjects = cameraZoneObjects(room.level);
    desc.objects.insert(desc.objects.end(), cameraObjects.begin(), cameraObjects.end());
    desc.objects.insert(desc.objects.end(), room.objects.begin(), room.objects.end());
    desc.sceneRects = room.sceneRects;
    // Rectangle 0 spans the room, unless the room gives its own.
    desc.rects = {{0, height * kPixelsPerTile, width * kPixelsPerTile, 0, 0}};
    if (room.ownRect0.size() == 4)
    {
        const auto px = [](float tiles) { return static_cast<int32_t>(tiles * kPixelsPerTile); };
        desc.rects = {{px(room.ownRect0[0]), px(room.ownRect0[3]), px(room.ownRect0[1]), px(room.ownRect0[2]), 0}};
    }
    // A warm light beside the ladder.
    for (const IslandLight& light : room.lights)
    {
        datakit::LevelSceneRect rect;
        rect.data[0] = kSceneLight;
        rect.left = static_cast<int32_t>((light.x - light.radius) * kPixelsPerTile);
        rect.right = static_cast<int32_t>((light.x + light.radius) * kPixelsPerTile);
        rect.bottom = static_cast<int32_t>((light.y - light.radius) * kPixelsPerTile);
        rect.top = static_cast<int32_t>((light.y + light.radius) * kPixelsPerTile);
        rect.data[1] = light.r;
        rect.data[2] = light.g;
        rect.data[3] = light.b;
        desc.sceneRects.push_back(rect);
    }
    return datakit::writeLevel(desc);
}

std::vector<SampleVolume> islandVolumes()
{
    std::vector<SampleVolume> volumes;
    for (const IslandRoom& room : islandRooms())
    {
        const std::string level = room.level;
        volumes.push_back({"SCENE_" + level + ".vol",
                           {
                               {level + ".kxlb", [&room] { return islandLevelFile(room); }},
                               {level + ".SCN",
                                [&room] {
                                    std::vector<std::string> lines = {"_TINT:FFFFFF", "_MG_ALPHA:230"};
                                    lines.insert(lines.end(), room.sceneLines.begin(), room.sceneLines.end());
                                    return datakit::bytesOf(datakit::writeScene(lines));
                                }},
                               {level + "_PF.image", [&room] { return playFieldPicture(room); }},
                               {level + "_BG.image", [&room] { return skyPicture(room); }},
                               {level + "_MG.image", [&room] { return hillsPicture(room); }},
                           }});
        for (const StoryPlayField& field : room.storyPlayFields)
            volumes.back().files.push_back({level + field.suffix + ".image", [&room, story = field.story] {
                return storyPlayFieldPicture(room, story);
            }});
    }
    return volumes;
}

std::string islandMusicConfig()
{
    // The game looks a room's music up by its level's row in the full game's level
    // table: of the sample's rooms only those named after such a level have a line.
    static const char* const kRoomsWithMusic[] = {
        "LHI_01",        "LHI_02",       "ST_01",        "LH_01",        "ST_SAVEROOM",
        "LAB_DE_P5",     "LAB_DE2_BOSS2", "LAB_IS_BOSS2", "LAB_PV_BOSS2", "LAB_UW_BOSS2",
        "LAB_IF_BOSS2",  "OUTRO_BOSS2",  "OUTRO_S1",
    };
    // Once the town is armed its rooms look for a line of their own.
    static const char* const kArmedTownRooms[] = {"ST_SAVEROOM", "ST_01"};
    std::string lines = "\n; The island's rooms that have music, and its track\n";
    for (const char* level : kRoomsWithMusic)
        lines += Zentrel::format("%s_music = %d\n", level, kIslandMusicTrack);
    for (const char* level : kArmedTownRooms)
        lines += Zentrel::format("%s_military_music = %d\n", level, kIslandMusicTrack);
    return lines;
}

} // namespace sample_data
