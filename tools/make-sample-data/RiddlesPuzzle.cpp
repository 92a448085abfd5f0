#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/PuzzleRooms.h"
#include "tools/make-sample-data/Synth.h"
#include "tools/datakit/TextSheetWriter.h"

#include <string>

namespace sample_data
{
namespace
{

constexpr float kRiddlesOnTheFloor = 2.0f;
// The waterfall behind a switch, the door the spinning puzzle unlocks (and the gate it
// opens), the generator's switch and its buttons', and the statue's.
constexpr uint8_t kWaterfallSwitch = 30;
constexpr uint8_t kPuzzleDoor = 40;
constexpr uint8_t kGeneratorSwitch = 41;
constexpr uint8_t kButtonSwitches[3] = {42, 43, 44};
constexpr uint8_t kStatueSwitch = 5;
constexpr uint16_t kPermanent = 0x10;
// The generator's event bit: the room's wind.
constexpr uint16_t kWindEvent = 0x04;

const Rgba kRiddlesWater = rgb(0x4FA3E0, 210);
const Rgba kRiddlesFoam = rgb(0xDDF3FF, 230);
const Rgba kRiddlesStone = rgb(0x8C8577);
const Rgba kRiddlesStoneDark = rgb(0x5A554C);
const Rgba kRiddlesEyeWhite = rgb(0xF4F1E8);
const Rgba kRiddlesIris = rgb(0xC0392B);
const Rgba kLid = rgb(0x6B3A5A);
const Rgba kBronze = rgb(0xA97142);
const Rgba kBronzeLight = rgb(0xD9A066);

// ---- The waterfall's pieces: a tile of falling water standing on the position
// (frames 16 x 32, the piece in the top half) ----

void water(Canvas& c, int f, int streak, bool roundBottom, bool roundTop)
{
    c.fillRect(3, roundTop ? 4 : 0, 10, roundBottom ? 12 : 16, kRiddlesWater);
    if (roundBottom)
        c.fillEllipse(8.0f, 12.0f, 5.0f, 4.0f, kRiddlesWater);
    if (roundTop)
        c.fillEllipse(8.0f, 4.0f, 5.0f, 4.0f, kRiddlesWater);
    for (int i = 0; i < 2; ++i)
        c.fillRect(4 + ((streak * 3 + i * 5) % 7), (f * 5 + i * 8 + streak * 3) % 14, 1, 3, kRiddlesFoam);
}

std::vector<ClipArt> waterfallClips()
{
    return {{"Idle", 1, [](Canvas&, int, int) {}},
            {"Head", 2, [](Canvas& c, int f, int) { water(c, f, 0, true, false); }},
            {"1", 2, [](Canvas& c, int f, int) { water(c, f, 1, false, false); }},
            {"2", 2, [](Canvas& c, int f, int) { water(c, f, 2, false, false); }},
            {"3", 2, [](Canvas& c, int f, int) { water(c, f, 3, false, false); }},
            {"Tail", 2, [](Canvas& c, int f, int) { water(c, f, 0, false, true); }}};
}

// ---- The spinning puzzle's blocks: a stone tile about its position showing a face
// (frames 16 x 16) ----

void block(Canvas& c)
{
    c.fillRect(0, 0, 16, 16, kRiddlesStone);
    c.fillRect(0, 14, 16, 2, kRiddlesStoneDark);
}

void face(Canvas& c, int which)
{
    block(c);
    switch (which)
    {
    case 1: // lion: a golden mane
        c.fillCircle(8.0f, 8.0f, 6.0f, rgb(0xD08C2A));
        c.fillCircle(8.0f, 8.0f, 3.5f, kGold);
        break;
    case 2: // bird: a beak
        c.fillCircle(7.0f, 8.0f, 4.0f, rgb(0x3A86FF));
        c.fillPolygon({{10, 6}, {15, 8}, {10, 10}}, kGold);
        break;
    case 3: // fish: a body and a tail
        c.fillEllipse(7.0f, 8.0f, 5.0f, 3.0f, rgb(0x2EC4B6));
        c.fillPolygon({{11, 8}, {15, 4}, {15, 12}}, rgb(0x2EC4B6));
        break;
    case 4: // snake: a winding line
        c.line({2.0f, 12.0f}, {7.0f, 4.0f}, 2.0f, rgb(0x6A994E));
        c.line({7.0f, 4.0f}, {13.0f, 11.0f}, 2.0f, rgb(0x6A994E));
        break;
    default: // monkey: a face with ears
        c.fillCircle(3.0f, 7.0f, 2.0f, rgb(0x7F5539));
        c.fillCircle(13.0f, 7.0f, 2.0f, rgb(0x7F5539));
        c.fillCircle(8.0f, 8.0f, 5.0f, rgb(0x7F5539));
        c.fillEllipse(8.0f, 10.0f, 3.0f, 2.0f, rgb(0xE6BE8A));
        break;
    }
}

std::vector<ClipArt> templeBlockClips()
{
    std::vector<ClipArt> clips = {
        {"Spin", 4,
         [](Canvas& c, int f, int) { face(c, f + 1); c.fillRect(0, 4 * f, 16, 2, kRiddlesStoneDark); }},
        {"Spin_Left", 4,
         [](Canvas& c, int f, int) { face(c, 4 - f); c.fillRect(0, 12 - 4 * f, 16, 2, kRiddlesStoneDark); }},
    };
    static const char* const kFaces[] = {"Lion", "Bird", "Fish", "Snake", "Monkey"};
    static const char* const kStops[] = {"Lion_Stop", "Bird_Stop", "Fish_Stop", "Snake_Stop", "Monkey_Stop"};
    for (int i = 0; i < 5; ++i)
    {
        clips.push_back({kFaces[i], 1, [i](Canvas& c, int, int) { face(c, i + 1); }});
        clips.push_back({kStops[i], 2, [i](Canvas& c, int f, int) {
                             face(c, i + 1);
                             if (f == 0)
                                 c.fillRect(0, 6, 16, 2, kRiddlesStoneDark);
                         }});
    }
    return clips;
}

// ---- The eye blockade: an eye two tiles wide and four tall standing on its position
// (frames 32 x 128); the pupil a dark disc about the frame's middle ----

void eye(Canvas& c, float open)
{
    c.fillRoundRect(0.0f, 0.0f, 32.0f, 64.0f, 8.0f, kLid);
    c.fillEllipse(16.0f, 32.0f, 13.0f, 28.0f * open + 1.0f, kRiddlesEyeWhite);
    if (open > 0.5f)
        c.fillCircle(16.0f, 32.0f, 8.0f, withAlpha(kRiddlesIris, 120));
}

std::vector<ClipArt> eyeClips()
{
    return {{"Open", 2, [](Canvas& c, int f, int) { eye(c, f == 0 ? 1.0f : 0.93f); }},
            {"Closed", 1, [](Canvas& c, int, int) { eye(c, 0.0f); }},
            {"Opening", 3, [](Canvas& c, int f, int n) { eye(c, float(f + 1) / float(n)); }},
            {"Pupil", 1, [](Canvas& c, int, int) {
                 c.fillCircle(16.0f, 64.0f, 5.0f, kRiddlesIris);
                 c.fillCircle(16.0f, 64.0f, 2.5f, kInk);
             }}};
}

// ---- The statue: a bronze figure four tiles wide and six tall standing on its
// position (frames 64 x 192), its arms and head the boxes riders land on ----

void statue(Canvas& c, Rgba eyes)
{
    c.fillRect(16, 24, 32, 72, kBronze);        // body
    c.fillRect(0, 36, 64, 8, kBronzeLight);     // arms
    c.fillCircle(32.0f, 14.0f, 10.0f, kBronze); // head
    c.fillRect(8, 0, 48, 8, kBronzeLight);      // the slab held over the head
    c.fillCircle(28.0f, 13.0f, 2.0f, eyes);
    c.fillCircle(36.0f, 13.0f, 2.0f, eyes);
}

std::vector<ClipArt> riddleStatueClips()
{
    return {{"Idle", 1, [](Canvas& c, int, int) { statue(c, kInk); }},
            {"On", 2, [](Canvas& c, int f, int) { statue(c, f == 0 ? kGold : kCream); }},
            {"Inert", 1, [](Canvas& c, int, int) { statue(c, kRiddlesStoneDark); }}};
}

// ---- Sounds ----

Bytes electricFieldSound()
{
    // "save_env_electric_field": a crackling buzz.
    return makeWave(mixTones({tone(0, 0.5f, 120, Timbre::Square, 0.25f, 90), tone(0, 0.5f, 3000, Timbre::Noise, 0.3f)},
                             0.55f));
}

Bytes revealJingle()
{
    // "m_dungeon_reveal": four rising notes.
    std::vector<Tone> notes;
    const char* const kNotes[] = {"C5", "E5", "G5", "C6"};
    for (int i = 0; i < 4; ++i)
        notes.push_back(tone(0.18f * float(i), i == 3 ? 0.6f : 0.2f, noteFrequency(kNotes[i]), Timbre::Triangle, 0.4f));
    return makeWave(mixTones(notes, 1.3f));
}

Bytes waterfallSheet()
{
    // Waterfall 1 is the root of 2 (behind switch 30) and 3.
    datakit::TextSheetSource sheet;
    sheet.columns = {"SwitchNum", "Inverted", "Child1", "Child2"};
    sheet.rows = {{"MAXCHILDREN", {"0", "0", "2", "0"}},
                  {"waterfall1", {"0", "0", "2", "3"}},
                  {"waterfall2", {std::to_string(kWaterfallSwitch), "0", "0", "0"}},
                  {"waterfall3", {"0", "0", "0", "0"}}};
    return datakit::writeTextSheet(sheet);
}

} // namespace

WorksGroup riddlesPuzzle()
{
    WorksGroup group;
    // From the start (x 3) three waterfalls fall from high sources (x 6, 8 and 10; the
    // middle one behind the switch at x 12); the spinning puzzle's three blocks (x 17)
    // open the gate (x 21, walled above) before the door back (x 23). Beyond: an eye
    // blockade (x 28), the wind generator (x 33) with its three buttons (x 37 to 41),
    // and a statue (x 47) on the switch at x 44.
    std::vector<std::string> map = plainFoeMap();
    for (std::string& row : map)
        row = row.substr(0, 17) + std::string(18, row[1]) + row.substr(17);
    for (int y = 6; y <= 10; ++y)
        for (const int x : {20, 21})
            setCell(map, x, y, '#');
    group.room = foeRoom("LHI_RIDDLES",
                         "three waterfalls, one behind a switch; a spinning face puzzle opening a gate before the "
                         "door back; an eye blockade, a wind generator and its buttons, and a statue on a switch",
                         map);
    group.room.startX = 3.0f;
    group.doorsBack = {{23.0f, 24.5f, 3.0f, 6.0f}};
    group.room.objects = {
        placedObject("WATERFALL_PUZZLE_OBJ", 6.0f, 9.0f, 0, 0, 0, 1),
        placedObject("WATERFALL_PUZZLE_OBJ", 8.0f, 9.0f, 0, 0, 0, 2),
        placedObject("WATERFALL_PUZZLE_OBJ", 10.0f, 9.0f, 0, 0, 0, 3),
        placedObject("SWITCH_OBJ", 12.0f, kRiddlesOnTheFloor, kWaterfallSwitch),
        placedObject("SPINNING_PUZZLE_OBJ", 17.0f, kRiddlesOnTheFloor, 0, 0, 0, 0, kPuzzleDoor),
        placedObject("GATE_OBJ", 21.0f, kRiddlesOnTheFloor, kPuzzleDoor),
        placedObject("EYEBALLBLOCKADE_OBJ", 28.0f, kRiddlesOnTheFloor),
        placedObject("SPOOKY_LAB_WIND_OBJ", 33.0f, kRiddlesOnTheFloor, kGeneratorSwitch, kButtonSwitches[0],
                     kButtonSwitches[1],
               kButtonSwitches[2], kWindEvent),
        placedObject("SWITCH_OBJ", 37.0f, kRiddlesOnTheFloor, kButtonSwitches[0], 0, 0, kPermanent),
        placedObject("SWITCH_OBJ", 39.0f, kRiddlesOnTheFloor, kButtonSwitches[1], 0, 0, kPermanent),
        placedObject("SWITCH_OBJ", 41.0f, kRiddlesOnTheFloor, kButtonSwitches[2], 0, 0, kPermanent),
        placedObject("SWITCH_OBJ", 44.0f, kRiddlesOnTheFloor, kStatueSwitch),
        placedObject("PV_STATUE_OBJ", 47.0f, kRiddlesOnTheFloor, kStatueSwitch),
    };

    const BoxSet waterBoxes{{-8, 8, 16, 0}, {}, {}};
    const BoxSet eyeBoxes{{-16, 16, 64, 0}, {}, {-16, 16, 64, 0}};
    const BoxSet blockBoxes{{-8, 8, 8, -8}, {}, {-8, 8, 8, -8}};
    // The slab over the head, the two arms and the head.
    const BoxSet statueBoxes{{-24, 24, 96, 88}, {-32, -16, 60, 52}, {16, 32, 60, 52}, {-8, 8, 84, 76}};
    const std::vector<ClipArt> blocks = templeBlockClips();
    const std::vector<ClipArt> statues = riddleStatueClips();
    group.volumes = {
        enemyVolume("ANIM_WaterfallPuzzle.vol", "Waterfallpuzzle", 16, 32, waterfallClips(), waterBoxes),
        animVolume("EyeBlockade", 32, 128, eyeClips(), eyeBoxes),
    };
    group.files = {
        {"templePuzzleBlock.anim", [blocks] { return enemyAnim(16, 16, blocks); }},
        {"templePuzzleBlock.kxab", [blocks, blockBoxes] { return enemyCollision(blocks, blockBoxes); }},
        {"PlatformPVStatue01.anim", [statues] { return enemyAnim(64, 192, statues); }},
        {"PlatformPVStatue01.kxab", [statues, statueBoxes] { return enemyCollision(statues, statueBoxes); }},
        {"waterfall.text", waterfallSheet},
        {"save_env_electric_field.wave", electricFieldSound},
        {"m_dungeon_reveal.wave", revealJingle},
    };
    group.mix = {{"save_env_electric_field", 0.7f, 0.1f}, {"m_dungeon_reveal", 0.8f, 0.0f}};
    return group;
}

std::vector<ArenaTalkLine> riddlesTalks()
{
    return {
        {{"windGeneratorOff0",
          {"The generator is dead. Three buttons must be pressed first.",
           "Le générateur est éteint. Il faut d’abord presser trois boutons.",
           "El generador está apagado. Primero hay que pulsar tres botones.",
           "Der Generator ist aus. Erst müssen drei Knöpfe gedrückt werden.",
           "Il generatore è spento. Prima vanno premuti tre pulsanti."}},
         ""},
        {{"windGeneratorOneLeft0",
          {"All three lamps are lit. One good hit should start it.",
           "Les trois lampes brillent. Un bon coup devrait le lancer.",
           "Las tres lámparas brillan. Un buen golpe debería arrancarlo.",
           "Alle drei Lampen leuchten. Ein kräftiger Schlag sollte ihn starten.",
           "Tutte e tre le lampade sono accese. Un bel colpo dovrebbe avviarlo."}},
         ""},
    };
}

} // namespace sample_data
