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


const Rgba kArmorySteel = rgb(0x4A505A);
const Rgba kArmoryOlive = rgb(0x58633A);
const Rgba kArmoryFlash = rgb(0xFFD34A);
const Rgba kArmoryRed = rgb(0xE63946);
const Rgba kArmoryRobe = rgb(0x3B2F5C);
const Rgba kSash = rgb(0xC9A227);

// ---- The gatling soldier: 48 x 48, its position at the frame's middle, a heavy gun
// pointing down: turn 0 front, 1 side; fire flashes the muzzle ----

void gunner(Canvas& c, float turn, bool flash, float breathe)
{
    const float cx = 24.0f, feet = 24.0f;
    c.fillRect(int(cx) - 5, int(feet) - 10, 4, 10, kArmoryOlive);
    c.fillRect(int(cx) + 1, int(feet) - 10, 4, 10, kArmoryOlive);
    c.fillRoundRect(cx - 7.0f, feet - 22.0f + breathe, 14.0f, 13.0f, 2.0f, kArmoryOlive);
    c.fillCircle(cx, feet - 25.0f + breathe, 3.5f, kSkin);
    c.fillEllipse(cx, feet - 27.5f + breathe, 4.5f, 2.5f, mix(kArmoryOlive, kInk, 0.4f));
    // The gun: pointing down and ahead by the turn.
    const Point grip{cx + 2.0f, feet - 14.0f};
    const float angle = -1.5708f + 0.7f * turn;
    const Point muzzle{grip.x + 14.0f * std::cos(angle), grip.y - 14.0f * std::sin(angle)};
    c.line(grip, muzzle, 4.0f, kArmorySteel);
    if (flash)
        c.fillCircle(muzzle.x, muzzle.y, 3.5f, kArmoryFlash);
}

std::vector<ClipArt> gunnerClips()
{
    return {
        {"Idle", 4, [](Canvas& c, int f, int n) { gunner(c, 0, false, std::sin(kTurn * float(f) / float(n))); }},
        {"Turn_Side", 3, [](Canvas& c, int f, int) { gunner(c, float(f + 1) / 3.0f, false, 0); }},
        {"Turn_Back", 3, [](Canvas& c, int f, int) { gunner(c, 1.0f - float(f + 1) / 3.0f, false, 0); }},
        {"Fire_Side", 4, [](Canvas& c, int f, int) { gunner(c, 1.0f, f % 2 == 0, 0); }},
        {"Fire", 4, [](Canvas& c, int f, int) { gunner(c, 0, f % 2 == 0, 0); }},
    };
}

// ---- The reticle: 32 x 32 on its position; "Attack" bursts where it stands ----

std::vector<ClipArt> reticleClips()
{
    return {
        {"Idle", 4,
         [](Canvas& c, int f, int) {
             const float r = 7.0f + float(f % 2);
             for (int k = 0; k < 4; ++k)
             {
                 const float t = kTurn * float(k) / 4.0f;
                 c.line({16.0f + r * std::cos(t), 16.0f + r * std::sin(t)},
                        {16.0f + (r + 4.0f) * std::cos(t),
                         16.0f + (r + 4.0f) * std::sin(t)}, 2.0f, kArmoryRed);
             }
             c.fillCircle(16.0f, 16.0f, 1.5f, kArmoryRed);
         }},
        {"Attack", 4,
         [](Canvas& c, int f, int) {
             c.fillCircle(16.0f, 16.0f, 4.0f + 3.0f * float(f), withAlpha(rgb(0xFF8C1A), uint8_t(230 - 40 * f)));
             c.fillCircle(16.0f, 16.0f, 2.0f + 2.0f * float(f), kCream);
         }},
    };
}

// ---- The tutorial rocket's marker and its rocket ----

std::vector<ClipArt> markerClips()
{
    const auto mark = [](Canvas& c, Rgba colour, float r) {
        c.fillCircle(16.0f, 16.0f, r, withAlpha(colour, 120));
        c.line({16.0f - r, 16.0f}, {16.0f + r, 16.0f}, 1.5f, colour);
        c.line({16.0f, 16.0f - r}, {16.0f, 16.0f + r}, 1.5f, colour);
    };
    return {
        {"Idle", 4, [=](Canvas& c, int f, int) { mark(c, kGold, 6.0f + float(f % 2)); }},
        {"Locked", 4, [=](Canvas& c, int f, int) { mark(c, kArmoryRed, 9.0f - 2.0f * float(f)); }},
    };
}

