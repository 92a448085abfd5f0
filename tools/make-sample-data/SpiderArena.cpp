// The spider's arena: a sealed hall with a high ceiling, the spider hanging near the
// door she comes in by, its seven markers, two dark backgrounds that brighten with it,
// its 34-part puppet and the anims of its eggs, fireball and fire plumes, its sounds
// and the room its exit leads to.
#include "tools/datakit/ImageWriter.h"
#include "tools/datakit/MultiAnimWriter.h"
#include "tools/make-sample-data/ArenaRooms.h"
#include "tools/make-sample-data/FoeRooms.h"

#include <cmath>
#include <string>

namespace sample_data
{
namespace
{

constexpr float kSpiderFloorY = 2.0f;
constexpr float kSpiderX = 12.0f;
// Marker 1 lies half a tile into the floor: the spider drops to 2 tiles over it, its head
// on the floor, and hangs 11 over it, its abdomen and raised legs inside the view.
constexpr float kMarker1Y = kSpiderFloorY - 0.5f;
constexpr float kHangY = kMarker1Y + 11.0f;
constexpr int kNodes = 34;
constexpr int kPartFrame = 80;

const Rgba kChitin = rgb(0x5A189A);
const Rgba kChitinDark = rgb(0x240046);
const Rgba kSpiderEye = rgb(0xFF4D6D);
const Rgba kSpiderFire = rgb(0xF77F00);
const Rgba kSpiderFlame = rgb(0xFCBF49);

// ---- The puppet's parts: frame i is the picture of node i ----

constexpr float kEyeRadius = 2.5f;
constexpr float kLegThickness = 5.0f;

void part(Canvas& c, int node)
{
    const float cx = 40.0f, cy = 40.0f;
    const SpiderPartSize size = spiderPartSize(node);
    switch (node)
    {
    case 0: c.fillEllipse(cx, cy, size.halfWidth, size.halfHeight, kChitin); break;
    case 1:
    case 2: c.fillEllipse(cx, cy, size.halfWidth, size.halfHeight, kChitinDark); break;
    case 3:
        for (int e = 0; e < 4; ++e)
            c.fillCircle(cx - 7.5f + 5.0f * float(e), cy, kEyeRadius, kSpiderEye);
        break;
    default: c.line({cx - 9, cy}, {cx + 9, cy}, kLegThickness, kChitinDark); break;
    }
}

// The nine clips share the parts' frames: node 0's frame alone carries the body's boxes.
std::vector<ClipArt> arenaSpiderClips()
{
    const auto paint = [](int first) { return [first](Canvas& c, int f, int) { part(c, first + f); }; };
    return {{"SLOW_IDLE", 1, paint(0)},    {"IDLE", 5, paint(1)},    {"GET_HIT", 4, paint(6)},
            {"DEATH", 4, paint(10)},       {"SKITTER", 4, paint(14)}, {"ANTICIPATE1", 4, paint(18)},
            {"ANTICIPATE2", 4, paint(22)}, {"UNFOLD", 4, paint(26)},  {"FIRE", 4, paint(30)}};
}

BoxSet arenaSpiderBoxes(const std::string& clip)
{
    // It stamps on what lies under it and beside its body, down to the floor when it
    // drops; it is struck on its body, from a step beyond the stamp's reach.
    if (clip == "SLOW_IDLE")
        return {{-22, 22, 18, -18}, {-26, 26, 4, -36}, {-24, 24, 20, -20}};
    return {};
}

// The pose of every node: the body at the position, head, abdomen and eyes around it,
// and eight legs of up to four segments reaching up and out. spread 0 folds the legs
// against the body, 1 spreads them; lift raises alternate legs; squash flattens.
std::vector<datakit::MultiAnimPose> pose(float spread, float lift, float squash)
{
    std::vector<datakit::MultiAnimPose> nodes(kNodes);
    const auto at = [&](int n, float x, float y, int8_t layer) {
        nodes[size_t(n)].x = int16_t(std::lround(x));
        nodes[size_t(n)].y = int16_t(std::lround(y));
        nodes[size_t(n)].frame = int8_t(n);
        nodes[size_t(n)].layer = layer;
    };
    at(0, 0, 0, 0);
    at(1, 0, 18 - squash * 4, 1);
    at(2, 0, -20 + squash * 4, 2);
    at(3, 0, 20 - squash * 4, 3);
    for (int n = 4; n < kNodes; ++n)
    {
        const int leg = (n - 4) % 8;
        const int segment = (n - 4) / 8;
        const float side = leg < 4 ? -1.0f : 1.0f;
        const float angle = (0.15f + 0.2f * float(leg % 4)) * kTurn / 2.0f;
        const float reach = (20.0f + 20.0f * float(segment)) * (0.35f + 0.65f * spread);
        const float up = (leg % 2 ? lift : -lift) * 6.0f;
        at(n, side * reach * std::cos(angle), -reach * std::sin(angle) * 0.6f + 8.0f * float(segment) + up, 4);
    }
    return nodes;
}

Bytes spiderPuppet()
{
    datakit::MultiAnimDesc desc;
    for (int n = 0; n < kNodes; ++n)
        desc.nodes.push_back("part" + std::to_string(n));
    // 0 rest, 1 and 2 steps, 3 crouch, 4 folded, 5 struck.
    desc.frames = {pose(1, 0, 0), pose(1, 1, 0), pose(1, -1, 0), pose(0.9f, 0, 0.6f), pose(0, 0, 0), pose(0.8f, 0, 1)};
    const auto keys = [](std::vector<int> frames, int16_t ticks) {
        std::vector<datakit::MultiAnimKey> list;
        for (const int frame : frames)
            list.push_back({ticks, frame});
        return list;
    };
    const uint16_t loop = datakit::kMultiAnimLoop;
    // The crouches before a drop, an egg or a spit, and the death throes, end: even
    // played looping they finish, which ends the egg and the spit (and restarts the
    // throes a little faster each time).
    const uint16_t end = datakit::kMultiAnimEnd;
    desc.sequences = {
        {"SLOW_IDLE", keys({0, 3}, 40), loop},
        {"IDLE", keys({0, 3}, 20), loop},
        {"GET_HIT", keys({5, 5, 0}, 6), loop},
        {"DEATH", keys({5, 3, 5, 0}, 8), end},
        {"SKITTER", keys({1, 0, 2, 0}, 5), loop},
        {"ANTICIPATE1", keys({0, 3, 0, 3, 0, 3, 0, 3, 0, 3, 0, 3}, 4), end},
        {"ANTICIPATE2", keys({3, 0, 3, 0, 3, 0, 3, 0, 3, 0, 3, 0}, 4), end},
        {"UNFOLD", keys({4, 4, 4, 3, 3, 3, 0, 0, 0, 0}, 6), loop},
        {"FIRE", keys({3, 3, 0, 0, 3, 0}, 6), loop},
    };
    return datakit::writeMultiAnim(desc);
}

// ---- The brood: eggs and minions, the fireball, the plumes ----

// A hatchling stands a tile tall, as high as her ducking whip swings.
void minion(Canvas& c, float legs, bool egg, float crack)
{
    const float ground = 16.0f, cx = 16.0f;
    if (egg)
    {
        c.fillEllipse(cx, ground - 7, 6, 7, kCream);
        if (crack > 0)
            c.line({cx - 3, ground - 8}, {cx + 3 * crack, ground - 4}, 1, kInk);
        return;
    }
    for (int l = -1; l <= 1; l += 2)
    {
        c.line({cx + l * 3, ground - 8}, {cx + l * (8 + legs), ground - 11}, 1.5f, kChitinDark);
        c.line({cx + l * (8 + legs), ground - 11}, {cx + l * (10 + legs), ground}, 1.5f, kChitinDark);
    }
    c.fillEllipse(cx, ground - 9, 6, 6, kChitin);
    c.fillCircle(cx + 3, ground - 11, 1.2f, kSpiderEye);
    c.fillCircle(cx - 1, ground - 11, 1.2f, kSpiderEye);
}

std::vector<ClipArt> minionClips()
{
    return {
        {"egg", 2, [](Canvas& c, int, int) { minion(c, 0, true, 0); }},
        {"die", 2, [](Canvas& c, int f, int) { minion(c, float(f), false, 0); }},
        {"walk", 4, [](Canvas& c, int f, int) { minion(c, float(f % 2) * 2.0f, false, 0); }},
        {"fall", 2, [](Canvas& c, int f, int) { minion(c, 0, true, float(f) * 0.0f); }},
        {"idle", 2, [](Canvas& c, int f, int) { minion(c, 0, true, float(f) * 0.3f); }},
        {"hatch", 6, [](Canvas& c, int f, int) { minion(c, 0, f < 4, float(f) * 0.3f); }},
        {"eggdie", 4, [](Canvas& c, int f, int) { minion(c, 0, true, 1.0f + float(f)); }},
        {"falldie", 2, [](Canvas& c, int, int) { minion(c, 0, true, 2.0f); }},
    };
}

std::vector<ClipArt> arenaSpiderBulletClips()
{
    return {{"Idle", 4, [](Canvas& c, int f, int) {
                 c.fillCircle(16, 16, 7.0f + float(f % 2), kSpiderFire);
                 c.fillCircle(16, 16, 4, kSpiderFlame);
             }}};
}

// A dark background of the arena on a far layer: pillars, or a web across the hall.
Bytes backdrop(int width, int height, bool web)
{
    Canvas c(width * 16, height * 16);
    if (web)
        for (int r = 0; r < 6; ++r)
            c.ring(float(width * 8), float(height * 16), 60.0f + 50.0f * float(r), 58.0f + 50.0f * float(r),
                   withAlpha(kCream, 90), 0, 180);
    else
        for (int p = 0; p < 5; ++p)
            c.fillRect(40 + p * width * 16 / 5, 0, 24, height * 16, withAlpha(rgb(0x3C096C), 200));
    return datakit::writeImage(makeImage(c, 1, 0, 0, false));
}

std::vector<ArenaSound> spiderSounds()
{
    return {
        {"enemy_flee_stubby_legs",
         {tone(0, 0.03f, 1200, Timbre::Noise, 0.2f), tone(0.06f, 0.03f, 1200, Timbre::Noise, 0.2f),
          tone(0.12f, 0.03f, 1200, Timbre::Noise, 0.2f)},
         0.2f},
        {"spider_scream", {tone(0, 0.5f, 900, Timbre::Square, 0.3f, 500), tone(0, 0.5f, 1300, Timbre::Noise, 0.15f)}, 0.7f},
        {"spider_drop", {tone(0, 0.3f, 500, Timbre::Triangle, 0.3f, 120)}, 0.4f},
        {"enemy_move_insect_skitter", {tone(0, 0.25f, 2000, Timbre::Noise, 0.15f, 800)}, 0.35f},
        {"enemy_generic_damage", {tone(0, 0.06f, 500, Timbre::Square, 0.25f, 300)}, 0.12f},
        {"env_slam_sweep", {tone(0, 0.35f, 200, Timbre::Noise, 0.4f, 60)}, 0.5f},
        {"explode_fire_wave", {tone(0, 0.8f, 400, Timbre::Noise, 0.35f, 150)}, 1.0f},
        {"whoosh_rocket_launch", {tone(0, 0.5f, 300, Timbre::Noise, 0.3f, 1200)}, 0.6f},
    };
}

} // namespace

SpiderPartSize spiderPartSize(int node)
{
    switch (node)
    {
    case 0: return {22, 18};
    case 1: return {12, 10};
    case 2: return {26, 16};
    case 3: return {7.5f + kEyeRadius, kEyeRadius};
    default: return {9 + kLegThickness / 2, kLegThickness / 2};
    }
}

ArenaGroup spiderArena()
{
    ArenaGroup group;
    // A little narrower than a screen and a little higher: the spider hangs ten and a half
    // tiles over the floor. The walls are two tiles thick, their faces at x 2 and 24; the
    // sealed rect takes in their inner tiles and the floor, so the view (which the narrow
    // rect holds still across) shows both walls; it starts half a tile up the floor's
    // lower row, so that the view shows a tile of floor under her and the whole spider
    // hanging over her; the seal lies on the walls' outer tiles.
    std::vector<std::string> map(18, "##" + std::string(22, '.') + "##");
    map.front() = map[16] = map[17] = std::string(26, '#');
    group.room = foeRoom("LHI_SPIDER",
                         "the spider's arena: the spider hangs in the dark over the door, brightens with the hall "
                         "as she arrives, then drops on her, lays eggs and spits the fire wave",
                         map);
    // She comes in under it, in the middle of the hall, where half its drops come down
    // (markers 1, 4 and 5 stand within its stamp's reach of her). Markers 0 and 2 bound
    // its fire wave to the floor from x 5 to 19, so that the two tiles and more by each
    // wall stay cool; every place it drops, lays or spits from (markers 1, 3 to 6) lies
    // inside those bounds.
    group.room.startX = kSpiderX;
    group.room.objects = {placedObject("BOSS_SPIDER_OBJ", kSpiderX, kHangY),
                          arenaMarker(0, 6.5f, kSpiderFloorY + 1.0f), arenaMarker(1, kSpiderX, kMarker1Y),
                          arenaMarker(2, 17.5f, kSpiderFloorY + 1.0f), arenaMarker(3, 7.0f, kSpiderFloorY),
                          arenaMarker(4, 10.5f, kSpiderFloorY), arenaMarker(5, 13.5f, kSpiderFloorY),
                          arenaMarker(6, 17.0f, kSpiderFloorY)};
    datakit::LevelSceneRect arena = sceneRectOverTiles(254, 1, 25, 0, 16);
    arena.bottom = 8; // half a tile up, in pixels
    arena.index = 254;
    // At the far wall, the way on to the room its defeat leads to.
    datakit::LevelSceneRect onward = sceneRectOverTiles(0, 23, 24, 2, 5);
    onward.index = 3;
    onward.data[1] = 1;
    onward.sceneName = "LAB_IS_BOSS2";
    group.room.sceneRects = {arena, onward};
    group.otherRooms = {arenaExitRoom("LAB_IS_BOSS2", "where the spider's defeat leads: an up-door back to its arena",
                                      "LHI_SPIDER", 1)};
    const int width = int(map.front().size());
    const int height = int(map.size());
    // Planes 7 and 8: the far pillars and the web, both dark until the spider shows.
    group.files.push_back({"LHI_SPIDER_MG4.image", [=] { return backdrop(width, height, false); }});
    group.files.push_back({"LHI_SPIDER_MG3.image", [=] { return backdrop(width, height, true); }});

    const std::vector<ClipArt> parts = arenaSpiderClips();
    group.volumes.push_back({"ANIM_SpiderBoss.vol",
                             {{"SpiderBoss.bmanm", spiderPuppet},
                              {"SpiderBoss.anim", [parts] { return enemyAnim(kPartFrame, kPartFrame, parts); }},
                              {"SpiderBoss.kxab",
                               [parts] { return enemyCollision(parts, arenaSpiderBoxes); }}}});
    addArenaAnim(group, "SpiderBossMinion", 32, 32, minionClips(),
                 [](const std::string&) { return BoxSet{{-7, 7, 16, 0}, {-7, 7, 15, 0}, {-7, 7, 16, 0}}; });
    addArenaAnim(group, "SpiderBoss_Bullet", 32, 32, arenaSpiderBulletClips(),
                 [](const std::string&) { return BoxSet{{-6, 6, 6, -6}, {-6, 6, 6, -6}, {}}; });
    // The fire plumes draw with the crushers' room's "FirePlume.anim", which the game
    // loads from the global volume.
    addArenaSounds(group, spiderSounds());
    group.config = "\n; The spider's arena\nspiderbossminion_hp = 1\n";
    return group;
}

} // namespace sample_data
