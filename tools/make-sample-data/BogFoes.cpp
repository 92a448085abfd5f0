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


const Rgba kMuck = rgb(0x7B3FA0);
const Rgba kMuckDark = rgb(0x4E2368);
const Rgba kMuckShine = rgb(0xC99BE8);
const Rgba kFlop = rgb(0x3F8FE0);
const Rgba kFlopDark = rgb(0x1F4F8A);
const Rgba kBogEye = rgb(0xF1FAEE);

void eyes(Canvas& c, float x, float y, float apart)
{
    c.fillCircle(x - apart, y, 1.8f, kBogEye);
    c.fillCircle(x + apart, y, 1.8f, kBogEye);
    c.fillCircle(x - apart + 0.5f, y, 0.9f, kInk);
    c.fillCircle(x + apart + 0.5f, y, 0.9f, kInk);
}

// ---- The muck pile: 48 x 48, its feet at the frame's middle. height 0 is a flat
// puddle, 1 the risen heap; reach swings an arm up (0, -1 left, +1 right) ----

void heap(Canvas& c, float height, float reach, float up)
{
    const float cx = 24.0f, feet = 24.0f;
    const float h = 2.0f + 16.0f * height;
    c.fillEllipse(cx, feet - 1.0f, 12.0f, 3.0f, kMuckDark);
    c.fillEllipse(cx, feet - h / 2.0f, 10.0f - 2.0f * height, h / 2.0f + 1.0f, kMuck);
    c.fillCircle(cx - 3.0f, feet - h + 3.0f, 2.0f * height, kMuckShine);
    if (height > 0.5f)
        eyes(c, cx, feet - h + 5.0f, 3.0f);
    if (reach != 0.0f)
        c.line({cx, feet - h / 2.0f}, {cx + 20.0f * reach, feet - h / 2.0f + 2.0f}, 4.0f, kMuck);
    if (up > 0.0f)
        c.line({cx, feet - h}, {cx, feet - h - 18.0f * up}, 4.0f, kMuck);
}

std::vector<ClipArt> pileClips()
{
    const auto swing = [](int f, int n) { return std::sin(0.5f * kTurn * float(f) / float(n - 1)); };
    return {
        {"Idle", 4, [](Canvas& c, int f, int) { heap(c, 0.9f + 0.05f * float(f % 2), 0, 0); }},
        {"AttackUp", 8, [=](Canvas& c, int f, int n) { heap(c, 1.0f, 0, swing(f, n)); }},
        {"AttackRight", 8, [=](Canvas& c, int f, int n) { heap(c, 1.0f, swing(f, n), 0); }},
        {"AttackLeft", 8, [=](Canvas& c, int f, int n) { heap(c, 1.0f, -swing(f, n), 0); }},
        {"Deploy", 4, [](Canvas& c, int f, int) { heap(c, float(f) / 3.0f, 0, 0); }},
        {"Retract", 4, [](Canvas& c, int f, int) { heap(c, 1.0f - float(f) / 3.0f, 0, 0); }},
    };
}

// The slaps reach about 4 tiles to a side or 3 up; the hidden and rising heap hurts nobody.
BoxSet pileBoxes(const std::string& clip)
{
    const datakit::CollisionBox body{-10, 10, 20, 0};
    if (clip == "AttackUp")
        return {body, {-12, 12, 52, 0}, body};
    if (clip == "AttackRight")
        return {body, {0, 64, 20, 0}, body};
    if (clip == "AttackLeft")
        return {body, {-64, 0, 20, 0}, body};
    return {body, {}, body};
}

// ---- The muck gal: 32 x 96, hanging from the frame's middle; drop 0 is a blob on the
// ceiling, 1 hanging at full length; lash reaches a tile further down ----

void hangingGal(Canvas& c, float drop, float lash)
{
    const float cx = 16.0f, top = 48.0f;
    const float len = 4.0f + 28.0f * drop;
    c.fillEllipse(cx, top + 2.0f, 9.0f, 4.0f, kMuckDark);
    c.fillRoundRect(cx - 6.0f, top, 12.0f, len, 5.0f, kMuck);
    if (drop > 0.5f)
    {
        c.fillCircle(cx, top + len - 4.0f, 6.0f, kMuck);
        eyes(c, cx, top + len - 5.0f, 2.5f);
        // Her hair of muck.
        c.line({cx - 5.0f, top + len - 9.0f}, {cx - 7.0f, top + len}, 2.0f, kMuckShine);
        c.line({cx + 5.0f, top + len - 9.0f}, {cx + 7.0f, top + len}, 2.0f, kMuckShine);
    }
    if (lash > 0.0f)
        c.line({cx, top + len}, {cx + 2.0f, top + len + 16.0f * lash}, 4.0f, kMuck);
}

