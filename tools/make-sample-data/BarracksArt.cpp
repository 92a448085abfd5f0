#include "tools/make-sample-data/BarracksArt.h"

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


const Rgba kBarracksBoots = rgb(0x2B2420);
const Rgba kGun = rgb(0x3A3F47);
const Rgba kBlackUniform = rgb(0x2E2E38);
const Rgba kBlueUniform = rgb(0x3562B8);
const Rgba kMuzzleFlash = rgb(0xFFD34A);
const Rgba kGrenadeGreen = rgb(0x4F6B2F);

// The pose of one frame: stride swings the legs, crouch lowers the body (0 to 1),
// arm raises the free arm (0 down, 1 overhead), fall tips the body over (0 to 1).
struct Pose
{
    float stride = 0.0f;
    float crouch = 0.0f;
    float arm = 0.0f;
    float fall = 0.0f;
    bool rifle = false;
    bool flash = false;
};

// A soldier 32 x 48, its feet at the frame's middle row, facing right: helmet, body,
// legs, a rifle held level or a free throwing arm.
void soldier(Canvas& c, Rgba uniform, const Pose& p)
{
    const float cx = 16.0f - 6.0f * p.fall, ground = 24.0f;
    const float hip = ground - 10.0f + 4.0f * p.crouch + 6.0f * p.fall;
    for (const float side : {-1.0f, 1.0f})
    {
        const float foot = cx + side * 2.5f + p.stride * side * 3.0f;
        c.line({cx + side * 2.0f, hip}, {foot, ground - 1.5f}, 3.0f, mix(uniform, kInk, 0.25f));
        c.fillRect(int(foot - 2.0f), int(ground - 2.0f), 5, 2, kBarracksBoots);
    }
    const float top = hip - 11.0f + 2.0f * p.fall;
    c.fillRoundRect(cx - 4.5f, top, 9.0f, hip - top + 1.0f, 2.0f, uniform);
    c.fillCircle(cx + 0.5f, top - 3.0f, 3.2f, kSkin);
    c.fillEllipse(cx, top - 5.0f, 4.5f, 2.5f, mix(uniform, kInk, 0.4f));
    if (p.rifle)
    {
        c.fillRect(int(cx), int(top + 4.0f), 12, 2, kGun);
        c.line({cx + 1.0f, top + 4.0f}, {cx + 5.0f, top + 6.0f}, 2.0f, kSkin);
        if (p.flash)
            c.fillCircle(cx + 14.0f, top + 5.0f, 2.5f, kMuzzleFlash);
    }
    else
    {
        const float angle = 1.6f * p.arm;
        const Point shoulder{cx + 1.0f, top + 2.0f};
        const Point hand{shoulder.x + 7.0f * std::cos(angle - 0.4f), shoulder.y - 7.0f * std::sin(angle - 0.4f)};
        c.line(shoulder, hand, 2.0f, uniform);
        c.fillCircle(hand.x, hand.y, 1.5f, kSkin);
    }
}

std::vector<ClipArt> blackClips()
{
    return {
        {"Idle", 4, [](Canvas& c, int f, int) { soldier(c, kBlackUniform, {0, 0.1f * float(f % 2), 0, 0, true}); }},
        {"Die", 4,
         [](Canvas& c, int f, int n) {
             soldier(c, mix(kBlackUniform, rgb(0xFFFFFF), 0.3f * float(f % 2)), {0, 0, 0, float(f) / float(n), true});
         }},
        // The shot leaves on frame 1.
        {"Shoot", 3, [](Canvas& c, int f, int) { soldier(c, kBlackUniform, {0, 0, 0, 0, true, f == 1}); }},
        {"Reload", 4, [](Canvas& c, int f, int) { soldier(c, kBlackUniform, {0, 0.3f, 0.2f * float(f), 0, true}); }},
    };
}

// The blue soldiers' anim, loaded by both: the march (Idle, Walk, Turn, Jump, GetHit)
// and the grenadier's crouch and ten-frame lob, the grenade leaving on frame 7.
std::vector<ClipArt> blueClips()
{
    const auto pace = [](int f, int n) { return std::sin(kTurn * float(f) / float(n)); };
    return {
        {"Idle", 4, [](Canvas& c, int f, int) { soldier(c, kBlueUniform, {0, 0.1f * float(f % 2), 0.1f}); }},
        {"Walk", 6, [=](Canvas& c, int f, int n) { soldier(c, kBlueUniform, {pace(f, n), 0, 0.2f}); }},
        {"Turn", 2, [](Canvas& c, int f, int) { soldier(c, kBlueUniform, {0, 0.2f * float(f), 0.3f}); }},
        {"Jump", 2, [](Canvas& c, int f, int) { soldier(c, kBlueUniform, {0.8f, 0.3f * float(f), 0.9f}); }},
        {"GetHit", 2, [](Canvas& c, int, int) { soldier(c, rgb(0xFFFFFF), {0, 0.3f, 0.5f}); }},
        {"Die", 4,
         [](Canvas& c, int f, int n) {
             soldier(c, mix(kBlueUniform, rgb(0xFFFFFF), 0.3f * float(f % 2)), {0, 0, 1.0f, float(f) / float(n)});
         }},
        {"Crouch", 4, [](Canvas& c, int f, int) { soldier(c, kBlueUniform, {0, 1.0f, 0.1f * float(f % 2)}); }},
        // The variant soldier's: marching off toward the viewer, and crouched in wait.
        {"Retreat", 6, [=](Canvas& c, int f, int n) { soldier(c, kBlueUniform, {pace(f, n), 0.2f, 0.6f}); }},
        {"Ambush", 6, [](Canvas& c, int f, int) { soldier(c, kBlueUniform, {0, 0.8f, 0.2f * float(f % 2)}); }},
        {"Lob", 10,
         [](Canvas& c, int f, int n) {
             soldier(c, kBlueUniform, {0, 1.0f - 0.5f * float(f) / float(n), f < 7 ? -0.4f : 1.2f});
             if (f < 7)
                 c.fillCircle(12.0f, 14.0f, 2.0f, kGrenadeGreen);
         }},
    };
}

