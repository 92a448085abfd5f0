// The final boss's arena: a room a screen high with the three stands and the two
// pillar feet of the first form's fight on its floor, the boss waiting near where she
// arrives, the sorcerer, its portals, beams, pillar stones, fireballs and stolen items
// drawn from shapes, the puppets' puff texture, the fight's sounds and music, its talk,
// its title card, the script NPC's file and the room its defeat leads to.
#include "tools/datakit/AnimWriter.h"
#include "tools/datakit/NpcScriptWriter.h"
#include "tools/make-sample-data/ArenaRooms.h"
#include "tools/make-sample-data/FoeRooms.h"

#include <cmath>
#include <string>

namespace sample_data
{
namespace
{

constexpr int kGloamWidth = 30;
constexpr int kGloamHeight = 16;
constexpr float kGloamFloorY = 2.0f;
constexpr float kBossX = 9.0f;

const Rgba kGloamRobe = rgb(0x3C096C);
const Rgba kGloamRobeLight = rgb(0x7B2CBF);
const Rgba kGloamFire = rgb(0xFF6D00);
const Rgba kFireCore = rgb(0xFFEA00);
const Rgba kGloamStone = rgb(0x6C757D);
const Rgba kStoneLight = rgb(0xADB5BD);

// ---- The sorcerer: 64 x 128 frames, the anchor (its feet) at the centre (32, 64) ----

constexpr float kGloamCx = 32.0f;
constexpr float kGloamFeet = 64.0f;

// The figure at the opacity; raise lifts its arms (0 down, 1 up), lean bends it.
void sorcerer(Canvas& c, float shown, float raise, float lean = 0.0f)
{
    if (shown <= 0.0f)
        return;
    const auto a = [shown](Rgba colour) { return withAlpha(colour, uint8_t(255.0f * std::fmin(shown, 1.0f))); };
    c.fillPolygon({{kGloamCx - 14, kGloamFeet}, {kGloamCx + 14, kGloamFeet},
                   {kGloamCx + 6 + lean, kGloamFeet - 40}, {kGloamCx - 6 + lean, kGloamFeet - 40}},
                  a(kGloamRobe));
    c.fillPolygon({{kGloamCx - 6, kGloamFeet}, {kGloamCx + 6, kGloamFeet},
                   {kGloamCx + 3 + lean, kGloamFeet - 36}, {kGloamCx - 3 + lean, kGloamFeet - 36}},
                  a(kGloamRobeLight));
    const float armY = kGloamFeet - 30.0f - 14.0f * raise;
    c.line({kGloamCx - 5 + lean, kGloamFeet - 34}, {kGloamCx - 16, armY}, 4.0f, a(kGloamRobe));
    c.line({kGloamCx + 5 + lean, kGloamFeet - 34}, {kGloamCx + 16, armY}, 4.0f, a(kGloamRobe));
    c.fillCircle(kGloamCx + lean, kGloamFeet - 46, 8, a(kGloamSkin));
    c.fillPolygon({{kGloamCx - 10 + lean, kGloamFeet - 46}, {kGloamCx + 10 + lean, kGloamFeet - 46},
                   {kGloamCx + lean, kGloamFeet - 62}},
                  a(kGloamShadow));
    c.fillCircle(kGloamCx - 3 + lean, kGloamFeet - 45, 1.5f, a(kGloamEyes));
    c.fillCircle(kGloamCx + 3 + lean, kGloamFeet - 45, 1.5f, a(kGloamEyes));
}

// A swirl of shadow that grows over the figure as it comes or goes.
void swirl(Canvas& c, float size)
{
    for (int i = 0; i < 6; ++i)
    {
        const float a = kTurn * float(i) / 6.0f + size * 3.0f;
        c.fillCircle(kGloamCx + std::cos(a) * 14.0f * size, kGloamFeet - 28 + std::sin(a) * 22.0f * size,
                     6.0f * size,
                     withAlpha(kGloamShadow, 200));
    }
}

std::vector<ClipArt> sorcererClips()
{
    return {
        {"Idle", 4, [](Canvas& c, int f, int n) { sorcerer(c, 1.0f, 0.1f * std::sin(kTurn * float(f) / float(n))); }},
        {"TeleportIn", 6, [](Canvas& c, int f, int) {
             sorcerer(c, float(f) / 5.0f, 0.0f);
             swirl(c, 1.0f - float(f) / 6.0f);
         }},
        {"TeleportOut", 6, [](Canvas& c, int f, int) {
             sorcerer(c, 1.0f - float(f) / 5.0f, 0.0f);
             swirl(c, float(f + 1) / 6.0f);
         }},
        {"IdleToTaunt", 4, [](Canvas& c, int f, int) { sorcerer(c, 1.0f, float(f) / 3.0f); }},
        {"Taunt", 4, [](Canvas& c, int f, int) { sorcerer(c, 1.0f, 1.0f, float(f % 2) * 2.0f - 1.0f); }},
        {"TauntToIdle", 4, [](Canvas& c, int f, int) { sorcerer(c, 1.0f, 1.0f - float(f) / 3.0f); }},
        {"Laugh", 4, [](Canvas& c, int f, int) { sorcerer(c, 1.0f, 0.6f, float(f % 2) * 3.0f - 1.5f); }},
        {"Shoot", 10, [](Canvas& c, int f, int) {
             sorcerer(c, 1.0f, f < 6 ? float(f) / 5.0f : 1.0f);
             if (f >= 4 && f <= 7)
                 c.fillCircle(kGloamCx + 16, kGloamFeet - 46, 3.0f + float(f - 4) * 2.0f,
                              withAlpha(kGloamFire, 220));
         }},
    };
}

BoxSet sorcererBoxes(const std::string&)
{
    return {{-12, 12, 44, 0}, {-10, 10, 40, 2}, {-12, 12, 44, 0}};
}

// ---- The portals: 48 x 48, two frames each of a horizontal and a vertical mouth ----

void portal(Canvas& c, bool horizontal, int frame)
{
    const float rx = horizontal ? 8.0f : 18.0f;
    const float ry = horizontal ? 18.0f : 8.0f;
    const float wobble = frame == 0 ? 0.0f : 2.0f;
    c.fillEllipse(24, 24, rx + 3 + wobble, ry + 3 - wobble, withAlpha(kGloamRobeLight, 220));
    c.fillEllipse(24, 24, rx, ry, kGloamShadow);
}

std::vector<ClipArt> hubClips()
{
    return {
        {"Horz_0", 1, [](Canvas& c, int, int) { portal(c, true, 0); }},
        {"Horz_1", 1, [](Canvas& c, int, int) { portal(c, true, 1); }},
        {"Vert_0", 1, [](Canvas& c, int, int) { portal(c, false, 0); }},
        {"Vert_1", 1, [](Canvas& c, int, int) { portal(c, false, 1); }},
    };
}

// ---- The stolen items: 32 x 32, one clip per weapon treasure ----

std::vector<ClipArt> gloamItemClips()
{
    const Rgba metal = rgb(0xCED4DA);
    const Rgba wood = rgb(0x8D5524);
    return {
        {"Pistol", 1, [=](Canvas& c, int, int) {
             c.fillRect(6, 12, 20, 5, metal);
             c.fillRect(8, 16, 5, 9, wood);
         }},
        {"Scimitar", 1, [=](Canvas& c, int, int) {
             c.line({8, 26}, {24, 6}, 3.0f, metal);
             c.fillRect(6, 24, 6, 3, wood);
         }},
        {"Hat", 1, [=](Canvas& c, int, int) {
             c.fillEllipse(16, 22, 13, 4, kGloamRobe);
             c.fillPolygon({{9, 22}, {23, 22}, {16, 6}}, kGloamRobe);
         }},
        {"Boots", 1, [=](Canvas& c, int, int) {
             c.fillRect(9, 8, 8, 16, wood);
             c.fillRect(9, 20, 15, 5, wood);
         }},
        {"Cannon", 1, [=](Canvas& c, int, int) {
             c.fillRoundRect(5, 11, 22, 10, 4, rgb(0x343A40));
             c.fillCircle(10, 23, 5, wood);
         }},
    };
}

// ---- The fireball: 32 x 32 ----

std::vector<ClipArt> fireballClips()
{
    return {
        {"Idle", 4, [](Canvas& c, int f, int) {
             c.fillCircle(16, 16, 7.0f + float(f % 2), kGloamFire);
             c.fillCircle(16, 16, 4.0f, kFireCore);
         }},
        {"Impact", 4, [](Canvas& c, int f, int) {
             for (int i = 0; i < 6; ++i)
             {
                 const float a = kTurn * float(i) / 6.0f;
                 const float r = 4.0f + 3.0f * float(f);
                 c.fillCircle(16 + std::cos(a) * r, 16 + std::sin(a) * r, 4.0f - float(f) * 0.8f, kGloamFire);
             }
         }},
    };
}

// The ball's attack is the fire drawn (a radius of 7 pixels), past its body: it ends as
// its body touches hers. A fan's level ball flies over her ducked, the balls of a fan
// falling from above leave gaps she fits in.
BoxSet fireballBoxes(const std::string& clip)
{
    if (clip == "Impact")
        return {};
    return {{-5, 5, 5, -5}, {-7, 7, 7, -7}, {-5, 5, 5, -5}};
}

// ---- The beam: canvases of 64 x 64 pixels drawn 16 times as large (1024 units),
// anchored at the centre; it runs from the anchor along +x or +y ----

constexpr int kBeamCanvas = 64;
constexpr int kBeamScale = 16;

void beam(Canvas& c, bool horizontal, float width, float glow)
{
    if (width <= 0.0f)
        return;
    const int half = kBeamCanvas / 2;
    const int w = std::max(1, int(width));
    if (horizontal)
    {
        c.fillRect(half, half - w, half, 2 * w, withAlpha(kGloamRobeLight, 200));
        c.fillRect(half, half - w / 2, half, std::max(1, w), withAlpha(kGloamShadow, 230));
    }
    else
    {
        c.fillRect(half - w, 0, 2 * w, half, withAlpha(kGloamRobeLight, 200));
        c.fillRect(half - w / 2, 0, std::max(1, w), half, withAlpha(kGloamShadow, 230));
    }
    c.fillCircle(float(half), float(half), width + glow, withAlpha(kGloamSkin, 160));
}

std::vector<ClipArt> beamClips()
{
    std::vector<ClipArt> clips;
    for (const bool horizontal : {true, false})
    {
        const char* start = horizontal ? "Horz_Start" : "Vert_Start";
        const char* idle = horizontal ? "Horz_Idle" : "Vert_Idle";
        const char* end = horizontal ? "Horz_End" : "Vert_End";
        clips.push_back({start, 2, [horizontal](Canvas& c, int f, int) { beam(c, horizontal, 0.5f, float(f)); }});
        clips.push_back({idle, 2, [horizontal](Canvas& c, int f, int) { beam(c, horizontal, 2.0f, float(f)); }});
        clips.push_back({end, 3, [horizontal](Canvas& c, int f, int) { beam(c, horizontal, 2.0f - 0.6f * float(f), 0.0f); }});
    }
    return clips;
}

Bytes beamAnim()
{
    const std::vector<ClipArt> clips = beamClips();
    std::vector<Canvas> frames;
    std::vector<datakit::AnimClip> list;
    uint32_t first = 0;
    for (const ClipArt& clip : clips)
    {
        for (int f = 0; f < clip.frames; ++f)
        {
            Canvas c(kBeamCanvas, kBeamCanvas);
            clip.paint(c, f, clip.frames);
            frames.push_back(c);
        }
        list.push_back({clip.name, first, first + uint32_t(clip.frames)});
        first += uint32_t(clip.frames);
    }
    return datakit::writeAnim(makeAnim(frames, kBeamScale, list));
}

// ---- The pillar's stones: 48 x 48, the anchor (a stone's top) at the centre; each
// stone hangs below it for its length along the path ----

void pillarStone(Canvas& c, float length, bool top)
{
    const float width = top ? 40.0f : 32.0f;
    c.fillRoundRect(24.0f - width / 2.0f, 24.0f, width, length, 3.0f, kGloamStone);
    c.fillRect(int(24.0f - width / 2.0f + 3.0f), 26, int(width - 6.0f), 2, kStoneLight);
    if (top)
        c.fillRect(4, 24, 40, 3, kStoneLight);
}

std::vector<ClipArt> stoneClips()
{
    static const float lengths[6] = {22.0f, 14.0f, 20.0f, 16.0f, 20.0f, 20.0f};
    static const char* const names[6] = {"Stone_Top", "Stone_Neck", "Stone_A", "Stone_B", "Stone_C", "Stone_D"};
    std::vector<ClipArt> clips;
    for (int i = 0; i < 6; ++i)
        clips.push_back({names[i], 1, [i](Canvas& c, int, int) { pillarStone(c, lengths[i], i == 0); }});
    return clips;
}

// Box 0 of the top stone is the surface a rider stands on.
BoxSet stoneBoxes(const std::string& clip)
{
    if (clip == "Stone_Top")
        return {{-20, 20, 0, -8}, {}, {}};
    return {};
}

// Eight pink puffs of 16 x 16 in a 128 x 16 texture.
Bytes puffTexture()
{
    Canvas canvas(128, 16);
    for (int i = 0; i < 8; ++i)
    {
        const float x = float(i * 16) + 8.0f;
        canvas.fillCircle(x, 8.0f, 6.5f - float(i % 4) * 0.8f, rgb(0xFF4080, 120));
        canvas.fillCircle(x + float(i % 3) - 1.0f, 7.0f, 3.0f, rgb(0xFFB3D9, 200));
    }
    return canvasTexture(canvas);
}

// NPC 500 stands still: one routine without steps; its anim is one empty frame.
Bytes scriptNpc()
{
    datakit::NpcScriptFile file;
    datakit::NpcScriptRoutine routine;
    routine.loops = false;
    file.routines = {routine};
    file.extra.animFile = "GloamlordShade.anim";
    return datakit::writeNpcScript(file);
}

std::vector<ArenaSound> gloamSounds()
{
    return {
        {"enemy_move_magic", {tone(0, 0.4f, 300, Timbre::Sine, 0.3f, 900), tone(0, 0.4f, 2000, Timbre::Noise, 0.06f)},
         0.5f},
        {"enemy_appears_shadow_portal",
         {tone(0, 0.6f, 120, Timbre::Square, 0.2f, 60), tone(0, 0.6f, 800, Timbre::Noise, 0.08f, 200)}, 0.7f},
        {"enemy_attack_magic_hugest",
         {tone(0, 1.0f, 90, Timbre::Square, 0.3f, 45), tone(0, 1.0f, 1200, Timbre::Noise, 0.15f, 300),
          tone(0.1f, 0.8f, 180, Timbre::Triangle, 0.25f, 90)},
         1.1f},
    };
}

std::vector<ArenaTalkLine> gloamTalks()
{
    return {
        arenaLine("gloamlordBattle0", "Gloamlord", "So the little pirate found her way to my hall.",
                  "La petite pirate a donc trouvé ma salle.", "Así que la pequeña pirata halló mi sala.",
                  "Die kleine Piratin hat also meine Halle gefunden.",
                  "Dunque la piccola pirata ha trovato la mia sala."),
        arenaLine("gloamlordBattle1", "Tavessa", "Give back what you took!", "Rends ce que tu as pris !",
                  "¡Devuelve lo que robaste!", "Gib zurück, was du genommen hast!",
                  "Restituisci ciò che hai preso!"),
        arenaLine("gloamlordBattle2", "Gloamlord", "Come, then. Fade with the light.",
                  "Viens donc. Éteins-toi avec la lumière.", "Ven, pues. Apágate con la luz.",
                  "Dann komm. Vergeh mit dem Licht.", "Vieni, dunque. Svanisci con la luce."),
    };
}

// The arena's floor between the walls' faces at x 1 and 28: the left wall one tile
// thick at the map's edge, the right one two.
std::vector<std::string> gloamMap()
{
    std::vector<std::string> map = walledArenaMap(kGloamWidth, kGloamHeight);
    for (std::string& row : map)
        row[size_t(kGloamWidth - 2)] = '#';
    return map;
}

} // namespace

std::vector<datakit::LevelObject> gloamArenaMarkers()
{
    return {arenaMarker(0, 5.0f, kGloamFloorY),
            arenaMarker(1, 15.0f, kGloamFloorY),
            arenaMarker(2, 25.0f, kGloamFloorY),
            arenaMarker(3, 10.0f, kGloamFloorY),
            arenaMarker(4, 20.0f, kGloamFloorY),
            // The last phase's scene holds the view's centre here: the arena from wall to
            // wall less a tile and a half, its floor a tile and a half above the screen's
            // bottom (the 25 x 14 view).
            arenaMarker(5, 15.0f, kGloamFloorY + 5.5f),
            // Its speaker stands here, on the floor (the spirit's position a tile and a half
            // above its feet), well inside the view.
            arenaMarker(6, 24.0f, kGloamFloorY + 1.5f)};
}

ArenaGroup gloamArena()
{
    ArenaGroup group;
    group.room = foeRoom("LHI_GLOAM",
                         "the final boss's arena: the sorcerer teleports between its stands, fires fans of "
                         "fireballs, rides two swaying pillars and opens shadow portals whose beams cross the room",
                         gloamMap());
    // She arrives near enough to wake the sorcerer (her position is a tile above her feet).
    group.room.startX = 4.0f;
    group.room.startY = kGloamFloorY + 1.0f;
    group.room.objects = gloamArenaMarkers();
    group.room.objects.insert(group.room.objects.begin(),
                              placedObject("BOSS_GLOAMLORD_OBJ", kBossX, kGloamFloorY));
    // The sealed rect takes in the walls' inner tiles, the floor and the room up to the
    // ceiling (a screen high), so the view shows a wall beside her at either end and the
    // floor under her; the seal lies on the right wall's outer tile (and past the map's
    // left edge).
    datakit::LevelSceneRect arena = sceneRectOverTiles(254, 0, kGloamWidth - 1, 0, kGloamHeight - 1);
    arena.index = 254;
    // Only the boss's defeat leads on to the outro, which ends the game: no door does.
    group.room.sceneRects = {arena};

    addArenaAnim(group, "GloamlordSmall", 64, 128, sorcererClips(), sorcererBoxes);
    // The portals, the stolen items and the pillar's stones show their clips by number.
    addArenaAnim(group, "GloamlordHub", 48, 48, hubClips(), [](const std::string&) { return BoxSet{}; },
                 ClipTable::Numbered);
    addArenaAnim(group, "ItemSteal", 32, 32, gloamItemClips(), [](const std::string&) { return BoxSet{}; },
                 ClipTable::Numbered);
    addArenaAnim(group, "Gloamlord_Fireball", 32, 32, fireballClips(), fireballBoxes);
    addArenaAnim(group, "GloamlordPillar", 48, 48, stoneClips(), stoneBoxes, ClipTable::Numbered);
    group.files.push_back({"GloamlordBeam.anim", beamAnim});
    group.files.push_back({"GloamlordBeam.kxab", [] { return enemyCollision(beamClips(), BoxSet{}); }});
    group.files.push_back({"FX_gloamlordpuppet.texture", puffTexture});
    group.files.push_back({"500.kxnb", scriptNpc});
    addArenaAnim(group, "GloamlordShade", 16, 16, {{"Idle", 1, [](Canvas&, int, int) {}}},
                 [](const std::string&) { return BoxSet{}; });
    addArenaSounds(group, gloamSounds());
    addArenaMusic(group, "m_boss_demon", "m_title");
    group.talks = gloamTalks();
    group.cards = {{"Gloamlord",
                    {"Gloamlord", "Seigneur Crépuscule", "Señor del Ocaso", "Dämmerfürst", "Signore del Crepuscolo"},
                    {"Master of the Fading Light", "Maître de la lumière mourante", "Amo de la luz que muere",
                     "Herr des schwindenden Lichts", "Signore della luce morente"},
                    0xE0AAFF}};
    group.config = "\n; The final boss's arena\n";
    addGloamWeapons(group);
    addOutroRooms(group);
    return group;
}

} // namespace sample_data
