// The dragon's arena: a hall one screen high with a long floor, the five block spots
// (markers 0 to 4) along it, a dash switch against each wall (markers 5 and 6), two low
// ledges from which a jump and a lash of her whip reach the dragon's head as a swoop
// brings it down, the dragon waiting above the middle, its body parts, flames, blocks
// and switches drawn from shapes, its sounds, its title card and the room its exit
// leads to. The Boots, whose charged run strikes the switches, wait in the hall.
#include "tools/make-sample-data/ArenaRooms.h"
#include "tools/make-sample-data/FoeRooms.h"

#include <cmath>
#include <string>

namespace sample_data
{
namespace
{

constexpr int kDagronWidth = 48;
constexpr int kDagronHeight = 16;
// The floor's top; the blocks stand on it, their markers 1.9 above (a block stands
// half a tile below its marker and is 2.8 tiles high).
constexpr float kDagronFloorY = 2.0f;
constexpr float kDagronMarkerY = kDagronFloorY + 1.9f;
constexpr float kSwitchY = kDagronFloorY + 1.0f;
// The switches stand against the walls (two tiles thick), where a charged run ends in
// her blow against the wall: its box reaches the switch's.
constexpr float kLeftSwitchX = 2.5f;
constexpr float kRightSwitchX = float(kDagronWidth) - 2.5f;
constexpr float kFirstSpot = 12.0f;
constexpr float kSpotSpacing = 6.0f;
// The dragon's home: its head hangs about 4 tiles below, in reach of her whip from the
// ledges and the blocks.
constexpr float kHomeX = 24.0f;
constexpr float kHomeY = kDagronFloorY + 9.0f;

const Rgba kDagronScale = rgb(0x2D6A4F);
const Rgba kScaleDark = rgb(0x1B4332);
const Rgba kDagronBelly = rgb(0xD8C99B);
const Rgba kHorn = rgb(0xEDE0D4);
const Rgba kEyeGlow = rgb(0xFFD60A);
const Rgba kMembrane = rgb(0x52796F, 220);
const Rgba kDagronStone = rgb(0x8D99AE);
const Rgba kDagronStoneDark = rgb(0x4A4E69);
const Rgba kCrack = rgb(0x22223B);
const Rgba kLit = rgb(0xFFB703);
const Rgba kUnlit = rgb(0x5C677D);

// ---- The body: 112 x 112 frames, the part's pivot at their centre; y grows downward.
// The unmirrored dragon faces -x (left in the picture). ----

constexpr int kBodyFrame = 112;
constexpr float kC = 56.0f;

void neckSegment(Canvas& c, float r, bool dark)
{
    c.fillCircle(kC, kC, r, dark ? kScaleDark : kDagronScale);
    c.fillEllipse(kC - r * 0.35f, kC, r * 0.45f, r * 0.8f, kDagronBelly);
}

// The head hangs 3.3 tiles (53 pixels) down from its pivot to the jaw's.
void dragonHead(Canvas& c)
{
    c.fillPolygon({{kC + 8, kC - 10}, {kC + 22, kC - 20}, {kC + 12, kC - 2}}, kHorn);
    c.fillEllipse(kC + 1, kC + 14, 15, 20, kDagronScale);
    c.fillEllipse(kC - 3, kC + 38, 10, 17, kDagronScale);
    c.fillCircle(kC - 6, kC + 8, 4, kEyeGlow);
    c.fillCircle(kC - 7, kC + 8, 1.5f, kCrack);
    c.fillCircle(kC - 6, kC + 50, 2, kScaleDark);
}

// The lower jaw, its pivot 3.3 tiles under the head's, with a horned beard that hangs
// another 1.6 tiles (26 pixels) below it: the lowest part of the head.
void jaw(Canvas& c)
{
    c.fillPolygon({{kC - 7, kC - 2}, {kC + 5, kC - 2}, {kC + 1, kC + 26}}, kHorn);
    c.fillPolygon({{kC - 9, kC - 4}, {kC - 4, kC}, {kC - 10, kC + 14}}, kHorn);
    c.fillPolygon({{kC + 7, kC - 4}, {kC + 2, kC}, {kC + 8, kC + 12}}, kHorn);
    c.fillEllipse(kC, kC - 10, 7, 13, kScaleDark);
    for (int t = 0; t < 3; ++t)
        c.fillPolygon({{kC - 5, kC - 18 + 7.0f * float(t)}, {kC - 10, kC - 15 + 7.0f * float(t)},
                       {kC - 5, kC - 12 + 7.0f * float(t)}},
                      kHorn);
}

void leg(Canvas& c, bool front)
{
    c.fillEllipse(kC, kC + 12, 6, 15, front ? kDagronScale : kScaleDark);
    for (int t = -1; t <= 1; ++t)
        c.line({kC + 4.0f * float(t), kC + 24}, {kC + 6.0f * float(t), kC + 31}, 2, kHorn);
}

void tailSegment(Canvas& c, bool dark)
{
    c.fillCircle(kC, kC, 11, dark ? kScaleDark : kDagronScale);
    c.fillPolygon({{kC - 3, kC - 6}, {kC - 12, kC}, {kC - 3, kC + 6}}, kScaleDark);
}

void tailTip(Canvas& c)
{
    c.fillPolygon({{kC, kC - 16}, {kC + 14, kC + 4}, {kC, kC + 18}, {kC - 14, kC + 4}}, kScaleDark);
    c.fillCircle(kC, kC, 6, kHorn);
}

std::vector<ClipArt> bodyClips()
{
    // Clip numbers are the rig's: the anim keeps them in this order.
    return {
        {"Body", 1, [](Canvas& c, int, int) {
             c.fillEllipse(kC, kC, 26, 19, kDagronScale);
             c.fillEllipse(kC - 4, kC + 6, 18, 10, kDagronBelly);
             for (int s = 0; s < 4; ++s)
                 c.fillPolygon({{kC - 18.0f + 10.0f * float(s), kC - 17}, {kC - 13.0f + 10.0f * float(s), kC - 27},
                                {kC - 8.0f + 10.0f * float(s), kC - 17}},
                               kScaleDark);
         }},
        {"Head", 1, [](Canvas& c, int, int) { dragonHead(c); }},
        {"Jaw", 1, [](Canvas& c, int, int) { jaw(c); }},
        {"Neck4", 1, [](Canvas& c, int, int) { neckSegment(c, 10, false); }},
        {"Neck3", 1, [](Canvas& c, int, int) { neckSegment(c, 11, true); }},
        {"Neck2", 1, [](Canvas& c, int, int) { neckSegment(c, 12, false); }},
        {"Neck1", 1, [](Canvas& c, int, int) { neckSegment(c, 14, true); }},
        {"LegFront", 1, [](Canvas& c, int, int) { leg(c, true); }},
        {"LegBack", 1, [](Canvas& c, int, int) { leg(c, false); }},
        {"TailRoot", 1, [](Canvas& c, int, int) { c.fillCircle(kC, kC, 15, kDagronScale); }},
        {"TailNext", 1, [](Canvas& c, int, int) { c.fillCircle(kC, kC, 13, kScaleDark); }},
        {"TailEven", 1, [](Canvas& c, int, int) { tailSegment(c, false); }},
        {"TailOdd", 1, [](Canvas& c, int, int) { tailSegment(c, true); }},
        {"TailTip", 1, [](Canvas& c, int, int) { tailTip(c); }},
        {"NeckFrill", 1, [](Canvas& c, int, int) {
             for (int s = 0; s < 5; ++s)
             {
                 const float a = -1.2f + 0.6f * float(s);
                 c.fillPolygon({{kC, kC}, {kC - 22.0f * std::cos(a), kC + 22.0f * std::sin(a)},
                                {kC - 16.0f * std::cos(a + 0.3f), kC + 16.0f * std::sin(a + 0.3f)}},
                               kMembrane);
             }
         }},
    };
}

// Frame 1 (the head) holds the hurt box, from over the eyes down to the tip of the
// jaw's beard (5 tiles), and the bite around the mouth; frame 13 (the tail tip) the
// tail's attack box, over the spike's core.
BoxSet bodyBoxes(const std::string& clip)
{
    if (clip == "Head")
        return {{}, {-14, 10, -30, -62}, {-18, 16, 8, -80}};
    if (clip == "TailTip")
        return {{}, {-6, 6, 6, -6}, {}};
    return {};
}

// A wing of 160 x 128 pixels, its root at (80, 64): a membrane between three fingers,
// reaching up and back (+x); the far wing is smaller and darker.
void wing(Canvas& c, float size, Rgba membrane)
{
    const float x = 80.0f;
    const float y = 64.0f;
    const Point tips[] = {{x + size * 60, y - size * 58}, {x + size * 76, y - size * 14}, {x + size * 50, y + size * 24}};
    c.fillPolygon({{x, y}, tips[0], tips[1], tips[2], {x + size * 16, y + size * 20}}, membrane);
    for (const Point& tip : tips)
        c.line({x, y}, tip, 3, kScaleDark);
}

// ---- The flames: 11 stages of 48 x 48, then the breath's own empty sprite ----

std::vector<ClipArt> flameClips()
{
    std::vector<ClipArt> clips;
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int i = 0; i < 11; ++i)
            n.push_back("Flame" + std::to_string(i));
        return n;
    }();
    for (int i = 0; i < 11; ++i)
        clips.push_back({names[size_t(i)].c_str(), 1, [i](Canvas& c, int, int) {
                             const float t = float(i) / 10.0f;
                             const float r = 5.0f + 14.0f * std::sin(t * 2.8f);
                             const Rgba outer = i < 6 ? rgb(0xF77F00, 230) : rgb(0x6C757D, uint8_t(200 - 15 * i));
                             const Rgba inner = i < 4 ? rgb(0xFFE066, 240) : rgb(0xE85D04, uint8_t(220 - 18 * i));
                             c.fillCircle(24, 24, std::fmax(r, 2.0f), outer);
                             c.fillCircle(24, 24, std::fmax(r * 0.55f, 1.0f), inner);
                         }});
    clips.push_back({"Idle", 1, [](Canvas&, int, int) {}});
    return clips;
}

