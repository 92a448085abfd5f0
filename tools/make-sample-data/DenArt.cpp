/*
 * Draws three den foes (a lobster man, a wolf and a naga) from shapes. Each foe has one drawing
 * function that takes pose numbers, and its clip table turns a frame index f of n frames into
 * those numbers. denVolumes packs the wolf and the naga with their box sets. denFiles writes the
 * lobster man as separate anim and collision files, then one synthesized wave for each name in
 * kDenSounds.
 */
#include "tools/make-sample-data/DenArt.h"

#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/Synth.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sample_data
{
namespace
{


const Rgba kDenShell = rgb(0xD2452B);
const Rgba kDenShellDark = rgb(0x8E2A18);
const Rgba kFur = rgb(0x7D7468);
const Rgba kFurDark = rgb(0x4A443C);
const Rgba kDenScales = rgb(0x3F9A5A);
const Rgba kDenBelly = rgb(0xD9CF8A);
const Rgba kDenEye = rgb(0xFFE14A);
const Rgba kWhite = rgb(0xFFFFFF);

// ---- The lobster man: 32 x 48, feet at the middle row; a shelled biped 22 px tall
// with a claw raised in front ----

void lobsterMan(Canvas& c, float step, float claw, float sink, Rgba shell)
{
    // y grows downward, so sink lowers the whole figure; the hip sits 8 px above the feet.
    const float cx = 16.0f, ground = 24.0f + sink, hip = ground - 8.0f;
    // Since side times side is 1, each foot lands at 3 * side + step from the centre: both feet
    // shift the same way. With step 2.5 they land at cx - 0.5 and cx + 5.5.
    for (const float side : {-1.0f, 1.0f})
        c.line({cx + side * 3.0f, hip}, {cx + side * (3.0f + step * side), ground}, 2.0f, kDenShellDark);
    // Segmented tail plates down its back, the body and the head with feelers.
    for (int i = 0; i < 3; ++i)
        c.fillEllipse(cx - 5.0f - float(i), hip - 1.0f - float(i) * 3.0f, 3.0f, 2.0f, kDenShellDark);
    c.fillRoundRect(cx - 5.0f, ground - 20.0f, 10.0f, 13.0f, 3.0f, shell);
    c.fillEllipse(cx + 1.0f, ground - 21.0f, 4.5f, 3.5f, shell);
    c.line({cx + 3.0f, ground - 23.0f}, {cx + 9.0f, ground - 28.0f + claw}, 1.0f, kDenShellDark);
    c.fillCircle(cx + 3.0f, ground - 22.0f, 1.2f, kInk);
    // The claw arm, opening as it walks.
    const float clawX = cx + 9.0f, clawY = ground - 14.0f - 3.0f * claw;
    c.line({cx + 4.0f, ground - 15.0f}, {clawX, clawY}, 2.0f, kDenShellDark);
    c.fillPolygon({{clawX, clawY - 3.0f}, {clawX + 5.0f, clawY - 2.0f - claw}, {clawX + 1.0f, clawY}}, shell);
    c.fillPolygon({{clawX, clawY + 3.0f}, {clawX + 5.0f, clawY + 2.0f + claw}, {clawX + 1.0f, clawY}}, shell);
}

std::vector<ClipArt> lobsterClips()
{
    return {
        {"Idle", 4, [](Canvas& c, int f, int) { lobsterMan(c, 0, 0.5f * float(f % 2), 0, kDenShell); }},
        {"Walk", 6,
         [](Canvas& c, int f, int n) { lobsterMan(c, 2.5f * swing(f, n), float(f % 2), 0, kDenShell); }},
        {"Turn", 3, [](Canvas& c, int f, int) { lobsterMan(c, 0, 0, 0.5f * float(f % 2), kDenShell); }},
        {"Die", 4,
         [](Canvas& c, int f, int n) {
             // The body flashes white on odd frames while sinking 2f/n, that is 0, 0.5, 1 and 1.5
             // px over the four frames.
             lobsterMan(c, 0, 1.0f, 2.0f * float(f) / float(n), f % 2 ? kWhite : kDenShell);
         }},
        // The thrown body's endless twitch.
        {"Hurt", 2,
         [](Canvas& c, int f, int) { lobsterMan(c, f ? 1.5f : -1.5f, 1.0f, 2.0f, kDenShellDark); }},
    };
}

// ---- The wolf: 40 x 32, feet at the middle row; a four-legged runner 12 px tall ----

void wolf(Canvas& c, float stride, float crouch, float tilt, Rgba fur)
{
    // A positive crouch lowers the back. Idle crouches by 1, while Run's negative crouch raises
    // the back by up to half of |swing|.
    const float cx = 20.0f, ground = 16.0f, back = ground - 10.0f + crouch;
    for (const float leg : {-7.0f, -4.0f, 4.0f, 7.0f})
    {
        // Back legs (negative offsets) reach forward and front legs reach back; with stride 1 the
        // feet move 2 px each way.
        const float reach = (leg < 0 ? 1.0f : -1.0f) * stride * 2.0f;
        c.line({cx + leg, back + 3.0f}, {cx + leg + reach, ground}, 1.5f, kFurDark);
    }
    c.fillEllipse(cx, back + 2.0f, 10.0f, 4.0f, fur);
    // The tail behind, the head with pointed ears ahead.
    c.line({cx - 9.0f, back + 1.0f}, {cx - 15.0f, back - 3.0f + tilt * 4.0f}, 2.0f, fur);
    // Tilt moves the head 2 px and the tail tip 4 px per unit; KnockBack's -1 raises both.
    const float hx = cx + 11.0f, hy = back - 1.0f + tilt * 2.0f;
    c.fillEllipse(hx, hy, 4.5f, 3.5f, fur);
    c.fillPolygon({{hx + 3.0f, hy}, {hx + 8.0f, hy + 2.0f}, {hx + 3.0f, hy + 3.0f}}, fur);
    c.fillPolygon({{hx - 2.0f, hy - 2.0f}, {hx - 1.0f, hy - 7.0f}, {hx + 1.0f, hy - 2.0f}}, kFurDark);
    c.fillCircle(hx + 1.5f, hy - 0.5f, 1.0f, kDenEye);
}

std::vector<ClipArt> wolfClips()
{
    return {
        {"Idle", 4, [](Canvas& c, int f, int) { wolf(c, 0, 1.0f, 0.3f * float(f % 2), kFur); }},
        {"Run", 6, [](Canvas& c, int f, int n) { wolf(c, swing(f, n), -0.5f * std::fabs(swing(f, n)), 0, kFur); }},
        {"KnockBack", 2, [](Canvas& c, int f, int) { wolf(c, 1.0f, 2.0f, -1.0f, f ? kWhite : kFurDark); }},
    };
}

// ---- The naga: 32 x 48, its coils at the middle row; a snake body rising to a
// human torso 20 px tall ----

void naga(Canvas& c, float wave, float rise, float coil, Rgba scales)
{
    const float cx = 16.0f, ground = 24.0f - rise;
    // The coiled tail along the ground behind it.
    for (int i = 0; i < 5; ++i)
    {
        const float x = cx - 2.0f - float(i) * 3.0f;
        // Odd tail coils drop by coil, and wave shifts each coil by sin(i), so the coils ripple
        // unevenly.
        c.fillCircle(x, ground - 2.0f - coil * float(i % 2) - wave * std::sin(float(i)), 2.5f, scales);
    }
    // The torso's bottom stays at ground - 2 whatever coil is, so coil only lowers its top. With
    // coil 3 the torso spans ground - 11 to ground - 2, and the head and arm drop with it.
    c.fillRoundRect(cx - 3.0f, ground - 14.0f + coil, 7.0f, 12.0f - coil, 3.0f, scales);
    c.fillRoundRect(cx - 1.0f, ground - 12.0f + coil, 3.0f, 9.0f - coil, 1.0f, kDenBelly);
    c.fillEllipse(cx + 1.0f, ground - 17.0f + coil, 3.5f, 3.5f, scales);
    c.fillCircle(cx + 2.5f, ground - 17.5f + coil, 1.0f, kDenEye);
    c.line({cx + 2.0f, ground - 11.0f + coil}, {cx + 7.0f, ground - 9.0f + coil - wave}, 1.5f, scales);
}

std::vector<ClipArt> nagaClips()
{
    // The jump: a crouch (0-2), the spring (3-5), the landing (6-9).
    const float jumpRise[] = {0, 0, 0, 1, 4, 6, 3, 0, 0, 0};
    const float jumpCoil[] = {1, 2, 3, 0, 0, 0, 0, 3, 2, 1};
    return {
        {"Walk", 6, [](Canvas& c, int f, int n) { naga(c, swing(f, n), 0, 0, kDenScales); }},
        {"Turn", 3, [](Canvas& c, int f, int) { naga(c, 0, 0, float(f), kDenScales); }},
        {"Jump", 10,
         [=](Canvas& c, int f, int) {
             // A frame past the ten-entry tables holds the last pose, and a negative one holds the
             // first.
             const int i = std::clamp(f, 0, 9);
             naga(c, 0, jumpRise[i], jumpCoil[i], kDenScales);
         }},
    };
}

// The sound is chosen by name. Any name not matched above falls into the last branch, and the mix
// lasts seconds (0.3 unless a branch changes it).
Bytes denSound(const std::string& name)
{
    std::vector<Tone> t;
    float seconds = 0.3f;
    if (name == "wolf_growl_01" || name == "wolf_growl_02" || name == "wolf_growl_03")
    {
        // 01 gives 90 Hz, 02 gives 110 Hz and any other growl 75 Hz. The square wave glides down
        // to 0.8 of the pitch, so 90 ends at 72.
        const float pitch = name == "wolf_growl_01" ? 90.0f : name == "wolf_growl_02" ? 110.0f : 75.0f;
        t = {tone(0, 0.35f, pitch, Timbre::Square, 0.25f, pitch * 0.8f), tone(0, 0.35f, 300, Timbre::Noise, 0.15f)};
        seconds = 0.4f;
    }
    else if (name == "wolf_bound")
        t = {tone(0, 0.08f, 220, Timbre::Triangle, 0.4f, 440), tone(0, 0.04f, 900, Timbre::Noise, 0.2f)};
    else if (name == "wolf_die_man")
    {
        // The square undertone starts 0.05 s in, behind the falling triangle cry.
        t = {tone(0, 0.45f, 520, Timbre::Triangle, 0.35f, 180), tone(0.05f, 0.3f, 260, Timbre::Square, 0.15f, 120)};
        seconds = 0.5f;
    }
    else if (name == "naga_land")
        t = {tone(0, 0.06f, 140, Timbre::Sine, 0.5f, 70), tone(0, 0.05f, 1200, Timbre::Noise, 0.25f, 500)};
    else // "naga_die"
    {
        t = {tone(0, 0.4f, 1400, Timbre::Noise, 0.3f, 3000), tone(0, 0.3f, 330, Timbre::Triangle, 0.3f, 160)};
        seconds = 0.45f;
    }
    return makeWave(mixTones(t, seconds));
}

// Each name becomes name + ".wave" in denFiles.
const char* const kDenSounds[] = {
    "wolf_growl_01", "wolf_growl_02", "wolf_growl_03", "wolf_bound", "wolf_die_man", "naga_land", "naga_die",
};

// Body, contact attack and hurt box of each, in pixels from the feet, y up.
const BoxSet kLobsterBoxes{{-6, 6, 22, 0}, {-5, 9, 20, 2}, {-6, 6, 22, 0}};
// The wolf's attack box reaches x = 13, three pixels beyond its body, over the head it pushes
// ahead.
const BoxSet kWolfBoxes{{-10, 10, 12, 0}, {-9, 13, 11, 1}, {-10, 10, 12, 0}};
const BoxSet kNagaBoxes{{-6, 6, 20, 0}, {-5, 6, 18, 0}, {-6, 6, 20, 0}};

} // namespace

// Only the wolf and the naga become volumes, with their canvas sizes; the lobster man goes through
// denFiles.
std::vector<SampleVolume> denVolumes()
{
    return {
        animVolume("Wolf", 40, 32, wolfClips(), kWolfBoxes),
        animVolume("Naga", 32, 48, nagaClips(), kNagaBoxes),
    };
}

std::vector<SampleFile> denFiles()
{
    std::vector<SampleFile> files = {
        {"Lobsterman.anim", [] { return enemyAnim(32, 48, lobsterClips()); }},
        {"Lobsterman.kxab", [] { return enemyCollision(lobsterClips(), kLobsterBoxes); }},
    };
    for (const char* name : kDenSounds)
    {
        const std::string sound = name;
        // sound is captured by value because the callable outlives this loop pass.
        files.push_back({sound + ".wave", [sound] { return denSound(sound); }});
    }
    return files;
}

} // namespace sample_data