std::vector<ClipArt> rocketClips()
{
    return {
        {"Idle", 2,
         [](Canvas& c, int f, int) {
             c.fillRoundRect(12.0f, 6.0f, 8.0f, 18.0f, 3.0f, kArmorySteel);
             c.fillPolygon({{12.0f, 8.0f}, {20.0f, 8.0f}, {16.0f, 1.0f}}, kArmoryRed);
             c.fillCircle(16.0f, 27.0f, 3.0f + float(f), kArmoryFlash);
         }},
    };
}

// ---- The unknown guard: 32 x 96, three tiles tall on the frame's middle ----

void tallGuard(Canvas& c, float stride, float alert, float squeeze)
{
    const float cx = 16.0f, feet = 48.0f, w = std::max(0.2f, squeeze);
    c.line({cx - 2.0f * w, feet - 18.0f}, {cx - (2.0f + 4.0f * stride) * w, feet}, 3.0f, kArmoryRobe);
    c.line({cx + 2.0f * w, feet - 18.0f}, {cx + (2.0f + 4.0f * stride) * w, feet}, 3.0f, kArmoryRobe);
    c.fillRoundRect(cx - 7.0f * w, feet - 38.0f, 14.0f * w, 21.0f, 3.0f, kArmoryRobe);
    c.fillRect(int(cx - 7.0f * w), int(feet) - 28, std::max(1, int(14.0f * w)), 3, kSash);
    c.fillCircle(cx, feet - 42.0f, 4.5f, kSkin);
    c.fillEllipse(cx, feet - 46.0f, 5.5f, 2.5f, kInk);
    if (alert > 0.0f)
    {
        c.fillRect(int(cx) - 1, 2, 3, 7, kArmoryRed);
        c.fillRect(int(cx) - 1, 11, 3, 2, kArmoryRed);
        c.line({cx + 6.0f, feet - 30.0f}, {cx + 6.0f + 10.0f * alert, feet - 32.0f}, 2.0f, kSkin);
    }
}

std::vector<ClipArt> guardClips()
{
    const auto beat = [](int f, int n) { return std::sin(kTurn * float(f) / float(n)); };
    return {
        {"Idle", 2, [](Canvas& c, int, int) { tallGuard(c, 0, 0, 1.0f); }},
        {"Walk", 6, [=](Canvas& c, int f, int n) { tallGuard(c, beat(f, n), 0, 1.0f); }},
        {"Turn", 4, [](Canvas& c, int f, int) { tallGuard(c, 0, 0, std::fabs(std::cos(kTurn * float(f + 1) / 8.0f))); }},
        {"Spotted", 8, [](Canvas& c, int f, int) { tallGuard(c, 0, std::min(1.0f, float(f + 1) / 4.0f), 1.0f); }},
        {"Die", 4, [](Canvas& c, int f, int) { tallGuard(c, 0, 0, 1.0f - 0.2f * float(f)); }},
    };
}

// ---- The harem soldier: 32 x 64, two tiles tall; box 3 is its reaching hand ----

void haremSoldier(Canvas& c, float stride, float climb, float hurt)
{
    const float cx = 16.0f, feet = 32.0f;
    const Rgba cloth = mix(rgb(0x8C2F39), rgb(0xFFFFFF), hurt);
    c.line({cx - 2.0f, feet - 12.0f}, {cx - 2.0f - 4.0f * stride, feet}, 3.0f, cloth);
    c.line({cx + 2.0f, feet - 12.0f}, {cx + 2.0f + 4.0f * stride, feet}, 3.0f, cloth);
    c.fillRoundRect(cx - 6.0f, feet - 25.0f, 12.0f, 14.0f, 2.0f, cloth);
    c.fillCircle(cx, feet - 28.0f, 4.0f, kSkin);
    c.fillEllipse(cx, feet - 31.0f, 5.0f, 2.0f, kSash);
    // The reaching hand: ahead, or up and down the rungs when climbing.
    const float reach = climb != 0.0f ? -8.0f * climb : 0.0f;
    c.line({cx + 3.0f, feet - 22.0f}, {cx + 7.0f, feet - 18.0f + reach}, 2.0f, kSkin);
}

