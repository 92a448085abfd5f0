/*
 * Draws the shots, sparks, bomb and mine frame by frame, packs them into anim files with collision
 * files, and synthesises their short sounds. shotClipAnim concatenates clips' frames and records
 * each clip's range. shotClipBoxes repeats the same boxes for a named count of frames; wherever
 * both files of a name are added here, they give the same clip names and counts.
 * appendProjectileFiles adds each file as a name with a lambda that produces its bytes.
 */
#include "tools/make-sample-data/ProjectileArt.h"

#include "tools/datakit/AnimCollisionWriter.h"
#include "tools/datakit/AnimWriter.h"
#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/Synth.h"

#include <cmath>
#include <string>

namespace sample_data
{
namespace
{


struct ClipFrames
{
    const char* name;
    std::vector<Canvas> frames;
};

// One anim of the clips, their frames in order.
Bytes shotClipAnim(const std::vector<ClipFrames>& clips)
{
    std::vector<Canvas> frames;
    std::vector<datakit::AnimClip> list;
    for (const ClipFrames& clip : clips)
    {
        // Each clip's range is [start, end) in the combined list: for Arrow, Idle takes 0 to 1 and
        // Impact 1 to 4.
        list.push_back({clip.name, uint32_t(frames.size()), uint32_t(frames.size() + clip.frames.size())});
        frames.insert(frames.end(), clip.frames.begin(), clip.frames.end());
    }
    return datakit::writeAnim(makeAnim(frames, 1, list));
}

// Every frame of every clip gets the body, attack and hurt boxes (pixels, y up).
Bytes shotClipBoxes(const std::vector<std::pair<std::string, int>>& clips, datakit::CollisionBox body,
                    datakit::CollisionBox attack, datakit::CollisionBox hurt = {})
{
    std::vector<datakit::CollisionClip> list;
    for (const auto& [name, count] : clips)
        list.push_back({name, std::vector<datakit::CollisionFrame>(size_t(count), {body, attack, hurt, {}}), 0});
    return datakit::writeAnimCollision(list);
}

// ---- Shots: drawn pointing along +x ----

Canvas arrowFrame(float length, float bend)
{
    // The shaft is centred on the 24 x 24 canvas with its tail offset in y by bend; the grey head
    // points past the front end, and two red vanes flare from the tail. arrowFrame(14, 0) spans x
    // 5 to 19, with the tip at 22.
    Canvas c(24, 24);
    const float half = length / 2.0f;
    c.line({12 - half, 12 + bend}, {12 + half, 12}, 1.5f, rgb(0x8B5A2B));
    c.fillPolygon({{12 + half + 3, 12}, {12 + half - 1, 9.5f}, {12 + half - 1, 14.5f}}, rgb(0xC9CED6));
    c.fillPolygon({{12 - half, 12 + bend}, {12 - half - 3, 9 + bend}, {12 - half + 1, 12 + bend}}, rgb(0xE04B3A));
    c.fillPolygon({{12 - half, 12 + bend}, {12 - half - 3, 15 + bend}, {12 - half + 1, 12 + bend}}, rgb(0xE04B3A));
    return c;
}

Canvas bulletFrame(float r, Rgba core, Rgba glow)
{
    // The glow is drawn first, 2 pixels wider at alpha 120, and the core then covers its middle.
    // The largest radius used here, 3.5, gives a glow of 5.5 on the 16 x 16 canvas.
    Canvas c(16, 16);
    c.fillCircle(8, 8, r + 2.0f, withAlpha(glow, 120));
    c.fillCircle(8, 8, r, core);
    return c;
}

Canvas starFrame(int side, float r, int points, float turn, Rgba colour)
{
    Canvas c(side, side);
    const float h = float(side) / 2.0f;
    std::vector<Point> corners;
    // The radius alternates between r and 0.4·r over 2·points corners, each kTurn / (2·points) on
    // from turn; points 4 and r 5 give 8 corners with inner radius 2.
    for (int k = 0; k < points * 2; ++k)
    {
        const float a = turn + kTurn * float(k) / float(points * 2);
        const float radius = k % 2 ? r * 0.4f : r;
        corners.push_back({h + std::cos(a) * radius, h + std::sin(a) * radius});
    }
    c.fillPolygon(corners, colour);
    return c;
}

Canvas cannonballFrame()
{
    Canvas c(20, 20);
    // A dark ball of radius 8 nearly filling the 20 x 20 canvas, with a lighter spot up and to the
    // left.
    c.fillCircle(10, 10, 8, rgb(0x2B2B33));
    c.fillCircle(7, 7, 2.5f, rgb(0x6A6A78));
    return c;
}

// ---- Sparks ----

Canvas sparkFrame(int frame, Rgba colour)
{
    Canvas c(16, 16);
    // The halo grows from radius 4 to 5 on odd frames, and the four rays turn 0.4 radians per
    // frame.
    c.fillCircle(8, 8, 4.0f + float(frame % 2), withAlpha(colour, 150));
    c.fillCircle(8, 8, 2.5f, rgb(0xFFFFFF));
    for (int k = 0; k < 4; ++k)
    {
        const float a = kTurn * float(k) / 4.0f + 0.4f * float(frame);
        c.line({8, 8}, {8 + 7 * std::cos(a), 8 + 7 * std::sin(a)}, 1.0f, colour);
    }
    return c;
}

// The octo bomb: a round body with legs; `squash` flattens it as it lands.
Canvas octoFrame(float squash, float legs)
{
    Canvas c(20, 20);
    const Rgba body = rgb(0x5FB0B0), dark = rgb(0x2E6E70);
    // The legs start at x 4, 8, 12 and 16 on row 12, and reach row 18 with the left two shifted by
    // -legs and the right two by +legs.
    for (int k = 0; k < 4; ++k)
    {
        const float x = 4.0f + 4.0f * float(k);
        c.line({x, 12}, {x + (k < 2 ? -legs : legs), 18}, 1.5f, dark);
    }
    // squash lowers the centre and trades height for width: squash 2 gives centre y 11 and radii 9
    // by 4, against 7 by 6 at rest.
    c.fillEllipse(10, 9 + squash, 7 + squash, 6 - squash, body);
    c.fillCircle(7, 8, 1.5f, rgb(0xFFFFFF));
    c.fillCircle(13, 8, 1.5f, rgb(0xFFFFFF));
    return c;
}

// ---- The mine: a flat dome whose light blinks ----

Canvas mineFrame(bool lit)
{
    Canvas c(24, 16);
    c.fillEllipse(12, 11, 10, 5, rgb(0x4B5320));
    c.fillRect(4, 11, 16, 4, rgb(0x3A4019));
    // Only the light differs between frames, and SoldierMine's Idle clip is lit for one frame in
    // four.
    c.fillCircle(12, 6, 2.5f, lit ? rgb(0xFF3B30) : rgb(0x5A1A16));
    return c;
}

// ---- Sounds ----

Bytes shotSound(const std::string& name)
{
    std::vector<Tone> t;
    float seconds = 0.25f;
    // Names are matched exactly, and any unlisted name falls to the last branch. A branch that
    // keeps 0.25 s leaves that as the length mixTones renders.
    if (name == "arrow_bounce")
        t = {tone(0, 0.04f, 1200, Timbre::Pluck, 0.35f, 700), tone(0, 0.03f, 2400, Timbre::Noise, 0.15f)};
    else if (name == "enemy_attack_projectile_fireball_small")
        t = {tone(0, 0.15f, 600, Timbre::Noise, 0.35f, 200), tone(0, 0.12f, 180, Timbre::Square, 0.2f, 90)};
    else if (name == "enemy_gatling_target_acquire")
        t = {tone(0, 0.03f, 1800, Timbre::Sine, 0.25f)}, seconds = 0.06f;
    else if (name == "explode_airborne")
    {
        t = {tone(0, 0.3f, 700, Timbre::Noise, 0.5f, 120), tone(0, 0.25f, 90, Timbre::Square, 0.35f, 40)};
        seconds = 0.5f;
    }
    else if (name == "royal_footstep_01" || name == "royal_footstep_02")
        t = {tone(0, 0.04f, name.back() == '1' ? 140.0f : 120.0f, Timbre::Noise, 0.3f, 80)}, seconds = 0.1f;
    else // "gesture_heartbeat"
    {
        t = {tone(0, 0.08f, 70, Timbre::Sine, 0.5f, 50), tone(0.18f, 0.08f, 65, Timbre::Sine, 0.4f, 45)};
        seconds = 0.35f;
    }
    return makeWave(mixTones(t, seconds));
}

// Each name here has its own branch in shotSound.
const char* const kShotSounds[] = {
    "arrow_bounce",      "enemy_attack_projectile_fireball_small", "enemy_gatling_target_acquire",
    "explode_airborne",  "royal_footstep_01",                      "royal_footstep_02",
    "gesture_heartbeat",
};

} // namespace

// Values that a lambda needs are captured by copy, so the stored lambda does not refer to this
// call's locals or to loop variables.
void appendProjectileFiles(std::vector<SampleFile>& files)
{
    // A shot's small body is also its attack.
    const datakit::CollisionBox shotBox{-3, 3, 2, -2};
    files.insert(
        files.end(),
        {
            {"Arrow.anim",
             [] {
                 // Over three impact frames the arrow shortens from 12 to 8 and its tail offset
                 // grows from 1 to 3.
                 return shotClipAnim({{"Idle", {arrowFrame(14, 0)}},
                                      {"Impact", {arrowFrame(12, 1), arrowFrame(10, 2), arrowFrame(8, 3)}}});
             }},
            {"Arrow.kxab", [=] { return shotClipBoxes({{"Idle", 1}, {"Impact", 3}}, shotBox, shotBox); }},
            {"ArrowDeflect.anim",
             [] { return shotClipAnim({{"Idle", {arrowFrame(10, 2), arrowFrame(10, -2)}}}); }},
            {"Soldier_Bullet.anim",
             [] {
                 const Rgba core = rgb(0xFFE08A), glow = rgb(0xFF9A1A);
                 return shotClipAnim({{"Create",
                                       {bulletFrame(1.5f, core, glow), bulletFrame(2.5f, core, glow)}},
                                      {"Idle",
                                       {bulletFrame(3.0f, core, glow), bulletFrame(2.6f, core, glow)}},
                                      {"Impact",
                                       {starFrame(16, 5, 4, 0, core), starFrame(16, 7, 4, 0.4f, glow),
                                        starFrame(16, 4, 4, 0.8f, withAlpha(glow, 120))}}});
             }},
            {"Soldier_Bullet.kxab",
             [=] { return shotClipBoxes({{"Create", 2}, {"Idle", 2}, {"Impact", 3}}, shotBox, shotBox); }},
            // The ball bursts in the impact's star when it ends.
            {"Cannonball.anim",
             [] {
                 const Rgba flash = rgb(0xFFD080);
                 return shotClipAnim({{"Idle", {cannonballFrame()}},
                                      {"Impact",
                                       {starFrame(20, 6, 6, 0, flash), starFrame(20, 9, 6, 0.3f, flash),
                                        starFrame(20, 8, 6, 0.6f, withAlpha(flash, 140))}}});
             }},
            {"Cannonball.kxab",
             [] { return shotClipBoxes({{"Idle", 1}, {"Impact", 3}}, {-8, 8, 8, -8}, {-8, 8, 8, -8}); }},
            {"Impact.anim",
             [] {
                 const Rgba white = rgb(0xFFFFFF);
                 return shotClipAnim({{"Idle",
                                       {starFrame(24, 5, 5, 0, white), starFrame(24, 9, 5, 0.3f, white),
                                        starFrame(24, 11, 5, 0.6f, withAlpha(white, 160)),
                                        starFrame(24, 8, 5, 0.9f, withAlpha(white, 80))}}});
             }},
            {"botSpark.anim",
             [] { return shotClipAnim({{"Idle",
                                        {sparkFrame(0, rgb(0xFFFF00)), sparkFrame(1, rgb(0xFFFF00))}}}); }},
            {"botSpark.kxab", [] { return shotClipBoxes({{"Idle", 2}}, {-2, 2, 2, -2}, {-3, 3, 3, -3}); }},
            {"OctoBomb.anim",
             [] {
                 return shotClipAnim({{"Fall", {octoFrame(0, 2), octoFrame(0, 3)}},
                                      {"Land",
                                       {octoFrame(1, 3), octoFrame(2, 4), octoFrame(1, 3), octoFrame(0, 2)}},
                                      {"Idle", {octoFrame(0, 1), octoFrame(0, 3)}}});
             }},
            {"OctoBomb.kxab",
             [] { return shotClipBoxes({{"Fall", 2}, {"Land", 4}, {"Idle", 2}}, {-2, 2, 2, -2},
                                       {-4, 4, 4, -4}); }},
            {"SoldierMine.anim",
             [] {
                 return shotClipAnim(
                     {{"Idle", {mineFrame(true), mineFrame(false), mineFrame(false), mineFrame(false)}}});
             }},
            // Its body and the box an attack reaches it through.
            {"SoldierMine.kxab",
             [] { return shotClipBoxes({{"Idle", 4}}, {-8, 8, 4, -4}, {}, {-8, 8, 4, -4}); }},
            // The blast reaches a tile and a quarter every way.
            {"PopcornExplosion.kxab",
             [] { return shotClipBoxes({{"Idle", 8}}, {-20, 20, 20, -20}, {-20, 20, 20, -20}); }},
        });
    // Her pistol's shot at each tune-up level, a little larger and hotter each time;
    // the stone heads spit the first. Its body is also its attack and the box that
    // a blow reaches it through.
    const char* const pistolShots[] = {"Pistol_Bullet", "Pistol_Bullet2", "Pistol_Bullet3", "Pistol_Bullet4"};
    // One glow per tune-up level, indexed like pistolShots.
    const Rgba shotGlows[] = {rgb(0xE9C46A), rgb(0xF4A261), rgb(0xE76F51), rgb(0xD62828)};
    for (int level = 0; level < 4; ++level)
    {
        const std::string name = pistolShots[level];
        // The radius grows half a pixel per level (2, 2.5, 3, 3.5). The second idle frame is 0.4
        // smaller, and the impact stars reach r + 2 to r + 4.
        const float r = 2.0f + 0.5f * float(level);
        const Rgba core = rgb(0xFFF3C4), glow = shotGlows[level];
        files.push_back({name + ".anim", [r, core, glow] {
                             return shotClipAnim({{"Idle", {bulletFrame(r, core, glow), bulletFrame(r - 0.4f, core, glow)}},
                                                  {"Impact",
                                                   {starFrame(16, r + 3.0f, 4, 0, core), starFrame(16, r + 4.0f, 4, 0.4f, glow),
                                                    starFrame(16, r + 2.0f, 4, 0.8f, withAlpha(glow, 120))}}});
                         }});
        // Integer division grows the box only every second level: half is 2, 2, 3, 3, so levels 0
        // and 1 share the same box, and so do levels 2 and 3.
        const int16_t half = int16_t(2 + level / 2);
        const datakit::CollisionBox round{int16_t(-half), half, half, int16_t(-half)};
        files.push_back({name + ".kxab", [round] { return shotClipBoxes({{"Idle", 2}, {"Impact", 3}}, round, round, round); }});
    }
    for (const char* name : kShotSounds)
    {
        // The name is copied into a std::string so that the lambda owns it, and the file name is
        // the name with ".wave" appended.
        const std::string sound = name;
        files.push_back({sound + ".wave", [sound] { return shotSound(sound); }});
    }
}

IslandRoom mineRoom()
{
    // Unlike arenaRoom, no scene rects are set; only the objects list brings in the mine and the
    // bats.
    IslandRoom room{"LHI_MINES",
                    "a soldier mine on the floor whose row of blasts runs right over two sleeping bats",
                    3.0f,
                    4.0f,
                    {
                        "####################################",
                        "#..................................#",
                        "#..................................#",
                        "#..................................#",
                        "#..................................#",
                        "#..................................#",
                        "#..................................#",
                        "#####..............................#",
                        "####################################",
                        "####################################",
                    },
                    {},
                    {}};
    // The mine stands on the floor (y = 2); the bats sleep in its row.
    room.objects = {placedObject("ENEMY_SOLDIERMINE_OBJ", 14.0f, 2.25f), placedObject("ENEMY_BAT_OBJ", 16.5f, 2.75f),
                    placedObject("ENEMY_BAT_OBJ", 19.0f, 2.75f)};
    return room;
}

} // namespace sample_data
