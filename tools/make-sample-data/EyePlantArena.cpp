// The eye plant's arena: a room of 30 x 26 tiles whose side walls (their faces at x 2
// and 27, around the middle x 14.5) hold the two switches at heights 18 and 23, the
// eight markers of the fight, the plant hanging over the middle, its anims, drip, beam and spark texture drawn from shapes,
// its sounds, its title card and the room its defeat leads to.
#include "tools/make-sample-data/ArenaRooms.h"
#include "tools/make-sample-data/FoeRooms.h"

#include <cmath>
#include <string>

namespace sample_data
{
namespace
{

constexpr int kEyePlantWidth = 30;
constexpr int kEyePlantHeight = 26;
constexpr float kEyePlantFloorY = 3.0f;
constexpr float kPlantX = 14.5f;
// Where it hangs once it has dropped in: its eye within her whip's reach from the raised
// platforms, its body clear above its title card while she stands on the floor.
constexpr float kPlantY = 13.0f;
// The platforms' starts, half a tile over the floor beside the plant, and their height
// raised (7.5 tiles up), where her whip swings level with the plant's eye.
constexpr float kPlatformLeftX = 11.0f;
constexpr float kPlatformRightX = 18.0f;
constexpr float kPlatformY = kEyePlantFloorY + 0.5f;
constexpr float kRaisedPlatformY = kPlatformY + 7.5f;

const Rgba kEyePlantLeaf = rgb(0x2D6A4F);
const Rgba kLeafLight = rgb(0x52B788);
const Rgba kPetal = rgb(0xB5179E);
const Rgba kEyePlantEyeWhite = rgb(0xF1FAEE);
const Rgba kEyePlantIris = rgb(0xE63946);
const Rgba kEyePlantSlime = rgb(0x8BE04E);

// ---- The plant: 128 x 320 frames, its anchor (the eye's centre) at (64, 160) ----

constexpr float kEyePlantCx = 64.0f;
constexpr float kCy = 160.0f;

void plantEye(Canvas& c, float open, float dx = 0.0f)
{
    c.fillCircle(kEyePlantCx + dx, kCy, 13, kEyePlantEyeWhite);
    c.fillCircle(kEyePlantCx + dx, kCy, 7, kEyePlantIris);
    if (open < 1.0f)
        c.fillEllipse(kEyePlantCx + dx, kCy - 13.0f * open, 14, 13.0f * (1.0f - open) + 1.0f, kLeafLight);
}

// The pod around the eye: petals that close over it as shut goes from 0 to 1. Open, they
// reach a little past the body, short of the title card under the hanging plant.
void body(Canvas& c, float shut, float sway)
{
    for (int p = 0; p < 6; ++p)
    {
        const float a = kTurn * float(p) / 6.0f + sway;
        const float reach = 32.0f - 10.0f * shut;
        c.fillEllipse(kEyePlantCx + std::cos(a) * reach * 0.8f, kCy + std::sin(a) * reach * 0.8f, 17, 11,
                      kPetal);
    }
    c.fillCircle(kEyePlantCx, kCy, 30, kEyePlantLeaf);
    if (shut < 0.5f)
        plantEye(c, 1.0f - shut * 2.0f);
    else
        c.fillCircle(kEyePlantCx, kCy, 22.0f * shut, kLeafLight);
}

void vines(Canvas& c, int f)
{
    for (int v = -1; v <= 1; ++v)
        for (int y = 0; y < 150; y += 6)
        {
            const float x = kEyePlantCx + float(v) * 14.0f + 4.0f * std::sin(float(y) * 0.08f + float(f) + float(v));
            c.fillCircle(x, float(y), 4, v == 0 ? kLeafLight : kEyePlantLeaf);
        }
}

void eyeSwitch(Canvas& c, float size, float open)
{
    if (size <= 0.0f)
        return;
    c.fillEllipse(kEyePlantCx - 4, kCy, 16 * size, 20 * size, kEyePlantLeaf);
    c.fillEllipse(kEyePlantCx, kCy, 11 * size, 13 * size, kEyePlantEyeWhite);
    c.fillCircle(kEyePlantCx + 2, kCy, 5 * size, kEyePlantIris);
    if (open < 1.0f)
        c.fillEllipse(kEyePlantCx, kCy, 12 * size, 14.0f * size * (1.0f - open), kLeafLight);
}

std::vector<ClipArt> plantClips()
{
    return {
        {"Body_Idle", 4, [](Canvas& c, int f, int n) { body(c, 0.0f, 0.1f * std::sin(kTurn * float(f) / float(n))); }},
        {"Body_Close", 6, [](Canvas& c, int f, int) { body(c, std::fmin(1.0f, float(f) / 3.0f), 0.0f); }},
        {"Body_Open", 5, [](Canvas& c, int f, int) { body(c, 0.6f - 0.15f * float(f), 0.0f); }},
        {"Eye_Idle", 2, [](Canvas& c, int f, int) { plantEye(c, 1.0f, float(f)); }},
        {"Eye_Turn", 3, [](Canvas& c, int f, int) { plantEye(c, 1.0f - 0.2f * float(f)); }},
        {"Eye_TurnBack", 3, [](Canvas& c, int f, int) { plantEye(c, 0.6f + 0.2f * float(f)); }},
        {"Eye_TurnIdle", 2, [](Canvas& c, int, int) { plantEye(c, 0.6f); }},
        {"Vines", 4, [](Canvas& c, int f, int) { vines(c, f); }},
        {"Eye_Pupil", 1, [](Canvas& c, int, int) { c.fillCircle(kEyePlantCx, kCy, 4, kInk); }},
        {"EyeSwitch_Closed", 2, [](Canvas& c, int, int) { eyeSwitch(c, 1.0f, 0.0f); }},
        {"EyeSwitch_Shrivel", 4, [](Canvas& c, int f, int) { eyeSwitch(c, 1.0f - 0.3f * float(f), 0.0f); }},
        {"EyeSwitch_Appear", 4, [](Canvas& c, int f, int) { eyeSwitch(c, 0.25f + 0.25f * float(f), 1.0f); }},
        {"EyeSwitch_Idle", 2, [](Canvas& c, int f, int) { eyeSwitch(c, 1.0f, 0.9f + 0.1f * float(f)); }},
        {"EyePlant_Platform", 1, [](Canvas& c, int, int) {
             c.fillEllipse(kEyePlantCx, kCy - 3, 26, 6, kEyePlantLeaf);
             c.fillEllipse(kEyePlantCx, kCy - 5, 22, 3, kLeafLight);
         }},
    };
}

BoxSet plantBoxes(const std::string& clip)
{
    const datakit::CollisionBox eyeBox{-12, 12, 12, -12};
    if (clip == "Body_Idle" || clip == "Body_Open")
        return {{-30, 30, 30, -30}, {}, {-30, 30, 30, -30}, eyeBox};
    if (clip == "Body_Close")
        return {{-30, 30, 30, -30}, {}, {-30, 30, 30, -30}};
    if (clip.rfind("Eye_", 0) == 0 && clip != "Eye_Pupil")
        return {{-14, 14, 14, -14}, {-12, 12, 12, -12}, {-14, 14, 14, -14}, eyeBox};
    if (clip.rfind("EyeSwitch_", 0) == 0)
        return {{-14, 14, 20, -20}, {}, {-14, 14, 20, -20}};
    if (clip == "EyePlant_Platform")
        return {{-26, 26, 0, -8}, {}, {}};
    return {};
}

// ---- The drip: 17 clips of one frame, 32 x 96, the anchor at (16, 48) ----

std::vector<ClipArt> dripClips()
{
    std::vector<ClipArt> clips;
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int i = 0; i < 17; ++i)
            n.push_back("Drip_" + std::to_string(i));
        return n;
    }();
    for (int i = 0; i < 17; ++i)
        clips.push_back({names[size_t(i)].c_str(), 1, [i](Canvas& c, int, int) {
                             const float grow = std::fmin(float(i), 10.0f);
                             const float fall = i > 10 ? float(i - 10) * 7.0f : 0.0f;
                             c.fillEllipse(16, 56 + grow + fall, 3 + grow * 0.5f, 4 + grow * 0.6f,
                                           kEyePlantSlime);
                         }});
    return clips;
}