std::vector<ClipArt> haremSoldierClips()
{
    const auto beat = [](int f, int n) { return std::sin(kTurn * float(f) / float(n)); };
    return {
        {"Hurt", 2, [](Canvas& c, int f, int) { haremSoldier(c, 0, 0, f == 0 ? 1.0f : 0.4f); }},
        {"Run", 6, [=](Canvas& c, int f, int n) { haremSoldier(c, beat(f, n), 0, 0); }},
        {"Turn", 2, [](Canvas& c, int f, int) { haremSoldier(c, 0.3f * float(f), 0, 0); }},
        // Frame 4 is the pose held in the air.
        {"Jump", 6, [](Canvas& c, int f, int) { haremSoldier(c, f < 4 ? 0.2f * float(f) : 0.8f, 0, 0); }},
        {"Climb_Up", 4, [](Canvas& c, int f, int) { haremSoldier(c, 0, f % 2 == 0 ? 1.0f : 0.5f, 0); }},
        {"Climb_Down", 4, [](Canvas& c, int f, int) { haremSoldier(c, 0, f % 2 == 0 ? 0.5f : 1.0f, 0); }},
    };
}

Bytes armorySound(const std::string& name)
{
    // "tavessa_fall_into_pit_02": the dying harem soldier's falling cry.
    (void)name;
    std::vector<Tone> t = {tone(0, 0.45f, 660, Timbre::Triangle, 0.3f, 220), tone(0.1f, 0.3f, 440, Timbre::Sine, 0.2f, 150)};
    t[0].vibrato = 0.5f;
    return makeWave(mixTones(t, 0.6f));
}

const char* const kArmorySounds[] = {"tavessa_fall_into_pit_02"};

// Where they stand, in tiles.
constexpr float kGuardX = 14.0f;
constexpr float kHaremSoldierX = 25.0f;
constexpr float kGunnerX = 38.0f;
constexpr float kGunnerY = 6.0f;
constexpr float kArmoryMarkerX = 50.0f;
constexpr float kArmoryMarkerY = 19.0f;

// The enemy factory: blue soldiers come while she crosses the floor under the gunner's
// ledge, one at once and then one every 91 ticks, four at most. Its area is a scene
// rectangle of a kind with no effect of its own.
constexpr uint16_t kPlainArea = 1;
constexpr uint8_t kFactoryArea = 3;
constexpr int32_t kFactoryLeft = 32;
constexpr int32_t kFactoryRight = 40;
constexpr uint8_t kFactorySoldiers = 4;
constexpr uint8_t kFactoryLimitB = 6;
constexpr uint8_t kFactoryInterval = 90;

} // namespace

