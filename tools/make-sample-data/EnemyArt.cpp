/*
 * Draws the bat, ghost and grave hand from canvas shapes as clip lists, and writes the poof and
 * popcorn effect anims and the synthesized enemy sounds. appendEnemyFiles registers each file as a
 * name plus a generator lambda, so bytes are made only when the lambda runs. enemyVolumes pairs
 * each enemy's clips with its box sets through animVolume. The foe groups' files and volumes are
 * appended after this file's own, in the same order in both lists. enemyConfig and enemyRoom give
 * the tunables text and the test room.
 */
#include "tools/make-sample-data/EnemyArt.h"

#include "tools/datakit/AnimWriter.h"
#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/Synth.h"

#include <cmath>

namespace sample_data
{
namespace
{


// ---- The bat: 32 x 24, a round body with two wings that beat ----

const Rgba kBatFur = rgb(0x4A3B5C);
const Rgba kBatWing = rgb(0x6B4F86);

// Both wings are drawn first so the body circle covers their roots. The wing tip sits 6*wing above
// cy: wing 1 lifts it 6 px, and the Die pose's -0.5 drops it 3 px. Tilt moves the whole bat down
// by that many pixels.
void bat(Canvas& c, float wing, float tilt, Rgba fur, bool mouthOpen)
{
    const float cx = 16.0f, cy = 12.0f + tilt;
    // Side -1 mirrors the same five-point wing to the left of cx.
    for (const float side : {-1.0f, 1.0f})
        c.fillPolygon({{cx + side * 3.0f, cy - 1.0f},
                       {cx + side * 15.0f, cy - 6.0f * wing},
                       {cx + side * 12.0f, cy + 2.0f},
                       {cx + side * 8.0f, cy + 1.0f},
                       {cx + side * 5.0f, cy + 4.0f}},
                      kBatWing);
    c.fillCircle(cx, cy, 5.5f, fur);
    c.fillPolygon({{cx - 4, cy - 4}, {cx - 3, cy - 8}, {cx - 1, cy - 4}}, fur);
    c.fillPolygon({{cx + 4, cy - 4}, {cx + 3, cy - 8}, {cx + 1, cy - 4}}, fur);
    c.fillCircle(cx - 2, cy - 1, 1.2f, rgb(0xFFD23F));
    c.fillCircle(cx + 2, cy - 1, 1.2f, rgb(0xFFD23F));
    if (mouthOpen)
        c.fillEllipse(cx, cy + 3, 2.0f, 1.5f, rgb(0xC0392B));
}

// beat computes the same value as swing in EnemyArtKit. Each clip's painter gets f from 0 to n-1.
std::vector<ClipArt> batClips()
{
    const auto beat = [](int f, int n) { return std::sin(kTurn * float(f) / float(n)); };
    return {
        {"Idle", 4, [=](Canvas& c, int f, int n) { bat(c, beat(f, n), 0, kBatFur, false); }},
        {"Die", 16,
         [](Canvas& c, int f, int n) {
             // t runs from 0 to 15/16 and never reaches 1, so the last frame is 15/16 of the way
             // to grey and about 2.8 px lower.
             const float t = float(f) / float(n);
             bat(c, -0.5f, 3.0f * t, mix(kBatFur, rgb(0xBBBBBB), t), false);
         }},
        {"AttackA", 4, [=](Canvas& c, int f, int n) { bat(c, 1.4f * beat(f, n), 1.0f, kBatFur, true); }},
        {"AttackB", 6, [=](Canvas& c, int f, int n) { bat(c, beat(f, n), float(f % 3) - 1.0f, kBatFur, true); }},
        {"AttackC", 4, [=](Canvas& c, int f, int n) { bat(c, 0.6f * beat(f, n), -1.0f, kBatFur, false); }},
        {"GetHit", 4, [](Canvas& c, int f, int) { bat(c, -0.8f, 0, f % 2 ? rgb(0xFFFFFF) : kBatFur, true); }},
    };
}

// ---- The ghost: 32 x 32, a sheet with a wavy hem ----

void ghost(Canvas& c, float sway, float shrink, Rgba sheet)
{
    // Shrink raises the head's top by 10 px and the hem by 4 px per unit, and cuts the radius by
    // 60%. At shrink 0 the top is 5, r is 9 and the hem is at 28. Blowout's last frame (0.8) gives
    // top 13, r about 4.7, hem 24.8.
    const float cx = 16.0f + sway, top = 5.0f + 10.0f * shrink, bottom = 28.0f - 4.0f * shrink;
    const float r = 9.0f * (1.0f - 0.6f * shrink);
    c.fillCircle(cx, top + r, r, sheet);
    // The outline runs from the head's left equator point to its right one, then down the hem from
    // right to left. Odd k points rise 3 px, giving a zigzag of seven points.
    std::vector<Point> hem = {{cx - r, top + r}, {cx + r, top + r}};
    for (int k = 0; k <= 6; ++k)
    {
        const float x = cx + r - 2.0f * r * float(k) / 6.0f;
        hem.push_back({x, bottom - (k % 2 ? 3.0f : 0.0f) + sway * 0.5f});
    }
    c.fillPolygon(hem, sheet);
    c.fillEllipse(cx - 3, top + r - 1, 1.5f, 2.5f, kInk);
    c.fillEllipse(cx + 3, top + r - 1, 1.5f, 2.5f, kInk);
    c.fillEllipse(cx, top + r + 4, 2.0f, 1.5f, kInk);
}

std::vector<ClipArt> ghostClips()
{
    // Alpha starts at 230. Blowout steps down 20 per frame (70 at f 8) and Die steps down 35 (55
    // at f 5). These frame counts keep it above zero before the uint8_t cast.
    const Rgba sheet = rgb(0xE8F0FF, 230);
    return {
        {"Walk", 4, [=](Canvas& c, int f, int n) { ghost(c, 1.5f * std::sin(kTurn * float(f) / float(n)), 0, sheet); }},
        {"Blowout", 9,
         [=](Canvas& c, int f, int) { ghost(c, float(f % 2), 0.1f * float(f), withAlpha(sheet, uint8_t(230 - 20 * f))); }},
        {"Die", 6, [=](Canvas& c, int f, int) { ghost(c, 0, 0.15f * float(f), withAlpha(sheet, uint8_t(230 - 35 * f))); }},
    };
}

// ---- The grave hand: 24 x 40, rising from the frame's middle (the ground) ----

const Rgba kHandSkin = rgb(0x8FA67A);

// A hand risen to `height` pixels above the ground, its fingers bent by `reach`.
void hand(Canvas& c, float height, float reach)
{
    // Ground is at 20, the middle of the 40-pixel frame. Retract's 16 - 3.2f reaches 0 at f 5, so
    // its frames 5 to 7 return here and stay empty.
    const float ground = 20.0f, cx = 12.0f;
    if (height <= 0.0f)
        return;
    c.fillRoundRect(cx - 3.0f, ground - height, 6.0f, height, 2.0f, kHandSkin);
    // The arm's rect spans from ground - height up to the ground. The palm is centred on its top
    // edge.
    const float palm = ground - height;
    c.fillEllipse(cx, palm, 5.0f, 4.0f, kHandSkin);
    for (int k = 0; k < 4; ++k)
    {
        // Fingers start at x 7.5, 10.5, 13.5 and 16.5. Their tips shift 3*reach sideways and rise
        // 5 - 2|reach|: reach 1 gives 3 right and 3 up.
        const float x = cx - 4.5f + 3.0f * float(k);
        c.line({x, palm}, {x + reach * 3.0f, palm - 5.0f + std::fabs(reach) * 2.0f}, 1.6f, kHandSkin);
    }
    // The dirt strip is drawn last so it covers the arm's base at the ground row.
    c.fillRect(int(cx) - 7, int(ground), 14, 2, rgb(0x5A4632));
}

std::vector<ClipArt> handClips()
{
    // PopUp rises from 16*1/6 (about 2.7 px) at f 0 to 16 px at f 5. Reach's height climbs 16 to
    // 22 and restarts at f 7 and 14.
    return {
        {"Idle", 4, [](Canvas& c, int f, int n) { hand(c, 16.0f, 0.3f * std::sin(kTurn * float(f) / float(n))); }},
        {"Reach", 20, [](Canvas& c, int f, int) { hand(c, 16.0f + float(f % 7), std::sin(float(f) * 0.9f)); }},
        {"PopUp", 6, [](Canvas& c, int f, int n) { hand(c, 16.0f * float(f + 1) / float(n), 0); }},
        {"Retract", 8, [](Canvas& c, int f, int) { hand(c, 16.0f - 3.2f * float(f), 0); }},
    };
}

// ---- Effects ----

Bytes puffAnim(int frames, float size, Rgba colour)
{
    // The canvas side is 2*size + 4: 32 for SmallPoof (14) and 56 for BigPoof (26). t goes from
    // 1/frames to 1. The five circles spread out to size/2, shrink to half their radius and fade
    // to alpha 46. Adding t to the angle turns them as they go.
    std::vector<Canvas> list;
    for (int f = 0; f < frames; ++f)
    {
        const int side = int(size * 2.0f) + 4;
        Canvas c(side, side);
        const float t = float(f + 1) / float(frames);
        const float half = float(side) / 2.0f;
        for (int k = 0; k < 5; ++k)
        {
            const float a = kTurn * float(k) / 5.0f + t;
            c.fillCircle(half + std::cos(a) * size * 0.5f * t, half + std::sin(a) * size * 0.5f * t,
                         size * 0.5f * (1.0f - 0.5f * t), withAlpha(colour, uint8_t(230.0f * (1.0f - t * 0.8f))));
        }
        list.push_back(c);
    }
    // One "Idle" clip spans every frame; the end value is one past the last frame.
    return datakit::writeAnim(makeAnim(list, 1, {{"Idle", 0, uint32_t(frames)}}));
}

Bytes popcornAnim()
{
    std::vector<Canvas> list;
    for (int f = 0; f < 8; ++f)
    {
        Canvas c(40, 40);
        // Nine kernels fly out to 16 px in alternating colours. Their radius falls to 3.5*0.2 =
        // 0.7 at t 1, and the white centre flash shrinks to nothing at t 1.
        const float t = float(f + 1) / 8.0f;
        for (int k = 0; k < 9; ++k)
        {
            const float a = kTurn * float(k) / 9.0f;
            c.fillCircle(20 + std::cos(a) * 16.0f * t, 20 + std::sin(a) * 16.0f * t, 3.5f * (1.2f - t),
                         k % 2 ? rgb(0xFFF3C4) : rgb(0xFFB347));
        }
        c.fillCircle(20, 20, 8.0f * (1.0f - t), rgb(0xFFFFFF, 200));
        list.push_back(c);
    }
    return datakit::writeAnim(makeAnim(list, 1, {{"Idle", 0, 8}}));
}

// ---- Sounds ----

Bytes enemySound(const std::string& name)
{
    std::vector<Tone> t;
    // Seconds is the length of the mix. Branches whose tones run longer than 0.25 raise it.
    float seconds = 0.25f;
    // Any name with no branch gets the swipe's tone from the final else.
    if (name == "strike_enemy_01")
        t = {tone(0, 0.04f, 700, Timbre::Noise, 0.4f), tone(0, 0.06f, 300, Timbre::Square, 0.3f, 120)};
    else if (name == "strike_enemy_02")
        t = {tone(0, 0.04f, 900, Timbre::Noise, 0.4f), tone(0, 0.06f, 360, Timbre::Square, 0.3f, 150)};
    else if (name == "enemy_bat_die")
        t = {tone(0, 0.15f, 2200, Timbre::Square, 0.25f, 700)};
    else if (name == "explosion_deep_short")
    {
        t = {tone(0, 0.2f, 120, Timbre::Noise, 0.5f, 40), tone(0, 0.2f, 70, Timbre::Sine, 0.5f, 35)};
        seconds = 0.35f;
    }
    else if (name == "env_creak_squeak")
        t = {tone(0, 0.18f, 520, Timbre::Triangle, 0.3f, 760)};
    else if (name == "enemy_vo_small_giggle" || name == "enemy_giggle")
    {
        // Four notes: their first argument steps by 0.07 and their pitch falls 60 each time,
        // giving 880, 820, 760 and 700 for "enemy_giggle".
        const float base = name == "enemy_giggle" ? 880.0f : 1040.0f;
        for (int k = 0; k < 4; ++k)
            t.push_back(tone(0.07f * float(k), 0.05f, base - 60.0f * float(k), Timbre::Sine, 0.3f));
        seconds = 0.4f;
    }
    else if (name == "enemy_move_magic_teleport")
    {
        t = {tone(0, 0.3f, 300, Timbre::Bell, 0.3f, 1600)};
        seconds = 0.45f;
    }
    else if (name == "enemy_large_jump")
        t = {tone(0, 0.1f, 180, Timbre::Square, 0.35f, 420), tone(0, 0.08f, 500, Timbre::Noise, 0.15f)};
    else // "enemy_attack_swipe"
        t = {tone(0, 0.12f, 1800, Timbre::Noise, 0.35f, 500)};
    return makeWave(mixTones(t, seconds));
}

// Each listed name becomes "<name>.wave". A name added here without a branch in enemySound sounds
// like the swipe.
const char* const kEnemySounds[] = {
    "strike_enemy_01",      "strike_enemy_02",           "enemy_bat_die",    "explosion_deep_short",
    "env_creak_squeak",     "enemy_vo_small_giggle",     "enemy_giggle",     "enemy_move_magic_teleport",
    "enemy_large_jump",     "enemy_attack_swipe",
};

} // namespace

// Only generators are stored here; no bytes are made until a generator is called.
void appendEnemyFiles(std::vector<SampleFile>& files)
{
    files.push_back({"SmallPoof.anim", [] { return puffAnim(6, 14.0f, rgb(0xE6E6E6)); }});
    files.push_back({"BigPoof.anim", [] { return puffAnim(8, 26.0f, rgb(0xD8D8D8)); }});
    files.push_back({"PopcornExplosion.anim", popcornAnim});
    for (const char* name : kEnemySounds)
    {
        // The name is copied into a std::string so that each lambda owns its own copy.
        const std::string sound = name;
        files.push_back({sound + ".wave", [sound] { return enemySound(sound); }});
    }
    for (const FoeGroup& group : foeGroups())
        files.insert(files.end(), group.files.begin(), group.files.end());
}

std::vector<SampleVolume> enemyVolumes()
{
    // Each braced triple is body, attack and hurt, in BoxSet order. The ghost's attack box is 1 px
    // narrower and 2 px shorter at top and bottom. The hand's attack box is 2 px wider on each
    // side and 2 px taller than its body.
    std::vector<SampleVolume> volumes = {
        // The bat's position is its centre; it bites with a box a little smaller than itself.
        animVolume("Bat", 32, 24, batClips(), {{-7, 7, 6, -6}, {-6, 6, 5, -5}, {-7, 7, 6, -6}}),
        animVolume("Ghost", 32, 32, ghostClips(), {{-9, 9, 12, -12}, {-8, 8, 10, -10}, {-9, 9, 12, -12}}),
        // The hand stands on the ground at its position and reaches up to 1.5 tiles.
        animVolume("GraveHand", 24, 40, handClips(), {{-6, 6, 24, 0}, {-8, 8, 26, 0}, {-6, 6, 24, 0}}),
    };
    for (const FoeGroup& group : foeGroups())
        volumes.insert(volumes.end(), group.volumes.begin(), group.volumes.end());
    return volumes;
}

std::string enemyConfig()
{
    // The literal concatenation ends in const char* + std::string, which works because foeConfig
    // returns a std::string.
    return "\n; The first enemies\n"
           "bat_mass = 4.0\nbat_friction = 0.5\nbat_hp = 2\nbat_damage = 1\nbat_lootTable = -1\n"
           "Ghost_hp = 3\nGhost_damage = 1\nGhost_lootTable = -1\n"
           "GraveHand_lootTable = -1\n" +
           foeConfig();
}

IslandRoom enemyRoom()
{
    // The map is 34 tiles wide with a wall column at each end. Its two bottom rows are solid, so
    // the floor's face is at y 2 counted from the bottom.
    IslandRoom room{"LHI_BATS",
                    "two bats asleep under a ceiling, a ghost haunting the middle and a grave hand by the far wall",
                    3.0f,
                    3.0f,
                    {
                        "##################################",
                        "#................................#",
                        "#................................#",
                        "#................................#",
                        "#................................#",
                        "#................................#",
                        "#................................#",
                        "#................................#",
                        "#................................#",
                        "#................................#",
                        "##################################",
                        "##################################",
                    },
                    {},
                    {}};
    // The grave hand sits at y 2, on the floor's face, so its boxes (bottom 0) reach up from
    // there.
    room.objects = {placedObject("ENEMY_BAT_OBJ", 6.0f, 6.5f), placedObject("ENEMY_BAT_OBJ", 10.0f, 7.0f),
                    placedObject("ENEMY_GHOST_OBJ", 18.0f, 5.0f), placedObject("ENEMY_GRAVE_HAND_OBJ", 27.0f, 2.0f)};
    return room;
}

} // namespace sample_data
