/*
 * Draws the three machines from plain shapes, builds their per-frame collision tables, and
 * synthesises their sounds, handing each out as a named file with a lambda that makes its bytes.
 * Each clip list pairs a clip name and frame count with a lambda that redraws frame f of n. The
 * anim and the collision table of a machine come from the same clip function, so their clips and
 * frame counts match. machineVolumes packs the bot and the grappler into volumes of their own, and
 * machineFiles returns the rest plus one wave per name in kMachineSounds.
 */
#include "tools/make-sample-data/MachineArt.h"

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


const Rgba kMachineSteel = rgb(0x8A94A6);
const Rgba kDarkSteel = rgb(0x4E5566);
const Rgba kMachineSpark = rgb(0x9FF3FF);
const Rgba kEyeRed = rgb(0xFF4040);

// The collision table of the clips: the same four boxes (body, attack, hurt, other)
// in every frame.
Bytes boxesWithOther(const std::vector<ClipArt>& clips, const BoxSet& boxes, datakit::CollisionBox other)
{
    // The fourth slot is always replaced by other, whatever boxes held there; the disarm bot's
    // core and the grappler's muzzle ride in it.
    return enemyCollision(clips, BoxSet{boxes.body, boxes.attack, boxes.hurt, other});
}

// ---- The bot: 32 x 32, its feet at the middle row; a domed walker 14 px tall ----

void bot(Canvas& c, float step, float armLift, float tilt, Rgba shell, bool sparking)
{
    // Ground 16 is the middle row of the 32 px frame, so the feet sit on the object's position;
    // tilt slides the whole body sideways.
    const float cx = 16.0f + tilt, ground = 16.0f;
    // Since side * side is 1, each foot lands at cx ± 4 plus step: step 2 puts the feet at cx - 2
    // and cx + 6, so both shift the same way.
    for (const float side : {-1.0f, 1.0f})
        c.line({cx + side * 3.0f, ground - 5.0f}, {cx + side * (4.0f + step * side), ground}, 2.0f, kDarkSteel);
    c.fillRoundRect(cx - 7.0f, ground - 11.0f, 14.0f, 7.0f, 2.0f, shell);
    c.fillEllipse(cx, ground - 11.0f, 6.0f, 3.5f, mix(shell, kCream, 0.3f));
    c.fillCircle(cx + 3.0f, ground - 8.0f, 1.5f, kEyeRed);
    // The arm's tip rises 5 px per unit of armLift, and the spark below is centred on that same
    // tip.
    c.line({cx - 5.0f, ground - 9.0f}, {cx - 8.0f, ground - 9.0f - 5.0f * armLift}, 1.5f, kDarkSteel);
    if (sparking)
        c.fillCircle(cx - 8.0f, ground - 9.0f - 5.0f * armLift, 2.0f, kMachineSpark);
}

std::vector<ClipArt> botClips()
{
    // Walk's stride is 2 * swing, so the feet sway up to 2 px either way over the clip.
    const auto swing = [](int f, int n) { return std::sin(kTurn * float(f) / float(n)); };
    return {
        {"Idle", 4, [](Canvas& c, int f, int) { bot(c, 0, 0.2f * float(f % 2), 0, kMachineSteel, false); }},
        {"Attack", 6,
         [](Canvas& c, int f, int n) { bot(c, 0, float(f) / float(n - 1), 0, kMachineSteel, f >= 3); }},
        {"Walk", 4,
         [=](Canvas& c, int f, int n) { bot(c, 2.0f * swing(f, n), 0.1f, 0, kMachineSteel, false); }},
        {"Spin", 4,
         [](Canvas& c, int f, int) { bot(c, 0, float(f % 2), float(f % 2 ? 2 : -2), kMachineSteel, false); }},
        {"Malfunction", 4,
         [](Canvas& c, int f, int) { bot(c, 0, 0.5f, float(f % 2), f % 2 ? rgb(0xE0703A) : kMachineSteel,
                                         f % 2 == 0); }},
    };
}

// ---- The disarm bot: 32 x 40, feet at the middle row; a squat box with a core ----

