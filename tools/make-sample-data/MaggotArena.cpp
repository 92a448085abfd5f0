// The steel maggot's arena: a long, low hall whose floor runs on past the arena's walls
// on both sides, so that the machine can crawl out of the arena, turn and come back;
// the four markers of its crawl (the Cannon waits in the hall), the machine's segments
// drawn from shapes, its sounds, its title card and the room its defeat leads to.
#include "tools/make-sample-data/ArenaRooms.h"
#include "tools/make-sample-data/FoeRooms.h"

#include <cmath>
#include <string>

namespace sample_data
{
namespace
{

constexpr int kMaggotWidth = 64;
constexpr int kMaggotHeight = 18;
constexpr float kMaggotFloorY = 2.0f;
// The arena floor's outer edges (markers 0 and 1) and its inner stretch (markers 2 and 3).
constexpr float kOuterLeft = 20.0f;
constexpr float kOuterRight = 44.0f;
constexpr float kInnerLeft = 24.0f;
constexpr float kInnerRight = 40.0f;

const Rgba kMaggotSteel = rgb(0x8D99AE);
const Rgba kSteelDark = rgb(0x4A5568);
const Rgba kMaggotSteelLight = rgb(0xD8DEE9);
const Rgba kMaggotRivet = rgb(0x2D3748);
const Rgba kMaggotLampOff = rgb(0x3C4454);
const Rgba kLampLit = rgb(0x9EF01A);
const Rgba kLampWrong = rgb(0xE63946);
const Rgba kCore = rgb(0xF77F00);

// ---- The segments: 48 x 64 frames, the position (the frame's centre) at the
// segment's bottom, where it rests on the floor ----

constexpr float kMaggotCx = 24.0f;
constexpr float kMaggotBase = 32.0f;

// The round steel body of a segment with the rivets along its rim.
void shell(Canvas& c)
{
    c.fillEllipse(kMaggotCx, kMaggotBase - 13.0f, 21.0f, 13.0f, kSteelDark);
    c.fillEllipse(kMaggotCx, kMaggotBase - 14.0f, 19.0f, 11.0f, kMaggotSteel);
    c.fillEllipse(kMaggotCx - 5.0f, kMaggotBase - 19.0f, 9.0f, 4.0f, kMaggotSteelLight);
    for (int r = -2; r <= 2; ++r)
        c.fillCircle(kMaggotCx + float(r) * 7.0f, kMaggotBase - 5.0f, 1.5f, kMaggotRivet);
}

// The front: a blunt head with its grille and a single eye looking ahead (-x).
void front(Canvas& c)
{
    shell(c);
    c.fillEllipse(kMaggotCx - 12.0f, kMaggotBase - 14.0f, 9.0f, 10.0f, kSteelDark);
    c.fillCircle(kMaggotCx - 13.0f, kMaggotBase - 17.0f, 4.0f, kLampWrong);
    for (int g = 0; g < 3; ++g)
        c.fillRect(int(kMaggotCx) - 18, int(kMaggotBase) - 10 + g * 3, 8, 1, kMaggotRivet);
}

// A switch: its number in stripes and its lamp on top, off, lit or struck wrong.
void switchSegment(Canvas& c, int number, Rgba lamp)
{
    shell(c);
    for (int s = 0; s < number; ++s)
        c.fillRect(int(kMaggotCx) - 8 + s * 6, int(kMaggotBase) - 12, 3, 7, kSteelDark);
    c.fillEllipse(kMaggotCx, kMaggotBase - 26.0f, 8.0f, 5.0f, kMaggotRivet);
    c.fillEllipse(kMaggotCx, kMaggotBase - 27.0f, 6.0f, 4.0f, lamp);
}

// The tail: a tapering cone around its glowing core, a fin standing up from its root.
void tail(Canvas& c)
{
    c.fillPolygon({{kMaggotCx - 16.0f, kMaggotBase - 32.0f}, {kMaggotCx - 4.0f, kMaggotBase - 18.0f},
                   {kMaggotCx - 16.0f, kMaggotBase - 18.0f}}, kSteelDark);
    c.fillPolygon({{kMaggotCx - 16.0f, kMaggotBase - 24.0f}, {kMaggotCx + 20.0f, kMaggotBase - 10.0f},
                   {kMaggotCx - 16.0f, kMaggotBase}}, kSteelDark);
    c.fillPolygon({{kMaggotCx - 14.0f, kMaggotBase - 21.0f}, {kMaggotCx + 16.0f, kMaggotBase - 10.0f},
                   {kMaggotCx - 14.0f, kMaggotBase - 2.0f}}, kMaggotSteel);
    c.fillCircle(kMaggotCx - 8.0f, kMaggotBase - 11.0f, 5.0f, kCore);
}

// "MaggotMain": the front (0), each switch unlit then lit (1 to 6), the segment before
// the tail (7), the tail (8) and each switch struck out of order (9 to 11).
constexpr int kMaggotFrames = 12;
void maggotFrame(Canvas& c, int f)
{
    if (f == 0)
        front(c);
    else if (f <= 6)
        switchSegment(c, (f + 1) / 2, f % 2 == 0 ? kLampLit : kMaggotLampOff);
    else if (f == 7)
        shell(c);
    else if (f == 8)
        tail(c);
    else
        switchSegment(c, f - 8, kLampWrong);
}

std::vector<ClipArt> maggotClips()
{
    return {{"MaggotMain", kMaggotFrames, [](Canvas& c, int f, int) { maggotFrame(c, f); }}};
}

// Every frame: a body from the floor up and an attack box a little inside it (its centre
// is where the bullets and the damage numbers come from). A switch is hurt on its lamp
// alone, narrower than the gap between two lamps, so that a ball dropped on one lamp
// never strikes its neighbour; the tail is hurt over its whole height, fin included,
// where her whip reaches it from the floor.
Bytes maggotCollision()
{
    const datakit::CollisionBox body{-20, 20, 26, 0};
    std::vector<datakit::CollisionFrame> frames;
    for (int f = 0; f < kMaggotFrames; ++f)
    {
        const bool isSwitch = (f >= 1 && f <= 6) || f >= 9;
        datakit::CollisionFrame frame{};
        frame[0] = body;
        frame[1] = {-18, 18, 24, 0};
        frame[2] = isSwitch ? datakit::CollisionBox{-8, 8, 32, 20} : f == 8 ? datakit::CollisionBox{-20, 20, 32, 0} : body;
        frames.push_back(frame);
    }
    return datakit::writeAnimCollision({{"MaggotMain", frames, 0}});
}

std::vector<ArenaSound> maggotSounds()
{
    return {
        {"boss_tank_hatch", {tone(0, 0.1f, 520, Timbre::Square, 0.3f, 260), tone(0, 0.15f, 900, Timbre::Noise, 0.2f)},
         0.2f},
        {"impact_bounce_metal",
         {tone(0, 0.25f, 1400, Timbre::Triangle, 0.3f, 1250), tone(0, 0.08f, 2000, Timbre::Noise, 0.15f)},
         0.3f},
        {"boss_tank_dash", {tone(0, 0.5f, 90, Timbre::Square, 0.25f, 180), tone(0, 0.5f, 400, Timbre::Noise, 0.1f)},
         0.6f},
        {"boss_tank_predash_charge", {tone(0, 0.9f, 70, Timbre::Pulse, 0.25f, 220)}, 1.0f},
        {"foley_splat_small", {tone(0, 0.12f, 300, Timbre::Noise, 0.3f, 90)}, 0.2f},
    };
}

// The room, top row first: a floor two tiles thick under the whole length, the side
// walls at the room's ends, and over each half of the arena a long ledge 2 tiles up, above
// the machine's back: she waits there while it crawls by under her, and from a ledge's
// inner end hops out over the gap between them and drops her cannon balls on its switches.
// Ducked on a ledge well away from the machine's middle, or on the floor clear of it,
// she is out of the fan of bullets a wrong strike brings.
std::vector<std::string> maggotMap()
{
    std::vector<std::string> map = walledArenaMap(kMaggotWidth, kMaggotHeight);
    layArenaLedge(map, kMaggotFloorY, 2, 20, 29);
    layArenaLedge(map, kMaggotFloorY, 2, 36, 45);
    // The arena's own walls, two tiles outside its outer markers, the right one clear of
    // the door she arrives by: the machine crawls out through them and back, she stays
    // between them.
    for (std::string& row : map)
        row[size_t(kOuterLeft) - 2] = row[size_t(kOuterRight) + 2] = '#';
    return map;
}
} // namespace

ArenaGroup maggotArena()
{
    ArenaGroup group;
    group.room = foeRoom("LHI_MAGGOT",
                         "the steel maggot's arena: the machine crawls across and out past the walls, then back; "
                         "strike its three switches with cannon balls in the right order to open its tail",
                         maggotMap());
    // She arrives by the right wall, within reach of the machine's waking and ahead of
    // where its crawl in ends.
    group.room.startX = 44.5f;
    group.room.startY = kMaggotFloorY + 1.0f;
    group.room.objects = {placedObject("BOSS_STEELMAGGOT_OBJ", 32.0f, kMaggotFloorY),
                          arenaMarker(0, kOuterLeft, kMaggotFloorY),
                          arenaMarker(1, kOuterRight, kMaggotFloorY),
                          arenaMarker(2, kInnerLeft, kMaggotFloorY),
                          arenaMarker(3, kInnerRight, kMaggotFloorY)};
    // The sealed rect takes in the arena's walls and the floor, so the view shows a wall
    // beside her at either end (she arrives by the right one) and the floor under her;
    // the seal lies just outside the walls.
    datakit::LevelSceneRect arena = sceneRectOverTiles(254, int32_t(kOuterLeft) - 2, int32_t(kOuterRight) + 3, 0,
                                                       kMaggotHeight - 2);
    arena.index = 254;
    // Past the arena's right end, clear of the door she arrives by, the way on to the room
    // its defeat leads to.
    datakit::LevelSceneRect onward = sceneRectOverTiles(0, kMaggotWidth - 4, kMaggotWidth - 3, 2, 5);
    onward.index = 3;
    onward.data[1] = 1;
    onward.sceneName = "LAB_IF_BOSS2";
    group.room.sceneRects = {arena, onward};
    group.otherRooms = {arenaExitRoom("LAB_IF_BOSS2",
                                      "where the steel maggot's defeat leads: an up-door back to its arena",
                                      "LHI_MAGGOT", 1)};

    group.files.push_back({"SteelMaggot.anim", [] { return enemyAnim(48, 64, maggotClips()); }});
    group.files.push_back({"SteelMaggot.kxab", [] { return maggotCollision(); }});
    addArenaSounds(group, maggotSounds());
    group.cards = {{"SteelMaggot",
                    {"Steel Maggot", "Asticot d'Acier", "Gusano de Acero", "Stahlmade", "Larva d'Acciaio"},
                    {"Scrap of the Deep Works", "Ferraille des forges profondes", "Chatarra de las forjas",
                     "Schrott der tiefen Werke", "Rottame delle fucine"},
                    0x8D99AE}};
    group.config = "\n; The steel maggot's arena\n";
    return group;
}

} // namespace sample_data
