/*
 * Draws the dune enemies' animation frames from shapes and synthesises the sounds they use,
 * packing both into sample volumes and files. Each enemy has a clip list of name, frame count and
 * a drawing lambda taking the frame index and the clip's frame count; enemyVolume, enemyAnim and
 * enemyCollision turn such lists into anim and collision data. muzzleVolume adapts a per-clip
 * ClipBoxes function into the four-box BoxSet that enemyVolume expects, while the crab's volume is
 * built directly with three boxes. duneFiles adds one ".wave" entry per sound name, each holding a
 * lambda that calls duneSound.
 */
#include "tools/make-sample-data/DuneArt.h"

#include "tools/datakit/AnimCollisionWriter.h"
#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/Synth.h"

#include <cmath>
#include <string>

namespace sample_data
{
namespace
{


// Boxes of every frame of a clip, muzzle (box 3) included; pixels from the frame's
// centre, y up.
struct ClipBoxes
{
    datakit::CollisionBox body;
    datakit::CollisionBox attack;
    datakit::CollisionBox hurt;
    // The fourth box; clips that leave it as {} get a default-constructed box.
    datakit::CollisionBox muzzle;
};

// "ANIM_<name>.vol" whose clips may each have boxes of their own, the muzzle too.
SampleVolume muzzleVolume(const std::string& name, int width, int height, const std::vector<ClipArt>& clips,
                          const std::function<ClipBoxes(const std::string&)>& boxesOf)
{
    // boxesOf is captured by value, so the lambda keeps its own copy of the std::function rather
    // than a reference to this parameter.
    return enemyVolume("ANIM_" + name + ".vol", name, width, height, clips, [boxesOf](const std::string& clip) {
        const ClipBoxes b = boxesOf(clip);
        return BoxSet{b.body, b.attack, b.hurt, b.muzzle};
    });
}

// ---- The cactus: 32 x 48, standing on the frame's middle ----

const Rgba kCactusGreen = rgb(0x3E8E41);
const Rgba kCactusLight = rgb(0x7CC36A);

// A cactus leaning by lean pixels at the top, squashed by squash (0 upright, 1 flat),
// its arms raised by arms (0 down, 1 straight up), its mouth open by mouth.
void cactus(Canvas& c, float lean, float squash, float arms, float mouth, Rgba skin)
{
    // Upright, height is 20 and top is 24 - 20 = 4; fully squashed, height is 20 * 0.55 = 11 and
    // top is 13. Canvas y grows downward, so smaller y is higher.
    const float ground = 24.0f, cx = 16.0f;
    const float height = 20.0f * (1.0f - 0.45f * squash);
    const float top = ground - height;
    // The trunk's base stays put at x 11 to 21 while its top edge shifts by lean, so lean tilts
    // the trunk.
    c.fillPolygon({{cx - 5, ground}, {cx + 5, ground}, {cx + 5 + lean, top + 4}, {cx - 5 + lean, top + 4}}, skin);
    c.fillEllipse(cx + lean, top + 4, 5.0f, 4.0f, skin);
    for (const float side : {-1.0f, 1.0f})
    {
        // Arms leave the trunk 55% of the height above the ground: row 13 when upright.
        const float shoulder = ground - height * 0.55f;
        const Point elbow{cx + side * 10.0f + lean * 0.5f, shoulder + 1.0f};
        c.line({cx + side * 4.0f + lean * 0.5f, shoulder}, elbow, 3.5f, skin);
        // The forearm rises 4 px with arms at 0 and 10 px with arms at 1.
        c.line(elbow, {elbow.x, elbow.y - 4.0f - 6.0f * arms}, 3.5f, skin);
    }
    // Four light stripes 1.5 px long, 4 px apart, starting 6 px below the top.
    for (int k = 0; k < 4; ++k)
        c.line({cx - 2.0f + lean, top + 6.0f + 4.0f * float(k)}, {cx - 2.0f + lean, top + 7.5f + 4.0f * float(k)}, 1.0f,
               kCactusLight);
    c.fillCircle(cx - 2 + lean, top + 4, 1.1f, kInk);
    c.fillCircle(cx + 2 + lean, top + 4, 1.1f, kInk);
    // A mouth is drawn only for positive mouth; its half-height grows from 1 to 2.5 px.
    if (mouth > 0.0f)
        c.fillEllipse(cx + lean, top + 7, 2.0f, 1.0f + 1.5f * mouth, rgb(0x7A1F1F));
    c.fillCircle(cx + lean, top - 0.5f, 2.0f, rgb(0xF2A7C3));
}

std::vector<ClipArt> cactusClips()
{
    // Sine over one full turn of the clip, so a 4-frame Walk leans 0, 1.5, 0, -1.5 px.
    const auto step = [](int f, int n) { return std::sin(kTurn * float(f) / float(n)); };
    // Die alternates between two colours on odd and even frames, Turn leans 2, 1, 0, -1, and Land
    // unsquashes 0.4, 0.27, 0.14.
    return {
        {"Walk", 4, [=](Canvas& c, int f, int n) { cactus(c, 1.5f * step(f, n), 0, 0.3f, 0, kCactusGreen); }},
        {"Die", 4, [](Canvas& c, int f, int) { cactus(c, 0, 0, 1.0f, 1.0f, f % 2 ? rgb(0xB5D99C) : kCactusGreen); }},
        {"Concentrate", 4,
         [](Canvas& c, int f, int) { cactus(c, float(f % 2) - 0.5f, 0.25f + 0.05f * float(f), 0, 0, kCactusGreen); }},
        {"Burst", 6,
         [](Canvas& c, int f, int n) {
             // Dividing by n - 1 makes t run from 0 on frame 0 to exactly 1 on frame 5, so the
             // last frame is upright with arms down and mouth shut.
             const float t = float(f) / float(n - 1);
             cactus(c, 0, 0.4f * (1.0f - t), 1.0f - t, 1.0f - t, mix(rgb(0xC9E86B), kCactusGreen, t));
         }},
        {"Fall", 2, [](Canvas& c, int f, int) { cactus(c, 0, 0, 0.8f + 0.2f * float(f), 0.5f, kCactusGreen); }},
        {"Turn", 4, [](Canvas& c, int f, int) { cactus(c, 2.0f - float(f), 0, 0.3f, 0, kCactusGreen); }},
        {"Land", 3, [](Canvas& c, int f, int) { cactus(c, 0, 0.4f - 0.13f * float(f), 0, 0, kCactusGreen); }},
    };
}

// ---- The wall heads: 64 x 64, the head in the quarter ahead and above the centre ----

const Rgba kDuneStone = rgb(0x8A8A7A);
const Rgba kDuneStoneDark = rgb(0x5E5E52);

// A stone head with its jaw open by jaw (0 shut, 1 wide).
void dragonStoneHead(Canvas& c, float jaw)
{
    // The 30 px head spans x 33 to 63 and y 1 to 31, the quarter ahead of and above the 64 x 64
    // frame's centre (32, 32).
    const float left = 33.0f, top = 1.0f, size = 30.0f;
    c.fillRoundRect(left, top, size, size * 0.6f, 4.0f, kDuneStone);
    // The jaw's front corners drop by 6 * jaw, opening the mouth at the right edge.
    c.fillPolygon({{left, top + 17}, {left + size, top + 17 + 6 * jaw}, {left + size, top + 23 + 6 * jaw},
                   {left, top + size}},
                  kDuneStoneDark);
    c.fillCircle(left + 18, top + 7, 3.0f, rgb(0xFFB000));
    c.fillCircle(left + 18, top + 7, 1.2f, kInk);
    c.fillPolygon({{left + 4, top}, {left + 10, top - 1}, {left + 7, top + 5}}, kDuneStoneDark);
    // Idle's jaw (0 or 0.1) never shows the glow; Fire's jaw values 0.3, 1, 0.75 and 0.5 always
    // do.
    if (jaw > 0.2f)
        c.fillEllipse(left + size - 3, top + 17 + 3 * jaw, 3.0f, 2.5f * jaw, rgb(0xFF6A00));
}

// The fire the dragon breathes, around the frame's centre.
void flame(Canvas& c, float size, float flicker)
{
    // Three layers centred near (32, 32); flicker shifts only the middle one sideways.
    c.fillEllipse(32 - size * 0.4f, 32, size * 1.2f, size * 0.7f, rgb(0xFF4500, 200));
    c.fillEllipse(32 + flicker, 32, size * 0.8f, size * 0.5f, rgb(0xFFA500, 230));
    c.fillCircle(32 + size * 0.3f, 32, size * 0.3f, rgb(0xFFF3B0));
}

std::vector<ClipArt> headClips()
{
    return {
        {"Idle", 4, [](Canvas& c, int f, int) { dragonStoneHead(c, f == 2 ? 0.1f : 0.0f); }},
        {"Fire", 4,
         [](Canvas& c, int f, int) { dragonStoneHead(c, f == 0 ? 0.3f : 1.0f - 0.25f * float(f - 1)); }},
        {"Create", 4, [](Canvas& c, int f, int) { flame(c, 5.0f + float(f % 2), float(f % 3) - 1.0f); }},
        {"hit", 4, [](Canvas& c, int f, int) { flame(c, 7.0f - 1.5f * float(f), 0); }},
    };
}

// Boxes are read as left, right, top, bottom, with y up, which fits every box in this file.
ClipBoxes headBoxes(const std::string& clip)
{
    const datakit::CollisionBox fire{-6, 6, 6, -6};
    // The flame's clips use one 12 x 12 box, centred on the frame, for body, attack and hurt, and
    // have no muzzle.
    if (clip == "Create" || clip == "hit")
        return {fire, fire, fire, {}};
    // The body fills the two tiles ahead and above the mount; the mouth is at its front.
    return {{0, 32, 32, 0}, {}, {}, {28, 36, 14, 6}};
}

// ---- The crab: 32 x 24, standing on the frame's middle ----

const Rgba kCrabShell = rgb(0xD9482B);

// A crab, upside down with flip, its legs stepping by step.
void crab(Canvas& c, float step, bool flip, Rgba shell)
{
    // The crab stands on row 12, the middle of its 24-row frame; its body centre sits 5 rows
    // above, or 4 when flipped.
    const float ground = 12.0f, cx = 16.0f;
    const float body = flip ? ground - 4.0f : ground - 5.0f;
    // Three legs per side, 2 px apart; neighbouring legs lift in opposite directions.
    for (int k = 0; k < 3; ++k)
        for (const float side : {-1.0f, 1.0f})
        {
            const float x = cx + side * (3.0f + 2.0f * float(k));
            const float lift = (k % 2 ? step : -step) * 1.5f;
            if (flip)
                c.line({x, body - 2}, {x + side * 3, body - 7 + lift}, 1.2f, shell);
            else
                c.line({x, body + 1}, {x + side * 3, ground - 0.5f + std::fmin(lift, 0.0f)}, 1.2f, shell);
        }
    c.fillEllipse(cx, body, 9.0f, 4.0f, shell);
    // Claws and eye stalks are drawn only on the upright crab.
    if (!flip)
    {
        for (const float side : {-1.0f, 1.0f})
        {
            c.fillCircle(cx + side * 11.0f, body - 4.0f, 3.0f, shell);
            c.line({cx + side * 3, body - 3}, {cx + side * 3, body - 6}, 1.0f, shell);
            c.fillCircle(cx + side * 3, body - 6.5f, 1.0f, kInk);
        }
    }
}

std::vector<ClipArt> crabClips()
{
    const auto step = [](int f, int n) { return std::sin(kTurn * float(f) / float(n)); };
    return {
        {"Idle", 4, [=](Canvas& c, int f, int n) { crab(c, 0.3f * step(f, n), false, kCrabShell); }},
        {"Walk", 4, [=](Canvas& c, int f, int n) { crab(c, step(f, n), false, kCrabShell); }},
        {"Turn", 3, [](Canvas& c, int f, int) { crab(c, 0, false, mix(kCrabShell, rgb(0xFFFFFF), 0.1f * float(f))); }},
        {"Die", 4, [=](Canvas& c, int f, int n) { crab(c, step(f, n), true, kCrabShell); }},
    };
}

// ---- Sounds ----

Bytes duneSound(const std::string& name)
{
    std::vector<Tone> t;
    // Every sound is 0.3 s long except the dragon's fire, which is 0.6 s.
    float seconds = 0.3f;
    if (name == "enemy_attack_popgun")
        t = {tone(0, 0.05f, 1200, Timbre::Noise, 0.35f, 300), tone(0, 0.08f, 260, Timbre::Square, 0.3f, 140)};
    else if (name == "enemy_lobs_out_1")
        t = {tone(0, 0.22f, 300, Timbre::Triangle, 0.35f, 900)};
    else if (name == "stone_dragon_fire")
    {
        t = {tone(0, 0.45f, 180, Timbre::Noise, 0.4f, 90), tone(0, 0.3f, 90, Timbre::Sine, 0.3f, 60)};
        seconds = 0.6f;
    }
    else // "stone_dragon_splash"
        t = {tone(0, 0.15f, 900, Timbre::Noise, 0.3f, 2400)};
    return makeWave(mixTones(t, seconds));
}

} // namespace

std::vector<SampleVolume> duneVolumes()
{
    // The cactus's box is 12 px wide and 22 px tall, standing on the frame's centre line.
    const datakit::CollisionBox cactusBody{-6, 6, 22, 0};
    const datakit::CollisionBox crabBody{-8, 8, 9, 0};
    return {
        // The cactus bursts from the top of its head.
        muzzleVolume("Cactus", 32, 48, cactusClips(),
                     [=](const std::string&) { return ClipBoxes{cactusBody, cactusBody, cactusBody, {-3, 3, 26, 20}}; }),
        muzzleVolume("DragonHead", 64, 64, headClips(), headBoxes),
        // The crab's anim file name is in lower case.
        {"ANIM_Crab.vol",
         {{"crab.anim", [] { return enemyAnim(32, 24, crabClips()); }},
          {"crab.kxab", [=] { return enemyCollision(crabClips(), {crabBody, crabBody, crabBody}); }}}},
    };
}

std::vector<SampleFile> duneFiles()
{
    std::vector<SampleFile> files;
    for (const char* name : {"enemy_attack_popgun", "enemy_lobs_out_1", "stone_dragon_fire", "stone_dragon_splash"})
    {
        // A std::string is captured by value into each lambda.
        const std::string sound = name;
        files.push_back({sound + ".wave", [sound] { return duneSound(sound); }});
    }
    return files;
}

} // namespace sample_data
