#include "tools/datakit/AnimCollisionWriter.h"
#include "tools/datakit/AnimWriter.h"
#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/Synth.h"

#include <cmath>
#include <map>
#include <string>

namespace sample_data
{
namespace
{


// The boxes of each clip by name, and box 3 (where shots leave) beside them.
struct GardenClipBoxes
{
    BoxSet boxes;
    datakit::CollisionBox shot{};
};

// "<volume>" with "<name>.anim" and "<name>.kxab", each clip with its own boxes.
SampleVolume gardenVolume(const std::string& volume, const std::string& name, int width, int height,
                          const std::vector<ClipArt>& clips, const std::map<std::string, GardenClipBoxes>& boxes)
{
    return enemyVolume(volume, name, width, height, clips, [boxes](const std::string& clip) {
        const GardenClipBoxes& b = boxes.at(clip);
        return BoxSet{b.boxes.body, b.boxes.attack, b.boxes.hurt, b.shot};
    });
}

// ---- The druid: 32 x 64, its feet at the frame's centre; a hooded robe and a staff ----

const Rgba kGardenRobe = rgb(0x2F5D3A);
const Rgba kRobeDark = rgb(0x1D3B25);
const Rgba kGardenEyes = rgb(0xC6FF6B);
const Rgba kPlasma = rgb(0xD46BFF);

// sway moves the hem, arms lifts the hands (0 down, 1 over the head), glow lights the orb.
void druid(Canvas& c, float sway, float arms, float glow, Rgba robe, float sink)
{
    const float feet = 32.0f + sink, cx = 16.0f;
    c.fillPolygon({{cx - 5, feet - 20}, {cx + 5, feet - 20}, {cx + 8 + sway, feet}, {cx - 8 + sway, feet}},
                  robe);
    c.fillCircle(cx, feet - 22, 5.5f, robe);
    c.fillEllipse(cx + 1, feet - 21, 3.0f, 2.5f, kRobeDark);
    c.fillCircle(cx, feet - 21.5f, 0.9f, kGardenEyes);
    c.fillCircle(cx + 2.5f, feet - 21.5f, 0.9f, kGardenEyes);
    const float handY = feet - 12 - 14 * arms;
    c.line({cx + 2, feet - 17}, {cx + 9, handY}, 2.0f, robe);
    c.line({cx + 9, handY + 10}, {cx + 9, handY - 6}, 1.5f, rgb(0x8B5A2B));
    if (glow > 0.0f)
        c.fillCircle(cx + 9, handY - 8, 2.0f + 2.5f * glow, withAlpha(kPlasma, uint8_t(120 + 135 * glow)));
}

// The blast the chant makes, centred on the frame.
void blast(Canvas& c, int f, int n)
{
    const float t = float(f + 1) / float(n);
    const float r = 4.0f + 10.0f * t;
    c.fillCircle(16, 32, r, withAlpha(kPlasma, uint8_t(200 * (1.0f - 0.6f * t))));
    c.ring(16, 32, r + 1.5f, r - 1.0f, rgb(0xFFE6FF));
    c.fillCircle(16, 32, r * 0.4f, rgb(0xFFFFFF, 220));
}

std::vector<ClipArt> druidClips()
{
    return {
        {"Idle", 4,
         [](Canvas& c, int f, int n)
         { druid(c, 0, 0.1f * std::sin(kTurn * float(f) / float(n)), 0, kGardenRobe, 0); }},
        {"Walk", 6,
         [](Canvas& c, int f, int n)
         { druid(c, 2.0f * std::sin(kTurn * float(f) / float(n)), 0, 0, kGardenRobe, 0); }},
        {"GetHit", 4,
         [](Canvas& c, int f, int) { druid(c, -2, 0.3f, 0, f % 2 ? rgb(0xFFFFFF) : kGardenRobe, 0); }},
        {"Die", 8,
         [](Canvas& c, int f, int n)
         {
             const float t = float(f) / float(n);
             druid(c, 0, 0, 0, mix(kGardenRobe, rgb(0x777777), t), 14.0f * t);
         }},
        {"Chant", 6,
         [](Canvas& c, int f, int n)
         {
             const float t = std::sin(kTurn * 0.5f * float(f + 1) / float(n));
             druid(c, 0, 0.6f + 0.4f * t, t, kGardenRobe, 0);
         }},
        {"Create", 8, blast},
    };
}

// ---- The frog lips: 32 x 32, its feet at the frame's centre, big red lips ahead ----

const Rgba kFrogSkin = rgb(0x5FA83B);
const Rgba kFrogBelly = rgb(0xCDE58A);
const Rgba kLips = rgb(0xE0405A);

// squash flattens (negative) or stretches (positive) the body; mouth opens the lips.
void frog(Canvas& c, float squash, float mouth, Rgba skin, bool upsideDown)
{
    const float feet = 16.0f, cx = 15.0f;
    const float ry = 4.5f * (1.0f + squash), rx = 7.5f * (1.0f - 0.4f * squash);
    const float cy = upsideDown ? feet - 2.0f - ry : feet - ry;
    c.fillEllipse(cx, cy, rx, ry, skin);
    c.fillEllipse(cx, cy + ry * 0.4f, rx * 0.7f, ry * 0.5f, kFrogBelly);
    const float eyeY = upsideDown ? cy + ry : cy - ry;
    c.fillCircle(cx - 2, eyeY, 2.2f, skin);
    c.fillCircle(cx + 3, eyeY, 2.2f, skin);
    c.fillCircle(cx - 2, eyeY, 1.0f, kInk);
    c.fillCircle(cx + 3, eyeY, 1.0f, kInk);
    c.fillEllipse(cx + rx, cy + 1.0f, 3.0f, 1.5f + mouth, kLips);
    if (mouth > 0.5f) c.fillEllipse(cx + rx + 0.5f, cy + 1.0f, 1.5f, mouth, rgb(0x5A1020));
    if (squash > 0.2f) // legs trailing in the jump
        c.line({cx - rx + 1, cy + 2}, {cx - rx - 5, feet + 1}, 2.0f, skin);
}

// Clinging: the frog upright with its back to the left edge (its wall when facing right).
void frogOnWall(Canvas& c, float breathe)
{
    c.fillEllipse(11, 8, 4.5f, 7.5f + breathe, kFrogSkin);
    c.fillEllipse(13, 8, 2.5f, 5.0f, kFrogBelly);
    c.fillCircle(12, 1.5f, 2.0f, kFrogSkin);
    c.fillCircle(12.5f, 1.5f, 1.0f, kInk);
    c.fillEllipse(16, 5, 1.6f, 2.8f, kLips);
    c.line({8, 14}, {7, 17}, 2.0f, kFrogSkin);
}

std::vector<ClipArt> frogClips()
{
    return {
        {"Idle", 4,
         [](Canvas& c, int f, int n)
         { frog(c, 0.08f * std::sin(kTurn * float(f) / float(n)), 0, kFrogSkin, false); }},
        {"Die", 4, [](Canvas& c, int f, int) { frog(c, 0, 1.5f, f % 2 ? rgb(0xB8D98F) : kFrogSkin, true); }},
        // Frame 0 the crouch, 1 the push, 2 to 10 the flight.
        {"Hop", 11,
         [](Canvas& c, int f, int)
         {
             const float squash = f == 0 ? -0.35f : f == 1 ? 0.0f : 0.45f - 0.04f * float(f);
             frog(c, squash, 0, kFrogSkin, false);
         }},
        {"Idle_Wall", 4,
         [](Canvas& c, int f, int n) { frogOnWall(c, 0.5f * std::sin(kTurn * float(f) / float(n))); }},
        // The fish leaves at frame 6.
        {"Barf", 8,
         [](Canvas& c, int f, int)
         { frog(c, f < 6 ? 0.04f * float(f) : -0.1f, f < 6 ? 0.5f * float(f) : 1.0f, kFrogSkin, false); }},
    };
}

// ---- The fish the frog spits: 16 x 16, pointing along +x ----

Bytes fishAnim()
{
    std::vector<Canvas> frames;
    for (int f = 0; f < 2; ++f)
    {
        Canvas c(16, 16);
        const float tail = f == 0 ? 2.0f : -2.0f;
        c.fillPolygon({{4, 8}, {0, 8 - 3 + tail}, {0, 8 + 3 + tail}}, rgb(0x4F8FD6));
        c.fillEllipse(9, 8, 5.5f, 3.0f, rgb(0x7DB8F0));
        c.fillCircle(12, 7, 0.9f, kInk);
        frames.push_back(outlined(c));
    }
    return datakit::writeAnim(makeAnim(frames, 1, {{"Idle", 0, 2}}));
}

Bytes fishCollision()
{
    const datakit::CollisionBox fish{-5, 5, 3, -3};
    return datakit::writeAnimCollision({{"Idle", {2, datakit::CollisionFrame{fish, fish, {}, {}}}, 0}});
}

// ---- Sounds ----

Bytes gardenSound(const std::string& name)
{
    std::vector<Tone> t;
    float seconds = 0.3f;
    if (name == "shot_huge_plasma")
    {
        t = {tone(0, 0.45f, 220, Timbre::Square, 0.25f, 330), tone(0, 0.45f, 660, Timbre::Noise, 0.12f)};
        t[0].vibrato = 0.8f;
        seconds = 0.55f;
    }
    else if (name == "player_downthrust_impact")
        t = {tone(0, 0.08f, 160, Timbre::Noise, 0.45f, 60), tone(0, 0.1f, 90, Timbre::Sine, 0.4f, 50)};
    else if (name == "enemy_vo_callhelp")
    {
        t = {tone(0, 0.18f, 520, Timbre::Triangle, 0.35f, 700),
             tone(0.22f, 0.22f, 560, Timbre::Triangle, 0.35f, 760)};
        t[1].vibrato = 0.5f;
        seconds = 0.55f;
    }
    else if (name == "attack_bubble")
        t = {tone(0, 0.06f, 400, Timbre::Sine, 0.35f, 900),
             tone(0.05f, 0.05f, 700, Timbre::Sine, 0.25f, 1300)};
    else // "attack_plant_spit_hits_wall"
        t = {tone(0, 0.05f, 900, Timbre::Noise, 0.35f, 300), tone(0, 0.06f, 240, Timbre::Pluck, 0.3f, 120)};
    return makeWave(mixTones(t, seconds));
}

const char* const kGardenSounds[] = {
    "shot_huge_plasma", "player_downthrust_impact",    "enemy_vo_callhelp",
    "attack_bubble",    "attack_plant_spit_hits_wall",
};

// A frog marker: the index the frog's record names, at (x, y) in tiles.
datakit::LevelObject frogMarker(uint8_t index, float x, float y)
{
    datakit::LevelObject marker = placedObject("ENEMY_TARGET_OBJ", x, y);
    marker.p0 = index;
    return marker;
}

} // namespace

FoeGroup gardenFoes()
{
    FoeGroup group;
    // A low pillar splits the floor: the druid patrols left of it; the frog hops from
    // the floor to the pillar's side, onto its top and over to the room's right wall.
    std::vector<std::string> map = plainFoeMap();
    for (int row = 7; row <= 9; ++row)
        map[size_t(row)].replace(26, 2, "##");
    group.room =
        foeRoom("LHI_GARDEN",
                "the druid patrolling in its fog, chanting plasma blasts onto the heroine, and the frog lips "
                "hopping along four markers over a low pillar and spitting fish",
                map);
    group.room.objects = {
        placedObject("ENEMY_DRUID_OBJ", 9.0f, 2.0f),
        frogMarker(0, 20.0f, 2.0f),
        frogMarker(1, 25.6f, 3.0f), // the pillar's left face
        frogMarker(2, 26.5f, 5.0f), // the pillar's top
        frogMarker(3, 32.6f, 4.0f), // the room's right wall
    };
    datakit::LevelObject frogLips = placedObject("ENEMY_FROGLIPS_OBJ", 20.0f, 2.0f);
    frogLips.p0 = 0;
    frogLips.p1 = 3;
    group.room.objects.push_back(frogLips);

    const BoxSet druidBody{{-6, 6, 28, 0}, {-6, 6, 26, 0}, {-6, 6, 28, 0}};
    const BoxSet plasma{{-10, 10, 10, -10}, {-10, 10, 10, -10}, {}};
    const BoxSet frogBody{{-5, 5, 10, 0}, {-5, 5, 9, 0}, {-5, 5, 10, 0}};
    const datakit::CollisionBox lips{6, 10, 9, 5};
    group.volumes = {
        gardenVolume("ANIM_DRUID.vol", "Druid", 32, 64, druidClips(),
                     {{"Idle", {druidBody}},
                      {"Walk", {druidBody}},
                      {"GetHit", {druidBody}},
                      {"Die", {druidBody}},
                      {"Chant", {druidBody}},
                      {"Create", {plasma}}}),
        gardenVolume("ANIM_FrogLips.vol", "FrogLips", 32, 32, frogClips(),
                     {{"Idle", {frogBody, lips}},
                      {"Die", {frogBody, lips}},
                      {"Hop", {frogBody, lips}},
                      {"Idle_Wall", {frogBody, lips}},
                      {"Barf", {frogBody, lips}}}),
    };
    group.files = {{"Fish.anim", fishAnim}, {"Fish.kxab", fishCollision}};
    for (const char* name : kGardenSounds)
    {
        const std::string sound = name;
        group.files.push_back({sound + ".wave", [sound] { return gardenSound(sound); }});
    }
    group.config = "\n; The garden\n"
                   "druid_walkVel = 0.5\ndruid_deathVel = 0.5\ndruid_lootTable = -1\n"
                   "froglips_hp = 2\nfroglips_damage = 1\nfroglips_lootTable = -1\n";
    return group;
}

} // namespace sample_data