// ---- A block: 48 x 48, its centre on its position ----

void stoneBlock(Canvas& c, int cracks, float apart)
{
    if (apart > 0.0f)
    {
        for (int q = 0; q < 4; ++q)
        {
            const float dx = (q % 2 == 0 ? -1.0f : 1.0f) * (11.0f + apart * 6.0f);
            const float dy = (q < 2 ? -1.0f : 1.0f) * 11.0f + apart * 10.0f;
            c.fillRect(int(24.0f + dx - 10.0f), int(24.0f + dy - 10.0f), 20, 20, kDagronStone);
        }
        return;
    }
    c.fillRoundRect(2, 2, 44, 44, 5, kDagronStoneDark);
    c.fillRoundRect(5, 5, 38, 38, 4, kDagronStone);
    for (int k = 0; k < cracks; ++k)
    {
        const float a = 0.7f * float(k);
        c.line({24.0f, 24.0f}, {24.0f + 20.0f * std::cos(a), 24.0f + 20.0f * std::sin(a)}, 1.5f, kCrack);
    }
}

std::vector<ClipArt> dragonBlockClips()
{
    return {
        {"Idle", 1, [](Canvas& c, int, int) { stoneBlock(c, 0, 0.0f); }},
        {"Crack", 17, [](Canvas& c, int f, int) { stoneBlock(c, f / 2, 0.0f); }},
        {"Break", 4, [](Canvas& c, int f, int) { stoneBlock(c, 0, 0.3f + 0.4f * float(f)); }},
    };
}

