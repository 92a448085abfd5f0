// The quest and pickup props of the story room: the ham on its spit, the hiding pot,
// the broken miner statue and its ghost, drawn from shapes (the heart squid is the
// pickups' own "Heart_Squid.anim"); their synthesised sounds, the squid's talk and
// where the room places them.
#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/Island.h"
#include "tools/make-sample-data/PuzzleRooms.h"
#include "tools/make-sample-data/Synth.h"

#include <cmath>
#include <string>

namespace sample_data
{
namespace
{

constexpr float kFloorTop = 2.0f;
constexpr float kQuestSquidX = 21.0f;
constexpr uint8_t kSquidId = 0;
constexpr float kStatueX = 23.0f;
constexpr float kSpitX = 26.0f;
constexpr float kSpitY = kFloorTop + 1.0f;
constexpr float kPotX = 29.0f;

const Rgba kHamPink = rgb(0xD9826E);
const Rgba kHamCrust = rgb(0x9A4A2C);
const Rgba kQuestBone = rgb(0xEDE3C8);
const Rgba kSpitIron = rgb(0x4A4E58);
const Rgba kSpitWood = rgb(0x7A5634);
const Rgba kPotClay = rgb(0xB5653A);
const Rgba kPotDark = rgb(0x6E3A22);
const Rgba kStatueStone = rgb(0x8E8C86);
const Rgba kStatueDark = rgb(0x5E5C58);
const Rgba kGhostBlue = rgb(0xBFE6FF);

// ---- The ham: 48 x 64, the ham's middle on the frame's middle (the spit's axle,
// a tile over the ground); "Front" is the crank before it, "Back" the two forked
// posts behind it ----

void ham(Canvas& c)
{
    c.fillEllipse(24.0f, 32.0f, 11.0f, 8.0f, kHamCrust);
    c.fillEllipse(23.0f, 31.0f, 9.0f, 6.0f, kHamPink);
    c.fillRect(33, 30, 6, 4, kQuestBone);
    c.fillCircle(39.5f, 30.5f, 1.8f, kQuestBone);
    c.fillCircle(39.5f, 33.5f, 1.8f, kQuestBone);
    c.line({17.0f, 29.0f}, {27.0f, 27.0f}, 1.0f, mix(kHamPink, kCream, 0.5f));
}

void spitFront(Canvas& c)
{
    // The axle and its crank handle on the right.
    c.line({2.0f, 32.0f}, {46.0f, 32.0f}, 2.0f, kSpitIron);
    c.line({44.0f, 32.0f}, {44.0f, 40.0f}, 1.5f, kSpitIron);
    c.fillRect(42, 40, 5, 3, kSpitWood);
}

void spitBack(Canvas& c)
{
    for (const float x : {4.0f, 44.0f})
    {
        c.line({x, 34.0f}, {x, 48.0f}, 2.5f, kSpitWood);
        c.line({x, 34.0f}, {x - 3.0f, 29.0f}, 1.5f, kSpitWood);
        c.line({x, 34.0f}, {x + 3.0f, 29.0f}, 1.5f, kSpitWood);
    }
}

std::vector<ClipArt> hamClips()
{
    return {{"Idle", 1, [](Canvas& c, int, int) { ham(c); }},
            {"Front", 1, [](Canvas& c, int, int) { spitFront(c); }},
            {"Back", 1, [](Canvas& c, int, int) { spitBack(c); }}};
}

// The ham is struck by its body; the spit's parts touch nothing.
BoxSet hamBoxes(const std::string& clip)
{
    if (clip != "Idle")
        return {};
    const datakit::CollisionBox body{-11, 11, 8, -8};
    return {body, {}, body};
}

// ---- The hiding pot: 32 x 32, standing on the frame's middle ----

std::vector<ClipArt> potClips()
{
    return {{"Idle", 2, [](Canvas& c, int f, int) {
                 c.fillEllipse(16.0f, 8.0f, 9.0f, 8.0f, kPotClay);
                 c.fillRect(10, 0, 12, 3, kPotDark);
                 c.line({9.0f, 9.0f}, {23.0f, 9.0f}, 1.0f, kPotDark);
                 // Eyes peeping out of the dark mouth every other frame.
                 if (f == 1)
                     for (const float x : {14.0f, 18.0f})
                         c.fillCircle(x, 1.5f, 1.0f, kCream);
             }}};
}

// ---- The broken miner statue: 32 x 64, two tiles high on the frame's middle ----

std::vector<ClipArt> statueClips()
{
    return {{"Idle", 1, [](Canvas& c, int, int) {
                 c.fillRect(4, 26, 24, 6, kStatueDark);
                 c.fillRoundRect(9, 8, 14, 19, 3, kStatueStone);
                 c.fillCircle(16.0f, 6.0f, 4.5f, kStatueStone);
                 // The helmet's lamp, and the broken-off arm's stump.
                 c.fillRect(12, 1, 8, 2, kStatueDark);
                 c.fillCircle(16.0f, 2.0f, 1.5f, kGold);
                 c.fillPolygon({{22, 12}, {27, 14}, {24, 18}}, kStatueStone);
                 c.line({11.0f, 14.0f}, {19.0f, 24.0f}, 1.0f, kStatueDark);
             }}};
}

// ---- The miner's ghost: 32 x 64, a floating figure over the frame's middle ----

std::vector<ClipArt> questGhostClips()
{
    return {{"Idle", 2, [](Canvas& c, int f, int) {
                 const float sway = f == 0 ? -1.0f : 1.0f;
                 c.fillPolygon({{10.0f, 12.0f}, {22.0f, 12.0f}, {24.0f + sway, 30.0f}, {8.0f + sway, 30.0f}},
                               kGhostBlue);
                 c.fillCircle(16.0f, 8.0f, 5.0f, kGhostBlue);
                 c.fillRect(11, 2, 10, 2, mix(kGhostBlue, kNavy, 0.4f));
                 for (const float x : {14.0f, 18.0f})
                     c.fillCircle(x, 8.0f, 1.0f, kNavy);
             }}};
}

const BoxSet kStatueBoxes{{-10, 10, 32, 0}, {}, {-10, 10, 32, 0}};

Bytes wheelSpinSound()
{
    // "ship_wheelspin": a ratchet's clicks slowing down.
    std::vector<Tone> t;
    float at = 0.0f;
    for (int i = 0; i < 8; ++i)
    {
        t.push_back(tone(at, 0.015f, 2400, Timbre::Noise, 0.35f, 1800));
        t.push_back(tone(at, 0.02f, 700, Timbre::Square, 0.12f));
        at += 0.05f + 0.012f * float(i);
    }
    return makeWave(mixTones(t, at + 0.05f));
}

Bytes heartLargeSound()
{
    // "pickup_heart_large": a bright chime rising over three notes.
    return makeWave(mixTones({tone(0.0f, 0.12f, 660, Timbre::Bell, 0.4f), tone(0.1f, 0.12f, 880, Timbre::Bell, 0.4f),
                              tone(0.2f, 0.25f, 1320, Timbre::Bell, 0.35f)},
                             0.6f));
}

} // namespace

void addStoryQuestProps(WorksGroup& group)
{
    group.volumes.push_back(enemyVolume("ANIM_BrokenMinerStatue.vol", "BrokenMinerStatue1", 32, 64, statueClips(),
                                        kStatueBoxes));
    SampleVolume& statueVolume = group.volumes.back();
    statueVolume.files.push_back({"GhostMiner.anim", [] { return enemyAnim(32, 64, questGhostClips()); }});
    statueVolume.files.push_back({"GhostMiner.kxab",
                                  [] { return enemyCollision(questGhostClips(), BoxSet{}); }});
    group.files.push_back({"Ham.anim", [] { return enemyAnim(48, 64, hamClips()); }});
    group.files.push_back({"Ham.kxab", [] { return enemyCollision(hamClips(), ClipBoxSets(hamBoxes)); }});
    group.files.push_back({"HidingPot.anim", [] { return enemyAnim(32, 32, potClips()); }});
    group.files.push_back({"HidingPot.kxab", [] { return enemyCollision(potClips(), BoxSet{}); }});
    group.files.push_back({"ship_wheelspin.wave", wheelSpinSound});
    group.files.push_back({"pickup_heart_large.wave", heartLargeSound});
    group.mix.push_back({"ship_wheelspin", 0.7f, 0.05f});
    group.mix.push_back({"pickup_heart_large", 0.8f, 0.0f});

    // Between x 20 and x 29 on the floor (its top at 2): the heart squid (id 0), the
    // miner statue, the ham turning on its spit (a tile over the floor, where level
    // marker 1 stands; hidden until story flag 38) and the hiding pot.
    group.room.objects.push_back(placedObject("HEARTSQUID_OBJ", kQuestSquidX, kFloorTop, kSquidId));
    group.room.objects.push_back(placedObject("BROKE_MINER1_OBJ", kStatueX, kFloorTop));
    group.room.objects.push_back(placedObject("HAM_OBJ", kSpitX, kSpitY));
    group.room.objects.push_back(placedObject("HIDING_POT_OBJ", kPotX, kFloorTop));
}

std::vector<ArenaTalkLine> storyQuestTalks()
{
    return {arenaLine("gotHeartSquid0", "", "You found a heart squid!", "Tu as trouvé un calmar-cœur !",
                      "¡Encontraste un calamar corazón!", "Du hast einen Herzkalmar gefunden!",
                      "Hai trovato un calamaro cuore!")};
}

} // namespace sample_data
