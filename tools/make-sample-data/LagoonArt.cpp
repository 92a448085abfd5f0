/*
 * Draws the lagoon foes' animation frames from parameterised pose functions and builds their
 * sounds and tunables. Each foe has a function that paints one pose on a Canvas, and a clip list
 * whose lambdas turn frame f of n into that function's arguments. enemyAnim turns a clip list and
 * a frame size into the anim file, and enemyCollision pairs the list with a BoxSet for the
 * collision file. lagoonVolumes and lagoonFiles return names with lambdas, so the pictures and
 * sounds are built only when each lambda runs; every name in kLagoonSounds is synthesised by
 * lagoonSound and written with makeWave.
 */
#include "tools/make-sample-data/LagoonArt.h"

#include "tools/datakit/AnimCollisionWriter.h"
#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/Synth.h"

#include <cmath>

namespace sample_data
{
namespace
{


// ---- The biterfish: 28 x 18, its position the middle, facing left ----

const Rgba kFishScale = rgb(0x3E7CB1);
const Rgba kFishBelly = rgb(0xA8D5E2);
const Rgba kFishFin = rgb(0x27496D);

// squash narrows the body (a turn), gape opens the jaw, belly turns it over.
void fish(Canvas& c, float tail, float squash, float gape, bool bellyUp, Rgba scale)
{
    // The body is centred in the 28 x 18 frame; rx scales with squash, so at squash 0.2 it reaches
    // only 1.8 pixels each side.
    const float cx = 14.0f, cy = 9.0f, rx = 9.0f * squash;
    // flip moves the belly stripe and top fin to the other side of the body and leaves the tail
    // where it is.
    const float flip = bellyUp ? -1.0f : 1.0f;
    c.fillPolygon({{cx + rx - 1.0f, cy}, {cx + rx + 5.0f, cy - 5.0f + tail}, {cx + rx + 5.0f, cy + 5.0f + tail}},
                  kFishFin);
    c.fillEllipse(cx, cy, rx, 5.5f, scale);
    c.fillEllipse(cx, cy + 2.0f * flip, rx * 0.8f, 2.5f, kFishBelly);
    c.fillPolygon({{cx - 1.0f, cy - 5.0f * flip}, {cx + 3.0f, cy - 8.0f * flip}, {cx + 4.0f, cy - 4.5f * flip}},
                  kFishFin);
    // Narrower than half, the fish is seen edge-on, so its eye and jaw are left out.
    if (squash < 0.5f)
        return;
    c.fillCircle(cx - rx + 4.0f, cy - 1.5f * flip, 1.6f, kCream);
    c.fillCircle(cx - rx + 3.6f, cy - 1.5f * flip, 0.8f, bellyUp ? kGrey : kInk);
    // The jaw with its teeth.
    c.fillPolygon({{cx - rx - 0.5f, cy + 0.5f}, {cx - rx + 4.0f, cy + 0.5f}, {cx - rx - 0.5f, cy + 1.0f + gape}},
                  rgb(0x7A1C1C));
    // Two teeth, 1.8 pixels apart, hang from the jaw's upper edge.
    for (int k = 0; k < 2; ++k)
        c.fillPolygon({{cx - rx + float(k) * 1.8f, cy + 0.5f},
                       {cx - rx + 1.0f + float(k) * 1.8f, cy + 0.5f},
                       {cx - rx + 0.5f + float(k) * 1.8f, cy + 2.0f}},
                      kCream);
}

std::vector<ClipArt> fishClips()
{
    return {
        {"Swim", 4,
         [](Canvas& c, int f, int n) { fish(c, 2.0f * swing(f, n), 1.0f, 0.5f, false, kFishScale); }},
        {"Turn", 4,
         [](Canvas& c, int f, int n) {
             // squash is |cos| times 0.8 plus 0.2, so it always lies between 0.2 and 1.0; any
             // frame below 0.5 loses its eye and jaw.
             fish(c, 0, std::fabs(std::cos(kTurn * 0.5f * float(f + 1) / float(n + 1))) * 0.8f + 0.2f, 0.5f, false,
                  kFishScale);
         }},
        {"Die", 6,
         [](Canvas& c, int f, int n) {
             // t goes from 0 to 1 over the clip, greying the scales; it divides by n - 1, so the
             // clip needs at least two frames.
             const float t = float(f) / float(n - 1);
             // From frame 2 on, the fish lies belly up.
             fish(c, 0, 1.0f, 0.5f, f >= 2, mix(kFishScale, rgb(0x9AA5AD), t));
         }},
        {"Bite", 3, [](Canvas& c, int f, int) { fish(c, float(f) - 1.0f, 1.0f, 4.0f * float(f % 3) / 2.0f, false, kFishScale); }},
    };
}

// ---- The cyclops: 48 x 72, standing on the frame's middle (y 36) ----

const Rgba kCyclopsSkin = rgb(0x9C6B98);
const Rgba kCyclopsHide = rgb(0x5B3A29);

// eye 0 shut to 1 open; stride swings the legs.
void cyclops(Canvas& c, float eye, float stride, float bob)
{
    // bob shifts the head, body and arms through top, while the feet stay on the ground row.
    const float ground = 36.0f, cx = 24.0f, top = 5.0f + bob;
    for (const float side : {-1.0f, 1.0f})
    {
        // Each foot moves 4 pixels per unit of stride, the two sides in opposite directions.
        const float foot = cx + side * 5.0f + side * stride * 4.0f;
        c.line({cx + side * 5.0f, ground - 12.0f}, {foot, ground - 2.0f}, 5.0f, kCyclopsSkin);
        c.fillEllipse(foot, ground - 1.5f, 4.0f, 1.8f, kCyclopsHide);
    }
    c.fillRoundRect(cx - 12.0f, top + 6.0f, 24.0f, 20.0f, 8.0f, kCyclopsSkin);
    c.fillRect(int(cx) - 11, int(top) + 20, 22, 6, kCyclopsHide);
    c.fillCircle(cx, top + 8.0f, 9.0f, kCyclopsSkin);
    c.fillPolygon({{cx - 2.0f, top}, {cx, top - 4.0f}, {cx + 2.0f, top}}, kCream);
    // The eye's half-height is 4.5 * eye + 0.6, so a shut eye still shows as a slit; the pupil is
    // drawn only when eye is above 0.2.
    c.fillEllipse(cx, top + 8.0f, 5.0f, 4.5f * eye + 0.6f, kCream);
    if (eye > 0.2f)
        c.fillCircle(cx + 1.0f, top + 8.0f, 2.2f * eye, rgb(0xC0392B));
    c.fillEllipse(cx, top + 14.5f, 3.0f, 1.0f, kInk);
    for (const float side : {-1.0f, 1.0f})
        c.line({cx + side * 11.0f, top + 10.0f}, {cx + side * 14.0f, top + 20.0f + bob}, 4.0f, kCyclopsSkin);
}

std::vector<ClipArt> cyclopsClips()
{
    // In Wake, the eye goes 0, 0, 0.5, 1.0, and the body sits 1 pixel lower while the eye is shut;
    // Walk lifts the body 1 pixel on odd frames.
    return {
        // Frame 1 is the sleeper's held frame; the last two open the eye.
        {"Wake", 4, [](Canvas& c, int f, int) { cyclops(c, f < 2 ? 0.0f : 0.5f * float(f - 1), 0, f < 2 ? 1.0f : 0.0f); }},
        {"Walk", 4, [](Canvas& c, int f, int n) { cyclops(c, 1.0f, swing(f, n), f % 2 ? -1.0f : 0.0f); }},
    };
}

// ---- The golem: 56 x 72, standing on the frame's middle (y 36) ----

const Rgba kLagoonStone = rgb(0x8A8D91);
const Rgba kLagoonStoneDark = rgb(0x5E6166);
const Rgba kLagoonMoss = rgb(0x6B8E4E);

// curl 0 standing to 1 a ball; mouth 0 shut to 1 open; spin turns the ball's marks.
void golem(Canvas& c, float curl, float mouth, float spin, float bob)
{
    // ground 36 is the frame's middle row, which the figure stands on.
    const float ground = 36.0f, cx = 28.0f;
    // Any curl below 1 draws the standing body and any curl above 0 draws the ball, so in-between
    // curls overlay both.
    if (curl < 1.0f)
    {
        const float s = 1.0f - curl;
        // The head's top sinks as the golem curls, e.g. 6 at curl 0 and 36 - 15 - 7 = 14 at curl
        // 0.5.
        const float top = ground - 30.0f * s - 14.0f * curl + bob;
        for (const float side : {-1.0f, 1.0f})
            c.fillRoundRect(cx + side * 7.0f - 4.0f, ground - 9.0f, 8.0f, 9.0f, 2.0f, kLagoonStoneDark);
        c.fillRoundRect(cx - 14.0f, top + 8.0f, 28.0f, ground - 6.0f - top - 8.0f, 5.0f, kLagoonStone);
        c.fillRoundRect(cx - 9.0f, top, 18.0f, 14.0f, 4.0f, kLagoonStone);
        c.fillRect(int(cx) - 12, int(top) + 9, 10, 3, kLagoonMoss);
        for (const float side : {-1.0f, 1.0f})
            c.fillRoundRect(cx + side * 17.0f - 4.0f, top + 10.0f, 8.0f, 16.0f * s + 4.0f, 3.0f,
                            kLagoonStoneDark);
        c.fillCircle(cx + 2.0f, top + 5.0f, 1.8f, rgb(0xF4D35E));
        c.fillCircle(cx + 7.0f, top + 5.0f, 1.8f, rgb(0xF4D35E));
        // The mouth on its right side, where box 3 throws from.
        if (mouth > 0.0f)
            c.fillEllipse(cx + 6.0f, top + 10.5f, 3.5f, 3.0f * mouth, rgb(0x2B1B12));
        else
            c.line({cx + 2.0f, top + 10.5f}, {cx + 9.0f, top + 10.5f}, 1.2f, kInk);
    }
    if (curl > 0.0f)
    {
        // The ball's radius grows from 8 to 15 with curl, and its bottom always rests on the
        // ground row.
        const float r = 8.0f + 7.0f * curl;
        c.fillCircle(cx, ground - r, r, kLagoonStone);
        for (int k = 0; k < 3; ++k)
        {
            // Three marks, a third of kTurn apart, all turned together by spin.
            const float a = spin + kTurn * float(k) / 3.0f;
            c.line({cx, ground - r}, {cx + std::cos(a) * r * 0.9f, ground - r + std::sin(a) * r * 0.9f}, 1.5f,
                   kLagoonStoneDark);
        }
    }
}

std::vector<ClipArt> golemClips()
{
    // Init_Roll curls through 0.25 to 1.0 and Exit_Roll uncurls through 0.75 to 0, so each ends on
    // a pure pose; Idle_Mouth narrows the mouth and lifts the body on frame 4 only.
    return {
        {"Idle", 4, [](Canvas& c, int f, int) { golem(c, 0, 0, 0, f % 2 ? 1.0f : 0.0f); }},
        {"Walk", 4, [](Canvas& c, int f, int n) { golem(c, 1.0f, 0, kTurn * float(f) / float(n), 0); }},
        {"Init_Roll", 4, [](Canvas& c, int f, int) { golem(c, 0.25f * float(f + 1), 0, 0, 0); }},
        {"Exit_Roll", 4, [](Canvas& c, int f, int) { golem(c, 1.0f - 0.25f * float(f + 1), 0, 0, 0); }},
        {"Open_Mouth", 4, [](Canvas& c, int f, int) { golem(c, 0, 0.25f * float(f + 1), 0, 0); }},
        {"Idle_Mouth", 8, [](Canvas& c, int f, int) { golem(c, 0, f == 4 ? 0.7f : 1.0f, 0, f == 4 ? -1.0f : 0.0f); }},
        {"Close_Mouth", 4, [](Canvas& c, int f, int) { golem(c, 0, 1.0f - 0.25f * float(f + 1), 0, 0); }},
    };
}

// ---- The rock: 24 x 32, standing on the frame's middle (y 16) ----

void rock(Canvas& c, float curl, float spin, Rgba stone)
{
    const float ground = 16.0f, cx = 12.0f;
    // At curl 0 the rock is an oval 7.5 by 5.5; at curl 1 the extra width is gone and it is a
    // circle of 6.
    const float r = 5.5f + 0.5f * curl;
    c.fillEllipse(cx, ground - r, r + 2.0f * (1.0f - curl), r, stone);
    // From curl 1 up only the spin mark is drawn; below that, the two gold eyes shrink with 1 -
    // curl.
    if (curl >= 1.0f)
    {
        c.line({cx, ground - r}, {cx + std::cos(spin) * r, ground - r + std::sin(spin) * r}, 1.5f,
               kLagoonStoneDark);
        return;
    }
    c.fillCircle(cx - 2.0f, ground - r - 1.0f, 1.2f * (1.0f - curl), kGold);
    c.fillCircle(cx + 2.0f, ground - r - 1.0f, 1.2f * (1.0f - curl), kGold);
}

std::vector<ClipArt> rockClips()
{
    // Transform's curls are 0.4, 0.8 and 1.2, so its last frame is the ball; TransformOut's are
    // 0.6, 0.2 and -0.2; Die's spin is 0 and then 1 radian.
    return {
        {"Idle", 2,
         [](Canvas& c, int f, int) { rock(c, 0, 0, f ? kLagoonStone : mix(kLagoonStone, kCream, 0.1f)); }},
        {"Die", 2,
         [](Canvas& c, int f, int) { rock(c, 1.0f, float(f), mix(kLagoonStone, kLagoonStoneDark, 0.5f)); }},
        {"Transform", 3, [](Canvas& c, int f, int) { rock(c, 0.4f * float(f + 1), 0, kLagoonStone); }},
        {"Roll", 4,
         [](Canvas& c, int f, int n) { rock(c, 1.0f, kTurn * float(f) / float(n), kLagoonStone); }},
        {"TransformOut", 3,
         [](Canvas& c, int f, int) { rock(c, 1.0f - 0.4f * float(f + 1), 0, kLagoonStone); }},
    };
}

// The collision table with box 3 (where thrown objects leave) in every frame too.
Bytes collisionWithBox3(const std::vector<ClipArt>& clips, const BoxSet& boxes, datakit::CollisionBox other)
{
    // Copies the three given boxes and puts other in the fourth field.
    return enemyCollision(clips, BoxSet{boxes.body, boxes.attack, boxes.hurt, other});
}

// ---- Sounds ----

Bytes lagoonSound(const std::string& name)
{
    // seconds is the length passed to mixTones; it stays 0.3 unless a branch sets it.
    std::vector<Tone> t;
    float seconds = 0.3f;
    if (name == "enemy_blow_kiss") // the cyclops's heavy footfall
        t = {tone(0, 0.08f, 90, Timbre::Sine, 0.5f, 50), tone(0, 0.04f, 300, Timbre::Noise, 0.2f)};
    else if (name == "explode_medium")
    {
        t = {tone(0, 0.3f, 200, Timbre::Noise, 0.5f, 60), tone(0, 0.25f, 90, Timbre::Sine, 0.5f, 40)};
        seconds = 0.5f;
    }
    else if (name == "golem_ball" || name == "stone_enemy_ball")
    {
        // The second tone's sixth argument is base * 0.6 here and base * 1.7 for the unball
        // sounds, e.g. 140 becomes 84 for "golem_ball".
        const float base = name == "golem_ball" ? 140.0f : 260.0f;
        t = {tone(0, 0.2f, base, Timbre::Square, 0.3f, base * 0.6f), tone(0, 0.15f, 400, Timbre::Noise, 0.15f)};
    }
    else if (name == "golem_unball" || name == "stone_enemy_unball")
    {
        const float base = name == "golem_unball" ? 90.0f : 160.0f;
        t = {tone(0, 0.2f, base, Timbre::Square, 0.3f, base * 1.7f), tone(0, 0.12f, 400, Timbre::Noise, 0.15f)};
    }
    else if (name == "break_rubble")
    {
        // Five noise tones spaced 0.04 apart in their first argument, with frequencies falling by
        // 60 per step from 500 to 260.
        for (int k = 0; k < 5; ++k)
            t.push_back(tone(0.04f * float(k), 0.05f, 500.0f - 60.0f * float(k), Timbre::Noise, 0.35f));
        seconds = 0.4f;
    }
    else if (name == "golem_projectile")
        t = {tone(0, 0.1f, 220, Timbre::Square, 0.35f, 600), tone(0.02f, 0.06f, 900, Timbre::Noise, 0.2f)};
    else // "stone_crush"
    {
        // Any name not matched above lands here and gets this sound.
        t = {tone(0, 0.35f, 160, Timbre::Noise, 0.5f, 40), tone(0, 0.3f, 60, Timbre::Sine, 0.5f, 30)};
        seconds = 0.55f;
    }
    return makeWave(mixTones(t, seconds));
}

// The golem's "whoosh_bright_med" and "explode_rocks" are made with the tomb's and the
// crypt's.
const char* const kLagoonSounds[] = {
    "enemy_blow_kiss",  "explode_medium", "golem_ball",       "golem_unball",       "golem_projectile",
    "stone_crush",      "break_rubble",   "stone_enemy_ball", "stone_enemy_unball",
};

} // namespace

std::vector<SampleVolume> lagoonVolumes()
{
    // Both stand on their position; the golem's mouth (box 3) is on its right.
    const BoxSet golemBoxes{{-14, 14, 30, 0}, {-15, 15, 31, 0}, {-14, 14, 30, 0}};
    const BoxSet rockBoxes{{-6, 6, 11, 0}, {-6, 6, 11, 0}, {-6, 6, 11, 0}};
    // The [=] lambdas copy golemBoxes and rockBoxes because they run after this function has
    // returned; the golem's box 3, {2, 10, 24, 16}, lies right of the position, around the mouth
    // drawn at cx + 6.
    return {
        animVolume("Cyclops", 48, 72, cyclopsClips(), {{-10, 10, 30, 0}, {-11, 11, 30, 0}, {-10, 10, 30, 0}}),
        {"ANIM_Golem.vol",
         {{"Golem.anim", [] { return enemyAnim(56, 72, golemClips()); }},
          {"Golem.kxab", [=] { return collisionWithBox3(golemClips(), golemBoxes, {2, 10, 24, 16}); }}}},
        {"ANIM_Rock.vol",
         {{"enemy_Rock.anim", [] { return enemyAnim(24, 32, rockClips()); }},
          {"enemy_Rock.kxab", [=] { return enemyCollision(rockClips(), rockBoxes); }}}},
    };
}

std::vector<SampleFile> lagoonFiles()
{
    // The fish's position is its middle.
    const BoxSet fishBoxes{{-9, 9, 6, -6}, {-10, 10, 5, -5}, {-9, 9, 6, -6}};
    // fishBoxes is captured by value for the same reason: the lambdas outlive this call.
    std::vector<SampleFile> files = {
        {"Biterfish.anim", [] { return enemyAnim(28, 18, fishClips()); }},
        {"Biterfish.kxab", [=] { return enemyCollision(fishClips(), fishBoxes); }},
    };
    for (const char* name : kLagoonSounds)
    {
        // Each lambda keeps its own std::string copy of the name, and ".wave" is appended to form
        // the file name.
        const std::string sound = name;
        files.push_back({sound + ".wave", [sound] { return lagoonSound(sound); }});
    }
    return files;
}

std::string lagoonConfig()
{
    // The leading newline keeps these lines apart from whatever text comes before them.
    return "\n; The lagoon's foes\n"
           "Cyclops_lootTable = -1\n"
           "Golem_hp = 8\nGolem_damage = 2\nGolem_lootTable = -1\n"
           "Rock_hp = 2\nRock_damage = -1\nRock_lootTable = -1\n";
}

} // namespace sample_data
