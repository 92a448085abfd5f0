#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/Synth.h"

#include <cmath>
#include <string>

namespace sample_data
{
namespace
{


// ---- The slug: 32 x 24, lying on the frame's middle; its head ahead on the right ----

const Rgba kSlugSkin = rgb(0x8FB34A);
const Rgba kSlugBelly = rgb(0xD8E59A);
const Rgba kSlugSlime = rgb(0xBFE8FF, 160);

// stretch lengthens the body (creeping), rear lifts the tail's hump, skin tints it.
void slug(Canvas& c, float stretch, float rear, Rgba skin, float melt)
{
    const float ground = 12.0f, cx = 15.0f;
    const float rx = 10.0f + 2.0f * stretch, ry = 4.0f - 1.0f * stretch - 3.0f * melt;
    if (melt > 0.0f)
        c.fillEllipse(cx, ground - 0.5f, rx + 4.0f * melt, 1.5f, kSlugSlime);
    c.fillEllipse(cx, ground - ry, rx, ry, skin);
    c.fillEllipse(cx - rx * 0.5f, ground - ry - rear, rx * 0.45f, ry * 0.7f, skin);
    c.fillEllipse(cx + 1.0f, ground - 1.0f, rx * 0.8f, 1.2f, kSlugBelly);
    if (melt >= 0.6f)
        return;
    // Two stalks with eyes on the head.
    const float head = cx + rx - 3.0f;
    for (const float lean : {0.0f, 2.5f})
    {
        c.line({head, ground - ry * 1.6f}, {head + lean + 1.0f, ground - ry * 2.0f - 4.0f}, 1.0f, skin);
        c.fillCircle(head + lean + 1.0f, ground - ry * 2.0f - 4.5f, 1.2f, kInk);
    }
}

std::vector<ClipArt> slugClips()
{
    return {
        {"Idle", 4,
         [](Canvas& c, int f, int n) { slug(c, 0, 0.5f + 0.5f * std::sin(kTurn * float(f) / float(n)),
                                            kSlugSkin, 0); }},
        {"Walk", 6,
         [](Canvas& c, int f, int n)
         { slug(c, 0.5f + 0.5f * std::sin(kTurn * float(f) / float(n)), 0.5f, kSlugSkin, 0); }},
        {"GetHit", 2, [](Canvas& c, int f, int) { slug(c, -0.3f, 0, f % 2 ? rgb(0xFFFFFF) : kSlugSkin, 0); }},
        {"Die", 6,
         [](Canvas& c, int f, int n)
         {
             const float t = float(f + 1) / float(n);
             slug(c, 0, 0, mix(kSlugSkin, rgb(0x6B6B4A), t), t);
         }},
    };
}

// ---- Sounds ----

Bytes slugSound(const std::string& name)
{
    std::vector<Tone> t;
    float seconds = 0.3f;
    if (name == "enemy_explode_generic")
    {
        t = {tone(0, 0.2f, 600, Timbre::Noise, 0.45f, 120), tone(0, 0.18f, 160, Timbre::Sine, 0.4f, 60)};
        seconds = 0.4f;
    }
    else // "enemy_move_jump_whimsical": a soft wet boing
        t = {tone(0, 0.12f, 220, Timbre::Sine, 0.25f, 520), tone(0.08f, 0.1f, 480, Timbre::Triangle, 0.15f, 260)};
    return makeWave(mixTones(t, seconds));
}

} // namespace

FoeGroup slugFoes()
{
    FoeGroup group;
    // Two slugs creep along the floor, one rests and creeps on a ledge in the middle of
    // the room, turning at its edges, and one is shut in between two low walls.
    std::vector<std::string> map = plainFoeMap();
    map[7].replace(13, 9, "#########");
    map[9].replace(25, 1, "#");
    map[9].replace(31, 1, "#");
    group.room = foeRoom("LHI_SLUGS",
                         "the slugs: two creeping along the floor, one on a ledge turning back at its edges, and "
                         "one pacing between two low walls; each rests a while, then sets off the other way",
                         map);
    group.room.objects = {
        placedObject("ENEMY_SLUG_OBJ", 9.0f, 2.0f),
        placedObject("ENEMY_SLUG_OBJ", 20.0f, 2.0f),
        placedObject("ENEMY_SLUG_OBJ", 17.0f, 5.0f),
        placedObject("ENEMY_SLUG_OBJ", 28.5f, 2.0f),
    };
    // Lying flat: its touch hurts, a hit anywhere on it counts.
    const datakit::CollisionBox body{-10, 10, 9, 0};
    group.volumes = {animVolume("Slug", 32, 24, slugClips(), {body, body, body})};
    for (const char* name : {"enemy_explode_generic", "enemy_move_jump_whimsical"})
    {
        const std::string sound = name;
        group.files.push_back({sound + ".wave", [sound] { return slugSound(sound); }});
    }
    group.config = "\n; The slugs\n"
                   "slug_hp = 2\nslug_walkVel = 0.4\nslug_lootTable = -1\n";
    return group;
}

} // namespace sample_data
