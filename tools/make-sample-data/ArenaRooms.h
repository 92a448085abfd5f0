// The bosses' wing of the island: a hall reached from the hub, with an up-door to an
// arena for each boss. Each boss is made in its own file: its arena with the boss and
// the level markers placed in it, its anims, sounds, music and other files, its lines
// of "Global.cfg" and of the sound mix, its conversations and its title card; the
// hall's doors and the arenas' doors back are made here from the list.
#pragma once

#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/Island.h"
#include "tools/make-sample-data/IslandDoors.h"
#include "tools/make-sample-data/SampleData.h"
#include "tools/make-sample-data/Synth.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sample_data
{

// The final boss's colours, in both of its arenas.
inline const Rgba kGloamSkin = rgb(0xC8B6FF);
inline const Rgba kGloamEyes = rgb(0xFFD60A);
inline const Rgba kGloamShadow = rgb(0x10002B);

// A line of a conversation: its row (the key is the conversation's key and the line's
// number), and its speaker ("" for none).
struct ArenaTalkLine
{
    TextEntry text;
    std::string speaker;
    // For a question, an answer or a paid branch, the row's own cells in place of the
    // speaker's: left and right (a speaker, "Option", a branch key or a price) and the
    // branch of a refused payment.
    std::string left = {};
    std::string right = {};
    std::string refusal = {};
};

// The rows of a boss's title card in "BossInfo.text": "<key>_Name" and "<key>_Desc".
struct ArenaCard
{
    std::string key;
    std::string name[kLanguageCount];
    std::string description[kLanguageCount];
    uint32_t fill;
};

struct ArenaGroup
{
    // Its start is where the heroine arrives from the hall, by its door back.
    IslandRoom room;
    // Volumes of its own: music the boss's record preloads.
    std::vector<SampleVolume> volumes;
    // Files of the volume mounted for the whole run: anims, sounds.
    std::vector<SampleFile> files;
    std::string config;
    std::vector<MixRow> mix;
    std::vector<ArenaTalkLine> talks;
    std::vector<ArenaCard> cards;
    // Rooms of its own beside the arena: where the boss's exit warps to.
    std::vector<IslandRoom> otherRooms = {};
    // Door rectangles of those rooms.
    std::vector<DoorRow> doors = {};
};

// A synthesised sound of an arena: its tones over the seconds.
struct ArenaSound
{
    const char* name;
    std::vector<Tone> tones;
    float seconds;
};

// A line of a conversation in the five languages.
ArenaTalkLine arenaLine(const char* key, const char* speaker, const char* en, const char* fr, const char* es,
                        const char* de, const char* it);
// A level marker at (x, y).
datakit::LevelObject arenaMarker(uint8_t index, float x, float y);
// The sounds as run-wide files with their mix rows.
void addArenaSounds(ArenaGroup& group, const std::vector<ArenaSound>& sounds);
// "<name>.anim" and "<name>.kxab" as run-wide files.
void addArenaAnim(ArenaGroup& group, const std::string& name, int width, int height,
                  const std::vector<ClipArt>& clips, const ClipBoxSets& boxesOf,
                  ClipTable table = ClipTable::ByName);
// A small room with a player start and an up-door back to the level's door.
IslandRoom arenaExitRoom(const char* level, const char* about, const char* back, uint8_t backDoor);
// A music volume "MUSIC_<track>.vol" playing a sample tune, and its mix row.
void addArenaMusic(ArenaGroup& group, const char* track, const char* tune);
// The arena's scene mounts "MUSIC_<track>.vol" with the room, for a track its boss plays
// that no placed object preloads; it stays mounted until the room is left.
void addArenaSceneMusic(ArenaGroup& group, const char* track);
// A plain arena's tiles: a box whose side walls are the given tiles thick (one unless
// said), its ceiling one row, its floor the two bottom rows.
std::vector<std::string> walledArenaMap(int width, int height, int wallThickness = 1);
// One-way ledge tiles over x from `from` up to `to`, their tops `up` tiles over the floor
// whose top is at `floorY` (rows counted from the map's top).
void layArenaLedge(std::vector<std::string>& map, float floorY, int up, int from, int to);

// "LHI_TANK": the tank's arena.
ArenaGroup tankArena();

// "LHI_SQUID": the squid's arena.
ArenaGroup squidArena();
// "LHI_SPIDER": the spider's arena.
ArenaGroup spiderArena();
// What the spider's puppet draws about its node n, in pixels (16 to a tile): half the
// width and half the height of the part's picture.
struct SpiderPartSize
{
    float halfWidth;
    float halfHeight;
};
SpiderPartSize spiderPartSize(int node);
// "LHI_EYEPLANT": the eye plant's arena.
ArenaGroup eyePlantArena();
// "LHI_DAGRON": the dragon's arena.
ArenaGroup dagronArena();
// "LHI_MAGGOT": the steel maggot's arena.
ArenaGroup maggotArena();

// "LHI_GLOAM": the final boss's arena.
ArenaGroup gloamArena();
// The level markers 0 to 6 of both final-boss arenas (30 tiles wide, the floor's top at
// y 2): the stands and pillar feet on the floor, the last phase's scene view and speaker.
std::vector<datakit::LevelObject> gloamArenaMarkers();

// The last save room, where a file saved after the final boss's defeat continues.
inline constexpr const char* kOutroSaveRoom = "OUTRO_S1";
// "OUTRO_BOSS2", where both forms of the final boss lead once beaten: a keeper who fades
// out into the credits as she comes near, and before her an up-door to the last save
// room; the rooms, their doors, the keeper's script and lines.
void addOutroRooms(ArenaGroup& group);

// "LHI_GLOAM_BIG": the final boss's second form, placed.
ArenaGroup gloamBigArena();
// The NPC of the bosses' hall that gives her the lamp; its script is made with the
// second form's arena, whose spirit's anim it shows.
constexpr uint8_t kLampGiverNpc = 254;
// The hall's shopkeeper, who gives her 500 gems at her first talk and 500 more at her
// first talk after she has bought a hair upgrade's level, and then opens the item list,
// so that the hair upgrades (Shampoo and Silky Cream, 500 gems for their three levels
// each) are all hers before the last doors; its script is made with the second form's
// arena, whose fight needs them most.
constexpr uint8_t kHallShopNpc = 239;
// The story flags of her first and second gift (a save slot keeps story flags 0 to 159:
// a higher one is never set, and the gifts would come at every talk).
constexpr uint8_t kHallShopFirstGiftFlag = 153;
constexpr uint8_t kHallShopSecondGiftFlag = 154;
// The treasures of the hair upgrades, which the shop gives with their first levels.
constexpr uint8_t kHallShopShampooTreasure = 47;
constexpr uint8_t kHallShopCreamTreasure = 48;

// Every arena, made once, in the order of the hall's doors.
const std::vector<ArenaGroup>& arenaGroups();
// "LHI_ARENAS": the hall with a door to each arena.
IslandRoom arenaHall();
// The hall's doors and the arenas' doors back (the hub's door to the hall is in the
// island's table).
std::vector<DoorRow> arenaDoors();
std::string arenaConfig();
void appendArenaFiles(std::vector<SampleFile>& files);
std::vector<SampleVolume> arenaVolumes();
std::vector<MixRow> withArenaMix(std::vector<MixRow> rows);
// Every arena's conversation lines and title cards.
std::vector<ArenaTalkLine> arenaTalks();
std::vector<ArenaCard> arenaCards();

// The final boss's second form's cannonball, sword and pistol: their anims and sounds.
void addGloamWeapons(ArenaGroup& group);

} // namespace sample_data
