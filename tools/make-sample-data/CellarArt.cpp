/*
 * Draws the cellar's slime, skeleton and rat, the slime's drop and the skeleton's bone as lists of
 * named clips, each clip a frame count and a paint callback that receives the canvas, the frame
 * index and the clip's frame count. The paint functions place every figure against the frame's
 * middle row, which the shown box numbers treat as the origin. cellarVolumes and cellarFiles pair
 * the clips with collision boxes and hand them to enemyVolume, enemyAnim and enemyCollision. They
 * also list each synthesised sound as a ".wave" file made by cellarSound from its name.
 */
#include "tools/make-sample-data/CellarArt.h"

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


// "<volume>" with "<name>.anim" and "<name>.kxab"; every frame also carries box 3,
// where the enemy's drops or bones leave.
SampleVolume cellarVolume(const std::string& volume, const std::string& name, int width, int height,
                          const std::vector<ClipArt>& clips, const BoxSet& boxes, datakit::CollisionBox hand)
{
    // Only the first three boxes of `boxes` are kept; the hand takes the fourth place whatever
    // `boxes` held there.
    return enemyVolume(volume, name, width, height, clips, BoxSet{boxes.body, boxes.attack, boxes.hurt, hand});
}

// ---- The slime: 32 x 32, its bottom on the frame's middle row ----

const Rgba kSlimeGreen = rgb(0x6BC24A, 235);

// squash > 1 flattens it; bubbles adds rising bubbles of the boil.
void slime(Canvas& c, float squash, float lean, int bubbles, float fade = 1.0f)
{
    // The radii trade off so the area stays the same, 9 × 8 = 72. Squash 1.5 gives rx 13.5 and ry
    // 5.33; squash 0.75 gives 6.75 and 10.67.
    const float rx = 9.0f * squash, ry = 8.0f / squash;
    // Fade scales the body's alpha, so Die's last frame, fade 0.25, draws it at 58. The highlight
    // fades the same way, but the ink eyes are drawn at full alpha.
    const Rgba body = withAlpha(kSlimeGreen, uint8_t(235.0f * fade));
    // Centring at 16 - ry puts the blob's bottom edge on row 16 for any squash, so squashing
    // flattens it downward onto the floor line.
    c.fillEllipse(16.0f + lean, 16.0f - ry, rx, ry, body);
    c.fillEllipse(16.0f + lean - 3.0f, 16.0f - ry * 1.4f, 2.5f, 2.0f, withAlpha(kCream, uint8_t(180.0f * fade)));
    // The eyes sit 1.1 radii up and to the right of the centre, so they follow both lean and
    // squash.
    c.fillCircle(19.0f + lean, 16.0f - ry * 1.1f, 1.4f, kInk);
    c.fillCircle(23.0f + lean, 16.0f - ry * 1.1f, 1.4f, kInk);
    // Bubbles run left to right from x 12 in 4 px steps above the blob's top (16 - 2ry), and odd
    // ones sit 2 px higher.
    for (int b = 0; b < bubbles; ++b)
        c.fillCircle(12.0f + 4.0f * float(b), 16.0f - ry * 2.0f - 2.0f * float(b % 2), 1.8f, kSlimeGreen);
}

std::vector<ClipArt> slimeClips()
{
    // One sine cycle over the clip: with n = 4 the scales are 1, 1.12, 1, 0.88.
    const auto wobble = [](int f, int n) { return 1.0f + 0.12f * std::sin(kTurn * float(f) / float(n)); };
    // In Boil the bubble count cycles 1, 2, 3, 1, 2, 3; in Die squash grows 1.3, 1.6, 1.9, 2.2
    // while fade drops 1, 0.75, 0.5, 0.25.
    return {
        {"Idle", 4, [=](Canvas& c, int f, int n) { slime(c, wobble(f, n), 0.0f, 0); }},
        {"Walk", 4, [=](Canvas& c, int f, int n) { slime(c, wobble(f, n), 1.5f * std::sin(kTurn * f / n), 0); }},
        {"Turn", 2, [](Canvas& c, int f, int) { slime(c, 0.9f + 0.1f * float(f), 0.0f, 0); }},
        {"GetHit", 2, [](Canvas& c, int f, int) { slime(c, f ? 1.4f : 1.2f, -2.0f, 0); }},
        {"Boil", 6, [=](Canvas& c, int f, int) { slime(c, 1.1f + 0.08f * float(f % 2), 0.0f, 1 + f % 3); }},
        {"Fall", 2, [](Canvas& c, int f, int) { slime(c, f ? 0.75f : 0.8f, 0.0f, 0); }},
        {"Land", 3, [](Canvas& c, int f, int) { slime(c, 1.5f - 0.2f * float(f), 0.0f, 0); }},
        {"Die", 4, [](Canvas& c, int f, int n) { slime(c, 1.3f + 0.3f * float(f), 0.0f, 0, 1.0f - float(f) / float(n)); }},
    };
}