FoeGroup armoryFoes()
{
    FoeGroup group;
    // Left of the door's floor a lit stretch where the guard patrols between two low
    // blocks, dark at its far corner; then a raised floor joined to the ground by a
    // ladder, where the harem soldier starts; the gatling soldier on a ledge 4 tiles
    // over the floor; the rocket's marker high up, with open air 15 tiles below it; and,
    // over the floor under the ledge, an enemy factory's area.
    group.room = foeRoom("LHI_ARMORY",
                         "the armory: an unknown guard patrolling a lit stretch with a dark corner to hide in, a "
                         "harem soldier on floors joined by a ladder, a gatling soldier raking the floor from a "
                         "ledge, a rocket's marker that fires a rocket up past it as the heroine passes under, "
                         "and an enemy factory sending blue soldiers while she crosses the floor under the ledge",
                         {
                             "########################################################",
                             "#......................................................#",
                             "#......................................................#",
                             "#......................................................#",
                             "#......................................................#",
                             "#......................................................#",
                             "#......................................................#",
                             "#......................................................#",
                             "#......................................................#",
                             "#......................................................#",
                             "#......................................................#",
                             "#..............................H.......................#",
                             "#..............................H.......................#",
                             "#..............................H.......................#",
                             "#.......................#######H.......................#",
                             "#..............................H.......................#",
                             "#..............................H.....###...............#",
                             "#..............................H.......................#",
                             "#..............................H.......................#",
                             "#......#.............#.........H.......................#",
                             "########################################################",
                             "########################################################",
                         });
    IslandRoom& room = group.room;
    room.objects = {
        placedObject("ENEMY_UNKNOWNGUARD_OBJ", kGuardX, 2.0f),
        placedObject("ENEMY_HAREMSOLDIER_OBJ", kHaremSoldierX, 8.0f),
        placedObject("ENEMY_SOLDIERGATLING_OBJ", kGunnerX, kGunnerY),
        placedObject("ENEMY_TUTORIALROCKET_OBJ", kArmoryMarkerX, kArmoryMarkerY),
        placedObject("ENEMY_FACTORY_OBJ", float(kFactoryLeft + kFactoryRight) / 2.0f, 2.0f, kFactorySoldiers,
                     kFactoryLimitB, kFactoryInterval, 0, kFactoryArea),
    };
    datakit::LevelSceneRect factoryArea = sceneRectOverTiles(kPlainArea, kFactoryLeft, kFactoryRight, 2, 6);
    factoryArea.index = kFactoryArea;
    room.sceneRects = {factoryArea};
    // A dim room: she is hidden wherever no light reaches.
    room.sceneLines = {"_TINT:404040"};
    room.lights = {
        // The door and the guard's stretch up to x 17; its corner from there to the block is dark.
        {10.5f, 5.0f, 6.5f, 255, 255, 255},
        // Everything right of the guard's second block.
        {38.5f, 10.0f, 16.5f, 255, 240, 220},
    };

    const BoxSet gunnerBoxes{{-8, 8, 28, 0}, {}, {-8, 8, 28, 0}};
    const std::vector<ClipArt> reticles = reticleClips();
    const std::vector<ClipArt> markers = markerClips();
    const std::vector<ClipArt> rockets = rocketClips();
    const std::vector<ClipArt> guards = guardClips();
    group.files = {
        {"Soldier_Gatling.anim", [] { return enemyAnim(48, 48, gunnerClips()); }},
        {"Soldier_Gatling.kxab", [=] { return enemyCollision(gunnerClips(), gunnerBoxes); }},
        {"GatlingSoldier_Reticle.anim", [=] { return enemyAnim(32, 32, reticles); }},
        // Only the strike hurts: its frames carry the attack box.
        {"GatlingSoldier_Reticle.kxab",
         [=] {
             return enemyCollision(reticles, [](const std::string& clip) {
                 return clip == "Attack" ? BoxSet{{-8, 8, 12, 0}, {-10, 10, 14, 0}, {}} : BoxSet{{-6, 6, 6, -6}, {}, {}};
             });
         }},
        {"TutorialRocket.anim", [=] { return enemyAnim(32, 32, markers); }},
        {"TutorialRocket.kxab", [=] { return enemyCollision(markers, BoxSet{{-8, 8, 8, -8}, {}, {}}); }},
        {"Soldier_Rocket.anim", [=] { return enemyAnim(32, 32, rockets); }},
        {"Soldier_Rocket.kxab", [=] { return enemyCollision(rockets, BoxSet{{-4, 4, 10, -10}, {-4, 4, 10, -10}, {}}); }},
        // The unknown guard's anim is read from the harem guard's volume, which its
        // record mounts; it also lies in the run's own files, so it is found either way.
        {"UnknownGuard.anim", [=] { return enemyAnim(32, 96, guards); }},
        {"UnknownGuard.kxab", [=] { return enemyCollision(guards, BoxSet{{-6, 6, 48, 0}, {-6, 6, 46, 0}, {-6, 6, 48, 0}}); }},
    };
    for (const char* name : kArmorySounds)
    {
        const std::string sound = name;
        group.files.push_back({sound + ".wave", [sound] { return armorySound(sound); }});
    }
    // Its hand (box 3) reaches a little ahead at chest height.
    group.volumes = {animVolume("HaremSoldier", 32, 64, haremSoldierClips(),
                                {{-6, 6, 32, 0}, {-6, 6, 30, 0}, {-6, 6, 32, 0}, {2, 6, 20, 12}})};
    group.config = "\n; The armory\n"
                   "soldier_lootTable = -1\n"
                   "HaremSoldier_lootTable = -1\n"
                   "unknownGuardlootTable = -1\n";
    return group;
}

} // namespace sample_data
