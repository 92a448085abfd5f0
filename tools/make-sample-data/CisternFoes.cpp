/*
 * Paints the cistern's five foes and writes their sounds, then gathers the room, anims, collision
 * files, volumes and config into one FoeGroup. The wet gal walks floor and ceiling, so each of her
 * floor clips gets an upside-down twin, and her boxes are chosen per clip name by wetGalBoxes. The
 * mummy's and wet gal's anims and boxes become loose files built by lambdas; the wet man,
 * wandering skull and gearwhelp go into volumes. Sounds are made by name in cisternSound, and any
 * unlisted name falls back to the charge's rush.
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


const Rgba kCisternWater = rgb(0x3A86C8);
const Rgba kCisternFoam = rgb(0xBFE6FF);
const Rgba kWrap = rgb(0xD9CBA3);
const Rgba kCisternBrass = rgb(0xB8862B);

// One sine cycle over the clip's frames: with n = 4, frames 0 to 3 give 0, 1, 0 and -1.
float beat(int f, int n)
{
    return std::sin(kTurn * float(f) / float(n));
}

// A clip painted upside down: the ceiling twin of a floor clip.
ClipArt upsideDown(const char* name, const ClipArt& plain)
{
    // The floor clip's painter is copied into the new lambda, so the twin does not depend on
    // `plain` staying alive.
    const auto paint = plain.paint;
    return {name, plain.frames, [paint](Canvas& c, int f, int n) {
                // The floor frame is painted on a fresh canvas of the same size and then copied
                // over.
                Canvas upright(c.width(), c.height());
                paint(upright, f, n);
                // Row y takes row h - 1 - y: in the 144-tall frame row 0 takes row 143 and row 71
                // takes row 72. Columns are not mirrored. set replaces pixels, so clear pixels
                // overwrite whatever was on c.
                for (int y = 0; y < c.height(); ++y)
                    for (int x = 0; x < c.width(); ++x)
                        c.set(x, y, upright.at(x, c.height() - 1 - y));
            }};
}

// ---- The wet gal: 176 x 144, her feet at the frame's middle; the lash of her attack
// runs along the floor up to 5.5 tiles ahead ----

constexpr float kGalW = 176.0f;
// Row 72 is the middle of the 144-tall frame, so her feet stand on the origin row and the flipped
// frame keeps her at 71, next to it.
constexpr float kGalFeet = 72.0f;

// height: 0 a puddle to 1 standing; lash: 0 none to 1 full length.
void wetGal(Canvas& c, float height, float sway, float lash, float hurt)
{
    // cx is 88, the frame's centre column.
    const float cx = kGalW / 2.0f;
    const Rgba body = mix(kCisternWater, kCream, hurt);
    // The puddle is drawn at every height, so even the lowest frames show her base.
    c.fillEllipse(cx, kGalFeet - 2.0f, 9.0f, 3.0f, withAlpha(kCisternWater, 200));
    // Heights of 0.05 or less draw only the puddle; every clip here stays above that.
    if (height > 0.05f)
    {
        // A full-height body is 22 px tall, with the head centred 4 px above its top.
        const float h = 22.0f * height;
        // A trapezoid 14 px wide at the floor narrowing to 8 at the top; sway shifts only the top
        // corners, so she bends rather than slides.
        c.fillPolygon({{cx - 7.0f, kGalFeet - 1.0f}, {cx + 7.0f, kGalFeet - 1.0f},
                       {cx + 4.0f + sway, kGalFeet - h}, {cx - 4.0f + sway, kGalFeet - h}},
                      withAlpha(body, 220));
        // The head shrinks with her: radius 5 at full height, 1.6 at Retract's last frame (height
        // 0.1).
        c.fillCircle(cx + sway, kGalFeet - h - 4.0f, 4.5f * height + 0.5f, withAlpha(body, 230));
        c.fillCircle(cx + sway + 1.5f, kGalFeet - h - 5.0f, 1.2f, kCisternFoam);
    }
    if (lash > 0.0f)
    {
        // At full lash the last circle's centre is 4 + 86 = 90 px, about 5.6 tiles, ahead of her
        // centre.
        const float reach = 86.0f * lash;
        for (int k = 0; k < 8; ++k)
        {
            // Eight circles evenly spaced along the reach, growing from radius 3 to 5, bobbing by
            // sin(9t).
            const float t = float(k) / 7.0f;
            c.fillCircle(cx + 4.0f + reach * t, kGalFeet - 4.0f - 3.0f * std::sin(t * 9.0f), 3.0f + 2.0f * t,
                         withAlpha(kCisternFoam, 200));
        }
    }
}

// A drop, 0 a puddle to 1 a round drop lifted off the floor.
void waterDrop(Canvas& c, float rise)
{
    // Rise 0 gives an 8 x 3 puddle centred on row 69. Rise 1 gives a 5 x 7 drop centred on row 63,
    // whose bottom at row 70 clears the floor.
    const float cx = kGalW / 2.0f;
    c.fillEllipse(cx, kGalFeet - 3.0f - 6.0f * rise, 8.0f - 3.0f * rise, 3.0f + 4.0f * rise,
                  withAlpha(kCisternWater, 220));
    c.fillCircle(cx + 2.0f, kGalFeet - 5.0f - 7.0f * rise, 1.5f, kCisternFoam);
}

std::vector<ClipArt> wetGalClips()
{
    // Attack grows the lash 0.2, 0.4, 0.6, 0.8 and 1 over frames 0 to 4, then holds 0.4 on frame
    // 5.
    const std::vector<ClipArt> plain = {
        {"Idle", 4, [](Canvas& c, int f, int n) { wetGal(c, 1.0f, 1.5f * beat(f, n), 0, 0); }},
        {"Die", 4, [](Canvas& c, int f, int) { wetGal(c, 1.0f - 0.25f * float(f), 0, 0, 0.3f); }},
        {"Walk", 4, [](Canvas& c, int f, int n) { wetGal(c, 0.9f, 3.0f * beat(f, n), 0, 0); }},
        {"Attack", 6, [](Canvas& c, int f, int) { wetGal(c, 1.0f, 3.0f, f < 5 ? float(f + 1) / 5.0f : 0.4f, 0); }},
        {"Retract", 4, [](Canvas& c, int f, int) { wetGal(c, 1.0f - 0.3f * float(f), 0, 0, 0); }},
        {"Reform", 4, [](Canvas& c, int f, int) { wetGal(c, 0.1f + 0.3f * float(f), 0, 0, 0); }},
        {"GetHit", 3, [](Canvas& c, int f, int) { wetGal(c, 0.8f, -3.0f, 0, f == 0 ? 1.0f : 0.4f); }},
        // Frames 0 to 5 gather the drop, 6 is the drop in flight, 7 splashes.
        {"Drop", 8,
         [](Canvas& c, int f, int) {
             // Frames 0 to 6 raise the drop by sixths, so frame 6 is the fully lifted drop.
             if (f < 7)
                 waterDrop(c, float(f) / 6.0f);
             else
                 c.fillEllipse(kGalW / 2.0f, kGalFeet - 2.0f, 12.0f, 3.0f, withAlpha(kCisternFoam, 220));
         }},
    };
    // The ceiling twins, in the order of the floor clips.
    const char* const twins[] = {"FlippedIdle",    "FlippedDie",     "FlippedWalk",   "FlippedAttack",
                                 "FlippedRetract", "FlippedReform",  "FlippedGetHit", "FlipDrop"};
    // Twins are appended after the floor clips, giving 16 in all; twins[i] is paired with
    // plain[i], so both lists must keep the same length and order.
    std::vector<ClipArt> clips = plain;
    for (size_t i = 0; i < plain.size(); ++i)
        clips.push_back(upsideDown(twins[i], plain[i]));
    return clips;
}

BoxSet wetGalBoxes(const std::string& clip)
{
    // A starts-with test on "Flip", so it catches every "Flipped..." clip and also "FlipDrop".
    const bool flipped = clip.rfind("Flip", 0) == 0;
    // Only the two attack clips get a lash box; every other clip gets a zeroed one.
    const bool attack = clip == "Attack" || clip == "FlippedAttack";
    // Her body stands on her position, or hangs from it on a ceiling; her lash runs
    // ahead along the floor, or rains down from the ceiling to the floor 4 tiles below.
    const datakit::CollisionBox body = flipped ? datakit::CollisionBox{-7, 7, 0, -26} : datakit::CollisionBox{-7, 7, 26, 0};
    datakit::CollisionBox lash{};
    if (attack)
        lash = flipped ? datakit::CollisionBox{0, 88, -16, -70} : datakit::CollisionBox{0, 88, 14, 0};
    // The body box serves as both body and hurt box.
    return {body, lash, body};
}

// ---- The wet man: 48 x 64, two tiles tall on the frame's middle ----

void wetMan(Canvas& c, float guard, float lean, float kiss, float hurt)
{
    // Feet on row 32, the middle of the 64-tall frame; body and head reach 32 px up.
    const float cx = 24.0f, feet = 32.0f;
    const Rgba body = mix(rgb(0x2B6CB0), kCream, hurt);
    // The body is a 12 x 24 rounded block whose left edge follows lean.
    c.fillRoundRect(cx - 6.0f + lean, feet - 24.0f, 12.0f, 24.0f, 5.0f, withAlpha(body, 230));
    c.fillCircle(cx + lean, feet - 27.0f, 5.0f, withAlpha(body, 240));
    c.fillCircle(cx + 2.0f + lean, feet - 28.0f, 1.2f, kCisternFoam);
    // The guard: an arm raised (1) or lowered (-1) before him.
    if (guard != 0.0f)
        c.line({cx + 3.0f + lean, feet - 16.0f}, {cx + 10.0f + lean, feet - 16.0f - 8.0f * guard}, 3.0f,
               kCisternFoam);
    // Kiss slides a pink dot from 9 to 17 px ahead of the face. Taunt sets it only on frames 4 and
    // 5 (0.5 and 1).
    if (kiss > 0.0f)
        c.fillCircle(cx + 9.0f + 8.0f * kiss, feet - 26.0f, 2.0f, rgb(0xFF6B9A));
}

std::vector<ClipArt> wetManClips()
{
    // Attack alternates lean 4 and 5 with a slight guard; the GetHit clips flash fully pale on
    // frame 0, then 0.4.
    return {
        {"Idle", 4, [](Canvas& c, int f, int n) { wetMan(c, 0, beat(f, n), 0, 0); }},
        {"BlockHigh", 4, [](Canvas& c, int, int) { wetMan(c, 1.0f, -1.0f, 0, 0); }},
        {"BlockLow", 4, [](Canvas& c, int, int) { wetMan(c, -1.0f, -1.0f, 0, 0); }},
        {"Taunt", 6, [](Canvas& c, int f, int) { wetMan(c, 0, 0, f >= 4 ? float(f - 3) / 2.0f : 0.0f, 0); }},
        {"Attack", 4, [](Canvas& c, int f, int) { wetMan(c, 0.3f, 4.0f + float(f % 2), 0, 0); }},
        {"GetHitHigh", 3, [](Canvas& c, int f, int) { wetMan(c, 0, -3.0f, 0, f == 0 ? 1.0f : 0.4f); }},
        {"GetHitLow", 3, [](Canvas& c, int f, int) { wetMan(c, 0, -2.0f, 0, f == 0 ? 1.0f : 0.4f); }},
    };
}

// ---- The mummy: 32 x 64, its head flies off alone ----

void mummy(Canvas& c, float stride, float dizzy, float spin, bool headOnly)
{
    const float cx = 16.0f, feet = 32.0f;
    // A head-only frame centres the head on row 32, the frame's middle; otherwise it sits on the
    // body at row 8.
    const float head = headOnly ? 32.0f : feet - 24.0f;
    if (!headOnly)
    {
        // Stride spreads the legs in opposite directions from the hips.
        c.line({cx - 2.0f, feet - 10.0f}, {cx - 2.0f - 4.0f * stride, feet}, 4.0f, kWrap);
        c.line({cx + 2.0f, feet - 10.0f}, {cx + 2.0f + 4.0f * stride, feet}, 4.0f, kWrap);
        c.fillRoundRect(cx - 6.0f, feet - 21.0f, 12.0f, 12.0f, 3.0f, kWrap);
        // Spin tilts the arm's end by 2 px per unit: Spin alternates -1 and 1.
        c.line({cx + 4.0f, feet - 17.0f}, {cx + 11.0f, feet - 17.0f + 2.0f * spin}, 3.0f, kWrap);
        // Three wrap bands slanting 2 px across the body, in a darkened wrap colour.
        for (int k = 0; k < 3; ++k)
            c.line({cx - 6.0f, feet - 19.0f + 4.0f * float(k)}, {cx + 6.0f, feet - 17.0f + 4.0f * float(k)}, 1.0f,
                   mix(kWrap, kInk, 0.3f));
    }
    c.fillCircle(cx, head, 5.5f, kWrap);
    c.line({cx - 5.0f, head - 1.0f}, {cx + 5.0f, head + 1.0f}, 1.0f, mix(kWrap, kInk, 0.3f));
    c.fillCircle(cx + 2.0f, head - 1.0f, 1.2f, rgb(0xE63946));
    // Dizzy is an angle: three gold dots 120° apart circle above the head. Zero draws none, which
    // is why the Dizzy clips add 0.1 so frame 0 shows them.
    if (dizzy > 0.0f)
        for (int k = 0; k < 3; ++k)
        {
            const float t = dizzy + float(k) * kTurn / 3.0f;
            c.fillCircle(cx + 7.0f * std::cos(t), head - 8.0f + 2.0f * std::sin(t), 1.5f, kGold);
        }
}

std::vector<ClipArt> mumiClips()
{
    // Head's frames are all alike. Fall's spin of 0 then 1 lowers the arm's end by 2 px.
    return {
        {"Head", 4, [](Canvas& c, int, int) { mummy(c, 0, 0, 0, true); }},
        {"Walk", 6, [](Canvas& c, int f, int n) { mummy(c, beat(f, n), 0, 0, false); }},
        {"Fall", 2, [](Canvas& c, int f, int) { mummy(c, 0.5f, 0, float(f), false); }},
        {"Dizzy", 6, [](Canvas& c, int f, int n) { mummy(c, 0, kTurn * float(f) / float(n) + 0.1f, 0, false); }},
        {"Spin", 4, [](Canvas& c, int f, int) { mummy(c, 0.6f * float(f % 2), 0, float(f % 2) * 2.0f - 1.0f, false); }},
    };
}

// ---- The wandering skull: 32 x 32 ----

void skull(Canvas& c, float hop, float dizzy, float crack)
{
    // Hop lifts every part of the skull by the same amount.
    const float cx = 16.0f, base = 16.0f - hop;
    c.fillEllipse(cx, base - 6.0f, 6.5f, 6.0f, kBone);
    // The jaw is a whole-pixel block, its position truncated from the float centre.
    c.fillRect(int(cx) - 4, int(base) - 2, 8, 3, kBone);
    c.fillCircle(cx - 2.5f, base - 7.0f, 1.6f, kInk);
    c.fillCircle(cx + 2.5f, base - 7.0f, 1.6f, kInk);
    // The crack runs from the crown down to the right; Die grows it over frames 0 to 3 (crack 0 to
    // 1), so frame 0 has none.
    if (crack > 0.0f)
        c.line({cx, base - 12.0f}, {cx + 3.0f * crack, base - 5.0f}, 1.0f, kInk);
    if (dizzy > 0.0f)
        for (int k = 0; k < 3; ++k)
        {
            const float t = dizzy + float(k) * kTurn / 3.0f;
            c.fillCircle(cx + 7.0f * std::cos(t), base - 14.0f + 1.5f * std::sin(t), 1.3f, kGold);
        }
}

std::vector<ClipArt> skullClips()
{
    return {
        {"Die", 4, [](Canvas& c, int f, int) { skull(c, 0, 0, float(f) / 3.0f); }},
        {"Walk", 4, [](Canvas& c, int f, int) { skull(c, f % 2 == 0 ? 0.0f : 2.0f, 0, 0); }},
        {"Fall", 2, [](Canvas& c, int, int) { skull(c, 1.0f, 0, 0); }},
        {"Dizzy", 6, [](Canvas& c, int f, int n) { skull(c, 0, kTurn * float(f) / float(n) + 0.1f, 0); }},
        {"GetHit", 4, [](Canvas& c, int f, int) { skull(c, float(f % 2), 0, 0.5f); }},
    };
}

// ---- The small gearwhelp: 32 x 32, a little brass walker with a cog on its back ----

void gearwhelp(Canvas& c, float stride, float turn)
{
    // Feet on row 16, the middle of the 32 x 32 frame.
    const float cx = 16.0f, feet = 16.0f;
    c.line({cx - 3.0f, feet - 5.0f}, {cx - 3.0f - 3.0f * stride, feet}, 2.0f, kIron);
    c.line({cx + 3.0f, feet - 5.0f}, {cx + 3.0f + 3.0f * stride, feet}, 2.0f, kIron);
    c.fillRoundRect(cx - 6.0f, feet - 15.0f, 12.0f, 10.0f, 3.0f, kCisternBrass);
    c.fillCircle(cx + 3.0f, feet - 11.0f, 1.5f, kCream);
    // Six spokes 60° apart from a hub at the body's top left corner, rotated together by `turn`
    // radians.
    for (int k = 0; k < 6; ++k)
    {
        const float t = turn + float(k) * kTurn / 6.0f;
        c.line({cx - 4.0f, feet - 15.0f}, {cx - 4.0f + 5.0f * std::cos(t), feet - 15.0f + 5.0f * std::sin(t)}, 2.0f,
               kIron);
    }
}

std::vector<ClipArt> gearwhelpClips()
{
    // Walk turns the cog a twelfth of a turn per frame, 30°, so with spokes 60° apart every second
    // frame looks aligned. Idle turns it 0.3 rad per frame.
    return {
        {"Idle", 2, [](Canvas& c, int f, int) { gearwhelp(c, 0, 0.3f * float(f)); }},
        {"Die", 2, [](Canvas& c, int f, int) { gearwhelp(c, 1.0f, float(f)); }},
        {"Walk", 4, [](Canvas& c, int f, int n) { gearwhelp(c, beat(f, n), kTurn * float(f) / 12.0f); }},
    };
}

Bytes cisternSound(const std::string& name)
{
    std::vector<Tone> t;
    // Each name picks a tone list; the names must match kCisternSounds.
    if (name == "mumi_die") // a dry moan falling away
        t = {tone(0, 0.5f, 220, Timbre::Triangle, 0.35f, 110), tone(0.05f, 0.4f, 330, Timbre::Noise, 0.08f)};
    else if (name == "gesture_dazed_birds") // twittering circles
        t = {tone(0, 0.08f, 1800, Timbre::Sine, 0.2f, 2400), tone(0.12f, 0.08f, 2000, Timbre::Sine, 0.2f, 2600),
             tone(0.24f, 0.08f, 1700, Timbre::Sine, 0.2f, 2300)};
    else if (name == "enemy_vo_med_hurt_2") // a splashy grunt as the guard takes a blow
        t = {tone(0, 0.12f, 260, Timbre::Square, 0.2f, 200), tone(0, 0.1f, 900, Timbre::Noise, 0.1f)};
    else if (name == "enemy_vo_med_hurt") // a gurgling cry
        t = {tone(0, 0.22f, 300, Timbre::Triangle, 0.3f, 170), tone(0.02f, 0.15f, 600, Timbre::Noise, 0.08f)};
    else // "player_launch_fireball": the rush of the charge
        t = {tone(0, 0.3f, 200, Timbre::Noise, 0.25f, 900), tone(0, 0.25f, 150, Timbre::Triangle, 0.2f, 300)};
    // Every sound is mixed to 0.6 s.
    return makeWave(mixTones(t, 0.6f));
}

// Each name becomes "<name>.wave" among the group's files, made by cisternSound.
const char* const kCisternSounds[] = {"mumi_die", "gesture_dazed_birds", "enemy_vo_med_hurt_2", "enemy_vo_med_hurt",
                                      "player_launch_fireball"};

} // namespace

FoeGroup cisternFoes()
{
    FoeGroup group;
    // By the door, a low vault whose ceiling is 4 tiles over the floor, where the wet gal
    // walks floor and ceiling; past a low block a raised stretch with an edge for the
    // gearwhelp; then, between two low blocks, a slope up to a ledge and a drop for the
    // mummy and the skull; and at the far end a platform of one-way tiles for the wet man.
    group.room = foeRoom("LHI_CISTERN",
                         "the cistern: a wet gal in a low vault by the door, walking its floor and its ceiling, "
                         "a small gearwhelp patrolling a raised stretch, a mummy and a wandering skull on a slope "
                         "and its ledges, and a wet man guarding a platform",
                         {
                             "##############################################################",
                             "#............................................................#",
                             "#............................................................#",
                             "#............................................................#",
                             "#............................................................#",
                             "#............................................................#",
                             "#............................................................#",
                             "#............................................................#",
                             "###############..............................................#",
                             "#............................................................#",
                             "#..................................................==========#",
                             "#............................................................#",
                             "#.............#.#########.#..uU#######.......#...............#",
                             "##############################################################",
                             "##############################################################",
                         });
    // A reference into the group, so the objects land in the returned room.
    IslandRoom& room = group.room;
    room.objects = {
        placedObject("ENEMY_WETGAL_OBJ", 7.0f, 2.0f),
        placedObject("ENEMY_GEARWHELP_OBJ", 20.0f, 3.0f),
        placedObject("ENEMY_MUMI_OBJ", 34.0f, 3.0f),
        placedObject("ENEMY_SKULL_OBJ", 41.0f, 2.0f),
        placedObject("ENEMY_WETMAN_OBJ", 55.0f, 5.0f),
    };

    // Built once and captured by copy, so each anim and its collision file are made from the same
    // clip list.
    const std::vector<ClipArt> gal = wetGalClips();
    const std::vector<ClipArt> mumi = mumiClips();
    group.files = {
        {"WetGal.anim", [=] { return enemyAnim(int(kGalW), 144, gal); }},
        {"WetGal.kxab", [=] { return enemyCollision(gal, wetGalBoxes); }},
        {"Mumi.anim", [=] { return enemyAnim(32, 64, mumi); }},
        {"Mumi.kxab", [=] { return enemyCollision(mumi, BoxSet{{-6, 6, 28, 0}, {-6, 6, 28, 0}, {-6, 6, 28, 0}}); }},
    };
    // Each C string is copied into a std::string that the lambda captures by value, giving every
    // file its own name.
    for (const char* name : kCisternSounds)
    {
        const std::string sound = name;
        group.files.push_back({sound + ".wave", [sound] { return cisternSound(sound); }});
    }
    // The wet man and the skull go through animVolume by name. The gearwhelp's volume is named
    // separately from its "GearwhelpSmall" anim.
    group.volumes = {
        animVolume("WetMan", 48, 64, wetManClips(), {{-7, 7, 32, 0}, {-7, 7, 32, 0}, {-7, 7, 32, 0}}),
        animVolume("WanderingSkull", 32, 32, skullClips(), {{-7, 7, 14, 0}, {-7, 7, 14, 0}, {-7, 7, 14, 0}}),
        enemyVolume("ANIM_Gearwhelp.vol", "GearwhelpSmall", 32, 32, gearwhelpClips(),
                    BoxSet{{-6, 6, 16, 0}, {-6, 6, 16, 0}, {-6, 6, 16, 0}}),
    };
    // Appended as plain text after earlier groups' config, opening with a newline and a ';' header
    // line.
    group.config = "\n; The cistern\n"
                   "Mumi_hp = 3\n"
                   "Mumi_lootTable = -1\n"
                   "wanderSkull_hp = 3\n"
                   "wanderSkull_lootTable = -1\n"
                   "WetMan_lootTable = -1\n"
                   "gearwhelpsmall_lootTable = -1\n";
    return group;
}

} // namespace sample_data