// ---- The skeleton: 32 x 64, its feet a tile below the frame's middle row ----
// Its origin is level with the heroine's (a tile above her feet), so that it sees
// her when the two stand on one floor.

const Rgba kBoneWhite = rgb(0xE8E2CC);

// arm: 0 down .. 1 raised back with a bone; fall: 0 standing .. 1 in a heap.
void skeleton(Canvas& c, float step, float arm, float fall, bool boneInHand)
{
    // Row 48 is a tile (16 px) below the 32 x 64 frame's middle row. Drop lowers the hips, ribs
    // and skull by up to 14 px as fall reaches 1.
    const float feet = 48.0f, drop = 14.0f * fall;
    c.line({14.0f, feet}, {15.0f + step, feet - 9.0f + drop}, 2.0f, kBoneWhite);
    c.line({18.0f, feet}, {17.0f - step, feet - 9.0f + drop}, 2.0f, kBoneWhite);
    c.line({16.0f, feet - 9.0f + drop}, {16.0f, feet - 19.0f + drop}, 2.0f, kBoneWhite);
    for (int r = 0; r < 3; ++r)
        c.line({12.0f, feet - 17.0f + 3.0f * float(r) + drop}, {20.0f, feet - 17.0f + 3.0f * float(r) + drop}, 1.2f,
               kBoneWhite);
    // The skull slides down 1.2 times as far as the body and 2 px right per unit of fall, so it
    // tips off the heap.
    c.fillCircle(16.0f + 2.0f * fall, feet - 23.0f + drop * 1.2f, 4.5f, kBoneWhite);
    c.fillCircle(15.0f + 2.0f * fall, feet - 23.5f + drop * 1.2f, 1.2f, kInk);
    c.fillCircle(18.5f + 2.0f * fall, feet - 23.5f + drop * 1.2f, 1.2f, kInk);
    // Past half fallen the arm is not drawn. In Die, fall is 0.25, 0.5, 0.75 and 1, so only the
    // last two frames lose it.
    if (fall > 0.5f)
        return;
    // The shoulder ignores drop, so the arm stays at standing height in GetHit's slight sinks
    // (drop 2.1 and 4.2).
    const Point shoulder{18.0f, feet - 18.0f};
    // Arm 0 puts the hand at (24, 36), low and ahead of the shoulder; arm 1 puts it at (14, 22),
    // behind and above the shoulder.
    const Point hand{18.0f + 6.0f - 10.0f * arm, feet - 12.0f - 14.0f * arm};
    c.line(shoulder, hand, 1.6f, kBoneWhite);
    // The bone is a 6 px bar across the hand, tilted by one pixel each way.
    if (boneInHand)
        c.line({hand.x - 3.0f, hand.y - 1.0f}, {hand.x + 3.0f, hand.y + 1.0f}, 2.2f, kBoneWhite);
}

std::vector<ClipArt> skeletonClips()
{
    // Ready raises the bone to arm 0.4 and 0.7 and Hold to 0.95 and 1. Throw swings the empty arm
    // from 0.4 down to 0.
    return {
        {"Idle", 4, [](Canvas& c, int f, int) { skeleton(c, 0.0f, 0.05f * float(f % 2), 0.0f, false); }},
        {"Walk", 4, [](Canvas& c, int f, int n) { skeleton(c, 3.0f * std::sin(kTurn * f / n), 0.1f, 0.0f, false); }},
        {"Turn", 2, [](Canvas& c, int, int) { skeleton(c, 0.0f, 0.0f, 0.0f, false); }},
        {"GetHit", 2, [](Canvas& c, int f, int) { skeleton(c, -2.0f, 0.3f, 0.15f * float(f + 1), false); }},
        {"Ready", 2, [](Canvas& c, int f, int) { skeleton(c, 0.0f, 0.4f + 0.3f * float(f), 0.0f, true); }},
        {"Hold", 2, [](Canvas& c, int f, int) { skeleton(c, 0.0f, 0.95f + 0.05f * float(f), 0.0f, true); }},
        {"Throw", 2, [](Canvas& c, int f, int) { skeleton(c, 1.0f, f ? 0.0f : 0.4f, 0.0f, false); }},
        {"Die", 4, [](Canvas& c, int f, int n) { skeleton(c, 0.0f, 0.0f, float(f + 1) / float(n), false); }},
    };
}

