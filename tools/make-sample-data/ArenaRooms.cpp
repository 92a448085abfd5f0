#include "tools/make-sample-data/ArenaRooms.h"

#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/IslandDoors.h"
#include "tools/make-sample-data/Sounds.h"
#include "tools/make-sample-data/VillageRooms.h"

namespace sample_data
{

namespace
{

constexpr const char* kArenaHall = "LHI_ARENAS";
// The treasures' ids and the chests' bits.
constexpr uint8_t kScimitar = 2;
constexpr uint8_t kScimitarChest = 42;
constexpr uint8_t kArenaBoots = 4;
constexpr uint8_t kBootsChest = 44;
constexpr uint8_t kCannon = 5;
constexpr uint8_t kCannonChest = 43;

} // namespace

namespace
{

// Every boss plays the stage-clear tune at its defeat, after the room's music volumes
// are let go: each arena's scene keeps its volume mounted with the room.
std::vector<ArenaGroup> withStageClearMusic(std::vector<ArenaGroup> groups)
{
    for (ArenaGroup& group : groups)
        addArenaSceneMusic(group, "m_stage_clear");
    return groups;
}

} // namespace

const std::vector<ArenaGroup>& arenaGroups()
{
    static const std::vector<ArenaGroup> groups = withStageClearMusic({tankArena(), squidArena(), spiderArena(), eyePlantArena(),
                                                   dagronArena(), maggotArena(), gloamArena(),
                                                   gloamBigArena()});
    return groups;
}

IslandRoom arenaHall()
{
    // The foes' plain room drawn out to 46 tiles: a door every 4 tiles for 10 arenas.
    constexpr size_t kHallWidth = 46;
    std::vector<std::string> map = plainFoeMap();
    for (std::string& row : map)
        row = row.front() + std::string(kHallWidth - 2, row[1]) + row.back();
    IslandRoom hall = hallRoom(kArenaHall, "the bosses' hall: an up-door to each boss's arena", map);
    // Red lights over the doors.
    hall.lights = {{10.0f, 6.0f, 8.0f, 255, 170, 150}, {24.0f, 6.0f, 8.0f, 255, 170, 150}};
    // The lamp's giver, between the first two up-doors (x 6 to 7.5 and 10 to 11.5); the
    // spirit's position stands a tile and a half above its feet, half a tile above a
    // villager's.
    datakit::LevelObject giver = figure("GENERIC_NPC_OBJ", kLampGiverNpc, 8.75f);
    giver.y = int16_t(giver.y + 8);
    // The gear the arenas need, in chests on the way to their doors (a chest's content is
    // 2 + the treasure's id): between the squid's and the spider's up-doors (x 10 to 11.5
    // and 14 to 15.5) the Scimitar, whose downward thrust breaks the squid's armour; on the
    // way to the dragon's and the maggot's (x 22 and 26) the Cannon, whose balls strike the
    // steel maggot's switches and whose air jump lifts her to the dragon's head, and the
    // Boots, whose charged run strikes the dragon's switches.
    const auto chest = [](float x, uint8_t treasure, uint8_t bit) {
        datakit::LevelObject object = placedObject("CHEST_PICKUPSPAWN_OBJ", x, 2.0f);
        object.p0 = uint8_t(2 + treasure);
        object.p2 = bit;
        return object;
    };
    // Between the maggot's and the final boss's up-doors (x 26 and 30) the shopkeeper.
    hall.objects = {giver, chest(12.75f, kScimitar, kScimitarChest), chest(16.75f, kCannon, kCannonChest),
                    chest(20.75f, kArenaBoots, kBootsChest), figure("SHOP_NPC_OBJ", kHallShopNpc, 28.75f)};
    return hall;
}

std::vector<DoorRow> arenaDoors()
{
    std::vector<DoorRow> rows;
    const IslandRoom hall = arenaHall();
    appendStartDoors(rows, hall, "LHI_01", kHubArrivalFromArenas);
    const std::vector<ArenaGroup>& groups = arenaGroups();
    for (size_t i = 0; i < groups.size(); ++i)
    {
        appendWingRoomDoors(rows, hall, i, groups[i].room);
        rows.insert(rows.end(), groups[i].doors.begin(), groups[i].doors.end());
    }
    return rows;
}

ArenaTalkLine arenaLine(const char* key, const char* speaker, const char* en, const char* fr, const char* es,
                        const char* de, const char* it)
{
    return {{key, {en, fr, es, de, it}}, speaker};
}

datakit::LevelObject arenaMarker(uint8_t index, float x, float y)
{
    datakit::LevelObject object = placedObject("LEVEL_MARKER_OBJ", x, y);
    object.p0 = index;
    return object;
}

void addArenaSounds(ArenaGroup& group, const std::vector<ArenaSound>& sounds)
{
    for (const ArenaSound& sound : sounds)
    {
        const ArenaSound made = sound;
        group.files.push_back({std::string(sound.name) + ".wave",
                               [made] { return makeWave(mixTones(made.tones, made.seconds)); }});
        group.mix.push_back({sound.name, 0.8f, 0.05f});
    }
}

void addArenaAnim(ArenaGroup& group, const std::string& name, int width, int height,
                  const std::vector<ClipArt>& clips, const ClipBoxSets& boxesOf, ClipTable table)
{
    group.files.push_back({name + ".anim", [=] { return enemyAnim(width, height, clips, table); }});
    group.files.push_back({name + ".kxab", [=] { return enemyCollision(clips, boxesOf); }});
}

IslandRoom arenaExitRoom(const char* level, const char* about, const char* back, uint8_t backDoor)
{
    IslandRoom room = foeRoom(level, about,
                              {
                                  "################",
                                  "#..............#",
                                  "#..............#",
                                  "#..............#",
                                  "#..............#",
                                  "#..............#",
                                  "################",
                                  "################",
                              });
    datakit::LevelSceneRect door = sceneRectOverTiles(0, 2, 4, 2, 5);
    door.index = 1;
    door.data[1] = backDoor;
    door.sceneName = back;
    room.sceneRects = {door};
    return room;
}

void addArenaMusic(ArenaGroup& group, const char* track, const char* tune)
{
    const std::string sample = tune;
    group.mix.push_back({track, 1.0f, 0.0f});
    group.volumes.push_back(
        {std::string("MUSIC_") + track + ".vol", {{std::string(track) + ".wave", [sample] { return musicLoop(sample); }}}});
}

std::vector<std::string> walledArenaMap(int width, int height, int wallThickness)
{
    const std::string wall(size_t(wallThickness), '#');
    std::vector<std::string> map(size_t(height), wall + std::string(size_t(width - 2 * wallThickness), '.') + wall);
    map.front() = map[size_t(height - 2)] = map.back() = std::string(size_t(width), '#');
    return map;
}

void layArenaLedge(std::vector<std::string>& map, float floorY, int up, int from, int to)
{
    std::string& row = map.at(map.size() - size_t(floorY) - size_t(up));
    for (int x = from; x < to; ++x)
        row.at(size_t(x)) = '=';
}

void addArenaSceneMusic(ArenaGroup& group, const char* track)
{
    group.room.sceneLines.push_back(std::string("_MUSIC_VOL:MUSIC_") + track + ".vol");
}

std::string arenaConfig()
{
    std::string config;
    for (const ArenaGroup& group : arenaGroups())
        config += group.config;
    return config;
}

void appendArenaFiles(std::vector<SampleFile>& files)
{
    for (const ArenaGroup& group : arenaGroups())
        files.insert(files.end(), group.files.begin(), group.files.end());
}

std::vector<SampleVolume> arenaVolumes()
{
    std::vector<SampleVolume> volumes;
    for (const ArenaGroup& group : arenaGroups())
        volumes.insert(volumes.end(), group.volumes.begin(), group.volumes.end());
    return volumes;
}

std::vector<MixRow> withArenaMix(std::vector<MixRow> rows)
{
    for (const ArenaGroup& group : arenaGroups())
        rows.insert(rows.end(), group.mix.begin(), group.mix.end());
    return rows;
}

std::vector<ArenaTalkLine> arenaTalks()
{
    std::vector<ArenaTalkLine> talks;
    for (const ArenaGroup& group : arenaGroups())
        talks.insert(talks.end(), group.talks.begin(), group.talks.end());
    return talks;
}

std::vector<ArenaCard> arenaCards()
{
    std::vector<ArenaCard> cards;
    for (const ArenaGroup& group : arenaGroups())
        cards.insert(cards.end(), group.cards.begin(), group.cards.end());
    return cards;
}

} // namespace sample_data