std::vector<ClipArt> galClips()
{
    return {
        {"Idle", 4, [](Canvas& c, int f, int) { hangingGal(c, 0.95f + 0.05f * float(f % 2), 0); }},
        {"Deploy", 4, [](Canvas& c, int f, int) { hangingGal(c, float(f) / 3.0f, 0); }},
        {"Attack", 4, [](Canvas& c, int f, int) { hangingGal(c, 1.0f, std::sin(kTurn * float(f + 1) / 8.0f)); }},
        {"Retract", 4, [](Canvas& c, int f, int) { hangingGal(c, 1.0f - float(f) / 3.0f, 0); }},
    };
}

// Hanging down 2 tiles from its position; the lash reaches a third.
BoxSet galBoxes(const std::string& clip)
{
    const datakit::CollisionBox body{-6, 6, 0, -32};
    return {body, clip == "Attack" ? datakit::CollisionBox{-8, 8, 0, -48} : datakit::CollisionBox{}, body};
}

// ---- The muck man: 32 x 64, its feet at the frame's middle; squat 0 stands, 1 crouches ----

void muckMan(Canvas& c, float squat, float arms)
{
    const float cx = 16.0f, feet = 32.0f;
    const float h = 26.0f - 10.0f * squat;
    c.fillEllipse(cx, feet - 1.0f, 11.0f, 3.0f, kMuckDark);
    c.fillRoundRect(cx - 7.0f, feet - h, 14.0f, h, 6.0f, kMuck);
    c.fillCircle(cx, feet - h, 6.0f, kMuck);
    eyes(c, cx + 1.0f, feet - h, 2.5f);
    c.line({cx - 6.0f, feet - h + 8.0f}, {cx - 11.0f, feet - h + 8.0f - 8.0f * arms}, 3.0f, kMuck);
    c.line({cx + 6.0f, feet - h + 8.0f}, {cx + 11.0f, feet - h + 8.0f - 8.0f * arms}, 3.0f, kMuck);
}

std::vector<ClipArt> manClips()
{
    return {
        {"Idle", 4, [](Canvas& c, int f, int) { muckMan(c, 0.1f * float(f % 2), 0); }},
        {"Jump", 4, [](Canvas& c, int f, int) { muckMan(c, float(f) / 3.0f, -0.5f); }},
        {"JumpArc", 4, [](Canvas& c, int f, int) { muckMan(c, 0.2f, float(f) / 3.0f); }},
        {"Fall", 2, [](Canvas& c, int f, int) { muckMan(c, 0.0f, 1.0f - 0.2f * float(f)); }},
        {"Deploy", 4, [](Canvas& c, int f, int) { muckMan(c, 0.5f - float(f) / 6.0f, 0); }},
        {"Land", 4, [](Canvas& c, int f, int) { muckMan(c, 0.8f - float(f) / 5.0f, -0.3f); }},
    };
}

// ---- The warble flop: 48 x 32, its feet at the frame's middle; rise 0 lies flat, 1
// stands as a dome; wobble ripples it; trap 1 has swallowed her ----

void flop(Canvas& c, float rise, float wobble, float trap)
{
    const float cx = 24.0f, feet = 16.0f;
    const float h = 3.0f + 9.0f * rise + 6.0f * trap;
    const float w = 14.0f + 2.0f * wobble + 4.0f * trap;
    c.fillEllipse(cx, feet - h / 2.0f, w, h / 2.0f + 1.0f, mix(kFlop, kFlopDark, 0.2f * trap));
    c.fillEllipse(cx - 5.0f, feet - h + 3.0f, 3.0f, 1.5f * rise + 0.5f, rgb(0xA8D4FF));
    if (rise > 0.4f)
        eyes(c, cx + 3.0f, feet - h + 4.0f, 3.0f);
    if (trap > 0.0f)
        c.fillEllipse(cx, feet - h / 2.0f, 5.0f * trap, 4.0f * trap, withAlpha(rgb(0xE8B58A), 160));
}

std::vector<ClipArt> flopClips()
{
    // Idle: 0-4 sinking, 5-22 lying flat, 23-32 rising.
    const auto idleRise = [](int f) {
        if (f < 5)
            return 1.0f - float(f) / 4.0f;
        if (f < 23)
            return 0.0f;
        return float(f - 23) / 9.0f;
    };
    const auto wave = [](int f, int n) { return std::sin(kTurn * float(f) / float(n)); };
    return {
        {"Idle", 33, [=](Canvas& c, int f, int) { flop(c, idleRise(f), f >= 5 && f < 23 ? 0.5f * float(f % 2) : 0, 0); }},
        {"Walk", 4, [=](Canvas& c, int f, int n) { flop(c, 1.0f, wave(f, n), 0); }},
        {"Trap", 4, [](Canvas& c, int f, int) { flop(c, 1.0f, 0, float(f + 1) / 4.0f); }},
        {"Squeeze", 4, [=](Canvas& c, int f, int n) { flop(c, 1.0f, 1.5f * wave(f, n), 1.0f); }},
        {"GetHit", 2, [](Canvas& c, int f, int) { flop(c, 0.5f + 0.5f * float(f), 2.0f, 0); }},
        {"Die", 2, [](Canvas& c, int f, int) { flop(c, 0.5f - 0.5f * float(f), 3.0f, 0); }},
    };
}

