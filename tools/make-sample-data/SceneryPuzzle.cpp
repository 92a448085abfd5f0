/*
 * Builds the sample data for a scenery walk: a 50-wide tile map with a water pool and a quicksand
 * cell, placed layer pieces given as scene lines, and the animations, collision files and sounds
 * that go with them. Each helper in the unnamed namespace returns clips whose callbacks draw frame
 * f of n onto a Canvas, and sceneryPuzzle wraps those helpers in callables stored in the group's
 * volumes and files. The clip callbacks share only the colour constants below, and a clip's
 * drawing coordinates must fit the frame size it is later paired with.
 */
#include "tools/make-sample-data/EndingArt.h"
#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/PuzzleRooms.h"
#include "tools/make-sample-data/Synth.h"

#include <cmath>
#include <string>

namespace sample_data
{
namespace
{


// Palette shared by the clip callbacks below; kBeak also colours the torch flame's inner core.
const Rgba kScenerySand = rgb(0xC9A66B);
const Rgba kSandDark = rgb(0x9C7B45);
const Rgba kWave = rgb(0x5FA8D3);
const Rgba kSceneryFoam = rgb(0xE8F4FA);
const Rgba kSceneryHull = rgb(0x7A4B2A);
const Rgba kScenerySail = rgb(0xEDE6D6);
const Rgba kSceneryFlame = rgb(0xF49A2C);
const Rgba kFeather = rgb(0xF4F4F0);
const Rgba kBeak = rgb(0xF2B33D);

// ---- Quicksand: a strip a cell high per span, its surface rippling ----

std::vector<ClipArt> quicksandClips()
{
    std::vector<ClipArt> clips;
    // Name s goes with width 16 << s, so "span64" (s = 2) gets a 64-pixel strip.
    static const char* const kNames[] = {"span16", "span32", "span64", "span128"};
    for (int s = 0; s < 4; ++s)
        clips.push_back({kNames[s], 4, [s](Canvas& c, int f, int n) {
                             const int width = 16 << s;
                             // Centres the strip in the 128-wide frame: width 32 gives left 48.
                             const int left = (128 - width) / 2;
                             // The strip fills rows 8 to 15, the lower half of the 16-high frame
                             // QuickSand.anim is made with.
                             c.fillRect(left, 8, width, 8, kScenerySand);
                             for (int x = 0; x < width; x += 6)
                             {
                                 // Ripple dots sit every 6 pixels at y 7.5 to 10.5, straddling the
                                 // strip's top edge; the phase moves with f/n, and the
                                 // 0.7-per-pixel term staggers neighbouring dots.
                                 const float y = 9.0f + 1.5f * std::sin(kTurn * float(f) / float(n) + 0.7f * float(x));
                                 c.fillEllipse(float(left + x) + 3.0f, y, 3.0f, 1.0f, kSandDark);
                             }
                         }});
    return clips;
}

// ---- Waves: a strip 8 tiles wide, three heights ----

std::vector<ClipArt> waveClips()
{
    std::vector<ClipArt> clips;
    static const char* const kNames[] = {"Wave3", "Wave2", "Wave1"};
    for (int w = 0; w < 3; ++w)
        clips.push_back({kNames[w], 4, [w](Canvas& c, int f, int n) {
                             // Wave3 (w = 0) gets amplitude 7, Wave2 5 and Wave1 3.
                             const float height = 3.0f + 2.0f * float(2 - w);
                             for (int x = 0; x < 128; x += 2)
                             {
                                 // The crest row runs from 8 minus the amplitude up to 8: with
                                 // amplitude 7 the top lies between 1 and 8, so int(top) never
                                 // goes negative.
                                 const float top = 8.0f - height * (0.5f + 0.5f * std::sin(kTurn * (float(x) / 32.0f + float(f) / float(n))));
                                 // Each 2-pixel column is filled from its crest down to row 15,
                                 // and the next line caps it with one foam row.
                                 c.fillRect(x, int(top), 2, 16 - int(top), kWave);
                                 c.fillRect(x, int(top), 2, 1, kSceneryFoam);
                             }
                         }});
    return clips;
}

// Single-frame art, so both frame arguments are ignored: a hull trapezoid at rows 40 to 52, a mast
// at x 30 to 32 and a sail triangle to the mast's right.
void boat(Canvas& c, int, int)
{
    c.fillPolygon({{4, 40}, {60, 40}, {52, 52}, {12, 52}}, kSceneryHull);
    c.fillRect(30, 8, 3, 32, kSceneryHull);
    c.fillPolygon({{33, 10}, {54, 36}, {33, 36}}, kScenerySail);
}

void fan(Canvas& c, int, int)
{
    // Four blades a quarter of kTurn apart, each a triangle from the hub spanning 0.25 either side
    // of its angle, 28 pixels long.
    for (int blade = 0; blade < 4; ++blade)
    {
        const float a = kTurn * float(blade) / 4.0f;
        c.fillPolygon({{32.0f, 32.0f},
                       {32.0f + 28.0f * std::cos(a - 0.25f), 32.0f + 28.0f * std::sin(a - 0.25f)},
                       {32.0f + 28.0f * std::cos(a + 0.25f), 32.0f + 28.0f * std::sin(a + 0.25f)}},
                      kIron);
    }
    // The hub is drawn last so it covers the blade roots.
    c.fillCircle(32.0f, 32.0f, 5.0f, kStoneDark);
}

std::vector<ClipArt> flagClips()
{
    std::vector<ClipArt> clips;
    static const char* const kNames[] = {"Blue", "Purple", "Red", "pirateFlag"};
    // Colour i goes with name i.
    static const uint32_t kColours[] = {0x2F6FD6, 0x8A3FC0, 0xD23B3B, 0x202020};
    for (int i = 0; i < 4; ++i)
        clips.push_back({kNames[i], 4, [i](Canvas& c, int f, int n) {
                             // The pole is fixed; only the cloth moves.
                             c.fillRect(2, 4, 2, 44, kStoneDark);
                             for (int x = 0; x < 24; x += 2)
                             {
                                 // The cloth is 12 two-pixel columns, each shifted by up to 2
                                 // pixels; the phase mixes the frame and the column, so the ripple
                                 // travels along the cloth.
                                 const float wave = 2.0f * std::sin(kTurn * (float(f) / float(n) + float(x) / 24.0f));
                                 c.fillRect(4 + x, int(6.0f + wave), 2, 14, rgb(kColours[i]));
                             }
                         }});
    return clips;
}

std::vector<ClipArt> propellerClips()
{
    std::vector<ClipArt> clips;
    static const char* const kNames[] = {"Idle", "Green", "Orange"};
    static const uint32_t kColours[] = {0x8A93A3, 0x4CAF50, 0xF08A24};
    for (int i = 0; i < 3; ++i)
        clips.push_back({kNames[i], 4, [i](Canvas& c, int f, int n) {
                             // The angle advances half as fast as f/n. The two blades sit opposite
                             // each other, so after half that span the pair looks as it did at the
                             // start.
                             const float a = kTurn * float(f) / float(n) / 2.0f;
                             // Radius 26 across but only 8 down draws the blades squashed
                             // vertically, as if tipped away from the viewer.
                             for (const float side : {0.0f, 3.1415927f})
                                 c.line({32.0f, 32.0f}, {32.0f + 26.0f * std::cos(a + side), 32.0f + 8.0f * std::sin(a + side)},
                                        5.0f, rgb(kColours[i]));
                             c.fillCircle(32.0f, 32.0f, 4.0f, kStoneDark);
                         }});
    return clips;
}

std::vector<ClipArt> torchClips()
{
    // The flame flickers on f % 2: even frames centre it at y 14 with height 9, odd frames at y 13
    // with height 10.
    return {{"Idle", 4, [](Canvas& c, int f, int) {
                 c.fillRect(14, 20, 4, 28, kSceneryHull);
                 c.fillEllipse(16.0f, 14.0f - float(f % 2), 6.0f, 9.0f + float(f % 2), kSceneryFlame);
                 c.fillEllipse(16.0f, 16.0f, 3.0f, 5.0f, kBeak);
             }}};
}

std::vector<ClipArt> vaneClips()
{
    return {{"Idle", 4, [](Canvas& c, int f, int n) {
                 c.fillRect(15, 16, 2, 32, kIron);
                 // Only the cosine is used below, so the arm's reach shrinks and flips side as it
                 // turns, drawing the spin foreshortened about the pole.
                 const float a = kTurn * float(f) / float(n);
                 c.line({16.0f - 12.0f * std::cos(a), 14.0f}, {16.0f + 12.0f * std::cos(a), 14.0f}, 2.0f, kIron);
                 c.fillPolygon({{16.0f + 12.0f * std::cos(a), 10.0f}, {16.0f + 14.0f * std::cos(a), 14.0f},
                                {16.0f + 12.0f * std::cos(a), 18.0f}},
                               kIron);
             }}};
}

// ---- Towers: stone towers standing on their position (the frame's middle) ----

void tower(Canvas& c, int width, int height, Rgba face)
{
    // Centred across the canvas with its foot on the middle row: towerClips(64, 150) in the 96 x
    // 320 frame gives left 16 and base 160, so the body spans rows 10 to 159.
    const int left = (c.width() - width) / 2;
    const int base = c.height() / 2;
    c.fillRect(left, base - height, width, height, face);
    // Battlements: 5-wide, 6-high blocks every 8 pixels above the body.
    for (int x = left; x < left + width; x += 8)
        c.fillRect(x, base - height - 6, 5, 6, face);
    // A column of 6 x 9 windows every 18 pixels, starting 10 below the top and stopping short of
    // the last 8 rows.
    for (int y = base - height + 10; y < base - 8; y += 18)
        c.fillRect(left + width / 2 - 3, y, 6, 9, kStoneDark);
}

std::vector<ClipArt> towerClips(int width, int height)
{
    // Width and height are captured by value because the callbacks are invoked after this function
    // returns; Tower2 mixes 30% sand into the stone.
    return {{"Tower1", 1, [=](Canvas& c, int, int) { tower(c, width, height, kStone); }},
            {"Tower2", 1,
             [=](Canvas& c, int, int) { tower(c, width, height, mix(kStone, kScenerySand, 0.3f)); }}};
}

// ---- The crowd: eighteen figures running left, a tile and a half tall ----

std::vector<ClipArt> crowdClips()
{
    std::vector<ClipArt> clips;
    static const char* const kFigures[] = {"Boy", "Girl", "JugWoman", "Merchant", "RoundWoman", "Stranger"};
    static const uint32_t kCoats[] = {0x3B7DD8, 0xD8487A, 0x6BAF5B, 0x8A5A2B, 0xC98A2C, 0x555A66};
    static const char* const kSuffixes[] = {"", "2", "3"};
    // Static, so the c_str pointers handed to each clip stay valid after the call returns; the
    // empty check fills it only once across calls.
    static std::vector<std::string> names;
    if (names.empty())
        for (const char* suffix : kSuffixes)
            for (const char* figure : kFigures)
                names.push_back(std::string(figure) + suffix);
    // The suffix loop is outer: 18 names, "Boy" to "Stranger", then "Boy2" to "Stranger2", then
    // the "3" set, so i % 6 picks the figure.
    for (size_t i = 0; i < names.size(); ++i)
    {
        // Each suffix group darkens toward kInk by 0.15: i = 13 is "Girl3", which gets the Girl
        // coat with 0.30 ink.
        const Rgba coat = mix(rgb(kCoats[i % 6]), kInk, 0.15f * float(i / 6));
        clips.push_back({names[i].c_str(), 4, [coat, i](Canvas& c, int f, int) {
                             // The legs swap sides every frame, giving a two-step run.
                             const float stride = (f % 2 == 0) ? 3.0f : -3.0f;
                             // Index 4 of each group is RoundWoman, drawn with a wider body.
                             const float wide = (i % 6 == 4) ? 6.0f : 4.0f;
                             c.fillEllipse(16.0f, 9.0f, 3.5f, 3.5f, rgb(0xE8B990));
                             c.fillEllipse(16.0f, 18.0f, wide, 6.0f, coat);
                             c.line({16.0f, 23.0f}, {16.0f + stride, 31.0f}, 2.0f, kInk);
                             c.line({16.0f, 23.0f}, {16.0f - stride, 31.0f}, 2.0f, kInk);
                         }});
    }
    return clips;
}

// ---- The gull: white, a tile wide ----

void gullBody(Canvas& c, float wing, float lift)
{
    // Lift raises the whole bird; wing raises only the wing tip above the shoulder at x 14.
    c.fillEllipse(16.0f, 20.0f - lift, 7.0f, 4.0f, kFeather);
    c.fillCircle(22.0f, 16.0f - lift, 3.0f, kFeather);
    c.fillPolygon({{25.0f, 16.0f - lift}, {29.0f, 17.0f - lift}, {25.0f, 18.0f - lift}}, kBeak);
    c.line({14.0f, 19.0f - lift}, {8.0f, 19.0f - lift - wing}, 2.0f, kStoneDark);
}

std::vector<ClipArt> seagullClips()
{
    // Blink shows the eye line on frame 0 only. Takeoff lifts 0, 2, 4, 6 over its four frames and
    // flaps on odd ones; Land runs the lift back 6 to 0 and flaps on even ones.
    return {{"Idle", 2, [](Canvas& c, int, int) { gullBody(c, 0.0f, 0.0f); }},
            {"Blink", 2, [](Canvas& c, int f, int) {
                 gullBody(c, 0.0f, 0.0f);
                 if (f == 0)
                     c.fillRect(21, 15, 3, 1, kInk);
             }},
            {"Takeoff", 4, [](Canvas& c, int f, int) { gullBody(c, 6.0f * float(f % 2), 2.0f * float(f)); }},
            {"Circle", 60, [](Canvas& c, int f, int n) {
                 const float a = kTurn * float(f) / float(n);
                 // Circle draws the bird on its own 32 x 32 canvas and then offsets it 12 pixels
                 // across and 6 up or down around a point 4 above rest, so the flight path is an
                 // ellipse over 60 frames.
                 Canvas body(32, 32);
                 gullBody(body, 6.0f * float(f % 2), 0.0f);
                 c.draw(body, int(12.0f * std::cos(a)), int(-4.0f - 6.0f * std::sin(a)));
             }},
            {"Land", 4, [](Canvas& c, int f, int) { gullBody(c, 6.0f * float((f + 1) % 2), 2.0f * float(3 - f)); }}};
}

std::vector<ClipArt> sceneryFishClips(Rgba body)
{
    // The tail corners move inward as tail grows, so the fin narrows from 8 pixels tall at 0 to 4
    // at 2; the eye at x 19 faces front and at x 18 faces back.
    const auto fish = [body](Canvas& c, float tail, bool front) {
        c.fillEllipse(16.0f, 16.0f, 6.0f, 4.0f, body);
        c.fillPolygon({{10.0f, 16.0f}, {5.0f, 12.0f + tail}, {5.0f, 20.0f - tail}}, body);
        c.fillCircle(front ? 19.0f : 18.0f, 15.0f, 1.2f, kInk);
    };
    return {{"Idle", 4, [fish](Canvas& c, int f, int) { fish(c, float(f % 2), true); }},
            {"swim_back", 4, [fish](Canvas& c, int f, int) { fish(c, 2.0f * float(f % 2), false); }},
            {"swim_front", 4, [fish](Canvas& c, int f, int) { fish(c, 2.0f * float(f % 2), true); }}};
}

// ---- Sounds ----

Bytes screamSound()
{
    // "crowd_scream_LOOP": many voices wailing, a loop without a seam.
    return makeWave(mixTones({tone(0, 0.8f, 700, Timbre::Square, 0.12f, 900), tone(0, 0.8f, 1100, Timbre::Triangle, 0.12f, 800),
                              tone(0, 0.8f, 2000, Timbre::Noise, 0.1f, 2000)},
                             0.8f, true));
}

// A noise sweep from from to to, under a sine at an eighth of those frequencies, mixed 0.1 s
// longer than the tones; the big boom sweeps 600 to 60 and 75 to 7.5 over 1.2 s inside 1.3 s.
Bytes blastSound(float seconds, float from, float to, float volume)
{
    return makeWave(mixTones({tone(0, seconds, from, Timbre::Noise, volume, to),
                              tone(0, seconds, from / 8.0f, Timbre::Sine, volume, to / 8.0f)},
                             seconds + 0.1f));
}

} // namespace

WorksGroup sceneryPuzzle()
{
    WorksGroup group;
    // A walk 50 tiles long (floor top at 6): a tower in the layer behind and a mini tower
    // further back, a crowd that runs by, fans, a boat on the waves and flags; a pool four
    // tiles deep with fish (x 24 to 33) left by a jump; a gull on the far bank,
    // the door back against the far wall, and a quicksand run behind her start.
    std::vector<std::string> map(10, "#" + std::string(48, '.') + "#");
    map.front() = std::string(50, '#');
    // Four floor rows of 1 + 2 + 21 + 10 + 16 = 50 cells: the pool 'w' fills x 24 to 33, and 's'
    // sits at x 1 and 2 on the top floor row only.
    for (int row = 0; row < 4; ++row)
        map.push_back("#" + std::string(2, row == 0 ? 's' : '#') + std::string(21, '#') + std::string(10, 'w') +
                      std::string(16, '#'));
    map.push_back(std::string(50, '#'));
    map.push_back(std::string(50, '#'));
    group.room = foeRoom("LHI_SCENERY",
                         "background scenery along a walk: a collapsing tower, a fleeing crowd, fans, a boat, flags, "
                         "waves, a pool of fish, a gull and quicksand",
                         map);
    // The start at x 3 lies just right of the quicksand cells.
    group.room.startX = 3.0f;
    group.room.startY = 7.0f;
    // Her position stands a tile above the floor: the rectangle starts there, so the
    // door's picture, drawn a tile below the rectangle, stands on the floor; it reaches
    // the wall, where she stops (her position 0.25 short of it).
    group.doorsBack = {{47.5f, 49.0f, 7.0f, 10.0f}};
    // The gull stands at x 37, past the pool's right edge at 33.
    group.room.objects = {placedObject("SEAGULL_OBJ", 37.0f, 6.0f)};
    // Pixels of the layers: 16 to a tile.
    group.room.sceneLines = {
        "_MG_TOWER_TYPE:1", "_MG_TOWER_X:288", "_MG_TOWER_Y:48",
        "_BG_TOWER_TYPE:3", "_BG_TOWER_X:480", "_BG_TOWER_Y:96",
        "_MG_FAN_ROT:10", "_MG_FAN_X:96", "_MG_FAN_Y:160",
        "_MG_FAN_ROT:-10", "_MG_FAN_TINT:C0D0FF", "_MG_FAN_X:560", "_MG_FAN_Y:160",
        "_MG_PROP_TYPE:1", "_MG_PROP_X:672", "_MG_PROP_Y:176",
        "_MG_WEATHERVANE_X:208", "_MG_WEATHERVANE_Y:176",
        "_MG_TORCH_X:736", "_MG_TORCH_Y:64",
        "_MG_BOAT_TYPE:1", "_MG_BOAT_X:432", "_MG_BOAT_Y:56",
        "_MG_WATER_ALPHA:200", "_MG_WATER_TYPE:2", "_MG_WATER_Y:40",
        "_PF_FLAG_RED", "_PF_FLAG_X:32", "_PF_FLAG_Y:80",
        "_MG_FLAG_BLUE", "_MG_FLAG_X:384", "_MG_FLAG_Y:128",
        "_MG_CROWD_X:352", "_MG_CROWD_Y:56",
    };
    // Empty box sets: the pieces here have no hit or hurt areas.
    const BoxSet none{{}, {}, {}};
    // Wraps enemyVolume with empty boxes for volumes that hold one anim and its clips.
    const auto single = [](const std::string& volume, const std::string& anim, int w, int h,
                           const std::vector<ClipArt>& clips) {
        return enemyVolume(volume, anim, w, h, clips, BoxSet{{}, {}, {}});
    };
    // The tower volume is written out in full because it holds two anims with collision files,
    // each built from the same towerClips call as its anim so their clips match.
    group.volumes = {
        single("ANIM_BackgroundFan.vol", "BackgroundFan", 64, 64, {{"Idle", 1, fan}}),
        single("ANIM_BackgroundProp.vol", "PropellerBig", 64, 64, propellerClips()),
        single("ANIM_BackgroundBoat.vol", "BackgroundBoat", 64, 64, {{"Idle", 1, boat}}),
        single("ANIM_BackgroundWeathervane.vol", "Weathervane", 32, 64, vaneClips()),
        single("ANIM_BackgroundFlag.vol", "Flags", 32, 64, flagClips()),
        single("ANIM_BackgroundTorch.vol", "DockTorch", 32, 64, torchClips()),
        single("ANIM_Seagull.vol", "Seagull", 64, 48, seagullClips()),
        {"ANIM_BackgroundTower.vol",
         {{"BackgroundTower.anim", [] { return enemyAnim(96, 320, towerClips(64, 150)); }},
          {"BackgroundTower.kxab", [none] { return enemyCollision(towerClips(64, 150), none); }},
          {"BackgroundMiniTower.anim", [] { return enemyAnim(48, 160, towerClips(32, 70)); }},
          {"BackgroundMiniTower.kxab", [none] { return enemyCollision(towerClips(32, 70), none); }}}},
    };
    // Frame sizes match what the clips draw: 128 x 16 for the strips, 32 x 32 for the crowd and
    // fish.
    group.files = {
        {"QuickSand.anim", [] { return enemyAnim(128, 16, quicksandClips()); }},
        {"WaterWaves128.anim", [] { return enemyAnim(128, 16, waveClips()); }},
        {"BackgroundCrowd.anim", [] { return enemyAnim(32, 32, crowdClips()); }},
        {"BlueFish.anim", [] { return enemyAnim(32, 32, sceneryFishClips(rgb(0x3C7DD9))); }},
        {"RedFish.anim", [] { return enemyAnim(32, 32, sceneryFishClips(rgb(0xD9503C))); }},
        {"crowd_scream_LOOP.wave", screamSound},
        {"explosion_small_poof.wave", [] { return blastSound(0.25f, 900, 300, 0.35f); }},
        {"explosion_small_burst.wave", [] { return blastSound(0.3f, 1400, 400, 0.4f); }},
        {"explosion_big_boom.wave", [] { return blastSound(1.2f, 600, 60, 0.6f); }},
    };
    // The gulls' three cries, which the ship's ending plays as well.
    for (int call = 0; call < 3; ++call)
        group.files.push_back(
            {"ambience_lighthouse_seagull" + std::to_string(call + 1) + ".wave", [call] { return seagullCall(call); }});
    // Each entry names a sound above by its file name without the .wave extension.
    group.mix = {{"crowd_scream_LOOP", 0.5f, 0.0f},
                 {"explosion_small_poof", 0.7f, 0.1f},
                 {"explosion_small_burst", 0.7f, 0.1f},
                 {"explosion_big_boom", 0.9f, 0.05f}};
    return group;
}

} // namespace sample_data