void disarmBot(Canvas& c, float step, float open, float squash, Rgba shell)
{
    // Squash lowers the top 4 px per unit: at 0 the body is 13 px tall (top 4 to 17), at 1 only 9
    // (top 8 to 17).
    const float cx = 16.0f, ground = 20.0f, top = ground - 16.0f + 4.0f * squash;
    for (const float side : {-1.0f, 1.0f})
        c.fillRect(int(cx + side * 5.0f - 1.5f + step * side), int(ground - 4.0f), 3, 4, kDarkSteel);
    c.fillRoundRect(cx - 8.0f, top, 16.0f, ground - 3.0f - top, 3.0f, shell);
    // The armour plates part to show the glowing core (the weak spot).
    c.fillRect(int(cx - 6.0f - 2.0f * open), int(top + 3.0f), 5, 8, mix(shell, kInk, 0.3f));
    c.fillRect(int(cx + 1.0f + 2.0f * open), int(top + 3.0f), 5, 8, mix(shell, kInk, 0.3f));
    // The core is drawn only while the plates are apart, and the min caps its alpha at 255:
    // Idle_Armed reaches open 1.2, which unclamped would give 282 and wrap in uint8_t.
    if (open > 0.0f)
        c.fillCircle(cx, top + 7.0f, 2.0f + 1.5f * open,
                     withAlpha(kMachineSpark, uint8_t(120 + 135 * std::min(open, 1.0f))));
    c.fillCircle(cx + 5.0f, top + 2.0f, 1.2f, kEyeRed);
}

std::vector<ClipArt> disarmClips()
{
    return {
        {"Death", 6,
         [](Canvas& c, int f, int n) {
             // Squash and darkening both run f / n, so the last of the 6 frames reaches 5/6 and
             // the body never quite flattens.
             disarmBot(c, 0, 0, float(f) / float(n), mix(kBrass, kInk, 0.5f * float(f) / float(n)));
         }},
        {"Walk", 4, [](Canvas& c, int f, int) { disarmBot(c, f % 2 ? 1.5f : -1.5f, 0, 0, kBrass); }},
        {"Idle_Armed", 4, [](Canvas& c, int f, int) { disarmBot(c, 0, 1.0f + 0.2f * float(f % 2), 0, kBrass); }},
        {"Idle_Armed2", 4, [](Canvas& c, int f, int) { disarmBot(c, 0, 1.2f - 0.2f * float(f % 2), 0.1f, kBrass); }},
        {"Turn", 4, [](Canvas& c, int f, int) { disarmBot(c, 0, 0, 0.15f * float(f % 2), kBrass); }},
        {"Idle", 4, [](Canvas& c, int f, int) { disarmBot(c, 0, 0, 0.1f * float(f % 2), kBrass); }},
        {"GetHit", 4, [](Canvas& c, int f, int) { disarmBot(c, 0, 0.5f, 0.2f, f % 2 ? rgb(0xFFFFFF) : kBrass); }},
    };
}

// ---- The grappler: 64 x 64, feet at the middle row; a heavy walker 28 px tall
// with a cannon on its back ----

void grappler(Canvas& c, float step, float stab, float sink, Rgba hull)
{
    // Sink lowers the whole figure: 1 px on GetHit, up to 6 * 7/8 = 5.25 px on Die's last frame.
    const float cx = 32.0f, ground = 32.0f + sink, hip = ground - 10.0f;
    for (const float side : {-1.0f, 1.0f})
    {
        // As with the bot, step shifts both feet 3 px per unit in the same direction.
        const float foot = cx + side * 6.0f + step * side * 3.0f;
        c.line({cx + side * 5.0f, hip}, {foot, ground - 2.0f}, 4.0f, kDarkSteel);
        c.fillRect(int(foot - 4.0f), int(ground - 3.0f), 8, 3, kDarkSteel);
    }
    c.fillRoundRect(cx - 12.0f, ground - 28.0f, 24.0f, 19.0f, 4.0f, hull);
    // The cannon on its back (to the left when it faces right).
    c.fillRoundRect(cx - 26.0f, ground - 27.0f, 16.0f, 6.0f, 2.0f, kDarkSteel);
    c.fillCircle(cx - 26.0f, ground - 24.0f, 3.5f, kInk);
    // The stabbing arm in front.
    c.line({cx + 10.0f, ground - 18.0f}, {cx + 16.0f + 8.0f * stab, ground - 16.0f}, 3.0f, kMachineSteel);
    c.fillPolygon({{cx + 16.0f + 8.0f * stab, ground - 19.0f},
                   {cx + 22.0f + 8.0f * stab, ground - 16.0f},
                   {cx + 16.0f + 8.0f * stab, ground - 13.0f}},
                  kCream);
    c.fillRect(int(cx + 3.0f), int(ground - 24.0f), 6, 3, kEyeRed);
}