// ---- The rat: 24 x 16, its feet on the frame's middle row ----

void rat(Canvas& c, float step, float squeeze, float tilt)
{
    const Rgba fur = rgb(0x6E6259);
    // Tilt lifts the whole rat: Die's tilt 2 puts the feet on row 6 instead of 8.
    const float feet = 8.0f - tilt;
    c.line({3.0f, feet - 2.0f}, {8.0f, feet - 3.0f}, 1.2f, rgb(0xC9958A));
    // Squeeze narrows only the body, so Turn (0.8, then 0.6) shows the rat foreshortened while the
    // head keeps its size.
    c.fillEllipse(12.0f, feet - 3.5f, 6.0f * squeeze, 3.5f, fur);
    c.fillEllipse(18.0f, feet - 3.5f, 3.0f, 2.5f, fur);
    c.fillCircle(15.5f, feet - 6.0f, 1.6f, rgb(0xC9958A));
    c.fillCircle(19.0f, feet - 4.0f, 0.8f, kInk);
    // The two legs shift by opposite steps, so Walk's sine alternates them.
    c.line({10.0f + step, feet}, {10.0f + step, feet - 1.5f}, 1.0f, fur);
    c.line({14.0f - step, feet}, {14.0f - step, feet - 1.5f}, 1.0f, fur);
}

std::vector<ClipArt> ratClips()
{
    return {
        {"Idle", 2, [](Canvas& c, int f, int) { rat(c, 0.0f, f ? 0.95f : 1.0f, 0.0f); }},
        {"Walk", 4, [](Canvas& c, int f, int n) { rat(c, 1.5f * std::sin(kTurn * f / n), 1.0f, 0.0f); }},
        {"Turn", 2, [](Canvas& c, int f, int) { rat(c, 0.0f, f ? 0.6f : 0.8f, 0.0f); }},
        {"Die", 2, [](Canvas& c, int f, int) { rat(c, f ? 1.0f : -1.0f, 1.0f, 2.0f); }},
    };
}

// ---- The slime's drop and the skeleton's bone: 8 x 8, centred ----

std::vector<ClipArt> dropClips()
{
    // Frames alternate ry 2.5 and 3, a small wobble about the 8 x 8 frame's centre.
    return {{"Idle", 2, [](Canvas& c, int f, int) { c.fillEllipse(4.0f, 4.0f, 2.5f, f ? 3.0f : 2.5f, kSlimeGreen); }}};
}

std::vector<ClipArt> boneClips()
{
    return {{"Idle", 4, [](Canvas& c, int f, int n) {
                 // One full turn over the clip, a quarter turn per frame with n = 4, around the
                 // centre (4, 4).
                 const float a = kTurn * float(f) / float(n);
                 // A half-length of 3 px keeps the 6 px bone inside the 8 x 8 frame at every
                 // angle.
                 const Point d{3.0f * std::cos(a), 3.0f * std::sin(a)};
                 c.line({4.0f - d.x, 4.0f - d.y}, {4.0f + d.x, 4.0f + d.y}, 1.8f, kBoneWhite);
             }}};
}

