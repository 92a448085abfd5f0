/*
 * Builds the crypt's foe room, with two fake graves, the bat girl and a harem guard, and a door
 * behind the guard into a separate cell room whose own door leads back. The bat girl is drawn from
 * a GalPose that each clip computes per frame; the grave and the guard take plain pose values. The
 * bat girl's collision is written by hand, because her ball and chain clips need boxes of their
 * own, while the other two foes use one BoxSet through animVolume. Sounds are tone mixes chosen by
 * name, and the foes' hp and loot settings are added as config text.
 */
#include "tools/datakit/AnimCollisionWriter.h"
#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/Synth.h"

#include <cmath>

namespace sample_data
{
namespace
{


// ---- The bat girl: 48 x 64, standing on the frame's middle, wings on her back ----

const Rgba kGalSkin = rgb(0xE9C6A6);
// Colours for the bat girl's hair, dress and wings and for her iron ball and chain.
const Rgba kGalHair = rgb(0x2B1B3D);
const Rgba kGalDress = rgb(0xA4243B);
const Rgba kGalWing = rgb(0x4B2E63);
const Rgba kCryptIron = rgb(0x6E7781);

// An aggregate with defaults, so the clips brace-initialise it in field order (wings, arm, crouch,
// stride, fade, flash); e.g. GalPose{0.3f * beat} sets only the wings.
struct GalPose
{
    float wings = 0.0f;  // -1 folded .. 1 spread
    float arm = 0.0f;    // the throwing arm: 0 down, 1 forward, 2 overhead
    float crouch = 0.0f; // 0 standing .. 1 crouched
    float stride = 0.0f; // -1 .. 1
    float fade = 0.0f;   // 0 .. 1
    bool flash = false;
};

void batGal(Canvas& c, const GalPose& p)
{
    // feet is the middle of the 64-tall frame and cx the middle of the 48-wide one.
    const float feet = 32.0f, cx = 24.0f;
    // Crouching lowers the hip, and the shoulder with it, by up to 3 px.
    const float hip = feet - 8.0f + 3.0f * p.crouch;
    const float shoulder = hip - 9.0f;
    // fade 0 gives alpha 255 and fade 1 gives 0; the last "Death" frame uses 15/16, which gives
    // 15.
    const uint8_t a = uint8_t(255.0f * (1.0f - p.fade));
    // A flash swaps every colour for white but keeps the fade's alpha; "GetHit" turns it on for
    // the even frames.
    const auto tint = [&](Rgba colour) { return withAlpha(p.flash ? rgb(0xFFFFFF) : colour, a); };
    // Both wings are drawn behind her, to the left of cx; side only moves each tip by one pixel,
    // so the two overlap as a pair.
    for (const float side : {-1.0f, 1.0f})
        c.fillPolygon({{cx - 1.0f, shoulder + 1.0f},
                       {cx - 14.0f - 2.0f * p.wings, shoulder - 6.0f - 5.0f * p.wings + side},
                       {cx - 11.0f, shoulder + 4.0f},
                       {cx - 6.0f, shoulder + 8.0f}},
                      tint(kGalWing));
    c.line({cx - 2.0f, hip}, {cx - 3.0f - 2.0f * p.stride, feet}, 2.0f, tint(kGalSkin));
    c.line({cx + 2.0f, hip}, {cx + 3.0f + 2.0f * p.stride, feet}, 2.0f, tint(kGalSkin));
    c.fillPolygon(
        {{cx - 4.0f, shoulder}, {cx + 4.0f, shoulder}, {cx + 7.0f, hip + 2.0f}, {cx - 7.0f, hip + 2.0f}},
        tint(kGalDress));
    // With y growing downward, arm 0 gives 1.3 rad (hanging down and forward), arm 1 gives 0.5 rad
    // (ahead) and arm 2 gives -0.3 rad (raised overhead).
    const float angle = 1.3f - 0.8f * p.arm;
    c.line({cx + 3.0f, shoulder + 1.0f},
           {cx + 3.0f + 8.0f * std::cos(angle), shoulder + 1.0f + 8.0f * std::sin(angle)}, 2.0f,
           tint(kGalSkin));
    c.fillCircle(cx, shoulder - 5.0f, 4.5f, tint(kGalSkin));
    c.fillEllipse(cx - 1.0f, shoulder - 8.0f, 5.5f, 3.0f, tint(kGalHair));
    // The eye takes the fade's alpha but not the flash.
    c.fillCircle(cx + 2.0f, shoulder - 5.0f, 0.9f, withAlpha(kInk, a));
}

std::vector<ClipArt> batGalClips()
{
    using Pose = std::function<GalPose(int f, int n)>;
    // A sine over one kTurn across the clip, so looping clips join their ends smoothly.
    const auto beat = [](int f, int n) { return std::sin(kTurn * float(f) / float(n)); };
    // Wraps a pose function into a ClipArt, so each clip only states how its pose changes with the
    // frame.
    const auto gal = [](const char* name, int frames, Pose pose) {
        return ClipArt{name, frames, [pose](Canvas& c, int f, int n) { batGal(c, pose(f, n)); }};
    };
    // "Death" uses f/n both for her crouch and for her fade, so she sinks as she vanishes.
    const auto fading = [](int f, int n) { return float(f) / float(n); };
    return {
        gal("Idle", 4, [=](int f, int n) { return GalPose{0.3f * beat(f, n)}; }),
        gal("Death", 16, [=](int f, int n) { return GalPose{-1.0f, 0, fading(f, n), 0, fading(f, n)}; }),
        gal("Walk", 4, [=](int f, int n) { return GalPose{0, 0, 0, beat(f, n)}; }),
        gal("Jump", 8, [](int f, int) { return GalPose{f < 6 ? 1.0f : -0.5f, 0.3f, f < 2 ? 0.8f : 0.0f}; }),
        gal("AttackUp", 8, [](int f, int) { return GalPose{0.5f, f < 5 ? 0.4f * float(f) : 2.0f}; }),
        gal("Land", 3, [](int f, int) { return GalPose{0, 0, 1.0f - 0.4f * float(f)}; }),
        gal("Attack", 8, [](int f, int) { return GalPose{0.8f, f < 5 ? 0.25f * float(f) : 1.0f}; }),
        gal("Flutter", 4, [=](int f, int n) { return GalPose{beat(f, n), 0.5f}; }),
        gal("GetHit", 4, [](int f, int) { return GalPose{-0.8f, 0, 0.5f, 0, 0, f % 2 == 0}; }),
        gal("Taunt", 12, [=](int f, int n) { return GalPose{0.5f * beat(f, n), f % 4 < 2 ? 2.0f : 0.0f, 0.2f}; }),
        {"Ball", 2,
         [](Canvas& c, int f, int)
         {
             // Six spokes rotate half a spoke-step between the two frames, so the ball looks like
             // it spins.
             for (int k = 0; k < 6; ++k)
             {
                 const float t = kTurn * (float(k) + 0.5f * float(f)) / 6.0f;
                 c.line({24.0f, 32.0f}, {24.0f + 8.0f * std::cos(t), 32.0f + 8.0f * std::sin(t)}, 1.5f,
                        kCryptIron);
             }
             c.fillCircle(24.0f, 32.0f, 5.5f, rgb(0x4A4F57));
             c.fillCircle(22.5f, 30.5f, 1.5f, rgb(0xB8C0CC));
         }},
        // A link from the frame's middle to ten pixels back and up: the next link hangs there.
        {"Chain", 1,
         [](Canvas& c, int, int)
         {
             // A dark line drawn over the bright one gives the link its edge.
             c.line({23.0f, 31.0f}, {16.0f, 24.0f}, 3.0f, kCryptIron);
             c.line({22.0f, 30.0f}, {17.0f, 25.0f}, 1.0f, rgb(0x2E3238));
         }},
    };
}

// Her body and boxes, her hand (box 3) a little ahead and above her middle; the ball
// and the links carry their own: the ball's box 3 on its middle, a link's at its far end.
Bytes batGalCollision(const std::vector<ClipArt>& clips)
{
    // Her boxes are shared by every frame of every clip except "Ball" and "Chain"; box 3 is the
    // hand box.
    datakit::CollisionFrame hers{};
    hers[0] = {-6, 6, 28, 0};
    hers[1] = {-6, 6, 26, 2};
    hers[2] = {-6, 6, 28, 0};
    hers[3] = {8, 12, 22, 18};
    datakit::CollisionFrame ball{};
    // The ball's first three boxes are the same round box, and box 3 is a 2 px box on its middle.
    ball[0] = ball[1] = ball[2] = {-6, 6, 6, -6};
    ball[3] = {-1, 1, 1, -1};
    datakit::CollisionFrame link{};
    // Only box 3 is set, and boxes 0-2 keep their zero value.
    link[3] = {-11, -9, 11, 9};
    std::vector<datakit::CollisionClip> list;
    for (const ClipArt& clip : clips)
    {
        const std::string name = clip.name;
        // Any clip not named "Ball" or "Chain" gets her boxes, so a new clip picks them up by
        // default.
        const datakit::CollisionFrame& frame = name == "Ball" ? ball : name == "Chain" ? link : hers;
        // One frame repeated for the clip's full frame count, so the counts always match the
        // picture built from the same clips.
        list.push_back({clip.name, std::vector<datakit::CollisionFrame>(size_t(clip.frames), frame), 0});
    }
    return datakit::writeAnimCollision(list);
}

// ---- The fake grave: 32 x 48, a headstone on the frame's middle that grows legs ----

const Rgba kCryptStone = rgb(0x8D8F94);
const Rgba kCryptMoss = rgb(0x5E7D4E);

// up: 0 a plain headstone .. 1 risen on its legs with its eyes open.
void grave(Canvas& c, float up, float stride, float crumble)
{
    // feet is the middle of the 48-tall frame; at up 1 the stone is lifted 5 px to show its legs.
    const float feet = 24.0f, cx = 16.0f, lift = 5.0f * up;
    if (up > 0.0f)
        for (const float side : {-1.0f, 1.0f})
            c.line({cx + side * 3.0f, feet - lift}, {cx + side * (3.0f + 2.0f * stride), feet}, 2.0f,
                   rgb(0x3D3D42));
    // The crumble fades the stone pieces and the cross, but not the legs.
    const uint8_t a = uint8_t(255.0f * (1.0f - crumble));
    const float top = feet - lift - 18.0f;
    for (int k = 0; k < 3; ++k)
    {
        // While crumbling, the three pieces spread apart and fall: at crumble 1 the top piece
        // moves 6 px left, the middle one stays, and the bottom one moves 6 px right and drops 8
        // px.
        const float drift = crumble * float(k - 1) * 6.0f, drop = crumble * float(k) * 4.0f;
        // The top piece is 8 px tall with round corners; the other two are 6 px tall with nearly
        // square ones.
        c.fillRoundRect(cx - 7.0f + drift + float(k) * 0.0f, top + float(k) * 6.0f + drop, 14.0f,
                        6.0f + (k == 0 ? 2.0f : 0.0f), k == 0 ? 5.0f : 0.5f, withAlpha(kCryptStone, a));
    }
    c.fillRect(int(cx) - 1, int(top) + 3, 2, 8, withAlpha(rgb(0x55575C), a));
    c.fillRect(int(cx) - 3, int(top) + 5, 6, 2, withAlpha(rgb(0x55575C), a));
    c.fillEllipse(cx - 4.0f, feet - lift - 1.0f, 3.0f, 1.5f, withAlpha(kCryptMoss, a));
    // The eyes show only past half risen and while whole, so the "Death" pose at up 0.5 has none.
    if (up > 0.5f && crumble == 0.0f)
    {
        c.fillCircle(cx - 3.5f, top + 13.0f, 1.4f, rgb(0xFFD23F));
        c.fillCircle(cx + 3.5f, top + 13.0f, 1.4f, rgb(0xFFD23F));
    }
}

// DuckDown lowers up from 1 to 0 over seven frames (frame 3 is 0.5); Death's crumble reaches 1,
// fully clear, on its last frame; PopUp rises from 0.25 to 1.
std::vector<ClipArt> graveClips()
{
    return {
        // Frame 6, the last, is the ducked pose.
        {"DuckDown", 7, [](Canvas& c, int f, int) { grave(c, 1.0f - float(f) / 6.0f, 0, 0); }},
        {"Death", 10, [](Canvas& c, int f, int n) { grave(c, 0.5f, 0, float(f + 1) / float(n)); }},
        {"Walk", 4,
         [](Canvas& c, int f, int n) { grave(c, 1.0f, std::sin(kTurn * float(f) / float(n)), 0); }},
        {"PopUp", 4, [](Canvas& c, int f, int n) { grave(c, float(f + 1) / float(n), 0, 0); }},
    };
}

// ---- The harem guard: 32 x 64, two tiles tall on the frame's middle, with a spear ----

const Rgba kGuardArmour = rgb(0xC9A227);
const Rgba kGuardCloth = rgb(0x1F4E79);

// squeeze: 1 full width .. 0 edge on (turning); alert shows the mark and levels the spear.
void guard(Canvas& c, float squeeze, float alert, float breathe)
{
    // The width never drops below 0.15, and each leg stays at least 1 px wide, so the turn never
    // draws a zero-width body.
    const float feet = 32.0f, cx = 16.0f, w = std::max(0.15f, squeeze);
    c.fillRect(int(cx - 4.0f * w), int(feet - 11.0f), std::max(1, int(3.0f * w)), 11, kGuardCloth);
    c.fillRect(int(cx + 1.0f * w), int(feet - 11.0f), std::max(1, int(3.0f * w)), 11, kGuardCloth);
    // breathe moves the torso and the head together; the helmet's point stays fixed at feet - 31.
    c.fillRoundRect(cx - 6.0f * w, feet - 22.0f + breathe, 12.0f * w, 12.0f, 2.0f, kGuardArmour);
    c.fillCircle(cx, feet - 25.0f + breathe, 3.5f, kGalSkin);
    c.fillPolygon(
        {{cx - 4.5f, feet - 26.0f + breathe}, {cx + 4.5f, feet - 26.0f + breathe}, {cx, feet - 31.0f}},
        kGuardArmour);
    // The spear stands upright, and swings down to point ahead when she is seen.
    const float angle = 1.5708f * (1.0f - 0.85f * alert);
    const Point grip{cx + 6.0f * w, feet - 14.0f};
    const Point tip{grip.x + 15.0f * std::cos(angle), grip.y - 15.0f * std::sin(angle)};
    const Point butt{grip.x - 11.0f * std::cos(angle), grip.y + 11.0f * std::sin(angle)};
    c.line(butt, tip, 1.5f, rgb(0x6B4423));
    c.fillCircle(tip.x, tip.y, 1.8f, rgb(0xD8DEE6));
    // The red mark appears at any alert above zero, so it shows from the first "Spotted" frame.
    if (alert > 0.0f)
    {
        c.fillRect(int(cx) - 11, 3, 3, 6, rgb(0xE63946));
        c.fillRect(int(cx) - 11, 10, 3, 2, rgb(0xE63946));
    }
}

std::vector<ClipArt> haremGuardClips()
{
    return {
        {"Idle", 4,
         [](Canvas& c, int f, int n) { guard(c, 1.0f, 0, std::sin(kTurn * float(f) / float(n))); }},
        {"Spotted", 8, [](Canvas& c, int f, int) { guard(c, 1.0f, std::min(1.0f, float(f + 1) / 4.0f), 0); }},
        {"Turn", 4,
         [](Canvas& c, int f, int n)
         { guard(c, std::fabs(std::cos(kTurn * 0.5f * float(f + 1) / float(n))), 0, 0); }},
    };
}

// ---- Sounds ----

Bytes cryptSound(const std::string& name)
{
    // Default length 0.3 s. A name not matched earlier gets the fireball sound.
    std::vector<Tone> t;
    float seconds = 0.3f;
    if (name == "explode_rocks")
    {
        t = {tone(0, 0.25f, 180, Timbre::Noise, 0.5f, 60), tone(0.05f, 0.2f, 90, Timbre::Square, 0.25f, 45)};
        seconds = 0.45f;
    }
    else if (name == "enemy_attack_blade" || name == "knight_blade_stab")
    {
        // The stab reuses the blade sound with every pitch scaled by 0.7; e.g. 2600 becomes 1820.
        const float pitch = name == "knight_blade_stab" ? 0.7f : 1.0f;
        t = {tone(0, 0.1f, 2600 * pitch, Timbre::Noise, 0.3f, 900 * pitch),
             tone(0.02f, 0.12f, 1400 * pitch, Timbre::Bell, 0.25f)};
    }
    else if (name == "player_puffy_cloud_strike")
        t = {tone(0, 0.2f, 600, Timbre::Noise, 0.25f, 1500), tone(0, 0.15f, 880, Timbre::Sine, 0.15f, 1320)};
    else if (name == "Die_Human_Girl")
    {
        t = {tone(0, 0.35f, 740, Timbre::Triangle, 0.35f, 330)};
        // Vibrato is set on the built tone.
        t.back().vibrato = 0.6f;
        seconds = 0.5f;
    }
    else if (name == "enemy_attack_hugeburst")
        t = {tone(0, 0.2f, 220, Timbre::Noise, 0.5f, 80), tone(0, 0.15f, 110, Timbre::Sine, 0.4f, 55)};
    else if (name == "env_energy_spooky")
    {
        t = {tone(0, 0.4f, 300, Timbre::Sine, 0.3f, 600), tone(0, 0.4f, 450, Timbre::Sine, 0.2f, 225)};
        // Both tones waver.
        t[0].vibrato = t[1].vibrato = 1.0f;
        seconds = 0.55f;
    }
    else if (name == "gesture_perkup")
        t = {tone(0, 0.06f, 660, Timbre::Pluck, 0.3f), tone(0.07f, 0.08f, 990, Timbre::Pluck, 0.3f)};
    else // "enemy_fireball"
        t = {tone(0, 0.18f, 300, Timbre::Noise, 0.35f, 900), tone(0, 0.1f, 200, Timbre::Square, 0.15f, 500)};
    // The tones are mixed for the chosen length, then wrapped as a wave file.
    return makeWave(mixTones(t, seconds));
}

// The fake grave's "impact_punchy" is the grappler's too, made with the machines'.
const char* const kCryptSounds[] = {
    "explode_rocks",  "enemy_attack_blade",     "knight_blade_stab", "player_puffy_cloud_strike",
    "Die_Human_Girl", "enemy_attack_hugeburst", "env_energy_spooky", "gesture_perkup",
    "enemy_fireball",
};

// The room a caught heroine is sent to: a small cell with an up-door back to the crypt.
IslandRoom guardsQuarters()
{
    // A 16-wide cell, its floor at the bottom two rows.
    IslandRoom cell = foeRoom(
        "LAB_DE_P5", "the guards' quarters, where a caught heroine is sent: an up-door back to the crypt",
        {
            "################",
            "#..............#",
            "#..............#",
            "#..............#",
            "#..............#",
            "#..............#",
            "################",
            "################",
        });
    // Built the same way as the crypt's door to this cell, which also sets data[1] to 1, this
    // door's index.
    datakit::LevelSceneRect door = sceneRectOverTiles(0, 2, 4, 2, 5);
    door.index = 1;
    door.data[1] = 1; // the crypt's door around its start
    // The name must match the crypt's room name in cryptFoes.
    door.sceneName = "LHI_CRYPT";
    cell.sceneRects = {door};
    return cell;
}

} // namespace

// Returns the crypt group: the room and its objects, the door to the cell, the cell room itself,
// the volumes, the sounds and the config.
FoeGroup cryptFoes()
{
    FoeGroup group;
    group.room =
        foeRoom("LHI_CRYPT",
                "the crypt: two fake graves by the door, the bat girl with her ball and chain in the middle, "
                "and a harem guard before the far door, who sends a heroine he catches to LAB_DE_P5",
                plainFoeMap());
    IslandRoom& room = group.room;
    // Placed apart so its parameters can be set before it goes into the list.
    datakit::LevelObject sentry = placedObject("ENEMY_HAREMGUARD_OBJ", 30.0f, 2.0f);
    sentry.p0 = 4; // turns every 60 ticks
    sentry.p1 = 8; // sees 8 tiles
    room.objects = {placedObject("ENEMY_FAKE_GRAVE_OBJ", 9.0f, 2.0f),
                    placedObject("ENEMY_FAKE_GRAVE_OBJ", 13.0f, 2.0f),
                    placedObject("ENEMY_BATGAL_OBJ", 20.0f, 2.0f), sentry};
    // Behind the guard, a door to the quarters he sends a heroine he catches to.
    datakit::LevelSceneRect quarters = sceneRectOverTiles(0, 31, 33, 2, 5);
    quarters.index = 3;
    quarters.data[1] = 1;
    // The name must match guardsQuarters' room name, or the door leads to no room.
    quarters.sceneName = "LAB_DE_P5";
    room.sceneRects = {quarters};
    // Adds the cell, so the door above has a room to lead to.
    group.otherRooms = {guardsQuarters()};

    // Built once and captured by both lambdas, so the picture and its collision walk the same clip
    // list.
    const std::vector<ClipArt> galClips = batGalClips();
    group.volumes = {
        {"ANIM_BatGal.vol",
         {{"BatGalNew.anim", [galClips] { return enemyAnim(48, 64, galClips); }},
          {"BatGalNew.kxab", [galClips] { return batGalCollision(galClips); }}}},
        // The grave stands on its position, a tile wide and a little taller.
        animVolume("FakeGrave", 32, 48, graveClips(), {{-7, 7, 22, 0}, {-6, 6, 20, 0}, {-7, 7, 22, 0}}),
        // The guard: two tiles tall from its feet, as tall as the heroine.
        animVolume("HaremGuard", 32, 64, haremGuardClips(), {{-6, 6, 32, 0}, {-6, 6, 30, 0}, {-6, 6, 32, 0}}),
    };
    // Each name is copied into a string captured by value, so every callable keeps its own name.
    for (const char* name : kCryptSounds)
    {
        const std::string sound = name;
        group.files.push_back({sound + ".wave", [sound] { return cryptSound(sound); }});
    }
    // The text starts with a blank line and a ';' header line.
    group.config = "\n; The crypt\n"
                   "batgal_hp = 3\nbatgal_damage = 1\nbatgal_lootTable = -1\n"
                   "FakeGrave_hp = 2\nFakeGrave_damage = 1\nFakeGrave_lootTable = -1\n"
                   "HaremGuard_hp = 1\nHaremGuard_lootTable = -1\n";
    return group;
}

} // namespace sample_data