BoxSet flopBoxes(const std::string& clip)
{
    const datakit::CollisionBox body{-12, 12, 12, 0};
    const bool squeezing = clip == "Trap" || clip == "Squeeze";
    return {body, squeezing ? datakit::CollisionBox{-14, 14, 20, 0} : datakit::CollisionBox{}, body};
}

Bytes bogSound(const std::string& name)
{
    std::vector<Tone> t;
    float seconds = 0.4f;
    if (name == "whoosh_very_short")
    {
        t = {tone(0, 0.08f, 900, Timbre::Noise, 0.3f, 300)};
        seconds = 0.2f;
    }
    else if (name == "gesture_faceslap1" || name == "impact_small_slap")
    {
        const float pitch = name == "impact_small_slap" ? 1.4f : 1.0f;
        t = {tone(0, 0.03f, 1800 * pitch, Timbre::Noise, 0.5f, 600), tone(0, 0.06f, 220 * pitch, Timbre::Sine, 0.3f, 120)};
        seconds = 0.25f;
    }
    else if (name == "enemy_generic_jump")
        t = {tone(0, 0.18f, 180, Timbre::Triangle, 0.4f, 520)};
    else if (name == "muckgal_hang")
    {
        t = {tone(0, 0.3f, 240, Timbre::Sine, 0.35f, 140), tone(0.05f, 0.2f, 90, Timbre::Noise, 0.15f)};
        t[0].vibrato = 1.0f;
    }
    else // "muckgal_retreat"
    {
        t = {tone(0, 0.25f, 140, Timbre::Sine, 0.35f, 260), tone(0, 0.15f, 120, Timbre::Noise, 0.15f)};
        t[0].vibrato = 1.0f;
    }
    return makeWave(mixTones(t, seconds));
}

const char* const kBogSounds[] = {"whoosh_very_short", "gesture_faceslap1", "impact_small_slap",
                                  "enemy_generic_jump", "muckgal_hang",      "muckgal_retreat"};

} // namespace

FoeGroup bogFoes()
{
    FoeGroup group;
    // A muck pile on the floor past the door, beyond the distance it rises at while she
    // stands in the door she arrived by; then a sunken floor under a low ceiling where the muck
    // gal hangs; a floor with a one-way ledge and a hanging wall around the muck man;
    // and a one-way shelf a tile over the floor, with an edge at each end, where the
    // warble flop patrols: the heroine's position is a tile above her feet, so on the
    // floor under the shelf she is level with it and it can swallow her.
    group.room = foeRoom("LHI_BOG",
                         "the bog: a muck pile rising on the floor past the door, a muck gal hanging from a low ceiling over a sunken "
                         "floor, a muck man leaping between a one-way ledge and a hanging wall, and a warble flop "
                         "patrolling a low shelf over the floor",
                         {
                             "############################################################",
                             "#..........................................................#",
                             "#..........................................................#",
                             "#..........................................................#",
                             "#..........................................................#",
                             "#..........................................................#",
                             "#..................................##......................#",
                             "#..................................##......................#",
                             "#............###########...........##......................#",
                             "#............###########...........##......................#",
                             "#........................===.......##......................#",
                             "#..........................................................#",
                             "#..........................................................#",
                             "#..........................................==============..#",
                             "#############...........####################################",
                             "############################################################",
                         });
    group.room.objects = {
        placedObject("ENEMY_MUCKPILE_OBJ", 10.5f, 2.0f),
        placedObject("ENEMY_MUCKGAL_OBJ", 18.0f, 5.0f),
        placedObject("ENEMY_MUCKMAN_OBJ", 31.0f, 2.0f),
        placedObject("ENEMY_WARBLEFLOP_OBJ", 50.0f, 3.0f),
    };
    const std::vector<ClipArt> flops = flopClips();
    // The warble flop has no volume of its own: its anim lies in the run's files.
    group.files = {
        {"WarbleFlop.anim", [=] { return enemyAnim(48, 32, flops); }},
        {"WarbleFlop.kxab", [=] { return enemyCollision(flops, flopBoxes); }},
    };
    for (const char* name : kBogSounds)
    {
        const std::string sound = name;
        group.files.push_back({sound + ".wave", [sound] { return bogSound(sound); }});
    }
    group.volumes = {
        enemyVolume("ANIM_MuckPile.vol", "MuckPile", 48, 48, pileClips(), pileBoxes),
        enemyVolume("ANIM_MuckGal.vol", "MuckGal", 32, 96, galClips(), galBoxes),
        animVolume("MuckMan", 32, 64, manClips(), {{-8, 8, 26, 0}, {-8, 8, 26, 0}, {-8, 8, 26, 0}}),
    };
    group.config = "\n; The bog\n"
                   "muckpile_hp = 3\nmuckpile_damage = 2\nmuckpile_lootTable = -1\n"
                   "muckgal_hp = 3\nmuckgal_lootTable = -1\n"
                   "muckman_hp = 3\nmuckman_lootTable = -1\n"
                   "warbleflop_hp = 3\nwarbleflop_walkVel = 0.5\nwarbleflop_lootTable = -1\n";
    return group;
}

} // namespace sample_data
