// The end of the game: "OUTRO_BOSS2", where the final boss's defeat leads, and beside it
// the last save room "OUTRO_S1". In the outro, where she arrives by an up-door back to
// the arena, the harbour keeper waits a few steps on; once she comes near, the keeper
// speaks of the island's dawn and fades the screen out into the credits. Before the
// keeper an up-door leads to the save room, where the hooded scribe writes the file
// down: a file continued from there arrives beside him, a walk and a door away from the
// ending.
#include "tools/datakit/NpcScriptWriter.h"
#include "tools/make-sample-data/ArenaRooms.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/VillageRooms.h"

#include <string>

namespace sample_data
{
namespace
{

constexpr const char* kOutroRoom = "OUTRO_BOSS2";
// The keeper of the ending, and the custom action that fades out into the credits.
constexpr uint8_t kOutroKeeperNpc = 238;
constexpr uint8_t kOutroCreditsAction = 130;
// The keeper starts by itself once she is this near (tiles).
constexpr uint8_t kOutroKeeperRadius = 3;
constexpr float kOutroKeeperX = 14.0f;
// The save point character, whose script the save room of the village shares.
constexpr uint8_t kOutroScribeNpc = 100;
constexpr float kOutroScribeX = 9.0f;
// Both rooms: the floor's top at y 2, her position a tile above her feet.
constexpr float kOutroStandY = 3.0f;
// Door numbers: the outro's rectangle the boss's exit arrives at, its door over the same
// spot back to the arena's start, and its door to the save room; the save room's door back, drawn twice as the wings' rooms
// draw theirs, and the rectangle a continued file arrives at, beside the scribe.
constexpr uint8_t kOutroDefeatDoor = 0;
constexpr uint8_t kOutroStartDoor = 1;
constexpr const char* kOutroArena = "LHI_GLOAM";
constexpr uint8_t kArenaStartDoor = 1;
constexpr uint8_t kOutroSaveRoomDoor = 3;
constexpr uint8_t kSaveRoomArrival = 1;
constexpr uint8_t kSaveRoomDoorBack = 2;
constexpr uint8_t kSaveRoomContinueDoor = 50;
constexpr float kOutroSaveDoorLeft = 6.0f;
// Both rooms are as wide as the view, which shows nothing past their walls.
constexpr int kOutroWidth = 26;
constexpr float kSaveRoomDoorLeft = 2.25f;

std::vector<std::string> outroMap(int width)
{
    std::vector<std::string> map(8, "#" + std::string(size_t(width - 2), '.') + "#");
    map.front() = map[map.size() - 2] = map.back() = std::string(size_t(width), '#');
    return map;
}

// NPC 238: once she is within its radius it talks, then fades out into the credits.
Bytes outroKeeperScript()
{
    datakit::NpcScriptRoutine ending;
    ending.steps = {villageStep(7), villageStep(5, 0, "outroDawn"), villageStep(3, kOutroCreditsAction)};
    datakit::NpcScriptFile file;
    file.routines = {ending};
    file.extra = figureExtra("Folk.anim");
    file.extra.showPrompt = 0;
    return datakit::writeNpcScript(file);
}

std::vector<ArenaTalkLine> outroTalks()
{
    return {
        arenaLine("outroDawn0", "Mira", "The Gloamlord is gone, and the sun is rising over the island!",
                  "Le Seigneur Crépuscule n’est plus, et le soleil se lève sur l’île !",
                  "¡El Señor del Ocaso se ha ido y el sol sale sobre la isla!",
                  "Der Dämmerfürst ist fort, und die Sonne geht über der Insel auf!",
                  "Il Signore del Crepuscolo non c’è più, e il sole sorge sull’isola!"),
        arenaLine("outroDawn1", "Tavessa", "Then my voyage ends here.", "Alors mon voyage s’achève ici.",
                  "Entonces mi viaje termina aquí.", "Dann endet meine Reise hier.",
                  "Allora il mio viaggio finisce qui."),
        arenaLine("outroDawn2", "Mira", "Every tale needs its ending. The island will remember yours.",
                  "Chaque histoire a sa fin. L’île se souviendra de la tienne.",
                  "Toda historia tiene su final. La isla recordará el tuyo.",
                  "Jede Geschichte braucht ihr Ende. Die Insel wird sich an deines erinnern.",
                  "Ogni storia ha la sua fine. L’isola ricorderà la tua."),
    };
}

IslandRoom outroRoom()
{
    IslandRoom room = foeRoom(kOutroRoom,
                              "where the final boss's defeat leads: the harbour keeper a few steps on speaks of the "
                              "dawn and fades out into the credits; before her an up-door to the last save room",
                              outroMap(kOutroWidth));
    // She arrives at the doors: after the defeat at door 0 by the start, back from the save
    // room at its door.
    room.arrivesAtDoors = true;
    // Dawn light over the keeper and over the save room's door.
    room.lights = {{kOutroKeeperX, 5.0f, 7.0f, 255, 214, 170}, {kOutroSaveDoorLeft + 0.75f, 5.0f, 4.0f, 255, 230, 190}};
    room.objects = {figure("GENERIC_NPC_OBJ", kOutroKeeperNpc, kOutroKeeperX, kOutroKeeperRadius)};
    return room;
}

IslandRoom outroSaveRoom()
{
    IslandRoom room =
        foeRoom(kOutroSaveRoom, "the last save room: the hooded scribe (where a continued file arrives) and an up-door "
                                "back to the outro",
                outroMap(kOutroWidth));
    room.arrivesAtDoors = true;
    room.lights = {{kOutroScribeX, 5.0f, 5.0f, 190, 220, 255}};
    room.objects = {figure("SAVEMAN_NPC_OBJ", kOutroScribeNpc, kOutroScribeX)};
    return room;
}

} // namespace

void addOutroRooms(ArenaGroup& group)
{
    group.otherRooms.push_back(outroRoom());
    group.otherRooms.push_back(outroSaveRoom());
    group.doors.push_back(plainDoor(kOutroRoom, kOutroDefeatDoor, 2.25f, kOutroStandY, "", 0));
    group.doors.push_back(plainDoor(kOutroRoom, kOutroStartDoor, 2.25f, kOutroStandY, kOutroArena, kArenaStartDoor));
    group.doors.push_back(
        plainDoor(kOutroRoom, kOutroSaveRoomDoor, kOutroSaveDoorLeft, kOutroStandY, kOutroSaveRoom, kSaveRoomArrival));
    group.doors.push_back(plainDoor(kOutroSaveRoom, kSaveRoomArrival, kSaveRoomDoorLeft, kOutroStandY, "", 0));
    group.doors.push_back(
        plainDoor(kOutroSaveRoom, kSaveRoomDoorBack, kSaveRoomDoorLeft, kOutroStandY, kOutroRoom, kOutroSaveRoomDoor));
    // On the floor beside the scribe, facing him, within his talk box.
    group.doors.push_back({kOutroSaveRoom, kSaveRoomContinueDoor, kOutroScribeX - 2.5f, kOutroScribeX - 0.5f,
                           kOutroStandY, kOutroStandY + 3.0f, kPlainDoor, "", 0});
    group.files.push_back({std::to_string(kOutroKeeperNpc) + ".kxnb", outroKeeperScript});
    const std::vector<ArenaTalkLine> talks = outroTalks();
    group.talks.insert(group.talks.end(), talks.begin(), talks.end());
}

} // namespace sample_data
