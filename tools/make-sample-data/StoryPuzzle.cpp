#include "tools/datakit/NpcScriptWriter.h"
#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/PuzzleRooms.h"
#include "tools/make-sample-data/Synth.h"
#include "tools/make-sample-data/VillageRooms.h"

#include <string>
#include <vector>

namespace sample_data
{
namespace
{

constexpr const char* kStoryLevel = "LHI_STORY";
// Placed on the floor (its top at 2): the characters stand a tile above it.
constexpr float kFloor = 2.0f;
constexpr float kStoryOnTheFloor = 3.0f;
// The tutorial trigger's script, "247.kxnb", read within 3 tiles of it.
constexpr uint8_t kTutorial = 247;
constexpr float kTutorialX = 9.0f;
constexpr float kHeadX = 12.0f;
// The rope hangs from the ceiling (y 11); its figures are pulled to the floor.
constexpr float kRopeX = 16.0f;
constexpr float kRopeY = 5.0f;
// The ham's fixed point.
constexpr float kStoryMarkerX = 26.0f;
// Her run towards the far wall from the props charges her boots (about 25 tiles of
// running) and leaves the room for the dash after it.
constexpr size_t kRoomWidth = 60;
// Against the far wall (its face at x 59): the trigger, and the gem it releases once.
constexpr float kTriggerX = float(kRoomWidth) - 1.5f;
constexpr uint8_t kGemSwitch = 50;
constexpr uint8_t kLargeGem = 3;
constexpr float kGemX = float(kRoomWidth) - 4.0f;

const Rgba kRopeTan = rgb(0xB08B57);
const Rgba kRopeDark = rgb(0x7A5C34);
const Rgba kStoryRune = rgb(0x7FE3FF);
const Rgba kCopper = rgb(0xB87333);

// ---- The rope: a braided cord from its position up ten tiles (the frame's middle is
// its foot), four figure boxes down it ----

std::vector<ClipArt> storyRopeClips()
{
    return {{"Idle", 2, [](Canvas& c, int f, int) {
                 c.fillRect(5, 0, 6, 160, kRopeTan);
                 for (int y = f * 3; y < 160; y += 6)
                     c.line({5.0f, float(y)}, {11.0f, float(y) + 4.0f}, 1.0f, kRopeDark);
                 c.fillEllipse(8.0f, 158.0f, 5.0f, 3.0f, kRopeDark);
             }}};
}

// The box of a figure at its centre's height (pixels up the rope).
datakit::CollisionBox figureBox(int16_t centre)
{
    return {-8, 8, int16_t(centre + 8), int16_t(centre - 8)};
}

// ---- The hanging figures: 24 x 48 frames, the figure centred on the frame's middle,
// hands up on the rope ----

void hanging(Canvas& c, Rgba dress, Rgba hair, int f)
{
    const float sway = f == 0 ? -0.5f : 0.5f;
    c.line({10.0f, 14.0f}, {12.0f, 12.0f}, 2.0f, kVillagerSkin);
    c.line({14.0f, 14.0f}, {12.0f, 12.0f}, 2.0f, kVillagerSkin);
    c.fillCircle(12.0f + sway, 18.0f, 3.5f, kVillagerSkin);
    c.fillEllipse(12.0f + sway, 16.5f, 4.0f, 2.5f, hair);
    c.fillPolygon({{8.5f + sway, 33.0f}, {15.5f + sway, 33.0f}, {14.0f + sway, 22.0f}, {10.0f + sway, 22.0f}}, dress);
    c.line({11.0f + sway, 33.0f}, {10.5f + 2.0f * sway, 36.0f}, 1.5f, kInk);
    c.line({13.0f + sway, 33.0f}, {13.5f + 2.0f * sway, 36.0f}, 1.5f, kInk);
}

std::vector<ClipArt> figureClips(uint32_t dress, uint32_t hair)
{
    return {{"Hang", 2, [dress, hair](Canvas& c, int f, int) { hanging(c, rgb(dress), rgb(hair), f); }}};
}

// ---- Script props: 32 x 64 frames standing on the frame's middle ----

void head(Canvas& c, bool open)
{
    c.fillRect(4, 6, 24, 26, kStone);
    c.fillRect(4, 6, 24, 4, kStoneDark);
    c.fillRect(8, 14, 5, open ? 5 : 2, kInk);
    c.fillRect(19, 14, 5, open ? 5 : 2, kInk);
    c.fillRect(10, 24, 12, open ? 6 : 2, kInk);
}

void slab(Canvas& c, bool runes)
{
    c.fillRect(2, 4, 28, 28, kStone);
    c.fillRect(2, 28, 28, 4, kStoneDark);
    if (runes)
        for (int i = 0; i < 3; ++i)
            c.line({8.0f + 8.0f * float(i), 10.0f}, {12.0f + 8.0f * float(i), 22.0f}, 1.5f, kStoryRune);
}

void boiler(Canvas& c, bool wires, bool broken)
{
    c.fillEllipse(16.0f, 20.0f, 11.0f, 12.0f, kCopper);
    c.fillRect(12, 2, 8, 6, kIron);
    if (wires)
        c.line({6.0f, 10.0f}, {26.0f, 28.0f}, 1.0f, kInk);
    if (broken)
        c.line({10.0f, 12.0f}, {18.0f, 26.0f}, 2.0f, kInk);
}

void hammer(Canvas& c, int f, int n)
{
    // Raised on the first frames, down on the strike frame and after.
    const float down = f * 2 >= n ? 1.0f : 0.0f;
    const Point end{16.0f + 10.0f * (1.0f - down), 8.0f + 20.0f * down};
    c.line({10.0f, 30.0f}, {end.x, end.y}, 2.0f, kRopeDark);
    c.fillRect(int(end.x) - 4, int(end.y) - 3, 8, 6, kIron);
}

std::vector<ClipArt> scriptPropClips()
{
    return {
        {"LummoxHead", 1, [](Canvas& c, int, int) { head(c, false); }},
        {"StoneSlab", 1, [](Canvas& c, int, int) { slab(c, false); }},
        {"StoneSlabRunes", 2, [](Canvas& c, int, int) { slab(c, true); }},
        {"LummoxHead_Open", 1, [](Canvas& c, int, int) { head(c, true); }},
        {"Boiler", 2, [](Canvas& c, int, int) { boiler(c, false, false); }},
        {"BoilerWires", 2, [](Canvas& c, int, int) { boiler(c, true, false); }},
        {"BoilerBroken", 1, [](Canvas& c, int, int) { boiler(c, false, true); }},
        {"cannonMortar", 1, [](Canvas& c, int, int) { c.fillEllipse(16.0f, 24.0f, 10.0f, 8.0f, kIron); }},
        {"Hammer1", 2, hammer},
        {"Hammer2", 6, hammer},
        {"Hammer3", 6, hammer},
        {"Wrench", 1, [](Canvas& c, int, int) { c.line({8.0f, 28.0f}, {24.0f, 8.0f}, 3.0f, kIron); }},
        // The scenes' rising spirit and the white overlay of the whiteout.
        {"RukSpirit", 2, [](Canvas& c, int f, int) {
             c.fillEllipse(16.0f, 18.0f + float(f), 8.0f, 11.0f, withAlpha(kStoryRune, 170));
         }},
        {"Whiteout", 1, [](Canvas& c, int, int) { c.fillRect(0, 0, 32, 32, rgb(0xFFFFFF)); }},
    };
}

// ---- The dash trigger: invisible in play, a faint cracked panel for the editor ----

std::vector<ClipArt> triggerClips()
{
    return {{"DashTrigger", 1, [](Canvas& c, int, int) {
                 c.fillRect(8, 0, 16, 32, withAlpha(kStoneDark, 120));
                 c.line({12.0f, 4.0f}, {20.0f, 28.0f}, 1.0f, kInk);
             }}};
}

// ---- The tutorial trigger's script: one line when she comes near ----

Bytes tutorialScript()
{
    datakit::NpcScriptRoutine hint;
    hint.steps = {villageStep(7), villageStep(5, 0, "storyTutorial")};
    datakit::NpcScriptFile file;
    file.routines = {hint};
    file.extra.showPrompt = 0;
    return datakit::writeNpcScript(file);
}

// ---- Sounds ----

Bytes runesSound()
{
    // "env_transport_magical": a shimmer rising over a soft hum.
    return makeWave(mixTones({tone(0, 0.8f, 600, Timbre::Sine, 0.3f, 1400), tone(0, 0.8f, 150, Timbre::Triangle, 0.2f, 150)},
                             1.0f));
}

Bytes hammeringSound()
{
    // "amb_soldiers_hammering_LOOP": two knocks of metal on metal.
    return makeWave(mixTones({tone(0, 0.06f, 900, Timbre::Noise, 0.5f, 400), tone(0.25f, 0.06f, 1100, Timbre::Noise, 0.4f, 500)},
                             0.5f, true));
}

// The plain map drawn out to the room's width.
std::vector<std::string> storyMap()
{
    std::vector<std::string> map = plainFoeMap();
    for (std::string& row : map)
        row = row.front() + std::string(kRoomWidth - 2, row[1]) + row.back();
    return map;
}

datakit::LevelObject withParams(datakit::LevelObject object, uint8_t p0, uint8_t p1 = 0)
{
    object.p0 = p0;
    object.p1 = p1;
    return object;
}

} // namespace

WorksGroup storyPuzzle()
{
    WorksGroup group;
    // A room 60 tiles long (floor top at 2), laid out from her start by the door back
    // (x 3): the tutorial trigger (x 9), a stone head (x 12), the rope of four figures
    // (x 16), the quest and pickup props between x 20 and x 29 with the ham's marker
    // (x 26), then the runway of the boots' charge to the wall-dash trigger against the
    // far wall with the gem it releases. No save point character stands here: no save
    // point names the room, so a file saved here would have no place to continue from.
    group.room = foeRoom(kStoryLevel,
                         "story and pickup props: a tutorial trigger, a stone head, the rope of four hanging "
                         "figures, quest props and a dash trigger against the far wall",
                         storyMap());
    group.room.objects = {
        withParams(placedObject("TUTORIAL_TRIGGER_OBJ", kTutorialX, kStoryOnTheFloor), kTutorial, 3),
        withParams(placedObject("SCRIPT_PROP_OBJ", kHeadX, kFloor), 0),
        placedObject("DESERT_ROPE_OBJ", kRopeX, kRopeY),
        withParams(placedObject("LEVEL_MARKER_OBJ", kStoryMarkerX, kStoryOnTheFloor), 1),
        withParams(placedObject("DASHTRIG_PICKUP_OBJ", kTriggerX, kFloor), kGemSwitch),
        withParams(placedObject("DASHSPAWN_PICKUP_OBJ", kGemX, kStoryOnTheFloor + 1.0f), kLargeGem),
    };
    // Four figure boxes down the rope: the friend highest, the heroine lowest.
    BoxSet ropeBoxes{figureBox(76), figureBox(56), figureBox(36), figureBox(16)};
    const BoxSet none{{}, {}, {}};
    const BoxSet triggerBoxes{{-8, 8, 32, 0}, {}, {-8, 8, 32, 0}};
    group.volumes = {
        animVolume("DashTrigger", 32, 64, triggerClips(), triggerBoxes),
        animVolume("ScriptProp", 32, 64, scriptPropClips(), none),
    };
    group.files = {
        {"DesertRope.anim", [] { return enemyAnim(16, 320, storyRopeClips()); }},
        {"DesertRope.kxab", [ropeBoxes] { return enemyCollision(storyRopeClips(), ropeBoxes); }},
        {"247.kxnb", tutorialScript},
        {"env_transport_magical.wave", runesSound},
        {"amb_soldiers_hammering_LOOP.wave", hammeringSound},
    };
    struct Figure
    {
        const char* anim;
        uint32_t dress;
        uint32_t hair;
    };
    for (const Figure& figure : {Figure{"KorvyPrincess", 0xC0392B, 0x2C1A0E}, Figure{"PlinxwickPrincess", 0x6A8D73, 0xB8E0C2},
                                 Figure{"OndrelPrincess", 0x3D6FB6, 0xE9C46A}})
    {
        const std::vector<ClipArt> clips = figureClips(figure.dress, figure.hair);
        group.files.push_back({std::string(figure.anim) + ".anim", [clips] { return enemyAnim(24, 48, clips); }});
        group.files.push_back({std::string(figure.anim) + ".kxab", [clips, none] { return enemyCollision(clips, none); }});
    }
    group.mix = {{"env_transport_magical", 0.7f, 0.05f}, {"amb_soldiers_hammering_LOOP", 0.6f, 0.1f}};
    // The quest and pickup props add their own objects, art and sounds.
    addStoryQuestProps(group);
    return group;
}

std::vector<ArenaTalkLine> storyTalks()
{
    std::vector<ArenaTalkLine> talks = {
        arenaLine("storyTutorial0", "", "Run at a cracked wall to dash into it!",
                  "Cours vers un mur fissuré pour foncer dedans !", "¡Corre hacia un muro agrietado para embestirlo!",
                  "Renn gegen eine rissige Wand, um hineinzustürmen!", "Corri contro un muro crepato per sfondarlo!"),
        arenaLine("korvyRopeOnRope0", "", "Korvy: everyone hold on and pull!", "Korvy : tout le monde s’accroche et tire !",
                  "Korvy: ¡todas agarradas y a tirar!", "Korvy: alle festhalten und ziehen!", "Korvy: tutte aggrappate e tirate!"),
        arenaLine("korvyRopeAfterPull0", "Tavessa", "The gate is open. Nice pulling!",
                  "La porte est ouverte. Bien tiré !", "La puerta está abierta. ¡Buen tirón!",
                  "Das Tor ist offen. Gut gezogen!", "Il cancello è aperto. Bella tirata!"),
    };
    const std::vector<ArenaTalkLine> quest = storyQuestTalks();
    talks.insert(talks.end(), quest.begin(), quest.end());
    return talks;
}

} // namespace sample_data
