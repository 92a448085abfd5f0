/*
 * Draws the field room's scarecrows, skull plant and thrown objects out of shapes, one frame at a
 * time, and packs them into sample files. Each ClipArt pairs a clip name and frame count with a
 * callback that draws frame f of n on a Canvas, usually by calling a shared drawing routine with
 * values derived from f. fieldFiles wraps the clip lists in generators that return enemyAnim bytes
 * for ".anim" files and enemyCollision bytes for ".kxab" files, and adds three sounds made by
 * fieldSound. Each generator calls its clip function again, so an anim and its boxes come from
 * separate but identical clip lists.
 */
#include "tools/make-sample-data/FieldArt.h"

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


const Rgba kStraw = rgb(0xE2C15A);
const Rgba kSack = rgb(0xC9B38A);
const Rgba kPole = rgb(0x6B4A2B);
const Rgba kCoat = rgb(0x4F6D3A);
const Rgba kHat = rgb(0x3B2A1E);
const Rgba kPumpkin = rgb(0xE8781E);
const Rgba kFieldFlame = rgb(0xFFD23F);
const Rgba kBile = rgb(0x9BC53D);
const Rgba kFieldLeaf = rgb(0x2E7D32);

// Body, attack and hurt boxes of every frame, with the hand or mouth as box 3.
Bytes collisionWithHand(const std::vector<ClipArt>& clips, const BoxSet& boxes, datakit::CollisionBox hand)
{
    return enemyCollision(clips, BoxSet{boxes.body, boxes.attack, boxes.hurt, hand});
}

// ---- The scarecrows: 32 x 48, standing on the middle row, 22 px tall ----

// A scarecrow on its pole, leaning by lean px, its arms swung by arm (-1 down, 1 up),
// its feet (or pole) stepping by step, squashed to the ground by fall (0 to 1), its
// head a sack or a pumpkin, its mouth open by mouth.
void scarecrow(Canvas& c, float lean, float arm, float step, float fall, bool pumpkinHead, float mouth)
{
    const float ground = 24.0f, cx = 16.0f;
    // Fall squashes the figure toward the ground: at fall 1 the height is 22 * 0.3 = 6.6 px, so
    // the top sits at y 17.4 instead of 2.
    const float height = 22.0f * (1.0f - 0.7f * fall);
    const float top = ground - height;
    // The two pole legs run from the ground to 40% of the height; step moves their upper ends in
    // opposite directions, so step 2.5 puts them 5 px apart, and lean shifts both by 0.3 of
    // itself.
    c.line({cx - 2.0f, ground}, {cx - 2.0f + step + lean * 0.3f, ground - height * 0.4f}, 1.8f, kPole);
    c.line({cx + 2.0f, ground}, {cx + 2.0f - step + lean * 0.3f, ground - height * 0.4f}, 1.8f, kPole);
    const float shoulder = top + height * 0.32f;
    // The coat's top follows the full lean but its bottom only 0.4 of it, so the body tilts rather
    // than slides.
    c.fillPolygon({{cx - 5 + lean * 0.4f, ground - height * 0.38f},
                   {cx + 5 + lean * 0.4f, ground - height * 0.38f},
                   {cx + 4 + lean, shoulder},
                   {cx - 4 + lean, shoulder}},
                  kCoat);
    for (const float side : {-1.0f, 1.0f})
    {
        // The right hand rises 4 * arm px above the shoulder and the left only 0.3 of that, so arm
        // 1 lifts them 4 and 1.2 px; a negative arm lowers them.
        const Point hand{cx + lean + side * 10.0f, shoulder - 4.0f * arm * (side > 0 ? 1.0f : 0.3f)};
        c.line({cx + lean, shoulder + 1.0f}, hand, 2.0f, kCoat);
        c.line(hand, {hand.x + side * 2.0f, hand.y + 1.5f}, 1.0f, kStraw);
        c.line(hand, {hand.x + side * 2.0f, hand.y - 1.5f}, 1.0f, kStraw);
    }
    const float headY = top + 4.0f;
    c.fillCircle(cx + lean, headY, 4.5f, pumpkinHead ? kPumpkin : kSack);
    c.fillCircle(cx + lean - 1.8f, headY - 0.5f, 0.9f, kInk);
    c.fillCircle(cx + lean + 1.8f, headY - 0.5f, 0.9f, kInk);
    // The mouth's vertical radius runs from 0.5 (closed) to 2.0 at mouth 1.
    c.fillEllipse(cx + lean, headY + 2.2f, 2.0f, 0.5f + 1.5f * mouth, kInk);
    // Hat brim (12 x 1) and crown (6 x 4) sit above the head; their float positions are truncated
    // to whole pixels.
    c.fillRect(int(cx + lean - 6.0f), int(headY - 5.0f), 12, 1, kHat);
    c.fillRect(int(cx + lean - 3.0f), int(headY - 9.0f), 6, 4, kHat);
}