std::vector<ClipArt> grapplerClips()
{
    const auto pace = [](int f, int n) { return std::sin(kTurn * float(f) / float(n)); };
    const auto hull = rgb(0x6C7A89);
    return {
        // Stabs at frames 11 and 14.
        {"Idle", 16, [=](Canvas& c, int f, int) { grappler(c, 0, (f == 11 || f == 14) ? 1.0f : 0.0f, 0, hull); }},
        // Footfalls at frames 6 and 13.
        {"Walk", 16, [=](Canvas& c, int f, int n) { grappler(c, pace(f, n), 0, 0, hull); }},
        {"GetHit", 4, [=](Canvas& c, int f, int) { grappler(c, 0, 0, 1.0f, f % 2 ? rgb(0xFFFFFF) : hull); }},
        {"Die", 8,
         [=](Canvas& c, int f, int n) {
             // t runs 0 to 7/8 over the 8 frames, sinking the hull and darkening it toward the
             // burnt colour.
             const float t = float(f) / float(n);
             grappler(c, 0, 0, 6.0f * t, mix(hull, rgb(0x2A1A10), t));
         }},
        {"Turn", 4, [=](Canvas& c, int f, int) { grappler(c, 0, 0, float(f % 2), hull); }},
    };
}

// ---- Small pieces ----

std::vector<ClipArt> bitClips(int kind)
{
    // Kind 1 draws a steel shard; any other kind, 2 here, a brass ring.
    return {{"Idle", 1, [kind](Canvas& c, int, int) {
                 if (kind == 1)
                     c.fillPolygon({{2, 3}, {9, 2}, {7, 8}}, kMachineSteel);
                 else
                     c.ring(5.0f, 5.0f, 4.0f, 2.0f, kBrass);
             }}};
}

std::vector<ClipArt> blastClips()
{
    // A fireball with a cream heart half its radius; Idle pulses between radius 6 and 5, Impact
    // swells 6, 7, 8 and is drawn at alpha 200.
    const auto blast = [](Canvas& c, float r, Rgba colour) {
        c.fillCircle(8.0f, 8.0f, r, colour);
        c.fillCircle(8.0f, 8.0f, r * 0.5f, kCream);
    };
    return {
        {"Idle", 2, [=](Canvas& c, int f, int) { blast(c, f ? 5.0f : 6.0f, rgb(0xFF8C1A)); }},
        {"Impact", 3, [=](Canvas& c, int f, int) { blast(c, 6.0f + 1.0f * float(f), withAlpha(rgb(0xFF5A1A), 200)); }},
    };
}

// Picks the tones by name; any name that matches no branch gets the stab's tones.
Bytes machineSound(const std::string& name)
{
    std::vector<Tone> t;
    // Clips run 0.25 s, except the footsteps' 0.2 s.
    float seconds = 0.25f;
    if (name == "spark_initial")
        t = {tone(0, 0.12f, 1800, Timbre::Noise, 0.2f, 3200), tone(0, 0.12f, 600, Timbre::Pulse, 0.2f, 1200)};
    else if (name == "spark_fire")
        t = {tone(0, 0.06f, 3000, Timbre::Noise, 0.3f), tone(0.02f, 0.08f, 1400, Timbre::Square, 0.2f, 500)};
    else if (name == "impact_hollow_kick")
        t = {tone(0, 0.1f, 180, Timbre::Triangle, 0.5f, 90), tone(0, 0.03f, 800, Timbre::Noise, 0.2f)};
    else if (name == "ui_techy_confirm")
        t = {tone(0, 0.05f, 1320, Timbre::Bell, 0.3f), tone(0.06f, 0.08f, 1760, Timbre::Bell, 0.3f)};
    else if (name == "arrow_fire")
        t = {tone(0, 0.04f, 1200, Timbre::Noise, 0.2f, 600)};
    else if (name == "impact_punchy")
        t = {tone(0, 0.05f, 160, Timbre::Sine, 0.6f, 60), tone(0, 0.03f, 900, Timbre::Noise, 0.35f)};
    else if (name == "enemy_attack_projectile_ring")
        t = {tone(0, 0.18f, 440, Timbre::Bell, 0.3f, 660), tone(0, 0.05f, 200, Timbre::Noise, 0.3f)};
    else if (name == "huge_robot_footstep_left" || name == "huge_robot_footstep_right")
    {
        // The left and right footsteps differ only in pitch, 70 against 62, so alternating steps
        // are told apart.
        const float pitch = name == "huge_robot_footstep_left" ? 70.0f : 62.0f;
        t = {tone(0, 0.08f, pitch, Timbre::Sine, 0.6f, 40), tone(0, 0.05f, 240, Timbre::Noise, 0.3f, 120)};
        seconds = 0.2f;
    }
    else // "enemy_attack_poke_stab"
        t = {tone(0, 0.05f, 2000, Timbre::Noise, 0.25f, 900), tone(0, 0.04f, 700, Timbre::Square, 0.15f, 300)};
    return makeWave(mixTones(t, seconds));
}

