/*
 * Builds the graveyard's foe group: a room with its placed enemies, plus the art and collision
 * boxes for five kinds of enemy, a zombie's loose head and pot shards, six synthesised sounds and
 * a config block. Each enemy has a drawing function that takes a few pose values, mostly from 0 to
 * 1. A clip list maps each frame number onto those poses. Where the boxes vary, a function chooses
 * a BoxSet by clip name. graveyardFoes builds each clip list once and captures it by value in the
 * lambdas it files under volume and file names. Each name in kGraveyardSounds becomes a .wave file
 * made by graveyardSound.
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


// The graveyard's own colours; kInk and kCream come from the included headers, and the zombie's
// see-through shadow and hurt tint are derived from these with withAlpha and mix.
const Rgba kGraveyardShell = rgb(0xC0392B);
const Rgba kGraveyardShellDark = rgb(0x7B241C);
const Rgba kGraveyardFlesh = rgb(0xE59A9A);
const Rgba kGraveyardTongue = rgb(0xD64F7A);
const Rgba kGraveyardLeaf = rgb(0x4CAF50);
const Rgba kGraveyardLeafDark = rgb(0x2E7D32);
const Rgba kPot = rgb(0xB5651D);
const Rgba kGraveyardSlime = rgb(0xA259D9);
const Rgba kRot = rgb(0x8DA37A);
const Rgba kRotDark = rgb(0x55694A);
const Rgba kRags = rgb(0x5D4E6D);
const Rgba kGraveyardStone = rgb(0x9E9E9E);
const Rgba kGraveyardStoneDark = rgb(0x616161);
const Rgba kGraveyardBrass = rgb(0xF4D35E);

// ---- The pincher: 32 x 32 on its position at the middle; a crab-like shell with
// two claws, curled up for the turn ----

void pincher(Canvas& c, float claws, bool upsideDown)
{
    // The body sits 6 pixels above the frame's middle when upright and 4 when upside down.
    const float cx = 16.0f, base = 16.0f;
    const float y = upsideDown ? base - 4.0f : base - 6.0f;
    c.fillEllipse(cx, y, 8.0f, 5.0f, kGraveyardShell);
    // The dark underside band moves above the shell centre when upside down; apart from the body's
    // height, this is the only change that flag makes.
    c.fillEllipse(cx, y + (upsideDown ? -2.0f : 2.0f), 6.0f, 2.0f, kGraveyardShellDark);
    // Each pass mirrors the claw by the sign of side, so both claws share one formula; with claws
    // at 1 a tip reaches 12 pixels out and 10 above the body, and at 0 only 9 out and 7 above.
    for (float side : {-1.0f, 1.0f})
    {
        const Point root{cx + 6.0f * side, y - 2.0f};
        const Point tip{cx + (9.0f + 3.0f * claws) * side, y - 7.0f - 3.0f * claws};
        c.line(root, tip, 2.0f, kGraveyardShell);
        c.fillCircle(tip.x, tip.y, 2.5f, kGraveyardShellDark);
    }
    c.fillCircle(cx - 2.5f, y - 2.0f, 1.0f, kInk);
    c.fillCircle(cx + 2.5f, y - 2.0f, 1.0f, kInk);
}

// Jump uses 0.5 + 0.5 sin, which keeps claws between 0 and 1. Turn goes upside down on its second
// frame. Fall stays upside down while the claws go from closed to open. Land shows the upside-down
// pose once, then rights itself with the claws closed.
std::vector<ClipArt> pincherClips()
{
    return {
        {"Jump", 4, [](Canvas& c, int f, int n) { pincher(c, 0.5f + 0.5f * std::sin(kTurn * float(f) / float(n)), false); }},
        {"Turn", 2, [](Canvas& c, int f, int) { pincher(c, 0.5f, f == 1); }},
        {"Fall", 2, [](Canvas& c, int f, int) { pincher(c, float(f), true); }},
        {"Land", 2, [](Canvas& c, int f, int) { pincher(c, 0.0f, f == 0); }},
    };
}

// ---- The tongue dropper: 32 x 96 on its position at the middle, hanging from the
// ceiling there; its tongue drops up to 44 pixels below ----

void dropper(Canvas& c, float tongue, float mouth)
{
    // top is the middle of the 96-pixel frame, the point the body hangs from; the tongue starts 10
    // below it.
    const float cx = 16.0f, top = 48.0f;
    // A tongue of exactly 0 draws no tongue at all, which happens on Drop's first frame and on
    // Retract's last.
    if (tongue > 0.0f)
    {
        // At tongue 1 the tip lands at 48 + 10 + 34 = 92, which is 44 pixels below the middle and
        // the far end of the tongue box in dropperBoxes; at 0.5 it stops at 75.
        const float end = top + 10.0f + 34.0f * tongue;
        c.line({cx, top + 10.0f}, {cx, end}, 3.0f, kGraveyardTongue);
        c.fillEllipse(cx, end, 4.0f, 3.0f, kGraveyardTongue);
    }
    c.fillEllipse(cx, top + 5.0f, 9.0f, 6.0f, kGraveyardFlesh);
    // The mouth's half-height grows from 1 at mouth 0 to 3 at mouth 1.
    c.fillEllipse(cx, top + 8.0f, 5.0f, 1.0f + 2.0f * mouth, kInk);
    c.fillCircle(cx - 4.0f, top + 3.0f, 1.5f, kInk);
    c.fillCircle(cx + 4.0f, top + 3.0f, 1.5f, kInk);
}

// Drop and Retract have five frames so that f / 4 reaches both 0 and 1. Tongue_Idle wavers between
// 0.95 and full length.
std::vector<ClipArt> dropperClips()
{
    return {
        {"Idle", 2, [](Canvas& c, int f, int) { dropper(c, 0.0f, 0.2f * float(f)); }},
        {"Drop", 5, [](Canvas& c, int f, int) { dropper(c, float(f) / 4.0f, 1.0f); }},
        {"Tongue_Idle", 2, [](Canvas& c, int f, int) { dropper(c, 0.95f + 0.05f * float(f), 1.0f); }},
        {"Retract", 5, [](Canvas& c, int f, int) { dropper(c, 1.0f - float(f) / 4.0f, 1.0f); }},
    };
}

// Its body at the ceiling; the tongue strikes and is struck on its way down.
BoxSet dropperBoxes(const std::string& clip)
{
    // The body box covers the 12 pixels under the hanging point, and the tongue box spans 8 to 44
    // below it, the reach that dropper draws.
    const datakit::CollisionBox body{-8, 8, 0, -12};
    const datakit::CollisionBox tongue{-4, 4, -8, -44};
    // Only these two clips have the tongue out at length, so only they use it as both the striking
    // and the struck box. Any other name gets no striking box and is struck on its body.
    if (clip == "Drop" || clip == "Tongue_Idle")
        return {body, tongue, tongue};
    return {body, {}, body};
}

// ---- The vinepot: 48 x 64 on its position at the middle; a flower head on a vine
// rising out of a clay pot; "Spit" puffs at its frame 5 ----

void vinepot(Canvas& c, float rise, float lookAhead, float puff)
{
    // base is the middle of the 64-pixel frame, and the pot's rim sits 10 above it. When rise is
    // 0, everything from the vine up is skipped.
    const float cx = 24.0f, base = 32.0f;
    if (rise > 0.0f)
    {
        // At rise 1 the head's centre is 28 above base (canvas y 4); at rise 0.5 it is 19 above.
        const float head = base - 10.0f - 18.0f * rise;
        c.line({cx, base - 8.0f}, {cx + 2.0f * lookAhead, head}, 3.0f, kGraveyardLeafDark);
        c.fillEllipse(cx - 5.0f, base - 14.0f, 4.0f, 2.0f, kGraveyardLeaf);
        c.fillCircle(cx + 2.0f * lookAhead, head, 6.0f, kGraveyardLeaf);
        // The slime blob sits 4 pixels further out along lookAhead than the head. At lookAhead 1
        // the blob is at x 30 and the head at 26; at -1 they mirror to 18 and 22. puff swells the
        // blob from radius 2 to 4.
        c.fillCircle(cx + 2.0f * lookAhead + 4.0f * lookAhead, head, 2.0f + 2.0f * puff, kGraveyardSlime);
        c.fillCircle(cx + 2.0f * lookAhead - 1.5f, head - 2.0f, 1.2f, kInk);
    }
    c.fillPolygon({{cx - 9.0f, base - 10.0f}, {cx + 9.0f, base - 10.0f}, {cx + 6.0f, base}, {cx - 6.0f, base}}, kPot);
    c.fillRect(int(cx) - 10, int(base) - 12, 20, 3, kPot);
}

// Spit's puff climbs 0, 0.2, 0.4, 0.6, then holds at 1 for its last two frames. Enter raises the
// vine from 0 to 1 over five frames. Die lowers it 1, 0.75, 0.5, 0.25, so the vine still shows on
// Die's last frame. Create and Splat draw only the slime, centred on the frame's middle.
std::vector<ClipArt> vinepotClips()
{
    return {
        {"Stance", 13, [](Canvas& c, int f, int n) { vinepot(c, 1.0f, 1.0f, 0.1f * std::sin(kTurn * float(f) / float(n))); }},
        {"Die", 4, [](Canvas& c, int f, int) { vinepot(c, 1.0f - 0.25f * float(f), 0.0f, 1.0f); }},
        {"Enter", 5, [](Canvas& c, int f, int) { vinepot(c, float(f) / 4.0f, 1.0f, 0.0f); }},
        {"HeadTurn", 4, [](Canvas& c, int f, int) { vinepot(c, 1.0f, f == 1 || f == 2 ? -1.0f : 1.0f, 0.0f); }},
        {"Spit", 6, [](Canvas& c, int f, int) { vinepot(c, 1.0f, 1.0f, f >= 4 ? 1.0f : 0.2f * float(f)); }},
        {"Create", 2,
         [](Canvas& c, int f, int) { c.fillCircle(24.0f, 32.0f, 3.5f + float(f) * 0.5f, kGraveyardSlime); }},
        {"Splat", 3,
         [](Canvas& c, int f, int) { c.ring(24.0f, 32.0f, 4.0f + 3.0f * float(f), 2.5f + 3.0f * float(f),
                                            kGraveyardSlime); }},
    };
}

// The plant's body; the blob leaves at its mouth (box 3); the blob strikes on its round.
BoxSet vinepotBoxes(const std::string& clip)
{
    // vinepotBoxes serves every clip in Vinepot.kxab, so the blob's clips are told apart by name
    // here; the blob gets one 8-pixel square as its body, striking and struck box.
    if (clip == "Create" || clip == "Splat")
    {
        const datakit::CollisionBox round{-4, 4, 4, -4};
        return {round, round, round};
    }
    const datakit::CollisionBox body{-9, 9, 24, 0};
    // The plant itself never strikes, since its second box is empty. Its fourth box marks the
    // mouth, 18 to 24 above the position and 4 to 10 to its right.
    return {body, {}, body, {4, 10, 24, 18}};
}

// ---- The zombie: 32 x 64 on its position at the middle; it rises from and sinks
// into the ground, with or without its head ----

void zombie(Canvas& c, float rise, float step, bool head, float hurt)
{
    // shown is how many of the zombie's 28 pixels of height are above ground. rise outside 0 to 1
    // is clamped, and at 0 the function returns before drawing anything, even the ground shadow.
    const float cx = 16.0f, base = 32.0f;
    const float shown = 28.0f * std::clamp(rise, 0.0f, 1.0f);
    if (shown <= 0.0f)
        return;
    const float top = base - shown;
    // hurt blends the skin toward kCream; the Death clip draws it at 1 throughout.
    const Rgba skin = mix(kRot, kCream, hurt);
    // Legs, body in rags, arms reaching ahead.
    c.line({cx - 2.0f, base}, {cx - 2.0f + 3.0f * step, std::max(top, base - 10.0f)}, 3.0f, kRotDark);
    c.line({cx + 2.0f, base}, {cx + 2.0f - 3.0f * step, std::max(top, base - 10.0f)}, 3.0f, kRotDark);
    // Each part appears only once the body has risen past it: the rags need more than 10 pixels
    // shown, the arm more than 18 and the head more than 22. At rise 0.5, shown is 14 and top is
    // 18, so the legs reach y 22, the rags cover y 18 to 23, and the arm and head stay hidden.
    if (base - 10.0f > top)
        c.fillRoundRect(cx - 5.0f, std::max(top, base - 22.0f), 10.0f, base - 10.0f - std::max(top, base - 22.0f) + 1.0f,
                        2.0f, kRags);
    if (base - 18.0f > top)
        c.line({cx + 3.0f, base - 18.0f}, {cx + 12.0f, base - 17.0f + step}, 2.5f, skin);
    if (head && base - 22.0f > top)
    {
        c.fillCircle(cx + 1.0f, base - 25.0f, 4.5f, skin);
        c.fillCircle(cx + 3.0f, base - 26.0f, 1.0f, kInk);
    }
    c.fillEllipse(cx, base, 10.0f, 2.0f, withAlpha(kRotDark, 180));
}

std::vector<ClipArt> zombieClips()
{
    // walk alternates -1 and 1, so the legs swap on every frame; the Walk lambdas take a copy of
    // it through [=].
    const auto walk = [](int f) { return f % 2 == 0 ? -1.0f : 1.0f; };
    // Appear uses (f + 1) / 4, so its first frame already shows a quarter of the body and its last
    // frame the whole. Disappear runs from 0.75 down to 0, so its last frame is empty. Hurt draws
    // the head only on frame 0 and fades the pale tint through 1, 0.75, 0.5, 0.25.
    return {
        {"Death", 4, [](Canvas& c, int f, int) { zombie(c, 1.0f - 0.25f * float(f), 0.0f, false, 1.0f); }},
        {"Appear", 4, [](Canvas& c, int f, int) { zombie(c, float(f + 1) / 4.0f, 0.0f, true, 0.0f); }},
        {"Disappear", 4, [](Canvas& c, int f, int) { zombie(c, 1.0f - float(f + 1) / 4.0f, 0.0f, true, 0.0f); }},
        {"Disappear_NoHead", 4, [](Canvas& c, int f, int) { zombie(c, 1.0f - float(f + 1) / 4.0f, 0.0f, false, 0.0f); }},
        {"Walk", 4, [=](Canvas& c, int f, int) { zombie(c, 1.0f, walk(f), true, 0.0f); }},
        {"Walk_NoHead", 4, [=](Canvas& c, int f, int) { zombie(c, 1.0f, walk(f), false, 0.0f); }},
        {"Hurt", 4, [](Canvas& c, int f, int) { zombie(c, 1.0f, 0.0f, f == 0, 1.0f - 0.25f * float(f)); }},
    };
}

// The loose head: one still frame of the rotten head and its eye, with no hurt tint.
std::vector<ClipArt> zombieHeadClips()
{
    return {{"Idle", 1, [](Canvas& c, int, int) {
                 c.fillCircle(8.0f, 4.0f, 4.5f, kRot);
                 c.fillCircle(10.0f, 3.0f, 1.0f, kInk);
             }}};
}

// ---- The stone head: 32 x 64 on its position at the middle, a block two tiles
// square above it with a face on its right; "Fire" opens the mouth ----

void stoneHead(Canvas& c, float mouth, float turn)
{
    // faceSide is 1 at turn 0, which puts the eye 8 pixels right of centre; as turn grows,
    // faceSide follows the cosine and carries the eye and mouth across the block.
    const float cx = 16.0f, base = 32.0f;
    const float faceSide = std::cos(0.5f * kTurn * turn);
    c.fillRoundRect(cx - 15.0f, base - 31.0f, 30.0f, 31.0f, 3.0f, kGraveyardStone);
    c.fillRect(int(cx) - 15, int(base) - 4, 30, 4, kGraveyardStoneDark);
    const float fx = cx + 8.0f * faceSide;
    c.fillRect(int(fx) - 2, int(base) - 24, 4, 3, kInk);
    // The mouth sits a further 6 * faceSide out from the eye, and its height is 2 + 6 * mouth, so
    // 8 pixels when fully open.
    c.fillRoundRect(fx - 3.0f + 6.0f * faceSide, base - 16.0f, 6.0f, 2.0f + 6.0f * mouth, 1.0f, kInk);
}

// Fire opens to 0.3 on frame 0, then 1, 0.75, 0.5. Turn steps through 0.25, 0.5, 0.75 and 1, so it
// never draws the unturned pose.
std::vector<ClipArt> stoneHeadClips()
{
    return {
        {"Idle", 4, [](Canvas& c, int f, int) { stoneHead(c, f == 2 ? 0.1f : 0.0f, 0.0f); }},
        {"Fire", 4, [](Canvas& c, int f, int) { stoneHead(c, f == 0 ? 0.3f : 1.0f - 0.25f * float(f - 1), 0.0f); }},
        {"Turn", 4, [](Canvas& c, int f, int) { stoneHead(c, 0.0f, float(f + 1) / 4.0f); }},
    };
}

// Five shards of a pot or a jar, white to be tinted; each a still frame.
std::vector<ClipArt> shardClips()
{
    // Each shard is a triangle around the centre of its 8-pixel frame, turned 0.6 radians more
    // than the one before, so A to E differ only by angle.
    std::vector<ClipArt> clips;
    static const char* const names[] = {"A", "B", "C", "D", "E"};
    for (int k = 0; k < 5; ++k)
        clips.push_back({names[k], 1, [k](Canvas& c, int, int) {
                             // k is captured by value, so each clip keeps its own angle after the
                             // loop ends.
                             const float a = 0.6f * float(k);
                             c.fillPolygon({{4.0f + 3.0f * std::cos(a), 4.0f + 3.0f * std::sin(a)},
                                            {4.0f - 3.0f * std::sin(a), 4.0f + 2.0f * std::cos(a)},
                                            {4.0f - 2.0f * std::cos(a), 4.0f - 3.0f * std::sin(a)}},
                                           kCream);
                         }});
    return clips;
}

// ---- The sounds the island lacked ----

Bytes graveyardSound(const std::string& name)
{
    // Any name not matched below falls into the last branch and gets the laser's tone. seconds
    // stays 0.4 unless a branch changes it.
    std::vector<Tone> t;
    float seconds = 0.4f;
    if (name == "zombie_emerge")
    {
        t = {tone(0, 0.5f, 0, Timbre::Noise, 0.2f), tone(0, 0.5f, 110, Timbre::Square, 0.2f, 80)};
        seconds = 0.6f;
    }
    else if (name == "Die_Monster_Girl")
        t = {tone(0, 0.35f, 520, Timbre::Triangle, 0.3f, 260)};
    else if (name == "gesture_rrrrrrrrip")
    {
        t = {tone(0, 0.3f, 0, Timbre::Noise, 0.25f), tone(0, 0.3f, 180, Timbre::Square, 0.15f, 220)};
        // Only the rip's square tone gets vibrato, set on the Tone after tone builds it.
        t[1].vibrato = 1.0f;
    }
    else if (name == "attack_plant_spit")
        t = {tone(0, 0.12f, 0, Timbre::Noise, 0.25f), tone(0, 0.1f, 500, Timbre::Sine, 0.2f, 250)};
    else if (name == "enemy_lobs_out_2")
        t = {tone(0, 0.3f, 300, Timbre::Sine, 0.3f, 120)};
    else // "enemy_attack_dinky_laser"
        t = {tone(0, 0.15f, 1400, Timbre::Square, 0.15f, 2200)};
    return makeWave(mixTones(t, seconds));
}

// Each name here becomes a .wave file in graveyardFoes and must match a branch of graveyardSound.
const char* const kGraveyardSounds[] = {
    "zombie_emerge", "Die_Monster_Girl", "gesture_rrrrrrrrip", "attack_plant_spit", "enemy_lobs_out_2",
    "enemy_attack_dinky_laser",
};

// mirrored only sets mirrorX to 1 or 0; the second stone head uses it so the two heads face each
// other.
datakit::LevelObject placed(const char* className, float x, float y, uint8_t p0 = 0, bool mirrored = false)
{
    datakit::LevelObject object = placedObject(className, x, y, p0);
    object.mirrorX = mirrored ? 1 : 0;
    return object;
}

} // namespace

FoeGroup graveyardFoes()
{
    FoeGroup group;
    // The door's floor, ending in an edge at x 15 over a gap a tile deep where the
    // pincher leaps; then the vinepot's floor, a low ceiling (its underside at y 6)
    // with the tongue dropper under it, and two stone heads facing each other at the
    // right, the far one turning to spit out of its back.
    group.room = foeRoom("LHI_GRAVEYARD",
                         "the graveyard: zombies rising by the door and sinking at the edge, a pincher leaping out of "
                         "a gap, a vinepot spitting slime, a tongue dropper under a low ceiling, and two stone heads "
                         "spitting shots back and forth",
                         {
                             "##################################################",
                             "#................................................#",
                             "#................................................#",
                             "#................................................#",
                             "#................................................#",
                             "#................................................#",
                             "#................................................#",
                             "#...........................########.............#",
                             "#................................................#",
                             "#................................................#",
                             "#................................................#",
                             "#................................................#",
                             "###############...################################",
                             "##################################################",
                         });
    // Positions are in tiles. The pincher's x of 16.5 lies over the three-tile gap, at columns 15
    // to 17 of the floor row.
    group.room.objects = {
        placed("ENEMY_ZOMBIE_OBJ", 9.0f, 2.0f),
        placed("ENEMY_PINCHER_OBJ", 16.5f, 1.0f, 10),
        placed("ENEMY_VINEPOT_OBJ", 24.0f, 2.0f),
        placed("ENEMY_TONGUE_DROPPER_OBJ", 32.0f, 6.0f),
        placed("ENEMY_STONEHEAD_OBJ", 39.0f, 2.0f),
        placed("ENEMY_STONEHEAD_OBJ", 46.0f, 2.0f, 1, true),
    };
    // objects[1] is the pincher, so reordering the list above would give this p1 of 4 to another
    // object.
    group.room.objects[1].p1 = 4;

    // Each clip list is built once here and copied into the lambdas below by [=], so each lambda
    // holds its own copy after graveyardFoes returns.
    const std::vector<ClipArt> zombies = zombieClips();
    const std::vector<ClipArt> heads = zombieHeadClips();
    const std::vector<ClipArt> stones = stoneHeadClips();
    const std::vector<ClipArt> vines = vinepotClips();
    const std::vector<ClipArt> shards = shardClips();
    const std::vector<ClipArt> droppers = dropperClips();
    // Boxes shared by several files below; block matches the stone head's drawn 30-by-31 block,
    // rounded out to 32 square.
    const datakit::CollisionBox zombieBody{-6, 6, 28, 0};
    const datakit::CollisionBox headBox{-4, 4, 8, 0};
    const datakit::CollisionBox block{-16, 16, 32, 0};
    // The pincher alone goes through animVolume with one fixed BoxSet. The others spell out their
    // volume name and file pairs, so that extra files such as the shards and the loose head can
    // share a volume.
    group.volumes = {
        // No hurt box: its class handles no hurt or death.
        animVolume("Pincher", 32, 32, pincherClips(), BoxSet{{-7, 7, 14, 0}, {-7, 7, 14, 0}, {}}),
        {"ANIM_ToungeDropper.vol",
         {{"TongueDropper.anim", [=] { return enemyAnim(32, 96, droppers); }},
          {"TongueDropper.kxab", [=] { return enemyCollision(droppers, ClipBoxSets(dropperBoxes)); }}}},
        {"ANIM_Vinepot.vol",
         {{"Vinepot.anim", [=] { return enemyAnim(48, 64, vines); }},
          {"Vinepot.kxab", [=] { return enemyCollision(vines, ClipBoxSets(vinepotBoxes)); }},
          {"Generic_Shards.anim", [=] { return enemyAnim(8, 8, shards); }},
          {"Generic_Shards.kxab", [=] { return enemyCollision(shards, BoxSet{{-2, 2, 2, -2}, {}, {}}); }}}},
        // Box 3: where the head pops off.
        {"ANIM_Zombie.vol",
         {{"Zombie.anim", [=] { return enemyAnim(32, 64, zombies); }},
          {"Zombie.kxab",
           [=] { return enemyCollision(zombies, BoxSet{zombieBody, zombieBody, zombieBody, {-3, 5, 30, 22}}); }},
          {"Zombie_Head.anim", [=] { return enemyAnim(16, 16, heads); }},
          {"Zombie_Head.kxab", [=] { return enemyCollision(heads, BoxSet{headBox, {}, headBox}); }}}},
        // Box 3: the mouth, on its face's side. The bullet it spits is the heroine's
        // pistol shot, in the run-wide volume.
        {"ANIM_StoneHead.vol",
         {{"StoneHead.anim", [=] { return enemyAnim(32, 64, stones); }},
          {"StoneHead.kxab", [=] { return enemyCollision(stones, BoxSet{block, {}, block, {10, 16, 14, 10}}); }}}},
    };
    // sound is captured by value, so each file's lambda holds its own name to pass to
    // graveyardSound.
    for (const char* name : kGraveyardSounds)
    {
        const std::string sound = name;
        group.files.push_back({sound + ".wave", [sound] { return graveyardSound(sound); }});
    }
    // Only the vinepot and the zombie get an hp value here, and the stone head is the one enemy of
    // the group with no lootTable key.
    group.config = "\n; The graveyard\n"
                   "Pincher_lootTable = -1\n"
                   "ToungeDropper_lootTable = -1\n"
                   "Vinepot_hp = 2\n"
                   "Vinepot_lootTable = -1\n"
                   "Zombie_hp = 2\n"
                   "Zombie_lootTable = -1\n";
    return group;
}

} // namespace sample_data
