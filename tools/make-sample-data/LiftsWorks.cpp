#include "tools/datakit/TextSheetWriter.h"
#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/WorksRooms.h"

#include <string>
#include <vector>

namespace sample_data
{
namespace
{

constexpr uint16_t kSceneScrollArea = 42;
// Path mode 3: a rope travels toward its far end while its switch is on.
constexpr uint16_t kSwitchDriven = 3;
// The rope's own switch, and the plain switch that shows the vanishing platform.
constexpr uint16_t kRopeSwitch = 5;
constexpr uint8_t kVanishSwitch = 6;

const Rgba kLiftIronDark = rgb(0x3E4450);
const Rgba kLiftRivet = rgb(0xC9A227);
const Rgba kHemp = rgb(0xB8935A);
const Rgba kGlass = rgb(0x9FE7FF);

// ---- The elevator: a cage floor 3 tiles wide, half a tile deep about its position,
// with the stubs of its chains (frames 48 x 24); box 0 and box 3 its floor ----

std::vector<ClipArt> elevatorClips()
{
    return {{"Elevator", 1, [](Canvas& c, int, int) {
                 c.fillRect(0, 8, 48, 8, kLiftIronDark);
                 c.fillRect(0, 8, 48, 2, kIronLight);
                 for (const int x : {2, 22, 42})
                     c.fillRect(x, 10, 4, 6, kIronLight);
                 for (const int x : {12, 34})
                     c.fillCircle(float(x), 13.0f, 1.5f, kLiftRivet);
                 for (const int x : {4, 44})
                     c.line({float(x), 0.0f}, {float(x), 8.0f}, 2.0f, kIronLight);
             }}};
}

// ---- The rope: a knot 2 tiles wide at its position and the rope hanging 5 tiles
// below it (frames 32 x 176, the position at the middle); box 0 the knot, box 3 the
// rope she climbs ----

std::vector<ClipArt> ropeClips()
{
    return {{"Platform_RopeHang", 1, [](Canvas& c, int, int) {
                 c.fillRoundRect(4, 80, 24, 8, 3.0f, kLiftIronDark);
                 c.fillRect(14, 88, 4, 80, kHemp);
                 for (int y = 92; y < 168; y += 6)
                     c.line({14.0f, float(y)}, {18.0f, float(y + 3)}, 1.0f, mix(kHemp, kInk, 0.4f));
                 c.fillCircle(16.0f, 168.0f, 3.0f, kHemp);
             }}};
}

// ---- The vanishing platform: a pane of glass 4 tiles wide (frames 64 x 24) ----

std::vector<ClipArt> vanishClips()
{
    return {{"Idle", 1, [](Canvas& c, int, int) {
                 c.fillRoundRect(1, 8, 62, 7, 3.0f, mix(kGlass, kNavy, 0.3f));
                 c.fillRect(3, 9, 58, 2, kCream);
                 for (const int x : {12, 30, 48})
                     c.line({float(x), 11.0f}, {float(x) + 4.0f, 14.0f}, 1.0f, kCream);
             }}};
}

// ---- The scrolling source: a small marker, never seen (frames 16 x 16) ----

std::vector<ClipArt> sourceClips()
{
    return {{"ScrollingPlatform", 1, [](Canvas& c, int, int) {
                 c.line({2.0f, 8.0f}, {13.0f, 8.0f}, 2.0f, kGlass);
                 c.line({9.0f, 4.0f}, {13.0f, 8.0f}, 2.0f, kGlass);
                 c.line({9.0f, 12.0f}, {13.0f, 8.0f}, 2.0f, kGlass);
             }}};
}

const BoxSet kFloorBoxes{{-24, 24, 4, -4}, {}, {}, {-24, 24, 4, -4}};
const BoxSet kRopeBoxes{{-16, 16, 0, -8}, {}, {}, {-4, 4, 0, -80}};
const BoxSet kGlassBoxes{{-32, 32, 4, -4}, {}, {}};
const BoxSet kSourceBoxes{{-8, 8, 8, -8}, {}, {}};

// The puzzle: switch 1 sends elevator 1 up, switch 2 elevator 2 up two floors, switch
// 3 both down.
Bytes puzzleSheet()
{
    datakit::TextSheetSource sheet;
    sheet.columns = {"Switch1", "Switch2", "Switch3"};
    sheet.rows = {{"Elevator1", {"1", "0", "2"}}, {"Elevator1Skip", {"0", "0", "0"}},
                  {"Elevator2", {"0", "1", "2"}}, {"Elevator2Skip", {"0", "1", "0"}},
                  {"Elevator3", {"0", "0", "0"}}, {"Elevator3Skip", {"0", "0", "0"}}};
    return datakit::writeTextSheet(sheet);
}

// A path node anchored at the top middle (nodes are whole tiles): the platform's top
// lies 1/16 below it and its centre half a tile right of it.
datakit::LevelObject topMiddleNode(uint8_t path, uint8_t node, float x, float y)
{
    datakit::LevelObject object = placedObject("PATH_TM_OBJ", x, y);
    object.p0 = path;
    object.p1 = node;
    return object;
}

datakit::LevelObject elevator(float x, uint8_t path, uint8_t id)
{
    datakit::LevelObject object = placedObject("PLATFORM_ELEVATOR_OBJ", x, 2.0f);
    object.p0 = path;
    object.p2 = 2;
    object.p3 = id;
    return object;
}

datakit::LevelObject elevatorSwitch(float x, float y, uint8_t number)
{
    datakit::LevelObject object = placedObject("ELEVATOR_SWITCH_OBJ", x, y);
    object.p0 = number;
    return object;
}

} // namespace

WorksGroup liftsWorks()
{
    WorksGroup group;
    // The floor (top at 2) has two shafts: elevator 1's beside the start (x 4 to 7)
    // rises to the ledge (top at 11) and its door back; elevator 2's (x 30 to 33) has
    // four floors up through the ledge. Between them a pit (x 18 to 26) is crossed by a
    // rope under the ledge, or by a pane of glass that a plain switch shows for a while.
    // Over the ledge a source sends platforms drifting right, beside a plank going up
    // and down.
    std::vector<std::string> map;
    map.push_back(std::string(40, '#'));
    for (int y = 16; y >= 11; --y)
        map.push_back("#" + std::string(38, '.') + "#");
    for (int y = 10; y >= 9; --y)
        map.push_back("#......" + std::string(23, '#') + "..." + std::string(7, '#'));
    for (int y = 8; y >= 2; --y)
        map.push_back("#" + std::string(38, '.') + "#");
    map.push_back("####...###########pppppppp####...#######");
    map.push_back("##################pppppppp##############");
    group.room = foeRoom("LHI_LIFTS",
                         "two elevators and their three switches, the first rising to a ledge with the door back, "
                         "a rope over a pit, a pane of glass a switch shows, and platforms drifting over the ledge",
                         map);
    group.room.tiles = {{'p', kPitCode}};
    group.doorsBack = {{8.5f, 10.0f, 12.0f, 15.0f}};

    datakit::LevelObject rope = placedObject("PLATFORM_ROPE_OBJ", 18.5f, 9.0f);
    rope.p0 = 2;
    rope.p2 = 1;
    rope.p3 = kSwitchDriven;
    rope.p4 = kRopeSwitch;
    rope.group = 4;
    datakit::LevelObject plainSwitch = placedObject("SWITCH_OBJ", 16.0f, 2.0f);
    plainSwitch.p0 = kVanishSwitch;
    datakit::LevelObject glass = placedObject("PLATFORM_VANISH_OBJ", 22.0f, 2.25f);
    glass.p0 = 16;
    glass.p4 = kVanishSwitch;
    datakit::LevelObject source = placedObject("PLATFORM_SCROLLING_OBJ", 20.0f, 14.5f);
    source.p0 = 3;
    source.p1 = 5;
    source.p2 = 16;
    source.p3 = 16;
    source.p4 = 2;
    datakit::LevelObject plank = placedObject("MOVINGPLAT_GENERIC_OBJ", 34.5f, 13.0f);
    plank.p0 = 3;
    plank.p1 = 1;
    plank.p2 = 1;
    plank.p3 = 4;
    group.room.objects = {
        // Path 0, elevator 1's: the floor and the ledge.
        topMiddleNode(0, 0, 5.0f, 2.0f),
        topMiddleNode(0, 1, 5.0f, 11.0f),
        elevator(5.5f, 0, 1),
        // Path 1, elevator 2's: four floors 3 tiles apart.
        topMiddleNode(1, 0, 31.0f, 2.0f),
        topMiddleNode(1, 1, 31.0f, 5.0f),
        topMiddleNode(1, 2, 31.0f, 8.0f),
        topMiddleNode(1, 3, 31.0f, 11.0f),
        elevator(31.5f, 1, 2),
        elevatorSwitch(7.5f, 2.0f, 1),
        elevatorSwitch(28.5f, 2.0f, 2),
        elevatorSwitch(13.5f, 11.0f, 3),
        // Path 2, the rope's, under the ledge over the pit.
        topMiddleNode(2, 0, 18.0f, 9.0f),
        topMiddleNode(2, 1, 24.0f, 9.0f),
        rope,
        plainSwitch,
        glass,
        source,
        // Path 3, the plank's, up and down at the far end of the ledge.
        topMiddleNode(3, 0, 34.0f, 13.0f),
        topMiddleNode(3, 1, 34.0f, 16.0f),
        plank,
    };
    group.room.sceneRects = {sceneRectOverTiles(kSceneScrollArea, 14, 30, 13, 16)};

    group.volumes = {
        enemyVolume("ANIM_VanishingPlatform.vol", "Vanishing_Platform", 64, 24, vanishClips(), kGlassBoxes),
    };
    group.files = {
        {"Elevator.anim", [] { return enemyAnim(48, 24, elevatorClips()); }},
        {"Elevator.kxab", [] { return enemyCollision(elevatorClips(), kFloorBoxes); }},
        {"Platform_RopeHang.anim", [] { return enemyAnim(32, 176, ropeClips()); }},
        {"Platform_RopeHang.kxab", [] { return enemyCollision(ropeClips(), kRopeBoxes); }},
        {"ScrollingPlatformParent.anim", [] { return enemyAnim(16, 16, sourceClips()); }},
        {"ScrollingPlatformParent.kxab", [] { return enemyCollision(sourceClips(), kSourceBoxes); }},
        {"ElevatorPuzzle.text", puzzleSheet},
    };
    return group;
}

} // namespace sample_data