// Idle, Walk, Die and GetHit, and Turn when asked. The walker has no Turn: it sets off
// the other way each time it starts walking, so a turn clip's own reversal would undo
// that and keep it pacing against the wall.
std::vector<ClipArt> scarecrowClips(bool pumpkinHead, bool withTurn = true)
{
    // Idle and Walk take their lean, arm and step from this sine of f/n scaled by kTurn.
    const auto swing = [](int f, int n) { return std::sin(kTurn * float(f) / float(n)); };
    std::vector<ClipArt> clips = {
        {"Idle", 4,
         [=](Canvas& c, int f, int n) { scarecrow(c, swing(f, n), 0.2f * swing(f, n), 0, 0, pumpkinHead, 0); }},
        {"Walk", 6, [=](Canvas& c, int f, int n) { scarecrow(c, 1.0f, 0.3f, 2.5f * swing(f, n), 0, pumpkinHead, 0); }},
        {"Die", 6,
         [=](Canvas& c, int f, int n) {
             // Lean grows 3 px a frame (15 at frame 5) and fall is f/(n-1): 0, 0.2, ... 1, so the
             // last of the 6 frames is fully squashed.
             scarecrow(c, 3.0f * float(f), -0.5f, 0, float(f) / float(n - 1), pumpkinHead, 1);
         }},
        {"GetHit", 4,
         [=](Canvas& c, int f, int) { scarecrow(c, f % 2 ? -3.0f : 3.0f, -0.8f, 0, 0.1f, pumpkinHead, 0.5f); }},
    };
    if (withTurn)
        clips.push_back({"Turn", 4, [=](Canvas& c, int f, int n) {
                             scarecrow(c, 0, 0, 0, 0, pumpkinHead, 0);
                             // Integer division gives alphas 0, 10, 20, 30 over the 4 frames.
                             c.tint(withAlpha(kStraw, uint8_t(40 * f / n)));
                         }});
    return clips;
}

std::vector<ClipArt> throwerClips()
{
    std::vector<ClipArt> clips = scarecrowClips(false);
    // The pumpkin leaves the hand at frame 26 of 30.
    clips.push_back({"Pumpkin_Toss", 30, [](Canvas& c, int f, int) {
                         // Wind climbs from 0 to 1 over frames 0-25, then falls back to 0.75, 0.5,
                         // 0.25 over frames 26-29.
                         const float wind = f < 26 ? float(f) / 25.0f : 1.0f - float(f - 26) / 4.0f;
                         // Arm goes from 1 (up) to -1 at full wind as the body leans 2 px back.
                         scarecrow(c, -2.0f * wind, 1.0f - 2.0f * wind, 0, 0, false, 0);
                         // The pumpkin is drawn in the hand only before the release, moving from
                         // (26, 8) to (23, 16) as the wind builds.
                         if (f < 26)
                             c.fillCircle(26.0f - 3.0f * wind, 8.0f + 8.0f * wind, 3.0f, kPumpkin);
                     }});
    return clips;
}

std::vector<ClipArt> vomiterClips()
{
    std::vector<ClipArt> clips = scarecrowClips(true);
    // The cloud leaves at frame 17 of 20.
    clips.push_back({"Vomit", 20, [](Canvas& c, int f, int) {
                         // Heave builds from 0 to 1 over frames 0-16, then drops to 0.3 once the
                         // cloud is out.
                         const float heave = f < 17 ? float(f) / 16.0f : 0.3f;
                         scarecrow(c, 3.0f * heave, 0.0f, 0, 0.1f * heave, true, heave);
                         // The bile blob shows for frames 15-18, ahead of the mouth at x 25,
                         // straddling the release at frame 17.
                         if (f >= 15 && f < 19)
                             c.fillEllipse(25.0f, 7.0f, 3.0f, 2.0f, kBile);
                     }});
    return clips;
}

