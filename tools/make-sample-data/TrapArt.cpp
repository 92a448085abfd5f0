/*
 * Draws the trap room's creatures frame by frame from shapes, packs them into volumes, and
 * synthesises the trap sounds. Each ClipArt pairs a clip name and frame count with a draw lambda
 * that gets the frame index f and the count n. The same clip tables feed both the anims and the
 * collision data, so clip names and frame counts always agree. Volumes and files hold lambdas that
 * build their bytes on demand. Each sound lambda captures its own copy of the name.
 */
#include "tools/make-sample-data/TrapArt.h"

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


const Rgba kSnakeGreen = rgb(0x5FA83A);
const Rgba kSnakeBelly = rgb(0xD8E07A);
const Rgba kTrapTongue = rgb(0xE03A4A);
const Rgba kTrapSpikeSteel = rgb(0xB8C2CF);
const Rgba kSpikeBase = rgb(0x4E4A52);

// ---- The snake: 32 x 16, lying on the frame's middle row, head to the right ----

void snake(Canvas& c, float phase, float lift, float coil)
{
    // The ground is the middle row of the 16-pixel-high frame.
    const float ground = 8.0f;
    // The body: a row of overlapping discs along a wave, thickest at the head.
    for (int i = 0; i < 10; ++i)
    {
        // t goes from 0 at the tail disc to 1 at the disc next to the head.
        const float t = float(i) / 9.0f;
        // x spans 5 to 23. coil pulls the tail left by up to 6 × coil pixels without moving the
        // head, so a coil of 0.5 puts the tail at x 2.
        const float x = 5.0f + 18.0f * t - coil * 6.0f * (1.0f - t);
        // The wave's 1.5-pixel sway shrinks as coil grows, while lift raises the body linearly
        // toward the head, where the full lift applies.
        const float y = ground - 2.5f - 1.5f * std::sin(phase + 4.0f * t) * (1.0f - coil) - lift * t;
        // Disc radius grows from 1.5 at the tail to 2.5 at the head end.
        c.fillCircle(x, y, 1.5f + 1.0f * t, kSnakeGreen);
        c.fillCircle(x, y + 1.0f, 0.8f + 0.5f * t, kSnakeBelly);
    }
    // The head sits 3.5 pixels above the ground and takes the full lift.
    const float hy = ground - 3.5f - lift;
    c.fillEllipse(25.0f, hy, 3.5f, 2.5f, kSnakeGreen);
    c.fillCircle(26.0f, hy - 1.0f, 0.8f, kInk);
    // The tongue tip bobs up and down with the same phase as the body wave.
    c.line({28.0f, hy + 0.5f}, {30.5f, hy + 0.5f + std::sin(phase)}, 0.7f, kTrapTongue);
}

std::vector<ClipArt> snakeClips()
{
    // In Land, lift drops by 2(n-1-f)/n. With n 3 that gives 1.33, 0.67 and 0, so the last frame
    // rests on the ground.
    return {
        {"Walk", 4, [](Canvas& c, int f, int n) { snake(c, kTurn * float(f) / float(n), 0.0f, 0.0f); }},
        {"Fall", 2, [](Canvas& c, int f, int) { snake(c, float(f), 3.0f, 0.5f); }},
        {"Land", 3, [](Canvas& c, int f, int n) { snake(c, 0.0f, 2.0f * float(n - 1 - f) / float(n), 0.3f); }},
    };
}

// ---- The spike trap piece: 16 x 64, its position at the frame's middle row ----
// A floor piece ("Idle_Up") has its spikes below the position, tips up at it; a
// ceiling piece ("Idle") above it, tips down. Retracted, the spikes sit in the rock.

void spikes(Canvas& c, bool up)
{
    // Row 32 is the middle of the 64-pixel frame, the piece's position. Both orientations put
    // their tips there.
    const float tips = 32.0f;
    // The floor piece's base is at the bottom (row 62), and the ceiling piece's base is at the top
    // (row 2).
    const float base = up ? 62.0f : 2.0f;
    const float dir = up ? -1.0f : 1.0f;
    // A base plate covers rows 56–61 for a floor piece and rows 2–7 for a ceiling piece.
    c.fillRect(1, up ? 56 : 2, 14, 6, kSpikeBase);
    for (int i = 0; i < 3; ++i)
    {
        // Three spikes at x 3, 8 and 13.
        const float x = 3.0f + 5.0f * float(i);
        c.fillPolygon({{x - 2.5f, base + dir * 4.0f}, {x + 2.5f, base + dir * 4.0f}, {x, tips}},
                      kTrapSpikeSteel);
        // A thin highlight runs along each spike, stopping 3 pixels short of the tip.
        c.line({x, base + dir * 6.0f}, {x, tips - dir * 3.0f}, 0.6f, mix(kTrapSpikeSteel, kCream, 0.6f));
    }
}

std::vector<ClipArt> spikeClips()
{
    return {
        {"Idle", 1, [](Canvas& c, int, int) { spikes(c, false); }},
        {"Idle_Up", 1, [](Canvas& c, int, int) { spikes(c, true); }},
    };
}

// The spikes as deep as they thrust: two tiles; nothing can hurt a piece.
const datakit::CollisionBox kSpikesDown{-7, 7, 32, 0};
const datakit::CollisionBox kSpikesUp{-7, 7, 0, -32};