// ---- The beam: 640 x 32 frames, the anchor at (320, 16); it runs 300 pixels along +x ----

void plantBeam(Canvas& c, float width, float length, float glow)
{
    if (width <= 0.0f)
        return;
    c.fillRect(320, int(16 - width), int(length), int(width * 2), rgb(0xFF4D6D, 200));
    c.fillRect(320, int(16 - width * 0.4f), int(length), int(std::fmax(width * 0.8f, 1.0f)),
               kEyePlantEyeWhite);
    c.fillCircle(322, 16, width + glow, rgb(0xFFB3C1, 220));
}

std::vector<ClipArt> laserClips()
{
    return {
        {"Start", 6, [](Canvas& c, int f, int) { c.fillCircle(322, 16, 2.0f + float(f) * 1.5f, rgb(0xFF4D6D, 220)); }},
        {"Idle", 2, [](Canvas& c, int f, int) { plantBeam(c, 7.0f, 300.0f, float(f)); }},
        {"End", 4, [](Canvas& c, int f, int) { plantBeam(c, 6.0f - 1.5f * float(f), 300.0f, 0.0f); }},
    };
}

// Four spark cells of 16 x 16 in a 64 x 16 texture.
Bytes sparkTexture()
{
    Canvas canvas(64, 16);
    for (int i = 0; i < 4; ++i)
    {
        const float x = float(i * 16) + 8.0f;
        canvas.fillCircle(x, 8.0f, 6.0f - float(i), rgb(0xB7E4C7, 110));
        canvas.fillCircle(x, 8.0f, 3.0f - float(i) * 0.5f, rgb(0xF1FAEE, 240));
    }
    return canvasTexture(canvas);
}