// Body, attack and hurt boxes shared by all three scarecrows' box files.
const BoxSet kScarecrowBoxes{{-5, 5, 22, 0}, {-6, 6, 20, 2}, {-6, 6, 22, 0}};

// ---- The skull plant: 32 x 32, hanging from the top row ----

void skullPlant(Canvas& c, float sway, float open, float wilt, bool skull)
{
    // The stem hangs from the frame's top centre (16, 0) to the swayed bulb top at y 10.
    const float cx = 16.0f + sway;
    c.line({16.0f, 0.0f}, {cx, 10.0f}, 2.0f, kFieldLeaf);
    for (const float side : {-1.0f, 1.0f})
        c.fillEllipse(cx + side * (5.0f + 2.0f * open), 10.0f + 2.0f * wilt, 4.0f, 2.0f, kFieldLeaf);
    // The bulb's colour blends toward kGrey as wilt goes from 0 to 1.
    c.fillCircle(cx, 14.0f + 4.0f * wilt, 5.0f, mix(rgb(0xA23E8C), kGrey, wilt));
    if (skull)
    {
        // Open drops the skull by up to 4 px below the bulb.
        c.fillCircle(cx, 20.0f + 4.0f * open, 3.0f, kBone);
        c.fillCircle(cx - 1.0f, 20.0f + 4.0f * open, 0.7f, kInk);
        c.fillCircle(cx + 1.0f, 20.0f + 4.0f * open, 0.7f, kInk);
    }
}

std::vector<ClipArt> skullPlantClips()
{
    const auto swing = [](int f, int n) { return std::sin(kTurn * float(f) / float(n)); };
    // GetHit wilts fully on its last frame and hides the skull throughout; Attack opens to 1 and
    // shows the skull only for frames 0-2, so it is gone from frame 3 on.
    return {
        {"Idle", 4, [=](Canvas& c, int f, int n) { skullPlant(c, swing(f, n), 0, 0, true); }},
        {"GetHit", 6,
         [](Canvas& c, int f, int n) { skullPlant(c, f % 2 ? 1.5f : -1.5f, 0, float(f) / float(n - 1), false); }},
        {"Attack", 6, [](Canvas& c, int f, int n) { skullPlant(c, 0, float(f) / float(n - 1), 0, f < 3); }},
    };
}

// ---- The thrown things ----

std::vector<ClipArt> pumpkinClips()
{
    return {
        {"Idle", 2,
         [](Canvas& c, int f, int) {
             c.fillCircle(8, 8, 4.5f, kPumpkin);
             // The stem tip shifts 1 px between the two Idle frames.
             c.line({8, 3}, {8.0f + float(f), 1}, 1.2f, kFieldLeaf);
         }},
        {"Impact", 4, [](Canvas& c, int f, int n) {
             // k runs 0, 1/3, 2/3, 1: the splat widens from 5 to 7 and flattens from 3 to 2, while
             // the flame rises 3 px and shrinks from radius 3 to 0.5.
             const float k = float(f) / float(n - 1);
             c.fillEllipse(8, 11, 5.0f + 2.0f * k, 3.0f - k, kPumpkin);
             c.fillCircle(8, 8.0f - 3.0f * k, 2.5f * (1.0f - k) + 0.5f, kFieldFlame);
         }},
    };
}

std::vector<ClipArt> cloudClips()
{
    const auto puff = [](Canvas& c, float r, uint8_t alpha) {
        // Three circles at x 5, 8 and 11, the middle one raised 2 px.
        for (int k = 0; k < 3; ++k)
            c.fillCircle(5.0f + 3.0f * float(k), 8.0f + (k == 1 ? -2.0f : 0.0f), r, withAlpha(kBile, alpha));
    };
    return {
        {"Idle", 4, [=](Canvas& c, int f, int) { puff(c, 3.0f + 0.5f * float(f % 2), 200); }},
        {"Impact", 4, [=](Canvas& c, int f, int) { puff(c, 3.5f + float(f), uint8_t(200 - 45 * f)); }},
    };
}