std::vector<ClipArt> grenadeClips()
{
    return {
        {"Idle", 2,
         [](Canvas& c, int f, int) {
             c.fillEllipse(6.0f, 6.0f, 3.0f, 3.5f, kGrenadeGreen);
             c.fillRect(5, 1, 3, 2, kGun);
             if (f == 1)
                 c.fillCircle(7.0f, 1.0f, 1.0f, kMuzzleFlash);
         }},
        {"Impact", 3,
         [](Canvas& c, int f, int) {
             c.fillCircle(6.0f, 6.0f, 3.0f + 1.5f * float(f), withAlpha(rgb(0xFF8C1A), uint8_t(230 - 60 * f)));
             c.fillCircle(6.0f, 6.0f, 1.5f + float(f), kCream);
         }},
    };
}

// The collision table with box 3 (where shots leave) in every frame as well.
Bytes soldierCollision(const std::vector<ClipArt>& clips, const BoxSet& boxes, datakit::CollisionBox spawnPoint)
{
    std::vector<datakit::CollisionClip> table;
    for (const ClipArt& clip : clips)
    {
        datakit::CollisionFrame frame{boxes.body, boxes.attack, boxes.hurt, spawnPoint};
        table.push_back({clip.name, std::vector<datakit::CollisionFrame>(size_t(clip.frames), frame), 0});
    }
    return datakit::writeAnimCollision(table);
}

Bytes barracksSound(const std::string& name)
{
    std::vector<Tone> t;
    float seconds = 0.3f;
    // "soldier_yell_explode"
    t = {tone(0, 0.35f, 520, Timbre::Square, 0.25f, 260), tone(0, 0.3f, 780, Timbre::Triangle, 0.2f, 300),
         tone(0.2f, 0.25f, 140, Timbre::Noise, 0.35f, 60)};
    seconds = 0.5f;
    return makeWave(mixTones(t, seconds));
}

// The grenadier's "enemy_attack_grenade_throw" is the field's scarecrow's too, made with theirs.
const char* const kBarracksSounds[] = {"soldier_yell_explode"};

// Body, contact attack and hurt box, in pixels from the feet, y up.
const BoxSet kSoldierBoxes{{-5, 5, 26, 0}, {-4, 4, 24, 0}, {-5, 5, 26, 0}};
// The rifle's muzzle and the grenadier's hand.
const datakit::CollisionBox kMuzzle{12, 16, 17, 13};
const datakit::CollisionBox kThrowingHand{4, 8, 22, 18};

} // namespace

std::vector<SampleVolume> barracksVolumes()
{
    return {
        {"ANIM_Soldier_Black.vol",
         {{"Soldier_Black.anim", [] { return enemyAnim(32, 48, blackClips()); }},
          {"Soldier_Black.kxab", [] { return soldierCollision(blackClips(), kSoldierBoxes, kMuzzle); }}}},
        // The marching soldier asks for "soldier_blue.anim", the grenade soldier for
        // "Soldier_Blue.anim": one file, found by both.
        {"ANIM_Soldier_Blue.vol",
         {{"soldier_blue.anim", [] { return enemyAnim(32, 48, blueClips()); }},
          {"soldier_blue.kxab", [] { return soldierCollision(blueClips(), kSoldierBoxes, kThrowingHand); }}}},
    };
}

std::vector<SampleFile> barracksFiles()
{
    const BoxSet grenadeBoxes{{-3, 3, 3, -3}, {-3, 3, 3, -3}, {}};
    std::vector<SampleFile> files = {
        {"Soldier_Grenade.anim", [] { return enemyAnim(12, 12, grenadeClips()); }},
        {"Soldier_Grenade.kxab", [=] { return enemyCollision(grenadeClips(), grenadeBoxes); }},
    };
    for (const char* name : kBarracksSounds)
    {
        const std::string sound = name;
        files.push_back({sound + ".wave", [sound] { return barracksSound(sound); }});
    }
    return files;
}

} // namespace sample_data