std::vector<ArenaSound> plantSounds()
{
    return {
        {"enemy_huge_rise_up_2", {tone(0, 1.2f, 60, Timbre::Square, 0.3f, 140), tone(0, 1.2f, 300, Timbre::Noise, 0.1f)},
         1.4f},
        {"gesture_recordscratch", {tone(0, 0.2f, 900, Timbre::Noise, 0.3f, 250)}, 0.3f},
        {"enemy_huge_death_cry",
         {tone(0, 1.0f, 420, Timbre::Square, 0.35f, 70), tone(0.1f, 0.9f, 210, Timbre::Triangle, 0.3f, 50)},
         1.3f},
        {"enemy_charge_laser", {tone(0, 0.8f, 200, Timbre::Sine, 0.3f, 1600)}, 0.9f},
        {"plantboss_beam_LOOP", {tone(0, 1.0f, 880, Timbre::Pulse, 0.18f), tone(0, 1.0f, 440, Timbre::Sine, 0.2f)},
         1.0f},
    };
}

// The room, top row first: the walls' faces at x 2 and 27, the floor's at y 3. The
// beam's sparks land a tile in from rect 0's sides and bottom, so rect 0 lies a tile
// behind those faces; the floor is three tiles thick so that the sealed arena's camera,
// which keeps half a tile of its bounds out of view, still shows a tile and a half of it.
// By each wall a stack of one-way ledges, three tiles wide and two apart, climbs from
// the floor to the wall eyes: from the ledge at 15 a blow reaches an eye at height 18,
// from the one at 21 an eye at height 23. The ledge at 11 runs on to within half a tile
// of the raised platform beside it, so that she steps onto the platform from it.
std::vector<std::string> plantArenaMap()
{
    std::vector<std::string> map(size_t(kEyePlantHeight), "##" + std::string(25, '.') + "###");
    map.front() = std::string(kEyePlantWidth, '#');
    for (int y = 0; y < int(kEyePlantFloorY); ++y)
        map[size_t(kEyePlantHeight - 1 - y)] = std::string(kEyePlantWidth, '#');
    for (int top = int(kEyePlantFloorY) + 2; top <= 21; top += 2)
    {
        std::string& row = map[size_t(kEyePlantHeight - top)];
        const bool toPlatforms = top == int(kRaisedPlatformY);
        row.replace(2, toPlatforms ? 7 : 3, toPlatforms ? "=======" : "===");
        row.replace(toPlatforms ? 20 : 24, toPlatforms ? 7 : 3, toPlatforms ? "=======" : "===");
    }
    return map;
}

} // namespace

