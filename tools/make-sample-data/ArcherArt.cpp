/*
 * Draws the archers' room enemies from shapes, frame by frame: two bowmen that differ only in
 * tunic colour, a six-legged bug and a fluke worm. It also builds the worm's spit animation and
 * collision, and six synthesised sounds. Each clip is a name, a frame count and a lambda that
 * turns frame index and count into pose values for a shared drawing function (archer, bug or
 * worm). archerRoomVolumes pairs the clips with box sets; shooterVolume adds a fourth box for the
 * shooters. archerRoomFiles registers the spit files and one ".wave" per kRoomSounds name, each
 * produced only when its function is called.
 */
#include "tools/make-sample-data/ArcherArt.h"

#include "tools/datakit/AnimCollisionWriter.h"
#include "tools/datakit/AnimWriter.h"
#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/Synth.h"

#include <cmath>
#include <string>

namespace sample_data
{
namespace
{


// An enemy volume named apart from its anim, whose frames also carry box 3: where the
// enemy's shots leave.
SampleVolume shooterVolume(const std::string& volume, const std::string& name, int width, int height,
                           const std::vector<ClipArt>& clips, const BoxSet& boxes, datakit::CollisionBox muzzle)
{
    // Copies the first three boxes and places the muzzle box fourth.
    return enemyVolume(volume, name, width, height, clips, BoxSet{boxes.body, boxes.attack, boxes.hurt, muzzle});
}

// ---- The bowmen: 40 x 64, standing on the frame's middle row, the bow ahead ----

// draw: how far the string is pulled (0..1); fall: 0 standing .. 1 lying.
void archer(Canvas& c, Rgba tunic, float draw, float fall, bool arrowNocked)
{
    // At fall 1 the head drops 22 px and leans 10 px, and skin and cloth blend fully toward grey.
    const float drop = 22.0f * fall, lean = 10.0f * fall;
    const Rgba skin = mix(rgb(0xE0B48A), rgb(0x9A9A9A), fall);
    const Rgba cloth = mix(tunic, rgb(0x777777), fall);
    const float feet = 32.0f;
    c.line({18.0f, feet}, {17.0f + lean * 0.3f, feet - 10.0f + drop * 0.4f}, 2.5f, rgb(0x4A3524));
    c.line({22.0f, feet}, {23.0f + lean * 0.3f, feet - 10.0f + drop * 0.4f}, 2.5f, rgb(0x4A3524));
    c.fillRoundRect(15.0f + lean * 0.6f, 12.0f + drop * 0.7f, 10.0f, 12.0f, 3.0f, cloth);
    c.fillCircle(20.0f + lean, 8.0f + drop, 4.5f, skin);
    c.fillPolygon({{15.5f + lean, 6.0f + drop}, {24.5f + lean, 6.0f + drop}, {20.0f + lean, 1.0f + drop}}, cloth);
    // Past half-fallen, the bow, string, arm and arrow are skipped. In the 6-frame Die clip, fall
    // is (f+1)/6, so frames 0..2 (up to exactly 0.5) keep the bow and frames 3..5 lose it.
    if (fall > 0.5f)
        return;
    // The bow: an arc ahead of the body, the string pulled back to the hand.
    const float bowX = 30.0f, top = 6.0f, bottom = 26.0f, mid = 16.0f;
    const Rgba wood = rgb(0x8B5A2B);
    c.line({bowX - 3.0f, top}, {bowX + 1.0f, mid}, 2.0f, wood);
    c.line({bowX + 1.0f, mid}, {bowX - 3.0f, bottom}, 2.0f, wood);
    // The hand moves from x 27 at draw 0 to x 19 at draw 1. The string runs from both bow tips to
    // the hand, and the arm from the body at (20, 16).
    const float hand = bowX - 3.0f - 8.0f * draw;
    c.line({bowX - 3.0f, top}, {hand, mid}, 1.0f, rgb(0xEEEEEE));
    c.line({hand, mid}, {bowX - 3.0f, bottom}, 1.0f, rgb(0xEEEEEE));
    c.line({20.0f, 16.0f}, {hand, mid}, 2.0f, skin);
    // The arrow spans from the hand to x 35, past the bow's curve at x 31.
    if (arrowNocked)
        c.line({hand, mid}, {bowX + 5.0f, mid}, 1.5f, rgb(0xD9C9A3));
}

std::vector<ClipArt> archerClips(Rgba tunic)
{
    // Aim pulls from 0 to 1 as f/7 and nocks the arrow from frame 2. Hold sits at 0.95 and then
    // 1.0. Fire eases 0.75, 0.5, 0.25, 0 over frames 0..3, then holds 0.1, with the arrow only on
    // frame 0.
    return {
        {"Idle", 4,
         [=](Canvas& c, int f, int n) { archer(c, tunic, 0.05f * std::sin(kTurn * float(f) / float(n)), 0, false); }},
        {"Aim", 8, [=](Canvas& c, int f, int n) { archer(c, tunic, float(f) / float(n - 1), 0, f >= 2); }},
        {"Hold", 2, [=](Canvas& c, int f, int) { archer(c, tunic, 0.95f + 0.05f * float(f), 0, true); }},
        // Loose on the first frames, then the bow comes back to rest.
        {"Fire", 8, [=](Canvas& c, int f, int) { archer(c, tunic, f < 4 ? 0.25f * float(3 - f) : 0.1f, 0, f < 1); }},
        {"Die", 6, [=](Canvas& c, int f, int n) { archer(c, tunic, 0, float(f + 1) / float(n), false); }},
    };
}

// Feet at the position, the body two tiles less a little; the bow box one tile up.
const BoxSet kArcherBoxes{{-6, 6, 28, 0}, {-6, 6, 28, 0}, {-6, 6, 28, 0}};
const datakit::CollisionBox kBowBox{6, 14, 20, 12};

// ---- The bug: 32 x 32, a shelled beetle on six legs, its feet on the middle row ----

void bug(Canvas& c, float step, float crouch, bool upsideDown, Rgba shell)
{
    // Crouch 0..1 lowers the body centre from y 10 to 13 and flattens its half-height from 5 to 3,
    // so the bug squats without its feet leaving row 16.
    const float feet = 16.0f, cy = feet - 6.0f + 3.0f * crouch, ry = 5.0f - 2.0f * crouch;
    // Upside down, each leg ends as far above the body as it would otherwise reach below it; only
    // Die uses this.
    const float legSign = upsideDown ? -1.0f : 1.0f;
    for (int k = 0; k < 3; ++k)
    {
        const float x = 10.0f + 6.0f * float(k);
        // Neighbouring legs swing opposite ways, so step ±1 moves alternate tips ±2 px around a
        // fixed 2 px lean.
        const float swing = (k % 2 ? step : -step) * 2.0f;
        c.line({x, cy}, {x + swing - 2.0f, cy + legSign * (feet - cy)}, 1.5f, kInk);
    }
    c.fillEllipse(16.0f, cy, 9.0f, ry, shell);
    c.line({16.0f, cy - ry}, {16.0f, cy + ry}, 1.0f, mix(shell, kInk, 0.5f));
    // The head and eye sit on the right, at x 25 and 26, so the bug faces right.
    c.fillCircle(25.0f, cy + 1.0f, 3.0f, mix(shell, kInk, 0.4f));
    c.fillCircle(26.0f, cy, 1.0f, rgb(0xFFFFFF));
}

std::vector<ClipArt> bugClips()
{
    const Rgba shell = rgb(0x3F8F4F);
    // Turn lightens the shell 10% and bobs crouch between 0 and 0.2. Duck reaches crouch 1 on its
    // last frame. Duck_Attack stays low for frames 0..2, then rises to 0.3, with frame 3 in a
    // lighter green.
    return {
        {"Walk", 4, [=](Canvas& c, int f, int) { bug(c, f % 2 ? 1.0f : -1.0f, 0, false, shell); }},
        {"Turn", 4, [=](Canvas& c, int f, int) { bug(c, 0, 0.2f * float(f % 2), false, mix(shell, rgb(0xFFFFFF), 0.1f)); }},
        {"Duck", 4, [=](Canvas& c, int f, int n) { bug(c, 0, float(f + 1) / float(n), false, shell); }},
        {"Duck_Idle", 2, [=](Canvas& c, int f, int) { bug(c, 0, 1.0f - 0.1f * float(f), false, shell); }},
        {"Duck_Attack", 6,
         [=](Canvas& c, int f, int) { bug(c, 0, f < 3 ? 1.0f : 0.3f, false, f == 3 ? rgb(0xB6E388) : shell); }},
        {"Die", 4, [=](Canvas& c, int f, int) { bug(c, f % 2 ? 0.5f : -0.5f, 0, true, rgb(0x6E6E6E)); }},
    };
}

const BoxSet kBugBoxes{{-8, 8, 10, 0}, {-8, 8, 10, 0}, {-8, 8, 10, 0}};

// ---- The fluke worm: 32 x 96, rising from the frame's middle row ----

const float kWormFeet = 48.0f;
// The body rises 40 px from its base at y 48, so the head sits at y 13.
const float kWormLength = 40.0f;

void worm(Canvas& c, float sway, float mouth)
{
    const Rgba flesh = rgb(0xC97B8E), ring = rgb(0x9E4F63);
    const int segments = 8;
    for (int k = 0; k < segments; ++k)
    {
        // t runs from 0 at the bottom segment to 1 at the top. Segments go from y 46 up to y 14,
        // their radius shrinks from 6 to 4.5, and sway grows with t², so the base stays at x 16
        // while the top shifts the full sway.
        const float t = float(k) / float(segments - 1);
        const float y = kWormFeet - 2.0f - t * (kWormLength - 8.0f);
        const float x = 16.0f + sway * t * t;
        c.fillCircle(x, y, 6.0f - 1.5f * t, k % 2 ? ring : flesh);
    }
    const float headX = 16.0f + sway, headY = kWormFeet - kWormLength + 5.0f;
    c.fillCircle(headX, headY, 5.5f, flesh);
    // The mouth sits 4 px ahead of the head and grows from 1 to 3.5 px tall as mouth goes 0 to 1.
    c.fillEllipse(headX + 4.0f, headY + 1.0f, 2.0f, 1.0f + 2.5f * mouth, rgb(0x3A0E18));
    c.fillCircle(headX - 1.0f, headY - 2.5f, 1.2f, kInk);
}

std::vector<ClipArt> wormClips()
{
    return {
        {"Idle", 6,
         [](Canvas& c, int f, int n) {
             const float t = float(f) / float(n);
             // Sway follows 2.5·sin(kTurn·f/6); the mouth opens fully on frame 3 only.
             worm(c, 2.5f * std::sin(kTurn * t), f == 3 ? 1.0f : 0.2f);
         }},
    };
}

const BoxSet kWormBoxes{{-6, 6, 40, 0}, {-6, 6, 40, 0}, {-6, 6, 40, 0}};
// The mouth near the top, a little ahead.
const datakit::CollisionBox kMouthBox{0, 8, 40, 32};

Bytes spitAnim()
{
    std::vector<Canvas> frames;
    for (int f = 0; f < 4; ++f)
    {
        Canvas c(12, 12);
        // Alternate frames swap the blob between 4.5 × 3.5 and 4 × 4, a squash-and-stretch wobble.
        c.fillEllipse(6.0f, 6.0f, 4.5f - 0.5f * float(f % 2), 3.5f + 0.5f * float(f % 2), rgb(0x9BE36B));
        c.fillCircle(7.5f, 5.0f, 1.2f, rgb(0xE8FFD0));
        frames.push_back(outlined(c));
    }
    return datakit::writeAnim(makeAnim(frames, 1, {{"Idle", 0, 4}}));
}

Bytes spitCollision()
{
    datakit::CollisionFrame frame{};
    // Slots 0 and 1 share one box and the rest stay value-initialised; four copies match the
    // anim's 4 frames.
    frame[0] = {-4, 4, 4, -4};
    frame[1] = {-4, 4, 4, -4};
    return datakit::writeAnimCollision({{"Idle", std::vector<datakit::CollisionFrame>(4, frame), 0}});
}

// ---- Sounds ----

Bytes roomSound(const std::string& name)
{
    // Every name not matched above falls into the last branch, so any other name produces the
    // clawrip sound; all sounds last 0.3 seconds.
    std::vector<Tone> t;
    float seconds = 0.3f;
    if (name == "archer_die")
        t = {tone(0, 0.25f, 420, Timbre::Square, 0.3f, 140), tone(0, 0.1f, 300, Timbre::Noise, 0.15f)};
    else if (name == "gesture_squeak")
        t = {tone(0, 0.12f, 900, Timbre::Triangle, 0.25f, 1300)};
    else if (name == "enemy_attack_projectile_small")
        t = {tone(0, 0.08f, 2400, Timbre::Noise, 0.3f, 900), tone(0, 0.05f, 220, Timbre::Pluck, 0.3f)};
    else if (name == "impact_rubbery")
        t = {tone(0, 0.15f, 160, Timbre::Sine, 0.45f, 320)};
    else if (name == "enemy_attack_flare")
        t = {tone(0, 0.2f, 300, Timbre::Noise, 0.3f, 1200), tone(0, 0.15f, 500, Timbre::Sine, 0.2f, 800)};
    else // "enemy_generic_attack_clawrip"
        t = {tone(0, 0.18f, 1400, Timbre::Noise, 0.3f, 300), tone(0.05f, 0.1f, 200, Timbre::Square, 0.2f, 120)};
    return makeWave(mixTones(t, seconds));
}

// The bug's "enemy_lobs_out_1" is the dunes' cactus's too, made with theirs.
const char* const kRoomSounds[] = {
    "archer_die",         "gesture_squeak",     "enemy_attack_projectile_small", "impact_rubbery",
    "enemy_attack_flare", "enemy_generic_attack_clawrip",
};

} // namespace

std::vector<SampleVolume> archerRoomVolumes()
{
    // The bug uses animVolume and gets only three boxes; the other three go through shooterVolume
    // with their muzzle box.
    return {
        shooterVolume("ANIM_ARCHER_L.vol", "Archer_L", 40, 64, archerClips(rgb(0x4F7F3A)), kArcherBoxes, kBowBox),
        shooterVolume("ANIM_ARCHER_R.vol", "Archer_R", 40, 64, archerClips(rgb(0x9C3B3B)), kArcherBoxes, kBowBox),
        animVolume("Bug", 32, 32, bugClips(), kBugBoxes),
        shooterVolume("ANIM_FlukeWorm.vol", "FlukeWorm", 32, 96, wormClips(), kWormBoxes, kMouthBox),
    };
}

std::vector<SampleFile> archerRoomFiles()
{
    std::vector<SampleFile> files = {{"Flukeworm_Projectile.anim", spitAnim},
                                     {"Flukeworm_Projectile.kxab", spitCollision}};
    for (const char* name : kRoomSounds)
    {
        // The name is copied into a std::string captured by value, so each deferred generator
        // keeps its own name after the loop.
        const std::string sound = name;
        files.push_back({sound + ".wave", [sound] { return roomSound(sound); }});
    }
    return files;
}

} // namespace sample_data