Bytes cellarSound(const std::string& name)
{
    std::vector<Tone> t;
    // Length handed to mixTones. Only "explode_wooden" asks for longer, 0.45.
    float seconds = 0.3f;
    if (name == "gesture_gulp")
        t = {tone(0, 0.12f, 220, Timbre::Sine, 0.5f, 110), tone(0.12f, 0.08f, 160, Timbre::Sine, 0.4f, 90)};
    else if (name == "enemy_destroyed_hollow_bones")
        t = {tone(0, 0.04f, 900, Timbre::Pluck, 0.5f, 700), tone(0.05f, 0.05f, 650, Timbre::Pluck, 0.4f, 500),
             tone(0, 0.03f, 2400, Timbre::Noise, 0.2f)};
    else if (name == "explode_wooden")
    {
        t = {tone(0, 0.2f, 140, Timbre::Noise, 0.5f, 60), tone(0, 0.1f, 500, Timbre::Pluck, 0.4f, 250),
             tone(0.08f, 0.1f, 380, Timbre::Pluck, 0.35f, 200)};
        seconds = 0.45f;
    }
    else if (name == "bone_bounce")
        t = {tone(0, 0.03f, 1100, Timbre::Pluck, 0.4f, 900)};
    else if (name == "enemy_vo_small_die")
        t = {tone(0, 0.18f, 1500, Timbre::Square, 0.25f, 600)};
    else // "rat_squeak"
        t = {tone(0, 0.05f, 2600, Timbre::Pulse, 0.2f, 3200), tone(0.07f, 0.04f, 2800, Timbre::Pulse, 0.18f, 3400)};
    // Every branch ends here: the tones are mixed to `seconds` and wrapped as a wave file.
    return makeWave(mixTones(t, seconds));
}

// Each name becomes "<name>.wave" in cellarFiles and must match a branch of cellarSound; an
// unmatched name gets the squeak.
const char* const kCellarSounds[] = {
    "gesture_gulp", "enemy_destroyed_hollow_bones", "explode_wooden", "bone_bounce", "enemy_vo_small_die", "rat_squeak",
};

// Body, contact attack and hurt box of each enemy, in pixels from its origin, y up.
const BoxSet kSlimeBoxes{{-9, 9, 14, 0}, {-8, 8, 12, 0}, {-9, 9, 14, 0}};
// Where the drops leave: the top of the blob.
const datakit::CollisionBox kSlimeMouth{-3, 3, 18, 14};
// The bottoms at -16 match the feet, drawn a tile below the frame's middle row, where the origin
// lies.
const BoxSet kSkeletonBoxes{{-6, 6, 12, -16}, {-5, 5, 10, -16}, {-6, 6, 12, -16}};
// The raised hand, above and behind the skull.
const datakit::CollisionBox kSkeletonHand{-2, 4, 18, 12};
// The rat's feet stand on the middle row, so its boxes start at 0 and reach 7 up, about its 3.5 px
// body radius doubled.
const BoxSet kRatBoxes{{-8, 8, 7, 0}, {-7, 7, 6, 0}, {-8, 8, 7, 0}};
// Shared by the 8 x 8 drop and bone, whose origin is the frame's centre: 3 px each way around it.
const BoxSet kSmallBoxes{{-3, 3, 3, -3}, {-3, 3, 3, -3}, {-3, 3, 3, -3}};

} // namespace

// The rat's volume is spelt out rather than built by cellarVolume, so its anim is named
// "enemy_Rat" and its boxes get no fourth box.
std::vector<SampleVolume> cellarVolumes()
{
    return {
        cellarVolume("ANIM_Slime.vol", "Slime", 32, 32, slimeClips(), kSlimeBoxes, kSlimeMouth),
        cellarVolume("ANIM_Skeleton.vol", "Skeleton", 32, 64, skeletonClips(), kSkeletonBoxes, kSkeletonHand),
        {"ANIM_Rat.vol",
         {{"enemy_Rat.anim", [] { return enemyAnim(24, 16, ratClips()); }},
          {"enemy_Rat.kxab", [] { return enemyCollision(ratClips(), kRatBoxes); }}}},
    };
}

// Each entry is a name and a lambda that builds the bytes; the clips are rebuilt each time a
// lambda runs.
std::vector<SampleFile> cellarFiles()
{
    std::vector<SampleFile> files = {
        {"Slime_Particle.anim", [] { return enemyAnim(8, 8, dropClips()); }},
        {"Slime_Particle.kxab", [] { return enemyCollision(dropClips(), kSmallBoxes); }},
        {"Skeleton_Bone.anim", [] { return enemyAnim(8, 8, boneClips()); }},
        {"Skeleton_Bone.kxab", [] { return enemyCollision(boneClips(), kSmallBoxes); }},
    };
    // Copying each name into a std::string lets the lambda capture its own string by value, so
    // each file's generator keeps its name.
    for (const std::string sound : kCellarSounds)
        files.push_back({sound + ".wave", [sound] { return cellarSound(sound); }});
    return files;
}

} // namespace sample_data