ArenaGroup eyePlantArena()
{
    ArenaGroup group;
    group.room = foeRoom("LHI_EYEPLANT",
                         "the eye plant's arena: the plant drops from the ceiling, sweeps its beam and drips slimes; "
                         "climb the ledges by the walls, strike the wall eyes to raise the platforms up to its eye, "
                         "then chase the freed eye",
                         plantArenaMap());
    // She arrives a few tiles left of the plant, close enough to wake it (her position
    // is a tile above her feet).
    group.room.startX = 7.5f;
    group.room.startY = kEyePlantFloorY + 1.0f;
    group.room.objects = {placedObject("BOSS_EYEPLANT_OBJ", kPlantX, kPlantY),
                          arenaMarker(0, 4.0f, kEyePlantFloorY),
                          arenaMarker(1, 25.0f, kEyePlantFloorY),
                          arenaMarker(2, 3.0f, 9.0f),
                          arenaMarker(3, 26.0f, 9.0f),
                          arenaMarker(4, 8.0f, 15.0f),
                          arenaMarker(5, 21.0f, 15.0f),
                          arenaMarker(6, kPlatformLeftX, kPlatformY),
                          arenaMarker(7, kPlatformRightX, kPlatformY)};
    group.room.ownRect0 = {1.0f, 28.0f, kEyePlantFloorY - 1.0f, float(kEyePlantHeight)};
    // The sealed arena's camera keeps to the room a tile in from each wall's face and
    // down to the floor's middle row.
    datakit::LevelSceneRect arena = sceneRectOverTiles(254, 1, 28, 1, kEyePlantHeight - 2);
    arena.index = 254;
    // By the right wall, the way on to the room its defeat leads to.
    datakit::LevelSceneRect onward = sceneRectOverTiles(0, 25, 26, 3, 6);
    onward.index = 3;
    onward.data[1] = 1;
    onward.sceneName = "LAB_PV_BOSS2";
    group.room.sceneRects = {arena, onward};
    group.otherRooms = {arenaExitRoom("LAB_PV_BOSS2", "where the eye plant's defeat leads: an up-door back to its arena",
                                      "LHI_EYEPLANT", 1)};

    addArenaAnim(group, "EyePlant", 128, 320, plantClips(), plantBoxes);
    // The drip is stepped by clip number.
    addArenaAnim(group, "EyePlant_Drip", 32, 96, dripClips(), [](const std::string&) { return BoxSet{}; },
                 ClipTable::Numbered);
    addArenaAnim(group, "EyePlantLaser", 640, 32, laserClips(), [](const std::string&) { return BoxSet{}; });
    group.files.push_back({"FX_eyeplant_wall.texture", sparkTexture});
    addArenaSounds(group, plantSounds());
    // The plant's record preloads the dungeon-clear tune before the fight's music (which
    // the tank's arena makes): without it the fight's music is never mounted.
    addArenaMusic(group, "m_dungeon_clear", "m_fileselect");
    group.cards = {{"EyePlant",
                    {"Eye Plant", "Plante-Œil", "Planta Ojo", "Augenpflanze", "Pianta Occhio"},
                    {"Watcher of the Greenhouse", "Gardienne de la serre", "Vigía del invernadero",
                     "Wächterin des Gewächshauses", "Vedetta della serra"},
                    0x52B788}};
    group.config = "\n; The eye plant's arena\n";
    return group;
}

} // namespace sample_data