// ---- A switch: 32 x 48, its centre a tile above the floor ----

std::vector<ClipArt> dragonSwitchClips()
{
    const auto paint = [](Rgba light, float glow) {
        return [light, glow](Canvas& c, int f, int) {
            c.fillRoundRect(6, 10, 20, 36, 4, kDagronStoneDark);
            c.fillCircle(16, 20, 7.0f + glow * float(f), light);
        };
    };
    return {{"On", 2, paint(kLit, 2.0f)}, {"Off", 1, paint(kUnlit, 0.0f)}};
}

// Four stone chips of 16 x 16 in a 64 x 16 texture.
Bytes dragonChipTexture()
{
    Canvas canvas(64, 16);
    for (int i = 0; i < 4; ++i)
    {
        const float x = float(i * 16) + 8.0f;
        canvas.fillPolygon({{x - 5, 8.0f - float(i)}, {x + 1, 3}, {x + 6, 9}, {x, 13}}, kDagronStone);
        canvas.fillCircle(x, 8, 2, kDagronStoneDark);
    }
    return canvasTexture(canvas);
}

std::vector<ArenaSound> dragonSounds()
{
    return {
        {"impact_slappy", {tone(0, 0.15f, 260, Timbre::Noise, 0.4f, 90), tone(0, 0.1f, 140, Timbre::Sine, 0.3f, 60)},
         0.25f},
        {"env_metalball_bounce",
         {tone(0, 0.4f, 620, Timbre::Triangle, 0.3f, 300), tone(0, 0.2f, 1200, Timbre::Noise, 0.1f)},
         0.5f},
    };
}