// The box here depends on the clip name, so this is built by hand rather than with one box set for
// every clip. Each frame puts the spike box in its first two slots and empty boxes in the other
// two.
Bytes spikeCollision()
{
    std::vector<datakit::CollisionClip> list;
    for (const ClipArt& clip : spikeClips())
    {
        // Building a std::string compares the name by its characters. Any clip other than
        // "Idle_Up" gets the ceiling box.
        const datakit::CollisionBox spike = std::string(clip.name) == "Idle_Up" ? kSpikesUp : kSpikesDown;
        const datakit::CollisionFrame frame{spike, spike, datakit::CollisionBox{}, datakit::CollisionBox{}};
        // One copy of the frame for each of the clip's frames, so the counts match the anim.
        list.push_back({clip.name, std::vector<datakit::CollisionFrame>(size_t(clip.frames), frame), 0});
    }
    return datakit::writeAnimCollision(list);
}

// ---- The rope spike: 24 x 24, a spiked ball centred on its position ----

void ropeSpike(Canvas& c, float angle)
{
    // The ball is centred in the 24 × 24 frame.
    const float cx = 12.0f, cy = 12.0f;
    for (int i = 0; i < 8; ++i)
    {
        // Eight spikes, evenly spaced around the ball. Each has a base 4 pixels wide at radius 5
        // and a tip at radius 11, inside the 12-pixel half-width.
        const float a = angle + kTurn * float(i) / 8.0f;
        const float ca = std::cos(a), sa = std::sin(a);
        c.fillPolygon({{cx + 5.0f * ca - 2.0f * sa, cy + 5.0f * sa + 2.0f * ca},
                       {cx + 5.0f * ca + 2.0f * sa, cy + 5.0f * sa - 2.0f * ca},
                       {cx + 11.0f * ca, cy + 11.0f * sa}},
                      kTrapSpikeSteel);
    }
    c.fillCircle(cx, cy, 6.0f, kRust);
    c.fillCircle(cx - 2.0f, cy - 2.0f, 2.0f, mix(kRust, kCream, 0.4f));
}

std::vector<ClipArt> ropeSpikeClips()
{
    // Over the clip the angle advances by one spike spacing, kTurn / 8, in quarter steps. The
    // frame after the last would look the same as frame 0, so the loop shows no seam.
    return {{"Idle", 4, [](Canvas& c, int f, int n) { ropeSpike(c, kTurn / 8.0f * float(f) / float(n)); }}};
}

const BoxSet kSnakeBoxes{{-8, 8, 8, 0}, {-7, 7, 7, 0}, {-8, 8, 8, 0}};
const BoxSet kRopeSpikeBoxes{{-7, 7, 7, -7}, {-7, 7, 7, -7}, {-7, 7, 7, -7}};

// Any name not matched falls through to the muted whoosh, which lasts 0.25 s instead of the
// default 0.3 s.
Bytes trapSound(const std::string& name)
{
    std::vector<Tone> t;
    float seconds = 0.3f;
    if (name == "enemy_vo_small_cry")
        t = {tone(0, 0.16f, 900, Timbre::Triangle, 0.35f, 1300), tone(0, 0.12f, 3000, Timbre::Noise, 0.1f, 2000)};
    else if (name == "stabbing_spikes")
        t = {tone(0, 0.06f, 3500, Timbre::Noise, 0.4f, 1500), tone(0.02f, 0.1f, 1800, Timbre::Bell, 0.2f, 1400)};
    else if (name == "whoosh_sharp_short")
        t = {tone(0, 0.15f, 2500, Timbre::Noise, 0.3f, 5000)};
    else // "whoosh_muted_short"
    {
        t = {tone(0, 0.2f, 900, Timbre::Noise, 0.25f, 300)};
        seconds = 0.25f;
    }
    return makeWave(mixTones(t, seconds));
}

// These names must match trapSound's branches, or the extra names get the muted whoosh.
const char* const kTrapSounds[] = {"enemy_vo_small_cry", "stabbing_spikes", "whoosh_sharp_short",
                                   "whoosh_muted_short"};

} // namespace

// The snake and spike-trap volumes are assembled by hand. The spike trap needs its per-clip
// collision, and the snake's entries use lowercase file names. The rope spike uses the standard
// animVolume helper.
std::vector<SampleVolume> trapVolumes()
{
    return {
        {"ANIM_Snake.vol",
         {{"snake.anim", [] { return enemyAnim(32, 16, snakeClips()); }},
          {"snake.kxab", [] { return enemyCollision(snakeClips(), kSnakeBoxes); }}}},
        {"ANIM_SpikeTrap.vol",
         {{"SpikeTrap.anim", [] { return enemyAnim(16, 64, spikeClips()); }},
          {"SpikeTrap.kxab", [] { return spikeCollision(); }}}},
        animVolume("RopeSpike", 24, 24, ropeSpikeClips(), kRopeSpikeBoxes),
    };
}

std::vector<SampleFile> trapFiles()
{
    std::vector<SampleFile> files;
    for (const char* name : kTrapSounds)
    {
        const std::string sound = name;
        // The lambda captures its own copy of the name, so it stays valid after the loop's local
        // string is gone.
        files.push_back({sound + ".wave", [sound] { return trapSound(sound); }});
    }
    return files;
}

} // namespace sample_data
