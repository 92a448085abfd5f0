/*
 * Builds the cove's foe room, with a reaper and its target marker, a swaglog, three octos, a
 * mermaid and a water dragon placed over a map with a pool, and makes every picture, box set and
 * sound those foes need. Each foe has a drawing function that takes pose values. Its clip list (a
 * name, a frame count, and a lambda given the frame index and the count) turns frame numbers into
 * those values. The group's files and volumes pair each file name with a callable that builds its
 * bytes through enemyAnim, enemyCollision, animVolume or enemyVolume. coveFoes is the one function
 * outside the anonymous namespace, and it also appends the foes' hp and loot settings as text.
 */
#include "tools/datakit/AnimCollisionWriter.h"
#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/Synth.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sample_data
{
namespace
{


// Colours shared by the cove foes, each given to rgb as a hex RGB value.
const Rgba kShroud = rgb(0x2B2D42);
const Rgba kCoveBone = rgb(0xE9E4D4);
const Rgba kCoveBlade = rgb(0xBFC8D6);
const Rgba kBark = rgb(0x7A4E2D);
const Rgba kBarkDark = rgb(0x4E3019);
const Rgba kOctoSkin = rgb(0xD77A9B);
const Rgba kHelmetBlue = rgb(0x3A6EA5);
const Rgba kHelmetGreen = rgb(0x4C9A2A);
const Rgba kTurbanCloth = rgb(0xE9C46A);
const Rgba kCoveScales = rgb(0x2A9D8F);
const Rgba kCoveHair = rgb(0xE76F51);
const Rgba kCoveSkin = rgb(0xF1C6A8);
const Rgba kCoveWater = rgb(0x6EC6E8);
const Rgba kDragon = rgb(0x277DA1);
const Rgba kBlast = rgb(0xFF8C1A);

// ---- The reaper: 48 x 64 on its position at the frame's middle; one clip "Attack" of
// 23 frames: 1-7 appear, 9 wind-up, 11-12 dash, 14 dying, 14-21 fade away ----

void reaperFigure(Canvas& c, float opacity, float scytheRaise, bool dash)
{
    // cx is the middle of the 48-wide frame and base the middle of the 64-tall frame, which is the
    // foe's position, so the figure stands above it; the clamp keeps the alpha from wrapping, e.g.
    // opacity 0.5 gives 127.
    const float cx = 24.0f, base = 32.0f;
    const uint8_t a = uint8_t(255.0f * std::clamp(opacity, 0.0f, 1.0f));
    // The robe, ragged at the hem, and the hood.
    c.fillPolygon({{cx - 9.0f, base - 2.0f}, {cx - 6.0f, base - 26.0f}, {cx + 6.0f, base - 26.0f}, {cx + 9.0f, base - 2.0f},
                   {cx + 4.0f, base - 5.0f}, {cx, base}, {cx - 4.0f, base - 5.0f}},
                  withAlpha(kShroud, a));
    // The hood's disc, then the bone face inside it, then one eye.
    c.fillCircle(cx, base - 27.0f, 6.0f, withAlpha(kShroud, a));
    c.fillCircle(cx + 2.0f, base - 27.0f, 3.0f, withAlpha(kCoveBone, a));
    c.fillCircle(cx + 3.0f, base - 28.0f, 1.0f, withAlpha(kInk, a));
    // The scythe: the pole raised by the wind-up, the blade ahead in the dash.
    const float angle = dash ? 0.15f : 1.2f + 0.8f * scytheRaise;
    const Point grip{cx + 4.0f, base - 14.0f};
    // The tip is 18 px from the grip along the angle; its y is subtracted because up the picture
    // is smaller y.
    const Point top{grip.x + 18.0f * std::cos(angle), grip.y - 18.0f * std::sin(angle)};
    // The pole also reaches 6 px behind the grip, the opposite way, so the grip sits partway along
    // it.
    c.line({grip.x - 6.0f * std::cos(angle), grip.y + 6.0f * std::sin(angle)}, top, 2.0f, withAlpha(kBarkDark, a));
    c.fillPolygon({top, {top.x - 2.0f, top.y + 3.0f}, {top.x - 12.0f, top.y + 8.0f}},
                  withAlpha(kCoveBlade, a));
    // Three speed lines at half the figure's alpha trail to the left of the body while dashing.
    if (dash)
        for (int k = 0; k < 3; ++k)
            c.line({cx - 20.0f, base - 8.0f - 6.0f * float(k)}, {cx - 11.0f, base - 8.0f - 6.0f * float(k)}, 1.0f,
                   withAlpha(kCream, uint8_t(a / 2)));
}

// Frame to pose: frame 0 draws nothing; frames 1-8 fade in at f/8 (frame 4 is half opaque); 9-10
// raise the scythe by 0.5 and 1.0; 11-12 dash; 13 rests; 14-22 fade out as 1-(f-14)/9, so frame 14
// is whole and frame 22 is at 1/9.
void reaperFrame(Canvas& c, int f)
{
    if (f == 0)
        return;
    if (f <= 8)
        return reaperFigure(c, float(f) / 8.0f, 0.0f, false);
    if (f <= 10)
        return reaperFigure(c, 1.0f, float(f - 8) / 2.0f, false);
    if (f <= 13)
        return reaperFigure(c, 1.0f, 0.0f, f <= 12);
    reaperFigure(c, 1.0f - float(f - 14) / 9.0f, 0.0f, false);
}

// The lambda ignores the frame count because reaperFrame's thresholds already assume 23 frames.
std::vector<ClipArt> reaperClips()
{
    return {{"Attack", 23, [](Canvas& c, int f, int) { reaperFrame(c, f); }}};
}

// Its body on every frame; the blade (box 1) and the body (box 3) strike on the dash frames.
Bytes reaperCollision()
{
    // The same box serves as boxes 0 and 2 on every frame.
    const datakit::CollisionBox body{-8, 8, 32, 0};
    std::vector<datakit::CollisionFrame> frames;
    // Must stay at 23 frames and match the "Attack" clip in reaperClips.
    for (int f = 0; f < 23; ++f)
    {
        datakit::CollisionFrame frame{};
        frame[0] = body;
        frame[2] = body;
        // Frames 11 and 12 are the ones reaperFrame draws dashing (f between 11 and 12), so the
        // strike boxes match the picture; on every other frame boxes 1 and 3 keep their zero
        // value.
        if (f == 11 || f == 12)
        {
            frame[1] = {6, 22, 26, 10};
            frame[3] = {-10, 10, 30, 0};
        }
        frames.push_back(frame);
    }
    // The clip name must match the picture's clip "Attack".
    return datakit::writeAnimCollision({{"Attack", frames, 0}});
}

// ---- The swaglog: a log three tiles tall, 32 x 96 on its position at the middle ----

void swaglog(Canvas& c, float grain, bool sliding)
{
    // cx is the middle of the 32-wide frame and base the middle of the 96-tall frame, so the 48 px
    // log rises from the position to the frame's top.
    const float cx = 16.0f, base = 48.0f;
    c.fillRoundRect(cx - 7.0f, base - 48.0f, 14.0f, 48.0f, 5.0f, kBark);
    for (int k = 0; k < 6; ++k)
    {
        // fmod wraps each grain mark inside the log's 44 px so the marks scroll as grain grows;
        // e.g. k=5 with grain 6 gives 46 mod 44 = 2, so y = 6.
        const float y = base - 44.0f + std::fmod(8.0f * float(k) + grain, 44.0f);
        c.line({cx - 5.0f, y}, {cx + 3.0f, y + 2.0f}, 1.0f, kBarkDark);
    }
    // The ring marks the log's cut end at its top.
    c.ring(cx, base - 44.0f, 5.0f, 2.5f, kBarkDark);
    if (sliding)
        for (int k = 0; k < 3; ++k)
            c.line({cx - 12.0f + 12.0f * float(k), base - 60.0f}, {cx - 12.0f + 12.0f * float(k), base - 50.0f}, 1.5f,
                   withAlpha(kCream, 160));
}

// Climb steps the grain by 2 px a frame (0, 2, 4, 6); SlideDown steps it by 4 px with the streaks
// on.
std::vector<ClipArt> swaglogClips()
{
    return {
        {"Climb", 4, [](Canvas& c, int f, int) { swaglog(c, 2.0f * float(f), false); }},
        {"SlideDown", 2, [](Canvas& c, int f, int) { swaglog(c, 4.0f * float(f), true); }},
    };
}

// ---- The octos: 32 x 48 on their position at the middle; "Die" puffs up and bursts,
// its frame 4 the burst ----

enum class Hat
{
    BlueHelmet,
    GreenHelmet,
    Turban,
};

// swell scales the head's radius and the hat's height and width, so "Die" can puff the octo up;
// wave is the tentacles' phase.
void octo(Canvas& c, Hat hat, float wave, float swell)
{
    const float cx = 16.0f, base = 24.0f, r = 7.0f * swell;
    for (int k = 0; k < 4; ++k)
    {
        const float x = cx - 6.0f + 4.0f * float(k);
        // Each tentacle tip sways by sin(wave + k), one radian apart from its neighbour, so they
        // ripple instead of moving together.
        c.line({x, base - 6.0f}, {x + 2.0f * std::sin(wave + float(k)), base}, 2.0f, kOctoSkin);
    }
    c.fillCircle(cx, base - 10.0f, r, kOctoSkin);
    c.fillCircle(cx - 2.5f, base - 10.0f, 1.2f, kInk);
    c.fillCircle(cx + 2.5f, base - 10.0f, 1.2f, kInk);
    // The two helmets differ only in colour; the turban sits a little higher and taller and has a
    // knob on top.
    switch (hat)
    {
    case Hat::BlueHelmet: c.fillEllipse(cx, base - 15.0f * swell, 8.0f * swell, 4.0f, kHelmetBlue); break;
    case Hat::GreenHelmet: c.fillEllipse(cx, base - 15.0f * swell, 8.0f * swell, 4.0f, kHelmetGreen); break;
    case Hat::Turban:
        c.fillEllipse(cx, base - 16.0f * swell, 8.0f * swell, 4.5f, kTurbanCloth);
        c.fillCircle(cx, base - 18.0f * swell, 1.8f, kCoveHair);
        break;
    }
}

std::vector<ClipArt> octoClips(Hat hat)
{
    return {
        {"Idle", 4, [hat](Canvas& c, int f, int n) { octo(c, hat, kTurn * float(f) / float(n), 1.0f); }},
        {"Die", 8,
         [hat](Canvas& c, int f, int) {
             // Frames 0-3 swell by 0.12 a frame: 1.00, 1.12, 1.24, 1.36.
             if (f < 4)
                 return octo(c, hat, 0.0f, 1.0f + 0.12f * float(f));
             // Frames 4-7 show only the burst, shrinking and fading: frame 4 has radius 12 and
             // alpha 220, frame 7 has radius 6 and alpha 100.
             c.fillCircle(16.0f, 14.0f, 4.0f + 2.0f * float(8 - f), withAlpha(kBlast, uint8_t(60 + 40 * (8 - f))));
         }},
    };
}

// ---- The mermaid: 48 x 96 on her position at the middle, in water a tile deep; she
// hides as a ripple on the surface and rises above it ----

void mermaid(Canvas& c, float rise, float lean, float kiss, float hurt)
{
    // The frame is 96 tall, so its middle is at 48 and the surface sits 16 px above it; top climbs
    // to 30 px above the surface at rise 1.
    const float cx = 24.0f, surface = 32.0f; // a tile above her position
    const float top = surface - 30.0f * rise;
    // Below rise 0.05 only the water is drawn; this is how "Puddle" looks, and "Dive" ends there
    // at frame 5 (1 - 5/5 = 0).
    if (rise > 0.05f)
    {
        // hurt blends the skin toward white, fully at hurt 1.
        const Rgba skin = mix(kCoveSkin, rgb(0xFFFFFF), hurt);
        // The scaled tail runs from under her chest down to the surface, so it shortens as she
        // sinks.
        c.fillRoundRect(cx - 5.0f, top + 8.0f, 10.0f, surface - top - 8.0f, 3.0f, kCoveScales);
        c.fillRoundRect(cx - 5.0f, top + 8.0f, 10.0f, 7.0f, 3.0f, skin);
        c.fillCircle(cx + lean, top + 4.0f, 4.5f, skin);
        c.fillEllipse(cx - 2.0f + lean, top + 4.0f, 3.5f, 6.0f, kCoveHair);
        // Her arm: raised to her lips for a kiss, ahead for the bubble.
        c.line({cx + 3.0f, top + 10.0f}, {cx + 8.0f + 4.0f * lean, top + 10.0f - 6.0f * kiss}, 2.0f, skin);
        if (kiss > 0.9f)
            c.fillCircle(cx + 12.0f, top + 1.0f, 2.0f, kCoveHair);
    }
    // The water and its ring are drawn last, over her lower body; the ring narrows as she rises,
    // from radii 14/12 at rise 0 to 10/8 at rise 1.
    c.fillEllipse(cx, surface, 12.0f, 2.0f, withAlpha(kCoveWater, 200));
    c.ring(cx, surface, 14.0f - 4.0f * rise, 12.0f - 4.0f * rise, withAlpha(kCream, 160));
}

// The per-clip values: "Lure" raises her arm as f/10 and holds the kiss from frame 10 on; "Ready"
// leans 0, -1, -2; "Hold" goes on to -2, -3; "Attack" swings from -2 to 2; "Emerge" rises 0.25 to
// 1; "Dive" sinks over six frames.
std::vector<ClipArt> mermaidClips()
{
    return {
        {"Die", 4, [](Canvas& c, int f, int) { mermaid(c, 1.0f - 0.25f * float(f), 0, 0, 1.0f); }},
        {"Lure", 14, [](Canvas& c, int f, int) { mermaid(c, 1.0f, 0, f >= 10 ? 1.0f : float(f) / 10.0f, 0); }},
        {"Puddle", 2, [](Canvas& c, int f, int) { mermaid(c, 0.0f, 0, 0, 0); (void)f; }},
        {"Idle", 4, [](Canvas& c, int f, int n) { mermaid(c, 0.95f + 0.05f * std::sin(kTurn * float(f) / float(n)), 0, 0, 0); }},
        {"Ready", 3, [](Canvas& c, int f, int) { mermaid(c, 1.0f, -float(f), 0, 0); }},
        {"Hold", 2, [](Canvas& c, int f, int) { mermaid(c, 1.0f, -2.0f - float(f), 0, 0); }},
        {"Attack", 4, [](Canvas& c, int f, int) { mermaid(c, 1.0f, f == 0 ? -2.0f : 2.0f, 0, 0); }},
        {"Emerge", 4, [](Canvas& c, int f, int) { mermaid(c, float(f + 1) / 4.0f, 0, 0, 0); }},
        {"Hurt", 2, [](Canvas& c, int f, int) { mermaid(c, 1.0f, 0, 0, f == 0 ? 1.0f : 0.5f); }},
        {"Dive", 6, [](Canvas& c, int f, int) { mermaid(c, 1.0f - float(f) / 5.0f, 0, 0, 0); }},
        {"Bubble", 2,
         [](Canvas& c, int f, int) {
             // The bubble is centred on the frame's middle, which is its position, so the round
             // box given to "Bubble" clips in coveFoes sits on it.
             c.fillCircle(24.0f, 48.0f, 5.0f + float(f), withAlpha(kCoveWater, 150));
             c.fillCircle(22.0f, 46.0f, 1.5f, kCream);
         }},
        {"Bubble_Pop", 3,
         [](Canvas& c, int f, int) { c.ring(24.0f, 48.0f, 6.0f + 3.0f * float(f), 5.0f + 3.0f * float(f), kCream); }},
    };
}

// ---- The water dragon: 48 x 128 on its position at the middle; a neck that rises
// from the water and snaps ----

void dragon(Canvas& c, float rise, float jaw)
{
    // The 128-tall frame's middle is 64, so the surface is at 48; head climbs to 44 px above it at
    // rise 1.
    const float cx = 24.0f, surface = 64.0f - 16.0f; // the pool's surface, a tile up
    const float head = surface - 44.0f * rise;
    // At rise 0 nothing is drawn, which is the last frame of "Submerge" (1 - 4/4).
    if (rise <= 0.0f)
        return;
    // The neck reaches from just under the head to 2 px above the surface.
    c.fillRoundRect(cx - 6.0f, head + 4.0f, 12.0f, surface - head - 2.0f, 5.0f, kDragon);
    c.fillEllipse(cx + 5.0f, head + 2.0f, 10.0f, 5.0f, kDragon);
    // jaw drops the lower jaw's tip by up to 6 px.
    c.fillPolygon({{cx + 5.0f, head + 4.0f}, {cx + 18.0f, head + 4.0f + 6.0f * jaw}, {cx + 8.0f, head + 8.0f}},
                  mix(kDragon, kInk, 0.3f));
    c.fillCircle(cx + 4.0f, head, 1.5f, kGold);
    c.fillPolygon({{cx - 4.0f, head + 8.0f}, {cx - 10.0f, head + 12.0f}, {cx - 4.0f, head + 16.0f}}, kTeal);
}

std::vector<ClipArt> dragonClips()
{
    return {
        {"Emerge", 4, [](Canvas& c, int f, int) { dragon(c, float(f + 1) / 4.0f, 0); }},
        {"Bite", 4, [](Canvas& c, int f, int) { dragon(c, 1.0f, f == 1 || f == 2 ? 1.0f : 0.2f); }},
        {"Submerge", 4, [](Canvas& c, int f, int) { dragon(c, 1.0f - float(f + 1) / 4.0f, 0); }},
    };
}

// ---- The sounds the island lacked ----

Bytes coveSound(const std::string& name)
{
    // The name picks the tones; seconds is handed to mixTones as the mix's length and is raised
    // for the longer sounds. A name not matched earlier falls into the last branch and gets the
    // dragon's retract sound.
    std::vector<Tone> t;
    float seconds = 0.4f;
    if (name == "reaper_appear")
        t = {tone(0, 0.35f, 220, Timbre::Sine, 0.3f, 440), tone(0.05f, 0.3f, 330, Timbre::Triangle, 0.15f, 660)};
    else if (name == "reaper_disappear")
        t = {tone(0, 0.3f, 440, Timbre::Sine, 0.3f, 200)};
    else if (name == "reaper_die")
    {
        t = {tone(0, 0.5f, 300, Timbre::Triangle, 0.35f, 90), tone(0, 0.2f, 0, Timbre::Noise, 0.2f)};
        seconds = 0.6f;
    }
    else if (name == "player_backdash")
        t = {tone(0, 0.15f, 0, Timbre::Noise, 0.3f)};
    else if (name == "octo_die")
        t = {tone(0, 0.25f, 700, Timbre::Square, 0.2f, 250)};
    else if (name == "enemy_vo_water_hurt")
    {
        t = {tone(0, 0.3f, 880, Timbre::Triangle, 0.3f, 520)};
        // Vibrato is set on the tone after it is built.
        t[0].vibrato = 0.8f;
    }
    else if (name == "enemy_attack_magic_bubbly")
        t = {tone(0, 0.06f, 600, Timbre::Sine, 0.3f, 900), tone(0.08f, 0.06f, 700, Timbre::Sine, 0.3f, 1000),
             tone(0.16f, 0.06f, 800, Timbre::Sine, 0.3f, 1100)};
    else if (name == "attack_bubble_pop")
        t = {tone(0, 0.04f, 1200, Timbre::Sine, 0.35f, 400)};
    else if (name == "w_dragon_emerge")
    {
        t = {tone(0, 0.4f, 0, Timbre::Noise, 0.25f), tone(0, 0.4f, 90, Timbre::Square, 0.2f, 140)};
        seconds = 0.5f;
    }
    else // "w_dragon_retract"
        t = {tone(0, 0.3f, 140, Timbre::Square, 0.2f, 70), tone(0, 0.3f, 0, Timbre::Noise, 0.15f)};
    // The tones are mixed into one buffer, then wrapped as a wave file.
    return makeWave(mixTones(t, seconds));
}

// The octos' dart whistles with the bog's "whoosh_very_short".
const char* const kCoveSounds[] = {
    "reaper_appear",       "reaper_disappear",          "reaper_die",        "player_backdash", "octo_die",
    "enemy_vo_water_hurt", "enemy_attack_magic_bubbly", "attack_bubble_pop", "w_dragon_emerge", "w_dragon_retract",
};

// Where they are, in tiles.
constexpr float kReaperX = 11.0f;
// The reaper and its marker share this row.
constexpr float kReaperY = 3.0f;
// The reaper's marker, just inside the left wall: its dash crosses the door.
constexpr float kCoveMarkerX = 1.5f;
// The same id is given to the marker and to the reaper, which is what pairs them.
constexpr uint8_t kMarker = 1;
constexpr float kLogX = 18.0f;
// The pool's 'w' cells span columns 38-47 of the map, so both water foes stand inside it.
constexpr float kMermaidX = 40.5f;
constexpr float kDragonX = 45.0f;

// The object is taken by value, so only the returned copy gets mirrorX set.
datakit::LevelObject mirrored(datakit::LevelObject object)
{
    object.mirrorX = 1;
    return object;
}

} // namespace

// Returns the cove group: the room with its objects, the loose files (swaglog, turban octo,
// sounds), the volumes, and the config text.
FoeGroup coveFoes()
{
    FoeGroup group;
    // The door's floor, crossed by the reaper's dash; the log's shaft under a ceiling
    // between two hanging walls; open air over the middle for the octos; and a pool a
    // tile deep in the floor at the right for the mermaid and the dragon.
    group.room = foeRoom("LHI_COVE",
                         "the cove: a reaper dashing across the door, a log climbing its shaft to the ceiling and "
                         "stomping down, three octos in the open air (one drops bombs), and a pool where a mermaid "
                         "fires bubbles and a water dragon rears up to bite",
                         {
                             "##################################################",
                             "#................................................#",
                             "#................................................#",
                             "#................................................#",
                             "#................................................#",
                             "#...............#####............................#",
                             "#...............#...#............................#",
                             "#...............#...#............................#",
                             "#................................................#",
                             "#................................................#",
                             "#................................................#",
                             "#................................................#",
                             "######################################wwwwwwwwww##",
                             "##################################################",
                         });
    // A reference, so the object list below is written into group.room.
    IslandRoom& room = group.room;
    room.objects = {
        placedObject("ENEMY_TARGET_OBJ", kCoveMarkerX, kReaperY, kMarker),
        mirrored(placedObject("ENEMY_REAPER_OBJ", kReaperX, kReaperY, kMarker)),
        placedObject("ENEMY_SWAGLOG_OBJ", kLogX, 2.0f),
        placedObject("ENEMY_OCTOHELMETBLUE_OBJ", 27.0f, 8.0f),
        placedObject("ENEMY_OCTOTURBAN_OBJ", 33.0f, 9.0f),
        placedObject("ENEMY_OCTOHELMETGREEN_OBJ", 30.0f, 11.0f),
        placedObject("ENEMY_MERMAID_OBJ", kMermaidX, 1.0f),
        placedObject("ENEMY_WATERDRAGON_OBJ", kDragonX, 1.0f),
    };

    // Three identical boxes, shared by all three octo kinds.
    const BoxSet octoBoxes{{-7, 7, 20, 4}, {-7, 7, 20, 4}, {-7, 7, 20, 4}};
    // The clips are built once and copied into each lambda by [=], so the picture and its boxes
    // come from the same clip list.
    const std::vector<ClipArt> logs = swaglogClips();
    const std::vector<ClipArt> turbans = octoClips(Hat::Turban);
    group.files = {
        {"Swaglog.anim", [=] { return enemyAnim(32, 96, logs); }},
        {"Swaglog.kxab", [=] { return enemyCollision(logs, BoxSet{{-7, 7, 48, 0}, {-7, 7, 48, 0}, {-7, 7, 48, 0}}); }},
        {"OctoTurban.anim", [=] { return enemyAnim(32, 48, turbans); }},
        {"OctoTurban.kxab", [=] { return enemyCollision(turbans, octoBoxes); }},
    };
    // Each name is copied into a std::string that the lambda captures by value, so the callable
    // keeps its own name after the loop.
    for (const char* name : kCoveSounds)
    {
        const std::string sound = name;
        group.files.push_back({sound + ".wave", [sound] { return coveSound(sound); }});
    }
    const std::vector<ClipArt> reapers = reaperClips();
    const std::vector<ClipArt> dragons = dragonClips();
    // The reaper's volume is built by hand because its boxes change from frame to frame
    // (reaperCollision), which a single BoxSet cannot express.
    group.volumes = {
        {"ANIM_Reaper.vol",
         {{"Reaper.anim", [=] { return enemyAnim(48, 64, reapers); }}, {"Reaper.kxab", [] { return reaperCollision(); }}}},
        animVolume("OctoHelmetBlue", 32, 48, octoClips(Hat::BlueHelmet), octoBoxes),
        animVolume("OctoHelmetGreen", 32, 48, octoClips(Hat::GreenHelmet), octoBoxes),
        // She stands on the pool's floor; she is struck above the water; box 3: where the
        // bubble leaves, at her hand. The bubble strikes and is struck on its round.
        enemyVolume("ANIM_Mermaid.vol", "Mermaid", 48, 96, mermaidClips(),
                    [](const std::string& clip) {
                        // One round box serves as boxes 0-2 of both bubble clips.
                        const datakit::CollisionBox round{-6, 6, 6, -6};
                        // rfind at position 0 tests for a prefix, so it matches both "Bubble" and
                        // "Bubble_Pop"; every other clip gets four boxes, with box 1 left empty.
                        return clip.rfind("Bubble", 0) == 0
                                   ? BoxSet{round, round, round}
                                   : BoxSet{{-7, 7, 44, 0}, {}, {-7, 7, 44, 16}, {8, 14, 34, 28}};
                    }),
        // No hurt box: nothing strikes the dragon; its bite is the attack box.
        enemyVolume("ANIM_WaterDragon.vol", "WaterDragon", 48, 128, dragons,
                    [](const std::string& clip) {
                        // Box 1 is set for every frame of "Bite", not only the frames with the jaw
                        // open; the other clips keep boxes 1 and 2 empty.
                        return clip == "Bite" ? BoxSet{{-6, 6, 56, 16}, {-4, 22, 62, 40}, {}}
                                              : BoxSet{{-6, 6, 56, 16}, {}, {}};
                    }),
    };
    // The text starts with a blank line and a ';' header line. WaterDragon gets only a loot entry
    // and no hp, in line with it having no hurt box.
    group.config = "\n; The cove\n"
                   "Reaper_hp = 3\n"
                   "Reaper_damage = 4\n"
                   "Reaper_lootTable = -1\n"
                   "Swaglog_hp = 4\n"
                   "Swaglog_lootTable = -1\n"
                   "OctoHelmetBlue_hp = 2\n"
                   "OctoHelmetBlue_lootTable = -1\n"
                   "OctoHelmetGreen_hp = 1\n"
                   "OctoHelmetGreen_lootTable = -1\n"
                   "OctoTurban_hp = 2\n"
                   "OctoTurban_lootTable = -1\n"
                   "mermaid_hp = 3\n"
                   "mermaid_damage = 1\n"
                   "mermaid_lootTable = -1\n"
                   "WaterDragon_lootTable = -1\n";
    return group;
}

} // namespace sample_data