// The effects' "Bone_Bits5.anim" has one "Idle" frame; the falling bone needs its boxes.
std::vector<ClipArt> fieldBoneClips()
{
    // One frame that draws nothing: only a box file is made from it, never an anim.
    return {{"Idle", 1, [](Canvas&, int, int) {}}};
}

// ---- Sounds ----

Bytes fieldSound(const std::string& name)
{
    std::vector<Tone> t;
    // Default length, lengthened by the two branches that need more.
    float seconds = 0.3f;
    if (name == "enemy_attack_grenade_throw")
        t = {tone(0, 0.12f, 500, Timbre::Noise, 0.3f, 1400), tone(0, 0.06f, 220, Timbre::Triangle, 0.3f, 330)};
    else if (name == "boss_tank_cannon")
    {
        t = {tone(0, 0.25f, 120, Timbre::Sine, 0.7f, 40), tone(0, 0.2f, 900, Timbre::Noise, 0.4f, 200)};
        seconds = 0.45f;
    }
    else // "enemy_attack_projectile_fireball": a wet, rising retch
    {
        t = {tone(0, 0.22f, 160, Timbre::Square, 0.3f, 260), tone(0.05f, 0.2f, 700, Timbre::Noise, 0.25f, 300)};
        seconds = 0.4f;
    }
    // Any name that is not one of the first two falls to the retch branch.
    return makeWave(mixTones(t, seconds));
}

const char* const kFieldSounds[] = {"enemy_attack_grenade_throw", "boss_tank_cannon",
                                    "enemy_attack_projectile_fireball"};

SampleFile animFile(const std::string& name, int w, int h, std::vector<ClipArt> (*clips)())
{
    // The clip function pointer is captured, so the clips are built afresh each time the generator
    // runs.
    return {name + ".anim", [=] { return enemyAnim(w, h, clips()); }};
}

SampleFile boxFile(const std::string& name, std::vector<ClipArt> (*clips)(), BoxSet boxes)
{
    return {name + ".kxab", [=] { return enemyCollision(clips(), boxes); }};
}

} // namespace

std::vector<SampleVolume> fieldVolumes()
{
    // The plant hangs from the frame's top row, half a tile above its position.
    return {animVolume("SkullPlant", 32, 32, skullPlantClips(), {{-6, 6, 8, -8}, {-5, 5, 6, -6}, {-6, 6, 8, -8}})};
}

std::vector<SampleFile> fieldFiles()
{
    // Hand and mouth become box 3 of the thrower and the vomiter; the walker keeps the three-box
    // set.
    const datakit::CollisionBox hand{8, 12, 24, 20};
    const datakit::CollisionBox mouth{0, 4, 18, 14};
    std::vector<SampleFile> files = {
        animFile("Scarecrow_T", 32, 48, throwerClips),
        {"Scarecrow_T.kxab", [=] { return collisionWithHand(throwerClips(), kScarecrowBoxes, hand); }},
        animFile("Scarecrow_V", 32, 48, vomiterClips),
        {"Scarecrow_V.kxab", [=] { return collisionWithHand(vomiterClips(), kScarecrowBoxes, mouth); }},
        animFile("Scarecrow_W", 32, 48, [] { return scarecrowClips(false, false); }),
        boxFile("Scarecrow_W", [] { return scarecrowClips(false, false); }, kScarecrowBoxes),
        animFile("Scarecrow_Pumpkin", 16, 16, pumpkinClips),
        boxFile("Scarecrow_Pumpkin", pumpkinClips, {{-4, 4, 4, -4}, {-4, 4, 4, -4}, {}}),
        animFile("Scarecrow_Cloud", 16, 16, cloudClips),
        boxFile("Scarecrow_Cloud", cloudClips, {{-6, 6, 4, -4}, {-6, 6, 4, -4}, {}}),
        boxFile("Bone_Bits5", fieldBoneClips, {{-3, 3, 3, -3}, {-3, 3, 3, -3}, {-3, 3, 3, -3}}),
    };
    for (const char* name : kFieldSounds)
    {
        const std::string sound = name;
        // The name is copied into a std::string captured by value, so each generator keeps its own
        // sound name after the loop moves on.
        files.push_back({sound + ".wave", [sound] { return fieldSound(sound); }});
    }
    return files;
}

} // namespace sample_data
