#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/Synth.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace sample_data
{
namespace
{


// ---- The cursed bat: 32 x 32, standing on the frame's middle (the ground) ----

const Rgba kCursedFur = rgb(0x3B2430);
const Rgba kCursedWing = rgb(0x7A2E4F);
const Rgba kCursedEye = rgb(0x9BFF6A);

// The bat lifted `lift` pixels off the ground with its wings at `wing` (-1 down, 1
// up), leaning by `lean` pixels; a biting bat shows its fangs.
void cursedBat(Canvas& c, float wing, float lift, float lean, Rgba fur, bool biting)
{
    const float cx = 16.0f + lean, cy = 10.0f - lift;
    for (const float side : {-1.0f, 1.0f})
        c.fillPolygon({{cx + side * 3.0f, cy},
                       {cx + side * 15.0f, cy - 7.0f * wing},
                       {cx + side * 13.0f, cy + 3.0f},
                       {cx + side * 9.0f, cy + 1.5f},
                       {cx + side * 5.0f, cy + 5.0f}},
                      kCursedWing);
    c.fillEllipse(cx, cy + 1.0f, 6.0f, 5.5f, fur);
    c.fillPolygon({{cx - 5, cy - 3}, {cx - 4, cy - 9}, {cx - 1, cy - 4}}, fur);
    c.fillPolygon({{cx + 5, cy - 3}, {cx + 4, cy - 9}, {cx + 1, cy - 4}}, fur);
    // Feet on the ground while it stands.
    if (lift < 1.0f)
        for (const float side : {-1.0f, 1.0f})
            c.line({cx + side * 2.0f, cy + 5.0f}, {cx + side * 3.0f, 16.0f}, 1.2f, fur);
    c.fillCircle(cx + 2.0f, cy - 0.5f, 1.4f, kCursedEye);
    c.fillCircle(cx + 5.0f, cy - 0.5f, 1.1f, kCursedEye);
    if (biting)
    {
        c.fillEllipse(cx + 4.0f, cy + 3.5f, 2.5f, 2.0f, rgb(0x8E1B2B));
        c.fillPolygon({{cx + 3, cy + 2}, {cx + 4, cy + 5}, {cx + 5, cy + 2}}, rgb(0xFFFFFF));
    }
}

std::vector<ClipArt> cursedBatClips()
{
    const auto beat = [](int f, int n) { return std::sin(kTurn * float(f) / float(n)); };
    return {
        {"Idle", 4,
         [=](Canvas& c, int f, int n) { cursedBat(c, 0.3f * beat(f, n), 0, 0, kCursedFur, false); }},
        {"Walk", 4,
         [=](Canvas& c, int f, int n)
         {
             cursedBat(c, -0.3f, 0, float(f % 2), kCursedFur, false);
             (void)n;
         }},
        {"Turn", 4,
         [](Canvas& c, int f, int n)
         { cursedBat(c, 0.0f, 0, 2.0f - 4.0f * float(f) / float(n), kCursedFur, false); }},
        // Frame 7 is the dive pose: wings folded back.
        {"Fly", 9,
         [=](Canvas& c, int f, int n)
         {
             if (f == 7)
                 cursedBat(c, -1.0f, 4.0f, 2.0f, kCursedFur, true);
             else
                 cursedBat(c, beat(f, n), 4.0f, 0, kCursedFur, false);
         }},
        {"Bite", 8,
         [](Canvas& c, int f, int)
         { cursedBat(c, 0.2f, 0, f >= 3 && f <= 5 ? 2.0f : 0.0f, kCursedFur, f >= 3); }},
        {"Land", 3,
         [](Canvas& c, int f, int)
         { cursedBat(c, 0.6f - 0.4f * float(f), 2.0f - float(f), 0, kCursedFur, false); }},
        {"Die", 8,
         [](Canvas& c, int f, int n)
         {
             const float t = float(f) / float(n);
             cursedBat(c, -0.8f, 0, 0, mix(rgb(0xFFFFFF), withAlpha(kCursedFur, 40), t), false);
         }},
    };
}

// ---- Textures of the clouds: eight cells of 16 x 16 in one row ----

Bytes cloudTexture(const std::function<void(Canvas&, int, float)>& draw)
{
    Canvas canvas(128, 16);
    for (int i = 0; i < 8; ++i)
        draw(canvas, i, float(i * 16));
    return canvasTexture(canvas);
}

// Good magic: a warm gold spark that turns from cell to cell.
Bytes goodMagicTexture()
{
    return cloudTexture(
        [](Canvas& c, int i, float x)
        {
            const float a = float(i) * 0.25f;
            for (int arm = 0; arm < 3; ++arm)
            {
                const float t = a + float(arm) * 1.0471976f;
                c.line({x + 8.0f - std::cos(t) * 6.0f, 8.0f - std::sin(t) * 6.0f},
                       {x + 8.0f + std::cos(t) * 6.0f, 8.0f + std::sin(t) * 6.0f}, 1.2f, rgb(0xFFD86B, 220));
            }
            c.fillCircle(x + 8.0f, 8.0f, 2.0f, rgb(0xFFFFFF));
        });
}

// Stink: a greenish puff, bigger in later cells.
Bytes hamStinkTexture()
{
    return cloudTexture(
        [](Canvas& c, int i, float x)
        {
            const float r = 2.5f + 0.5f * float(i);
            c.fillCircle(x + 8.0f, 8.0f, r, rgb(0x9BB55A, 110));
            c.fillCircle(x + 7.0f, 7.0f, r * 0.5f, rgb(0xD6E39A, 200));
        });
}

// ---- Sounds ----

Bytes tombSound(const std::string& name)
{
    std::vector<Tone> t;
    float seconds = 0.25f;
    bool loop = false;
    if (name == "whoosh_bright_med")
        t = {tone(0, 0.22f, 3200, Timbre::Noise, 0.35f, 900)};
    else if (name == "wing_flap_01" || name == "wing_flap_02" || name == "wing_flap_03")
    {
        const float pitch = name == "wing_flap_01" ? 420.0f : name == "wing_flap_02" ? 470.0f : 380.0f;
        t = {tone(0, 0.05f, pitch, Timbre::Noise, 0.3f, pitch * 0.5f)};
        seconds = 0.08f;
    }
    else if (name == "enemy_take_damage")
        t = {tone(0, 0.08f, 260, Timbre::Square, 0.35f, 140), tone(0, 0.05f, 1200, Timbre::Noise, 0.2f)};
    else if (name == "enemy_vo_small_die_2")
    {
        t = {tone(0, 0.35f, 1500, Timbre::Square, 0.25f, 300),
             tone(0.05f, 0.3f, 1100, Timbre::Triangle, 0.2f, 200)};
        seconds = 0.45f;
    }
    else // "magic_cloud_idle": a soft shimmering loop
    {
        addMelody(t, "E6 G#6 B6 G#6", 0.0f, 0.25f, Timbre::Bell, 0.12f);
        seconds = 1.0f;
        loop = true;
    }
    return makeWave(mixTones(t, seconds, loop));
}

const char* const kTombSounds[] = {
    "whoosh_bright_med", "wing_flap_01",         "wing_flap_02",     "wing_flap_03",
    "enemy_take_damage", "enemy_vo_small_die_2", "magic_cloud_idle",
};

// Save bits of the room's two bats (their clouds are the next bits).
constexpr uint16_t kFloorBatId = 5;
constexpr uint16_t kLedgeBatId = 9;

datakit::LevelObject cursedBatAt(float x, float y, uint16_t id)
{
    datakit::LevelObject bat = placedObject("ENEMY_CURSEDBAT_OBJ", x, y);
    bat.p3 = id;
    return bat;
}

} // namespace

FoeGroup tombFoes()
{
    FoeGroup group;
    // A ledge of eight tiles stands on the room's right, its top at y 7.
    std::vector<std::string> map = plainFoeMap();
    map[5] = "#.....................########...#";
    group.room =
        foeRoom("LHI_TOMB",
                "the cursed bats: one walks the floor, one a raised ledge; each takes 40 hit points, "
                "dies in a run of explosions and leaves a magic cloud the heroine takes with her lamp",
                map);
    group.room.objects = {cursedBatAt(14.0f, 2.0f, kFloorBatId), cursedBatAt(26.0f, 7.0f, kLedgeBatId)};
    // The bat stands on its position and reaches half a tile ahead with its bite.
    group.volumes = {
        animVolume("CursedBat", 32, 32, cursedBatClips(), {{-7, 7, 14, 0}, {-9, 9, 12, 0}, {-7, 7, 14, 0}})};
    for (const char* name : kTombSounds)
    {
        const std::string sound = name;
        group.files.push_back({sound + ".wave", [sound] { return tombSound(sound); }});
    }
    group.files.push_back({"FX_goodmagic.texture", goodMagicTexture});
    group.files.push_back({"FX_hamstink.texture", hamStinkTexture});
    return group;
}

} // namespace sample_data
