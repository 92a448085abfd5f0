// The squid's arena: a sealed room centred on x 14.5 with its three leap targets and
// its centre marker, the squid at the right, its anim with the armour's clips, the
// waves, the banner, the armour's halves and the food, its sounds, its intro talk,
// its title card and the room its exit leads to.
#include "tools/make-sample-data/ArenaRooms.h"
#include "tools/make-sample-data/FoeRooms.h"

#include <cmath>
#include <string>

namespace sample_data
{
namespace
{

constexpr float kSquidFloorY = 2.0f;
constexpr float kLeapY = 8.0f;
constexpr float kSquidSquidX = 22.0f;

const Rgba kMantle = rgb(0xB5179E);
const Rgba kMantleDark = rgb(0x7209B7);
const Rgba kArmour = rgb(0x8D99AE);
const Rgba kArmourDark = rgb(0x4A4E69);

// ---- The squid: 112 x 128 frames, its feet on the middle line (y 64) ----
// It stands two tiles tall and three wide, so a jump carries her over its rolling
// charge; the fin on its crown is where it is hurt but hurts no one, so that her
// downward thrust strikes it before her feet meet its body.

void squid(Canvas& c, float squash, float lean, float wave, bool armour, float glow = 0)
{
    const float ground = 64.0f, cx = 56.0f + lean;
    const Rgba body = armour ? kArmour : kMantle;
    for (int t = 0; t < 6; ++t)
    {
        const float x = cx - 17.5f + 7.0f * float(t);
        c.line({x, ground - 10}, {x + 3.0f * std::sin(wave + float(t)), ground}, 3, kMantleDark);
    }
    const float crown = ground - 33 + squash * 8;
    c.fillPolygon({{cx - 6, crown + 2}, {cx, crown - 6}, {cx + 6, crown + 2}}, armour ? kArmourDark : kMantleDark);
    c.fillEllipse(cx, ground - 19 + squash * 4, 22 + squash * 4, 14 - squash * 4, body);
    if (armour)
        c.fillRect(int(cx - 20), int(ground - 22 + squash * 4), 40, 4, kArmourDark);
    c.fillCircle(cx - 7, ground - 22, 3, kCream);
    c.fillCircle(cx + 7, ground - 22, 3, kCream);
    c.fillCircle(cx - 7 + lean * 0.3f, ground - 22, 1.5f, kInk);
    c.fillCircle(cx + 7 + lean * 0.3f, ground - 22, 1.5f, kInk);
    if (glow > 0)
        c.ring(cx, ground - 19, 26 + glow, 23 + glow, kGold);
}

void squidWave(Canvas& c, float size, float f)
{
    const float ground = 64.0f;
    c.ring(56, ground, 8 * size + f, 5 * size + f, rgb(0x4CC9F0), 180, 360);
}

std::vector<ClipArt> squidClips()
{
    std::vector<ClipArt> clips;
    for (const bool armour : {false, true})
    {
        const auto name = [armour](const char* plain, const char* armoured) { return armour ? armoured : plain; };
        clips.push_back({name("Idle", "Armor_Idle"), 2, [armour](Canvas& c, int f, int) { squid(c, float(f) * 0.1f, 0, float(f), armour); }});
        clips.push_back({name("Attack", "Armor_Attack"), 4, [armour](Canvas& c, int f, int n) {
                             squid(c, 0.3f, 0, kTurn * float(f) / float(n), armour);
                         }});
        clips.push_back({name("BuildUp", "Armor_BuildUp"), 2, [armour](Canvas& c, int f, int) { squid(c, 0.4f, float(f) * 3.0f - 1.5f, 0, armour); }});
        clips.push_back({name("Jump", "Armor_Jump"), 11, [armour](Canvas& c, int f, int) {
                             squid(c, f < 3 ? 0.4f : f < 6 ? -0.3f : 0.2f, 0, float(f), armour);
                         }});
    }
    clips.push_back({"ArmorUp", 8, [](Canvas& c, int f, int) { squid(c, 0, 0, float(f), f >= 6, float(f)); }});
    clips.push_back({"Armor_Break", 22, [](Canvas& c, int f, int) { squid(c, 0.2f, float(f % 2), float(f), f < 12); }});
    clips.push_back({"Gobble", 4, [](Canvas& c, int f, int) { squid(c, float(f % 2) * 0.3f, 0, float(f), false); }});
    clips.push_back({"Sparklers", 4, [](Canvas& c, int f, int) { squid(c, 0, 0, float(f), false, 2.0f + float(f)); }});
    clips.push_back({"Grunt", 2, [](Canvas& c, int f, int) { squid(c, 0.5f, 0, float(f), false); }});
    clips.push_back({"Die", 4, [](Canvas& c, int f, int) { squid(c, 0.2f * float(f), 0, 0, false); }});
    clips.push_back({"ShockWave", 4, [](Canvas& c, int f, int) { squidWave(c, 1.0f, float(f)); }});
    clips.push_back({"ShockWaveBig", 4, [](Canvas& c, int f, int) { squidWave(c, 2.0f, float(f) * 2.0f); }});
    clips.push_back({"Banner", 2, [](Canvas& c, int f, int) {
                         c.line({20, 0}, {20, 64}, 3, kGrey);
                         c.fillPolygon({{22, 4}, {92, 10.0f + float(f) * 3.0f}, {22, 36}}, kGold);
                     }});
    clips.push_back({"ArmorUp_L", 1, [](Canvas& c, int, int) { c.fillEllipse(46, 45, 12, 14, kArmour); }});
    clips.push_back({"ArmorUp_R", 1, [](Canvas& c, int, int) { c.fillEllipse(66, 45, 12, 14, kArmour); }});
    clips.push_back({"Food", 9, [](Canvas& c, int f, int) {
                         c.fillEllipse(56, 62, 20, 4, kCream);
                         for (int i = 0; i < 8 - f; ++i)
                             c.fillCircle(44.0f + 3.5f * float(i), 56, 3, rgb(0xE76F51));
                     }});
    return clips;
}

BoxSet squidBoxes(const std::string& clip)
{
    if (clip == "ShockWave")
        return {{-10, 10, 12, 0}, {-10, 10, 12, 0}, {-10, 10, 12, 0}};
    if (clip == "ShockWaveBig")
        return {{-18, 18, 20, 0}, {-18, 18, 20, 0}, {-18, 18, 20, 0}};
    if (clip == "Banner" || clip == "ArmorUp_L" || clip == "ArmorUp_R" || clip == "Food")
        return {};
    return {{-24, 24, 33, 0}, {-24, 24, 33, 0}, {-22, 22, 39, 2}};
}

std::vector<ArenaSound> squidSounds()
{
    return {
        {"impact_bounce_sharp", {tone(0, 0.06f, 1400, Timbre::Square, 0.3f, 900)}, 0.2f},
        {"gesture_presenting", {tone(0, 0.08f, 300, Timbre::Triangle, 0.25f, 380)}, 0.15f},
        {"squid_armor_hit_01", {tone(0, 0.1f, 800, Timbre::Bell, 0.35f)}, 0.3f},
        {"squid_armor_hit_02", {tone(0, 0.1f, 900, Timbre::Bell, 0.35f)}, 0.3f},
        {"squid_armor_hit_03", {tone(0, 0.1f, 1000, Timbre::Bell, 0.35f)}, 0.3f},
        {"whoosh_short_dark", {tone(0, 0.2f, 300, Timbre::Noise, 0.3f, 120)}, 0.3f},
        {"monster_gobble_food",
         {tone(0, 0.06f, 220, Timbre::Square, 0.3f, 160), tone(0.1f, 0.06f, 200, Timbre::Square, 0.3f, 140)},
         0.25f},
        {"impact_metal_pole", {tone(0, 0.3f, 520, Timbre::Bell, 0.4f), tone(0, 0.05f, 900, Timbre::Noise, 0.2f)}, 0.5f},
        {"gesture_sword_shing", {tone(0, 0.25f, 2000, Timbre::Bell, 0.3f, 2600)}, 0.4f},
        {"squidvarlot_armor_split", {tone(0, 0.3f, 400, Timbre::Noise, 0.35f, 150)}, 0.4f},
        {"SFX_GLASS_SMASH", {tone(0, 0.25f, 3000, Timbre::Noise, 0.3f, 1500), tone(0, 0.2f, 1800, Timbre::Bell, 0.2f)},
         0.4f},
    };
}

std::vector<ArenaTalkLine> squidTalks()
{
    return {
        arenaLine("SquidVarlotStart0", "", "A squid in a cape bows before the crowd!",
                  "Un calmar en cape salue la foule !", "¡Un calamar con capa saluda al público!",
                  "Ein Tintenfisch mit Umhang verbeugt sich!", "Un calamaro col mantello saluta il pubblico!"),
        arenaLine("SquidVarlotStart1", "Tavessa", "Show me your act, then!", "Montre-moi ton numéro !",
                  "¡Enséñame tu número!", "Zeig mir deine Nummer!", "Fammi vedere il tuo numero!"),
    };
}

} // namespace

ArenaGroup squidArena()
{
    ArenaGroup group;
    // Walls two tiles thick, their faces at x 2 and 27, so the floor's middle is x 14.5.
    // The sealed rect takes in the walls' inner tiles, the floor and the room up to the
    // ceiling (a screen high), so the view shows a wall beside her at either end and the
    // floor under her; the seal lies on the walls' outer tiles.
    std::vector<std::string> map(16, "##" + std::string(25, '.') + "##");
    map.front() = map[14] = map[15] = std::string(29, '#');
    group.room = foeRoom("LHI_SQUID",
                         "the squid's arena: the squid waits at the right, bows through its intro talk, then charges "
                         "and leaps; at half its hit points it puts on armour that only a downward thrust breaks",
                         map);
    datakit::LevelObject boss = placedObject("BOSS_SQUIDVARLOT_OBJ", kSquidSquidX, kSquidFloorY);
    boss.mirrorX = 1;
    // Five tiles and more between an outer leap target and its wall: room for her on
    // either side of every landing, beyond the reach of its waves' start.
    group.room.objects = {boss, arenaMarker(0, 7.5f, kLeapY), arenaMarker(1, 14.5f, kLeapY),
                          arenaMarker(2, 21.5f, kLeapY), arenaMarker(3, 14.5f, kSquidFloorY)};
    datakit::LevelSceneRect arena = sceneRectOverTiles(254, 1, 28, 0, 15);
    arena.index = 254;
    // Behind the squid, the way on to the room its defeat leads to.
    datakit::LevelSceneRect onward = sceneRectOverTiles(0, 26, 27, 2, 5);
    onward.index = 3;
    onward.data[1] = 1;
    onward.sceneName = "LAB_DE2_BOSS2";
    group.room.sceneRects = {arena, onward};
    group.otherRooms = {arenaExitRoom("LAB_DE2_BOSS2", "where the squid's defeat leads: an up-door back to its arena",
                                      "LHI_SQUID", 1)};

    addArenaAnim(group, "SquidVarlot", 112, 128, squidClips(), squidBoxes);
    addArenaSounds(group, squidSounds());
    // The squid's own music from its intro on: its record preloads only the battle and
    // clear music, so the arena's scene mounts it.
    addArenaMusic(group, "m_minigame", "m_fileselect");
    addArenaSceneMusic(group, "m_minigame");
    group.talks = squidTalks();
    group.cards = {{"SquidVarlot",
                    {"Squid Varlot", "Calmar Varlot", "Calamar Varlot", "Tintenvarlot", "Calamaro Varlot"},
                    {"Showman of the Deep", "Forain des abysses", "Artista del abismo", "Gaukler der Tiefe",
                     "Giullare degli abissi"},
                    0xB5179E}};
    group.config = "\n; The squid's arena\n";
    return group;
}

} // namespace sample_data
