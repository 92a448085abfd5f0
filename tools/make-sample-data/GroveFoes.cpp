/*
 * Builds the grove's foe group: a room with a mantis, a scorp gal, a hanging spider and a winged
 * orc placed between two numbered markers. The group also holds their art and collision boxes,
 * eight synthesised sounds and a config block. Each creature has a drawing function over a few
 * pose values, a clip list that turns frame numbers into poses, and boxes chosen by clip name. The
 * mantis, scorp gal and spider each get a volume through enemyVolume. The .anim and .kxab files
 * for the orc and the spider's shot go into group.files alongside the sounds, each made by a
 * lambda holding its own copy of the clips.
 */
#include "tools/datakit/AnimCollisionWriter.h"
#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/Synth.h"

#include <cmath>
#include <string>

namespace sample_data
{
namespace
{


// The grove's own colours; kInk, kCream and kGold come from the included headers, and each
// creature's hurt shade is a mix toward kCream.
const Rgba kGroveLeaf = rgb(0x5DBB3F);
const Rgba kGroveLeafDark = rgb(0x2F6B1E);
const Rgba kSting = rgb(0xC2452D);
const Rgba kGroveShell = rgb(0xD98E2B);
const Rgba kWeb = rgb(0xDADDE3);
const Rgba kSpiderBody = rgb(0x3B2D4F);
const Rgba kOrcSkin = rgb(0x6E8B3D);
const Rgba kWing = rgb(0x8C6A4F);

// ---- The mantis: 48 x 64, feet on the frame's middle, drawn facing left (it walks
// against its facing); its claw leaves from its raised arm ----

void mantis(Canvas& c, float stride, float arm, float lean, float hurt, bool clawInHand)
{
    // lean shifts the whole mantis to the right, and feet is the middle of the 64-pixel frame.
    const float cx = 24.0f + lean, feet = 32.0f;
    const Rgba body = mix(kGroveLeaf, kCream, hurt);
    c.line({cx - 2.0f, feet - 10.0f}, {cx - 5.0f - 3.0f * stride, feet}, 2.0f, kGroveLeafDark);
    c.line({cx + 3.0f, feet - 10.0f}, {cx + 6.0f + 3.0f * stride, feet}, 2.0f, kGroveLeafDark);
    c.fillEllipse(cx + 3.0f, feet - 12.0f, 8.0f, 4.0f, body);
    c.fillEllipse(cx - 3.0f, feet - 20.0f, 3.5f, 7.0f, body);
    c.fillPolygon({{cx - 7.0f, feet - 29.0f}, {cx - 1.0f, feet - 31.0f}, {cx - 3.0f, feet - 25.0f}}, body);
    c.fillCircle(cx - 5.0f, feet - 28.0f, 1.3f, kGold);
    // The arm: down (0) to raised high over its head (1).
    const Point shoulder{cx - 4.0f, feet - 21.0f};
    // arm 0 puts the hand 10 left of centre and level with the shoulder; arm 1 puts it 12 left and
    // 4 higher. Negative values, as Death and Hurt use, lower it.
    const Point hand{cx - 10.0f - 2.0f * arm, feet - 21.0f - 4.0f * arm};
    c.line(shoulder, hand, 2.0f, kGroveLeafDark);
    // The claw is drawn in the hand only while clawInHand holds; once it is thrown, the Claw clip
    // draws it on its own.
    if (clawInHand)
        c.fillPolygon({hand, {hand.x - 5.0f, hand.y - 4.0f}, {hand.x - 2.0f, hand.y + 2.0f}}, kCream);
}

void claw(Canvas& c, int f, int n)
{
    // The claw turns by kTurn * f / n, so over the clip the angle steps evenly from 0 toward
    // kTurn; its three blades are a third of kTurn apart.
    const float a = kTurn * float(f) / float(n);
    const float cx = 24.0f, cy = 32.0f;
    for (int k = 0; k < 3; ++k)
    {
        const float t = a + float(k) * kTurn / 3.0f;
        c.fillPolygon({{cx, cy},
                       {cx + 7.0f * std::cos(t), cy + 7.0f * std::sin(t)},
                       {cx + 4.0f * std::cos(t + 0.6f), cy + 4.0f * std::sin(t + 0.6f)}},
                      kCream);
    }
    c.fillCircle(cx, cy, 2.0f, kGroveLeafDark);
}

// Attack holds the raised arm and the claw on frame 0 only, then drops to arm 0.3 without it.
// Death leans 1.5 pixels further each frame and pales by f / 8, reaching only 7/8 on its last
// frame. Claw passes the claw function itself, whose parameters match those of the other lambdas.
std::vector<ClipArt> mantisClips()
{
    return {
        {"Idle", 4, [](Canvas& c, int f, int n) { mantis(c, 0, 0.2f * swing(f, n), 0, 0, true); }},
        {"Death", 8, [](Canvas& c, int f, int) { mantis(c, 0, -0.5f, 1.5f * float(f), float(f) / 8.0f, false); }},
        {"Walk", 4, [](Canvas& c, int f, int n) { mantis(c, swing(f, n), 0, 0, 0, true); }},
        {"WalkBack", 4, [](Canvas& c, int f, int n) { mantis(c, -swing(f, n), 0.3f, 2.0f, 0, true); }},
        {"Warn", 4, [](Canvas& c, int f, int) { mantis(c, 0, 0.25f * float(f), 1.0f, 0, true); }},
        // The claw leaves on frame 1.
        {"Attack", 8, [](Canvas& c, int f, int) { mantis(c, 0, f == 0 ? 1.0f : 0.3f, -1.0f, 0, f == 0); }},
        {"Catch", 4, [](Canvas& c, int f, int) { mantis(c, 0, 0.8f - 0.2f * float(f), 0, 0, true); }},
        {"Hurt", 4, [](Canvas& c, int f, int) { mantis(c, 0, -0.3f, 2.0f, f % 2 == 0 ? 1.0f : 0.4f, true); }},
        {"Claw", 4, claw},
    };
}

BoxSet mantisBoxes(const std::string& clip)
{
    // The thrown claw uses one 12-pixel square for all three boxes; every other clip shares the
    // body box.
    if (clip == "Claw")
    {
        const datakit::CollisionBox blade{-6, 6, 6, -6};
        return {blade, blade, blade};
    }
    const datakit::CollisionBox body{-7, 7, 28, 0};
    // Its hand, ahead of it on the left, at the height the arm is raised to.
    return {body, body, body, {-14, -8, 24, 18}};
}

// ---- The scorp gal: 48 x 64, a guard with a raised stinger, facing right ----

void scorpGal(Canvas& c, float stride, float guard, float reach, float hurt)
{
    const float cx = 24.0f, feet = 32.0f;
    const Rgba body = mix(kGroveShell, kCream, hurt);
    c.line({cx - 2.0f, feet - 11.0f}, {cx - 3.0f - 3.0f * stride, feet}, 2.5f, kInk);
    c.line({cx + 2.0f, feet - 11.0f}, {cx + 3.0f + 3.0f * stride, feet}, 2.5f, kInk);
    c.fillRoundRect(cx - 5.0f, feet - 24.0f, 10.0f, 14.0f, 4.0f, body);
    c.fillCircle(cx + 1.0f, feet - 27.0f, 4.0f, body);
    c.fillCircle(cx + 2.5f, feet - 28.0f, 1.0f, kInk);
    // The tail curls over her back to the stinger.
    c.line({cx - 5.0f, feet - 14.0f}, {cx - 11.0f, feet - 24.0f}, 2.5f, body);
    // The stinger moves 2 pixels per unit of reach, so it moves backward while reach is negative
    // in the wind-up.
    c.line({cx - 11.0f, feet - 24.0f}, {cx - 5.0f + 2.0f * reach, feet - 31.0f}, 2.0f, body);
    c.fillCircle(cx - 5.0f + 2.0f * reach, feet - 31.0f, 2.0f, kSting);
    // Her guard: pincer raised before her face, or thrust ahead in the lunge.
    c.line({cx + 4.0f, feet - 19.0f}, {cx + 9.0f + 8.0f * reach, feet - 19.0f - 6.0f * guard}, 2.0f, body);
    // The pincer tip moves 8 pixels forward per unit of reach and 6 up per unit of guard. With
    // reach 1 and guard 0 it sits at x 41, 17 right of centre and level with the arm's root.
    c.fillCircle(cx + 9.0f + 8.0f * reach, feet - 19.0f - 6.0f * guard, 2.5f, kSting);
}

std::vector<ClipArt> scorpGalClips()
{
    return {
        {"Walk", 4, [](Canvas& c, int f, int n) { scorpGal(c, swing(f, n), 0, 0, 0); }},
        {"Block", 4, [](Canvas& c, int f, int) { scorpGal(c, 0, f == 0 ? 0.5f : 1.0f, 0, 0); }},
        // 0 to 4 the wind-up, 5 to 7 the lunge, 8 and 9 the recovery.
        {"Attack", 10,
         [](Canvas& c, int f, int) {
             // reach runs 0, -0.2, -0.4, -0.6, -0.8 over frames 0 to 4, holds at 1 for frames 5 to
             // 7, then drops to 0.5 and 0.25. guard stays at 0.6 through the wind-up and is 0
             // after it.
             const float reach = f < 5 ? -0.2f * float(f) : f < 8 ? 1.0f : 0.5f - 0.25f * float(f - 8);
             scorpGal(c, 0, f < 5 ? 0.6f : 0.0f, reach, 0);
         }},
        {"Turn", 4, [](Canvas& c, int f, int) { scorpGal(c, 0, 0.3f * float(f), 0, 0); }},
        {"Death", 4, [](Canvas& c, int f, int) { scorpGal(c, 0, -1.0f, 0, 0.3f * float(f)); }},
        {"Idle", 4, [](Canvas& c, int f, int n) { scorpGal(c, 0, 0.15f * swing(f, n), 0, 0); }},
    };
}

BoxSet scorpGalBoxes(const std::string& clip)
{
    const datakit::CollisionBox body{-6, 6, 30, 0};
    // Only Attack gets its own striking box, 0 to 24 right of the position. Boxes are chosen by
    // clip name alone, so that box covers all ten frames. Every other clip strikes with its body
    // box.
    return {body, clip == "Attack" ? datakit::CollisionBox{0, 24, 22, 6} : body, body};
}

// ---- The spider: 32 x 128, hanging from its anchor at the frame's middle; its body
// hangs a tile under it, or three when stretched down its thread ----

constexpr float kSpiderAnchor = 64.0f;

void spider(Canvas& c, float drop, float legs, float hurt)
{
    const float cx = 16.0f;
    // The body hangs 16 pixels under the anchor at drop 0 (y 80) and 48 under it at drop 1 (y
    // 112); the thread stops 5 pixels short of the body's centre.
    const float y = kSpiderAnchor + 16.0f + 32.0f * drop;
    c.line({cx, kSpiderAnchor}, {cx, y - 5.0f}, 1.0f, kWeb);
    const Rgba body = mix(kSpiderBody, kCream, hurt);
    for (int k = 0; k < 4; ++k)
    {
        // The four leg pairs fan out from 0.5 to 1.55 radians, all shifted by 0.15 * legs; each
        // pair mirrors across the body.
        const float a = 0.5f + 0.35f * float(k) + 0.15f * legs;
        c.line({cx, y}, {cx - 10.0f * std::cos(a), y + 8.0f * std::sin(a) - 4.0f}, 1.5f, body);
        c.line({cx, y}, {cx + 10.0f * std::cos(a), y + 8.0f * std::sin(a) - 4.0f}, 1.5f, body);
    }
    c.fillEllipse(cx, y, 6.0f, 7.0f, body);
    c.fillCircle(cx - 2.0f, y + 3.0f, 1.2f, kSting);
    c.fillCircle(cx + 2.0f, y + 3.0f, 1.2f, kSting);
}

// Stretch's six frames set drop from 0 to 1 in fifths, and Retract's eight frames bring it back in
// sevenths, so both start and end exactly on the two hanging poses.
std::vector<ClipArt> spiderClips()
{
    return {
        {"Idle", 4, [](Canvas& c, int f, int n) { spider(c, 0, swing(f, n), 0); }},
        {"Die", 4, [](Canvas& c, int f, int) { spider(c, 0, float(f), 0.6f); }},
        {"Stretch", 6, [](Canvas& c, int f, int) { spider(c, float(f) / 5.0f, 0, 0); }},
        {"Stretched_Attack", 8, [](Canvas& c, int f, int) { spider(c, 1.0f, f < 4 ? 1.0f : -1.0f, 0); }},
        {"Stretched_Idle", 4, [](Canvas& c, int f, int n) { spider(c, 1.0f, swing(f, n), 0); }},
        {"Retract", 8, [](Canvas& c, int f, int) { spider(c, 1.0f - float(f) / 7.0f, 0, 0); }},
    };
}

BoxSet spiderBoxes(const std::string& clip)
{
    // rfind from position 0 can only match at the front, so this is a prefix test. Stretch,
    // Stretched_Attack and Stretched_Idle take the low box; Retract and the rest take the high
    // one.
    const bool down = clip.rfind("Stretch", 0) == 0;
    // Both boxes wrap the drawn body's 7-pixel radius around its centre: 16 below the anchor gives
    // 9 to 23, and 48 below gives 41 to 55.
    const datakit::CollisionBox body = down ? datakit::CollisionBox{-7, 7, -41, -55} : datakit::CollisionBox{-7, 7, -9, -23};
    return {body, body, body, body};
}

std::vector<ClipArt> spiderBulletClips()
{
    // ball draws a translucent halo 2 pixels wider than the core; the clip lambdas copy it with
    // [=].
    const auto ball = [](Canvas& c, float r) {
        c.fillCircle(12.0f, 12.0f, r + 2.0f, withAlpha(kWeb, 120));
        c.fillCircle(12.0f, 12.0f, r, kCream);
    };
    // Impact grows the core to radius 3, 5, 7, so with its halo the ball reaches 9 pixels and
    // stays inside the 24-pixel frame.
    return {
        {"Idle", 2, [=](Canvas& c, int f, int) { ball(c, f == 0 ? 3.0f : 2.5f); }},
        {"Impact", 3, [=](Canvas& c, int f, int) { ball(c, 3.0f + 2.0f * float(f)); }},
    };
}

// ---- The orc: 48 x 64, winged, facing right ----

void orc(Canvas& c, float stride, float wing, float lift, float crouch, float hurt)
{
    // lift raises the feet and crouch lowers the body and head, both in pixels. The wing tip rises
    // 10 pixels per unit of wing, and a negative wing folds it down.
    const float cx = 24.0f, feet = 32.0f - lift;
    const Rgba skin = mix(kOrcSkin, kCream, hurt);
    c.fillPolygon({{cx - 4.0f, feet - 22.0f}, {cx - 18.0f, feet - 22.0f - 10.0f * wing}, {cx - 12.0f, feet - 14.0f}},
                  kWing);
    c.line({cx - 3.0f, feet - 9.0f}, {cx - 4.0f - 3.0f * stride, feet}, 3.0f, kInk);
    c.line({cx + 3.0f, feet - 9.0f}, {cx + 4.0f + 3.0f * stride, feet}, 3.0f, kInk);
    c.fillRoundRect(cx - 7.0f, feet - 24.0f + crouch, 14.0f, 15.0f, 4.0f, skin);
    c.fillCircle(cx + 2.0f, feet - 27.0f + crouch, 5.0f, skin);
    c.fillCircle(cx + 4.0f, feet - 28.0f + crouch, 1.2f, kSting);
    c.fillPolygon({{cx + 4.0f, feet - 24.0f + crouch}, {cx + 5.0f, feet - 21.0f + crouch}, {cx + 6.0f, feet - 24.0f + crouch}},
                  kCream);
}

// Land eases crouch from 4 down to 1. Turn's wing runs 0, 0.1, 0.2, 0.3 twice through f % 4.
// GetHit and GetHit_Fly flash full pale on frame 0, then hold at 0.4.
std::vector<ClipArt> orcClips()
{
    return {
        {"Idle", 4, [](Canvas& c, int f, int n) { orc(c, 0, 0.2f * swing(f, n), 0, 0, 0); }},
        {"Walk", 4, [](Canvas& c, int f, int n) { orc(c, swing(f, n), 0.2f, 0, 0, 0); }},
        {"GetHit", 3, [](Canvas& c, int f, int) { orc(c, 0, -0.5f, 0, 2.0f, f == 0 ? 1.0f : 0.4f); }},
        {"GetHit_Fly", 3, [](Canvas& c, int f, int) { orc(c, 0.5f, 1.0f, 2.0f, 0, f == 0 ? 1.0f : 0.4f); }},
        // Its first seven frames make the short second pass.
        {"Turn", 8, [](Canvas& c, int f, int) { orc(c, 0, 0.1f * float(f % 4), 0, 1.0f, 0); }},
        // The wings beat down on frames 0 and 4.
        {"Fly", 8, [](Canvas& c, int f, int n) { orc(c, 0.4f, std::cos(2.0f * kTurn * float(f) / float(n)), 2.0f, 0, 0); }},
        {"Land", 4, [](Canvas& c, int f, int) { orc(c, 0, -0.4f, 0, 4.0f - float(f), 0); }},
    };
}

Bytes groveSound(const std::string& name)
{
    // Names not matched below fall into the last branch, so each name in kGroveSounds needs a
    // branch of its own. seconds is 0.4 unless a branch sets it.
    std::vector<Tone> t;
    float seconds = 0.4f;
    if (name == "maw_chew") // a wet crunch as the mantis folds
        t = {tone(0, 0.08f, 700, Timbre::Noise, 0.35f, 300), tone(0.1f, 0.1f, 500, Timbre::Noise, 0.3f, 200)};
    else if (name == "whoosh_short") // the back-off's rush
    {
        t = {tone(0, 0.14f, 500, Timbre::Noise, 0.3f, 1400)};
        seconds = 0.25f;
    }
    else if (name == "scorpgal_slice") // a blade through the air
    {
        t = {tone(0, 0.1f, 2200, Timbre::Noise, 0.3f, 700), tone(0, 0.08f, 1200, Timbre::Sine, 0.15f, 2400)};
        seconds = 0.25f;
    }
    else if (name == "scorpgal_block") // a hard shell ringing
        t = {tone(0, 0.04f, 2600, Timbre::Noise, 0.3f), tone(0, 0.25f, 1320, Timbre::Bell, 0.3f)};
    else if (name == "scorpgal_die") // a falling rattle
        t = {tone(0, 0.45f, 600, Timbre::Square, 0.2f, 120), tone(0, 0.3f, 300, Timbre::Noise, 0.1f)};
    else if (name == "menu_equip_dragged") // the stinger drawn back
        t = {tone(0, 0.2f, 300, Timbre::Triangle, 0.3f, 900)};
    else if (name == "tavessa_pain_grunt_01") // the guard's grunt as a blow gets through
        t = {tone(0, 0.12f, 240, Timbre::Square, 0.25f, 170), tone(0, 0.08f, 800, Timbre::Noise, 0.08f)};
    else // "enemy_move_skid": the thread paying out
    {
        t = {tone(0, 0.2f, 1500, Timbre::Noise, 0.15f, 400)};
        seconds = 0.3f;
    }
    return makeWave(mixTones(t, seconds));
}

// Each name here becomes a .wave file in groveFoes; this array and groveSound's branches must name
// the same sounds.
const char* const kGroveSounds[] = {"maw_chew",           "whoosh_short",          "scorpgal_slice",
                                    "scorpgal_block",     "scorpgal_die",          "menu_equip_dragged",
                                    "tavessa_pain_grunt_01", "enemy_move_skid"};

datakit::LevelObject markerObject(float x, float y, uint8_t number)
{
    // placedObject is called without a p0, and p0 is then set to the marker's number.
    datakit::LevelObject marker = placedObject("ENEMY_TARGET_OBJ", x, y);
    marker.p0 = number;
    return marker;
}

} // namespace

FoeGroup groveFoes()
{
    FoeGroup group;
    // By the door a low rise with an edge toward her, where the mantis stalks and
    // throws; a raised stretch between two low blocks that the scorp gal guards (the
    // heroine's position is a tile over her feet, so on the floor beside it she is
    // level with the guard), under a roof from which the spider hangs, in view from
    // the door; and, between two markers, the orc's ground.
    group.room = foeRoom("LHI_GROVE",
                         "the grove: a mantis throwing its claw from a low rise by the door, a scorp gal guarding a "
                         "raised stretch between two blocks under a roof where a spider drops to fire at her, and a "
                         "winged orc that takes to the air when struck",
                         {
                             "####################################################",
                             "#..................................................#",
                             "#..................................................#",
                             "#..................................................#",
                             "#..................................................#",
                             "#.................######...........................#",
                             "#.................######...........................#",
                             "#..................................................#",
                             "#..................................................#",
                             "#..................................................#",
                             "#..................................................#",
                             "#...............#.............#....................#",
                             "#......#######..###############....................#",
                             "####################################################",
                             "####################################################",
                         });
    group.room.objects = {
        placedObject("ENEMY_MANTIS_OBJ", 11.0f, 3.0f),
        placedObject("ENEMY_SCORP_GAL_OBJ", 23.0f, 3.0f),
        placedObject("ENEMY_SPIDER_OBJ", 20.5f, 8.0f),
        markerObject(36.0f, 2.0f, 1),
        markerObject(47.0f, 2.0f, 2),
        [] {
            // A lambda called on the spot lets p0 and p1 be set inside the braced list.
            datakit::LevelObject orcObject = placedObject("ENEMY_ORC_OBJ", 41.5f, 2.0f);
            // p0 1 and p1 2 are the numbers given to the two markers above, at x 36 and 47 on
            // either side of the orc's 41.5, so renumbering a marker means changing these to
            // match.
            orcObject.p0 = 1;
            orcObject.p1 = 2;
            return orcObject;
        }(),
    };
    // These clips are built once and captured by value in the file lambdas below.
    const std::vector<ClipArt> orcs = orcClips();
    const std::vector<ClipArt> shots = spiderBulletClips();
    // The orc has no volume of its own: its anim lies in the run's files, with the
    // spider's shot.
    group.files = {
        {"Orc.anim", [=] { return enemyAnim(48, 64, orcs); }},
        {"Orc.kxab", [=] { return enemyCollision(orcs, BoxSet{{-7, 7, 28, 0}, {-7, 7, 28, 0}, {-7, 7, 28, 0}}); }},
        {"Spider_Bullet.anim", [=] { return enemyAnim(24, 24, shots); }},
        {"Spider_Bullet.kxab", [=] { return enemyCollision(shots, BoxSet{{-3, 3, 3, -3}, {-3, 3, 3, -3}, {}}); }},
    };
    // The sounds are appended after group.files is assigned above; moving this loop before that
    // assignment would wipe them out.
    for (const char* name : kGroveSounds)
    {
        const std::string sound = name;
        group.files.push_back({sound + ".wave", [sound] { return groveSound(sound); }});
    }
    // enemyVolume is passed the box functions themselves, so each clip's boxes come from the
    // choices by name above.
    group.volumes = {
        enemyVolume("ANIM_Mantis.vol", "Mantis", 48, 64, mantisClips(), mantisBoxes),
        enemyVolume("ANIM_ScorpGal.vol", "ScorpGal", 48, 64, scorpGalClips(), scorpGalBoxes),
        enemyVolume("ANIM_Spider.vol", "Spider", 32, 128, spiderClips(), spiderBoxes),
    };
    // Only the mantis gets a damage value, and the spider and orc keys are written with lower-case
    // prefixes.
    group.config = "\n; The grove\n"
                   "Mantis_hp = 3\nMantis_damage = 2\nMantis_lootTable = -1\n"
                   "ScorpGal_hp = 3\nScorpGal_lootTable = -1\n"
                   "spider_hp = 2\nspider_lootTable = -1\n"
                   "orc_hp = 4\norc_lootTable = -1\n";
    return group;
}

} // namespace sample_data
