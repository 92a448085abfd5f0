#include "tools/make-sample-data/FortArt.h"

#include "tools/datakit/AnimCollisionWriter.h"
#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/Synth.h"

#include <cmath>

namespace sample_data
{
namespace
{


// ---- The standing soldiers: 32 x 48, standing on the frame's middle (y 24), facing right ----

const Rgba kRedCoat = rgb(0xB23A48);
const Rgba kFortSkin = rgb(0xE8B98A);
const Rgba kBoot = rgb(0x3B2A20);
const Rgba kHelmet = rgb(0x6C757D);

struct FortPose
{
    float stride = 0;  // -1..1, the legs' swing
    float crouch = 0;  // 0 standing to 1 crouched
    float lean = 0;    // the body's tilt back (a fall), 0..1
    float squash = 1;  // 1 seen from the side, toward 0 turning
    float scale = 1;   // drawn larger (leaping toward the viewer)
};

void trooper(Canvas& c, const FortPose& p, Rgba coat)
{
    const float ground = 24.0f, cx = 16.0f, s = p.scale;
    const float hip = ground - (9.0f - 3.0f * p.crouch) * s;
    const float w = p.squash;
    for (const float side : {-1.0f, 1.0f})
    {
        const float foot = cx + side * 2.0f * w + side * p.stride * 4.0f * s;
        c.line({cx + side * 2.0f * w, hip}, {foot, ground - 1.5f}, 3.0f * s, kBoot);
    }
    const float shoulder = hip - 9.0f * s;
    const float tilt = p.lean * 6.0f;
    c.fillPolygon({{cx - 4.5f * w, hip}, {cx + 4.5f * w, hip}, {cx + 4.5f * w - tilt, shoulder}, {cx - 4.5f * w - tilt, shoulder}},
                  coat);
    const float head = shoulder - 4.0f * s;
    c.fillCircle(cx - tilt, head, 3.5f * s, kFortSkin);
    c.fillEllipse(cx - tilt, head - 2.0f * s, 4.5f * s * std::max(w, 0.4f), 2.2f * s, kHelmet);
    if (w > 0.6f)
    {
        c.fillCircle(cx + 1.8f - tilt, head, 0.8f, kInk);
        // The rifle held across the chest.
        c.line({cx - 3.0f - tilt, shoulder + 5.0f}, {cx + 8.0f - tilt, shoulder + 2.0f}, 1.5f, kGrey);
    }
}

std::vector<ClipArt> soldierClips(Rgba coat)
{
    return {
        {"Idle", 4, [=](Canvas& c, int f, int) { trooper(c, {0, f % 2 ? 0.1f : 0.0f}, coat); }},
        {"Walk", 6, [=](Canvas& c, int f, int n) { trooper(c, {swing(f, n)}, coat); }},
        {"Turn", 4,
         [=](Canvas& c, int f, int n) {
             trooper(c, {0, 0, 0, 0.2f + 0.8f * std::fabs(std::cos(kTurn * 0.5f * float(f + 1) / float(n + 1)))},
                     coat);
         }},
        {"GetHit", 3, [=](Canvas& c, int f, int) { trooper(c, {0, 0.2f, 0.3f * float(f + 1) / 3.0f}, coat); }},
        {"Die", 4,
         [=](Canvas& c, int f, int n) {
             const float t = float(f + 1) / float(n);
             trooper(c, {0, 0.6f * t, t}, mix(coat, kGrey, 0.4f * t));
         }},
        {"Jump", 4, [=](Canvas& c, int f, int) { trooper(c, {f < 2 ? 0.8f : 0.3f, f == 0 ? 0.6f : 0.0f}, coat); }},
        {"Retreat", 6,
         [=](Canvas& c, int f, int n) { trooper(c, {0.5f, 0.4f, 0, 1, 1.0f + 0.08f * float(f) / float(n)}, coat); }},
        {"Ambush", 6,
         [=](Canvas& c, int f, int n) { trooper(c, {0.6f, 0.6f * (1.0f - float(f) / float(n)), 0, 1, 1.0f}, coat); }},
    };
}

// ---- The ceiling soldier: 32 x 64, its position the frame's middle (y 32), where its
// suction cups hold the ceiling; it hangs head down below it ----

const Rgba kCeilingCoat = rgb(0x4E7D3A);
const Rgba kCup = rgb(0xD1495B);

// step swings the cups, strike lowers the arms (the attack), drop tilts it loose.
void ceilingSoldier(Canvas& c, float step, float strike, float drop)
{
    const float top = 32.0f, cx = 16.0f;
    for (const float side : {-1.0f, 1.0f})
    {
        const float cup = cx + side * 2.5f + side * step * 3.0f;
        c.line({cx + side * 2.0f, top + 9.0f}, {cup, top + 2.0f + 3.0f * drop}, 3.0f, kBoot);
        c.fillEllipse(cup, top + 1.0f + 3.0f * drop, 2.5f, 1.2f, kCup);
    }
    c.fillRoundRect(cx - 4.5f, top + 8.0f, 9.0f, 10.0f, 2.0f, kCeilingCoat);
    c.fillCircle(cx, top + 21.0f, 3.5f, kFortSkin);
    c.fillEllipse(cx, top + 23.5f, 4.5f, 2.0f, kHelmet);
    c.fillCircle(cx + 1.5f, top + 21.0f, 0.8f, kInk);
    // The arms: at its sides, swung down in a strike.
    for (const float side : {-1.0f, 1.0f})
        c.line({cx + side * 4.0f, top + 10.0f}, {cx + side * (6.0f - 3.0f * strike), top + 16.0f + 12.0f * strike}, 2.0f,
               kCeilingCoat);
}

std::vector<ClipArt> ceilingClips()
{
    return {
        {"Idle", 4, [](Canvas& c, int f, int) { ceilingSoldier(c, 0, f % 2 ? 0.05f : 0.0f, 0); }},
        {"Walk", 8, [](Canvas& c, int f, int n) { ceilingSoldier(c, swing(f, n), 0, 0); }},
        {"Attack", 6,
         [](Canvas& c, int f, int n) { ceilingSoldier(c, 0, std::sin(3.14159265f * float(f + 1) / float(n + 1)), 0); }},
        {"Die", 6, [](Canvas& c, int f, int n) { ceilingSoldier(c, 0, 0.3f, float(f + 1) / float(n)); }},
    };
}

// Its suction cups at the position, its body hanging 1.6 tiles below; the strike
// reaches a tile and a half further down, in the "Attack" clip only.
Bytes ceilingCollision()
{
    const datakit::CollisionBox body{-5, 5, -1, -26};
    const datakit::CollisionBox strike{-8, 8, -10, -44};
    std::vector<datakit::CollisionClip> list;
    for (const ClipArt& clip : ceilingClips())
    {
        datakit::CollisionFrame frame{};
        frame[0] = body;
        frame[1] = std::string(clip.name) == "Attack" ? strike : datakit::CollisionBox{};
        frame[2] = body;
        list.push_back({clip.name, std::vector<datakit::CollisionFrame>(size_t(clip.frames), frame), 0});
    }
    return datakit::writeAnimCollision(list);
}

// ---- The splash: 48 x 48, a crown of water thrown up from the frame's middle ----

std::vector<ClipArt> splashClips()
{
    return {{"Idle", 6, [](Canvas& c, int f, int n) {
                 const float t = float(f + 1) / float(n);
                 const Rgba water = rgb(0x9FD3F2, uint8_t(230.0f * (1.0f - 0.7f * t)));
                 for (int k = -2; k <= 2; ++k)
                 {
                     const float x = 24.0f + float(k) * 5.0f * (0.5f + t);
                     const float h = (14.0f - 3.0f * float(std::abs(k))) * std::sin(3.14159265f * t);
                     c.fillEllipse(x, 24.0f - h, 2.0f, 3.0f, water);
                 }
                 c.fillEllipse(24.0f, 25.0f, 12.0f * (0.5f + t), 2.0f, water);
             }}};
}

// ---- Sounds ----

Bytes fortSound(const std::string& name)
{
    std::vector<Tone> t;
    float seconds = 0.3f;
    // "suctioncup": a short wet pop
    t = {tone(0, 0.04f, 900, Timbre::Sine, 0.3f, 300), tone(0, 0.03f, 2000, Timbre::Noise, 0.1f)};
    return makeWave(mixTones(t, seconds));
}

// "soldier_yell_explode" and the variant soldier's "ANIM_Soldier_Blue.vol" are the
// barracks' (its blue soldier's anim has the variant's clips too).
const char* const kFortSounds[] = {"suctioncup"};

} // namespace

std::vector<SampleFile> fortFiles()
{
    const datakit::CollisionBox body{-5, 5, 22, 0};
    std::vector<SampleFile> files = {
        {"soldier_red.anim", [] { return enemyAnim(32, 48, soldierClips(kRedCoat)); }},
        {"soldier_red.kxab", [=] { return enemyCollision(soldierClips(kRedCoat), {body, body, body}); }},
        {"Soldier_Ceiling.anim", [] { return enemyAnim(32, 64, ceilingClips()); }},
        {"Soldier_Ceiling.kxab", [] { return ceilingCollision(); }},
        {"FullSplash.anim", [] { return enemyAnim(48, 48, splashClips()); }},
    };
    for (const char* name : kFortSounds)
    {
        const std::string sound = name;
        files.push_back({sound + ".wave", [sound] { return fortSound(sound); }});
    }
    return files;
}

std::string fortConfig()
{
    return "\n; The fort's soldiers\n"
           "soldierRed_hp = 2\nsoldierRed_lootTable = -1\nsoldierCeiling_lootTable = -1\n";
}

} // namespace sample_data