// These ten names are the waves machineFiles writes; a name added here needs its own branch in
// machineSound or it sounds like the stab.
const char* const kMachineSounds[] = {
    "spark_initial", "spark_fire",           "impact_hollow_kick",       "ui_techy_confirm",
    "arrow_fire",    "impact_punchy",        "enemy_attack_projectile_ring", "huge_robot_footstep_left",
    "huge_robot_footstep_right", "enemy_attack_poke_stab",
};

// Body, contact attack and hurt box of each machine, in pixels from the feet, y up.
const BoxSet kBotBoxes{{-7, 7, 14, 0}, {-6, 6, 12, 0}, {-7, 7, 14, 0}};
// In y up from the feet the core box spans 5 to 13: the core is drawn 9 px above the feet with a
// radius up to 3.5, so 5.5 to 12.5, inside it.
const BoxSet kDisarmBoxes{{-8, 8, 16, 0}, {-7, 7, 14, 0}, {-8, 8, 16, 0}};
// The weak spot: the core between its plates.
const datakit::CollisionBox kDisarmCore{-4, 4, 13, 5};
// The body boxes run 0 to 28, the full height of hull and legs.
const BoxSet kGrapplerBoxes{{-12, 12, 28, 0}, {-11, 11, 26, 0}, {-12, 12, 28, 0}};
// The cannon's muzzle behind its back: the ball (half a tile across) leaves clear of
// the body, which it would otherwise strike at once.
const datakit::CollisionBox kGrapplerMuzzle{-28, -22, 26, 20};

} // namespace

// The bot's and the grappler's anim and collision go in volumes of their own.
std::vector<SampleVolume> machineVolumes()
{
    return {
        {"ANIM_Bot.vol",
         {{"enemy_Bot.anim", [] { return enemyAnim(32, 32, botClips()); }},
          {"enemy_Bot.kxab", [] { return enemyCollision(botClips(), kBotBoxes); }}}},
        {"ANIM_Grappler.vol",
         {{"Grappler.anim", [] { return enemyAnim(64, 64, grapplerClips()); }},
          {"Grappler.kxab", [] { return boxesWithOther(grapplerClips(), kGrapplerBoxes, kGrapplerMuzzle); }}}},
    };
}

std::vector<SampleFile> machineFiles()
{
    // The blast's body and attack are the same 10 px square, even about the position, and it has
    // no hurt box.
    std::vector<SampleFile> files = {
        {"DisarmBot.anim", [] { return enemyAnim(32, 40, disarmClips()); }},
        {"DisarmBot.kxab", [] { return boxesWithOther(disarmClips(), kDisarmBoxes, kDisarmCore); }},
        {"DisarmBotExplosion.anim", [] { return enemyAnim(16, 16, blastClips()); }},
        {"DisarmBotExplosion.kxab",
         [] { return enemyCollision(blastClips(), {{-5, 5, 5, -5}, {-5, 5, 5, -5}, {}}); }},
        {"Grappler_Bits1.anim", [] { return enemyAnim(10, 10, bitClips(1)); }},
        {"Grappler_Bits2.anim", [] { return enemyAnim(10, 10, bitClips(2)); }},
    };
    for (const char* name : kMachineSounds)
    {
        // The name is copied into a std::string the lambda holds by value, so each file keeps its
        // own name after the loop moves on.
        const std::string sound = name;
        files.push_back({sound + ".wave", [sound] { return machineSound(sound); }});
    }
    return files;
}

} // namespace sample_data