std::vector<std::string> dragonArenaMap()
{
    // Walls and floor two tiles thick; two ledges 2 tiles up over the second and fourth
    // block spots, where a swoop onto a spot beyond them brings the dragon's head to rest
    // within reach of a jump and a lash from the ledge: her jump (3 tiles) takes her up
    // onto them from the floor.
    std::vector<std::string> map = walledArenaMap(kDagronWidth, kDagronHeight, 2);
    layArenaLedge(map, kDagronFloorY, 2, 16, 20);
    layArenaLedge(map, kDagronFloorY, 2, 28, 32);
    return map;
}

} // namespace

ArenaGroup dagronArena()
{
    ArenaGroup group;
    group.room = foeRoom("LHI_DAGRON",
                         "the dragon's arena: dash into a lit switch to drop stone blocks, climb them or the ledges "
                         "and whip the dragon's head as it swoops; with no block standing it breathes fire",
                         dragonArenaMap());
    // She comes in between the first two block spots, under the dragon's first swoop
    // (her position is a tile above her feet).
    group.room.startX = 14.5f;
    group.room.startY = kDagronFloorY + 1.0f;
    group.room.objects = {placedObject("BOSS_DAGRON_OBJ", kHomeX, kHomeY)};
    for (uint8_t i = 0; i < 5; ++i)
        group.room.objects.push_back(arenaMarker(i, kFirstSpot + kSpotSpacing * float(i), kDagronMarkerY));
    group.room.objects.push_back(arenaMarker(5, kLeftSwitchX, kSwitchY));
    group.room.objects.push_back(arenaMarker(6, kRightSwitchX, kSwitchY));
    // The sealed arena takes in the walls' inner tiles, the floor and the room up to the
    // ceiling (a screen high): the view's edge lies a tile beyond the walls' faces at
    // both ends, so that the switch by each wall and a charged run ending against it, in
    // her blow, are in view; the seal lies on the walls' outer tiles.
    datakit::LevelSceneRect arena = sceneRectOverTiles(254, 1, kDagronWidth - 1, 0, kDagronHeight - 1);
    arena.index = 254;
    // By the right wall, the way on to the room its defeat leads to.
    datakit::LevelSceneRect onward = sceneRectOverTiles(0, kDagronWidth - 4, kDagronWidth - 3, 2, 5);
    onward.index = 3;
    onward.data[1] = 1;
    onward.sceneName = "LAB_UW_BOSS2";
    group.room.sceneRects = {arena, onward};
    group.otherRooms = {arenaExitRoom("LAB_UW_BOSS2", "where the dragon's defeat leads: an up-door back to its arena",
                                      "LHI_DAGRON", 1)};

    const auto none = [](const std::string&) { return BoxSet{}; };
    // The rig and the flames show their clips by number.
    addArenaAnim(group, "Main", kBodyFrame, kBodyFrame, bodyClips(), bodyBoxes, ClipTable::Numbered);
    addArenaAnim(group, "WingL", 160, 128, {{"Wing", 1, [](Canvas& c, int, int) { wing(c, 0.8f, rgb(0x354F52, 220)); }}}, none);
    addArenaAnim(group, "WingR", 160, 128, {{"Wing", 1, [](Canvas& c, int, int) { wing(c, 1.0f, kMembrane); }}}, none);
    group.files.push_back({"DagronFlames.anim", [] { return enemyAnim(48, 48, flameClips(), ClipTable::Numbered); }});
    addArenaAnim(group, "DagronBlock", 48, 48, dragonBlockClips(),
                 [](const std::string&) { return BoxSet{{-22, 22, 22, -22}, {}, {}}; });
    addArenaAnim(group, "DagronTrigger", 32, 48, dragonSwitchClips(),
                 [](const std::string&) { return BoxSet{{-10, 10, 22, -16}, {}, {-10, 10, 22, -16}}; });
    group.files.push_back({"FX_dagron_block.texture", dragonChipTexture});
    addArenaSounds(group, dragonSounds());
    group.cards = {{"Dagron",
                    {"Dagron", "Dagron", "Dagron", "Dagron", "Dagron"},
                    {"Wyrm of the Old Quarry", "Wyverne de la vieille carrière", "Sierpe de la vieja cantera",
                     "Lindwurm des alten Steinbruchs", "Drago della vecchia cava"},
                    0x74C69D}};
    group.config = "\n; The dragon's arena\n";
    return group;
}

} // namespace sample_data
