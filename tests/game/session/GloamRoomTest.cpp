// The final boss's arena of the bosses' wing, played in the real room loop with the
// island's own files: the sorcerer wakes as she comes within 5.5 tiles, talks, shows
// its title and runs one whole cycle of its pattern, in order. In the second form's arena
// the first defeat among its pillars plays the dark-magic scene through to the resumed
// attack cycle; the last phase's scene holds its view over the arena with the spirit in it.
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/app/SaveSlot.h"
#include "game/bosses/GloamlordBig.h"
#include "game/bosses/GloamlordPillar.h"
#include "game/bosses/GloamlordSmall.h"
#include "game/conversation/ConversationManager.h"
#include "game/effects/MagicCloud.h"
#include "game/effects/MagicEmitter.h"
#include "game/npc/GenericNpc.h"
#include "game/sound/Snd.h"
#include "game/player/Hud.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/world/GameCamera.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/Tilemap.h"
#include "tests/game/session/ArenaRoomFixture.h"
#include "tests/support/ObjectKey.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/make-sample-data/PickupArt.h"
#include "tools/make-sample-data/Pictures.h"
#include "tools/make-sample-data/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The room's name: given to the fixture's constructor, passed to play, and compared with the
// world's level name each frame, so a script can tell when the session has left the arena.
constexpr const char* kGloamRoom = "LHI_GLOAM";

// The fixture for the first form's arena, built on ArenaRoomTest with this room and adding helpers
// that set the heroine's magic and script a whole defeat of the sorcerer.
class GloamRoomTest : public session_test::ArenaRoomTest
{
protected:
    GloamRoomTest() : ArenaRoomTest(kGloamRoom) {}

    // The base set-up runs first and the extra file is written after it, into the same resource
    // directory the base fixture uses.
    void SetUp() override
    {
        ArenaRoomTest::SetUp();
        // The script NPC's talk prompt, a run-wide file of the island.
        resourceDir.write("ControllerButtons.anim", sample_data::controllerButtonsAnim());
    }

    // The heroine's magic: the first count of the cursed bats defeated.
    static void giveMagic(int count)
    {
        // Ids 2, 4, … 60 are thirty bats, and id / 2 numbers them 1 to 30; a bat is marked
        // defeated exactly when its number is at most count. For count 19, ids 2 to 38 are set and
        // 40 to 60 cleared; for count 20 the bat with id 40 is set too.
        for (int id = 2; id <= 60; id += 2)
            SaveData::getCurrentSlot().setCursedBatDefeated(id, id / 2 <= count);
    }

    // Every frame of the room until the sorcerer is beaten: it is found, she is kept
    // whole, each talk is advanced, and once it fights her whip takes its hit points.
    // Before the blow, prepare runs once; after it, the script's own step each frame.
    struct Defeat
    {
        // Found once; read through bossIn, which knows it from whatever takes its place.
        GloamlordSmall* boss = nullptr;
        // Taken from the first pointer found, so later frames can ask whether that same object is
        // still alive instead of trusting the raw pointer.
        zentrel_test::ObjectKey bossKey;
        // The sorcerer while it is still in the room.
        GloamlordSmall* bossIn(const World& world) const { return bossKey.aliveIn<GloamlordSmall>(world); }
        // The frame on which the blow was struck; 0 means it has not been struck yet, which is
        // what splits each frame between the keep-her-whole branch and the after callback.
        int killedAt = 0;
        // Counts frames on which a talk is running; A is pressed only after 30 such frames, and
        // then only on every tenth frame, so each press lasts a single frame.
        int talkFrames = 0;
    };
    // Installs the per-frame script that finds the sorcerer, keeps her alive until it reaches its
    // opening state, calls prepare, strikes the blow and from then on hands each frame to after.
    // lastFrame bounds the run in frames.
    void runDefeat(Defeat& run, std::function<void(World&, Tavessa&)> prepare,
                   std::function<void(World&, int)> after, int lastFrame)
    {
        // The Defeat is captured by reference, so it must outlive the play call; prepare, after
        // and lastFrame are copied into the lambda.
        script = [this, &run, prepare, after, lastFrame](World& world, int frame) {
            // Past the bound the credits are asked for, but the frame still runs on, so after sees
            // this last frame too.
            if (frame >= lastFrame)
                world.creditsRequested = 1;
            // Once the level is no longer the arena, for example after the change to the outro
            // room, nothing more is done and the credits are asked for on every such frame.
            if (world.getLevelName() != std::string(kGloamRoom))
            {
                world.creditsRequested = 1;
                return;
            }
            const ConversationManager* talk = world.conversationManager;
            if (talk && talk->isRunning() && ++run.talkFrames > 30 && frame % 10 == 0)
                input.pad = GameControls::PadA;
            // The sorcerer is looked for until one exists; frames before that do nothing else.
            if (!run.boss)
            {
                const auto bosses = all<GloamlordSmall>(world);
                if (bosses.empty())
                    return;
                run.boss = bosses[0];
                run.bossKey = zentrel_test::ObjectKey(*run.boss);
            }
            // Until the blow she is topped up to full health and made invulnerable each frame, so
            // nothing in the fight can end her run early.
            Tavessa& heroine = heroineOf(world);
            if (run.killedAt == 0)
            {
                heroine.setHealth(uint8_t(Player::getMaxHealth()));
                heroine.invulnerableTicks = 60;
                // The boss is struck only while it is still alive and its state has reached
                // kStateOpening or later, that is, after the talk and title have passed.
                if (run.bossIn(world) && run.boss->getState() >= GloamlordSmall::kStateOpening)
                {
                    prepare(world, heroine);
                    // The blow is built with GloamlordSmall::kHitPoints and a fresh id from
                    // Collidable::nextAttackId, drawn anew each time a blow is made.
                    HitInfo whip{60, GloamlordSmall::kHitPoints, 0, 0x2, 0, 0, {0.0f, 0.0f}, {0.25f, 0.5f}, 0, 0,
                                 Collidable::nextAttackId()};
                    run.boss->receiveHit(whip);
                    run.killedAt = frame;
                }
                // Returning here keeps after from running on the same frame as the blow; it first
                // runs on the next frame.
                return;
            }
            // From the blow on, after runs every frame, even once the sorcerer has left the room,
            // so callbacks must look it up through bossIn.
            after(world, frame);
        };
    }
};

} // namespace

// Plays the first arena until the sorcerer has gone through its opening and one whole attack
// cycle, then checks where it woke, that it talked, titled, placed its pillars and ran its states
// in order.
TEST_F(GloamRoomTest, TheSorcererTalksShowsItsTitleAndRunsOneCycleOfItsPatternInOrder)
{
    GloamlordSmall* boss = nullptr;
    // -1 marks that the encounter has not started yet; any real distance is 0 or more.
    float wakeDistance = -1.0f;
    int talkFrames = 0;
    bool titled = false;
    bool pillarsPlaced = false;
    std::vector<int32_t> states;
    script = [&](World& world, int frame) {
        // The raw pointer is kept from the first frame a sorcerer exists, and is only used after
        // isObjectAlive confirms it.
        if (!boss)
        {
            const auto bosses = all<GloamlordSmall>(world);
            if (!bosses.empty())
                boss = bosses[0];
        }
        if (boss && world.isObjectAlive(boss))
        {
            Tavessa& heroine = heroineOf(world);
            // Kept alive and unhurt to see the whole cycle.
            heroine.setHealth(uint8_t(Player::getMaxHealth()));
            heroine.invulnerableTicks = 60;
            const int32_t state = boss->getState();
            // Measured once, on the first frame the boss is in kStageBattleStart, as the
            // horizontal gap only; it is compared with kTriggerRange after the run.
            if (wakeDistance < 0.0f && state == Boss::kStageBattleStart)
                wakeDistance = std::fabs(heroine.getPosition().x - boss->getPosition().x);
            const ConversationManager* talk = world.conversationManager;
            // Only the sorcerer's own battle talk is advanced, after 30 running frames and then
            // every tenth frame.
            if (talk && talk->isRunning() && std::strcmp(talk->getConversationKey(), "gloamlordBattle") == 0)
            {
                if (++talkFrames > 30 && frame % 10 == 0)
                    input.pad = GameControls::PadA;
            }
            // Latches: once the title stage has been seen it stays true.
            titled = titled || state == Boss::kStageTitle;
            // Checked once both pillars exist, until it holds; each pillar's base must sit at
            // exactly the x of level markers 3 and 4.
            if (!pillarsPlaced && boss->getPillar(0) && boss->getPillar(1))
                pillarsPlaced = boss->getPillar(0)->getBase().x == world.levelMarkers[3].x &&
                                boss->getPillar(1)->getBase().x == world.levelMarkers[4].x;
            // State 0 lasts no longer than the tick that enters the opening taunt.
            const bool fighting = state >= GloamlordSmall::kStateOpening;
            // Only state changes are kept, and only once the title has shown and the boss is
            // fighting, so a state held for many frames appears once.
            if (titled && fighting && (states.empty() || states.back() != state))
                states.push_back(state);
            // Eight entries are the seven states of one cycle plus the first state of the next, so
            // the session can end.
            if (states.size() >= 8)
                world.creditsRequested = 1;
        }
        // A bound of 6000 frames ends the session if the cycle never completes.
        if (frame == 6000)
            world.creditsRequested = 1;
        if (frame == 6000)
        {
            if (boss && world.isObjectAlive(boss))
                std::fprintf(stderr, "DEBUG step %d repeat %d anim %d finished %d side %d y %f\n", boss->step,
                             boss->repeatCount, boss->getAnimSequencer().getState(),
                             int(boss->getAnimSequencer().isFinished()), boss->pillarSide, boss->getPosition().y);
            world.creditsRequested = 1;
        }
    };
    // The play call returns once the credits have been asked for; every check below reads what the
    // script gathered.
    play(kGloamRoom);
    ASSERT_NE(boss, nullptr) << "the sorcerer is placed";
    ASSERT_GE(wakeDistance, 0.0f) << "the encounter started";
    EXPECT_LT(wakeDistance, GloamlordSmall::kTriggerRange);
    EXPECT_GT(talkFrames, 30) << "its talk started by itself and ran";
    EXPECT_TRUE(titled);
    EXPECT_TRUE(pillarsPlaced);
    std::string seen;
    for (const int32_t state : states)
        seen += std::to_string(state) + " ";
    // The message lists every recorded state, so a count other than 8 shows where the order went
    // astray.
    ASSERT_EQ(states.size(), 8u) << "one whole cycle: " << seen;
    EXPECT_EQ(states[0], GloamlordSmall::kStateOpening);
    EXPECT_EQ(states[1], GloamlordSmall::kStateTeleports);
    // The two fans may come in either order, as long as both follow the teleports.
    EXPECT_TRUE((states[2] == GloamlordSmall::kStateFanLeft && states[3] == GloamlordSmall::kStateFanRight) ||
                (states[2] == GloamlordSmall::kStateFanRight && states[3] == GloamlordSmall::kStateFanLeft));
    EXPECT_EQ(states[4], GloamlordSmall::kStatePillarsRise);
    EXPECT_EQ(states[5], GloamlordSmall::kStatePillarRide);
    // Either portal side is accepted for the cycle's last attack.
    EXPECT_TRUE(states[6] == GloamlordSmall::kStatePortalsLeft || states[6] == GloamlordSmall::kStatePortalsRight);
    EXPECT_EQ(states[7], GloamlordSmall::kStateTeleports) << "and the next cycle starts";
}

// With 19 bats beaten the defeat takes the vanishing route: the sorcerer laughs with a falling
// pitch, explodes faster and faster while the screen whitens, she walks off, and the session moves
// to the outro room.
TEST_F(GloamRoomTest, With19MagicTheBeatenSorcererLaughsExplodesAndLeavesForItsOutro)
{
    // The outro room is written so that the change of level at the end has a room to load.
    writeSampleRoom("OUTRO_BOSS2");
    giveMagic(19);
    Defeat run;
    bool wasInTheAir = false;
    bool onGroundAtWalk = false;
    int walkFrame = 0;
    float walkedTo = 0.0f;
    uint8_t healthAtDefeat = 0;
    uint8_t healthAtEnd = 0;
    bool whitened = false;
    // Whether each voice handle has been seen on an earlier frame; a handle missing from the map
    // reads as false.
    std::map<uint32_t, bool> seenVoices;
    // Each explosion sound's frame, with the boss's death step and timer packed as step * 1000 +
    // timer.
    std::vector<std::pair<int, int32_t>> explosions;
    std::vector<float> laughPitches;
    runDefeat(
        run,
        [&](World&, Tavessa& heroine) {
            // Struck down while she is in the air.
            heroine.setPosition({heroine.getPosition().x, heroine.getPosition().y + 3.0f});
            // Health 2 is recorded as it is set, so the end check can tell that the defeat gives
            // no heal.
            heroine.setHealth(2);
            healthAtDefeat = uint8_t(heroine.hp);
        },
        [&](World& world, int frame) {
            Tavessa& heroine = heroineOf(world);
            // Overwritten every frame after the blow, so it holds her health on the last frame
            // played.
            healthAtEnd = uint8_t(heroine.hp);
            if (const GloamlordSmall* alive = run.bossIn(world))
            {
                const GloamlordSmall& boss = *alive;
                // Any frame of the first two defeat steps with her off the ground proves the blow
                // caught her in the air.
                if (boss.defeatStep <= 1 && !heroine.isOnGround())
                    wasInTheAir = true;
                // The walk-off's first frame, taken once, and whether she stood on the ground on
                // that frame.
                if (boss.defeatStep == 2 && walkFrame == 0)
                {
                    walkFrame = frame;
                    onGroundAtWalk = heroine.isOnGround();
                }
                // Her x on the first frame of step 3; 0.0 marks it as not yet taken.
                if (boss.defeatStep == 3 && walkedTo == 0.0f)
                    walkedTo = heroine.getPosition().x;
            }
            // Latches once the transition level drops below 0.1 on any frame.
            whitened = whitened || Transition::getLevel() < 0.1f;
            // playOrder holds every handle started, so each is handled once when new and then
            // silenced on every later frame.
            for (uint32_t handle : audio.playOrder)
            {
                sound_test::FakeAudio::Voice& voice = audio.voices.at(handle);
                if (seenVoices[handle])
                {
                    // Every sound lasts a frame: the sound slots come free again.
                    voice.playing = false;
                    continue;
                }
                seenVoices[handle] = true;
                // Packing step and timer keeps both in one number: step 1 with timer 150 gives
                // 1150, step 2 with timer 30 gives 2030.
                if (const GloamlordSmall* boss = run.bossIn(world); boss && voice.wave.rfind("explode_brief.", 0) == 0)
                    explosions.push_back({frame, boss->deathStep * 1000 + boss->deathTimer});
                // Only sounds whose wave name starts with the laugh's prefix are counted, matched
                // with rfind at position 0.
                if (voice.wave.rfind("mumi_die.", 0) == 0)
                    laughPitches.push_back(voice.params.pitch);
            }
        },
        2900);
    play(kGloamRoom);
    ASSERT_NE(run.boss, nullptr);
    ASSERT_GT(run.killedAt, 0) << "the fight started and the blow was struck";
    EXPECT_TRUE(wasInTheAir);
    EXPECT_GT(walkFrame, run.killedAt + 5);
    EXPECT_TRUE(onGroundAtWalk) << "the walk-off waits for her landing";
    EXPECT_NEAR(walkedTo, 15.0f + 6.0f, 0.5f) << "she walks to marker 1 + 6";
    ASSERT_GE(laughPitches.size(), 3u);
    EXPECT_FLOAT_EQ(laughPitches.front(), 1.2f);
    EXPECT_FLOAT_EQ(laughPitches.back(), 0.7f) << "the laugh falls to 0.7 and stays";
    // Read in reverse, a sorted list means the pitch never rose from one laugh to the next.
    EXPECT_TRUE(std::is_sorted(laughPitches.rbegin(), laughPitches.rend()));
    // The gaps between explosions by the base of their interval: 14 for the first 200
    // ticks, then 6, then 2 while the screen whitens.
    std::map<int32_t, std::pair<int, int>> gaps;
    for (size_t i = 1; i < explosions.size(); ++i)
    {
        const int32_t at = explosions[i].second;
        const int32_t before = explosions[i - 1].second;
        // Each explosion is sorted by its packed value: a death step of 2 or more is the 2-tick
        // interval, else a timer of at most 201 is the 14-tick one, else 6. For 1150 that is 14,
        // for 1250 it is 6, for 2030 it is 2.
        const int32_t base = at >= 2000 ? 2 : at % 1000 <= 201 ? 14 : 6;
        const int32_t previousBase = before >= 2000 ? 2 : before % 1000 <= 201 ? 14 : 6;
        // The first of each kind still waited on the interval before it.
        const int32_t earlier = i >= 2 ? explosions[i - 2].second : -1;
        const int32_t earlierBase = earlier < 0 ? -1 : earlier >= 2000 ? 2 : earlier % 1000 <= 201 ? 14 : 6;
        // A gap counts only when this explosion and the two before it share one interval, so the
        // first two gaps after each change are left out; for i = 1 the earlier base is -1 and the
        // gap is always skipped.
        if (base != previousBase || base != earlierBase)
            continue;
        const int gap = explosions[i].first - explosions[i - 1].first;
        // The first gap of an interval sets both its minimum and maximum; later ones widen them.
        auto [it, fresh] = gaps.try_emplace(base, gap, gap);
        if (!fresh)
            it->second = {std::min(it->second.first, gap), std::max(it->second.second, gap)};
    }
    // Every interval must have at least one counted gap, and all of them must fall within base + 1
    // to base + 3 frames, for example 15 to 17 for the 14-tick interval.
    for (const int32_t base : {14, 6, 2})
    {
        ASSERT_TRUE(gaps.count(base)) << base;
        EXPECT_GE(gaps[base].first, base + 1) << base;
        EXPECT_LE(gaps[base].second, base + 3) << base;
    }
    EXPECT_TRUE(whitened);
    EXPECT_NE(std::find(achievements.unlocked.begin(), achievements.unlocked.end(), "VanishedIntoTheEternalAbyss"),
              achievements.unlocked.end());
    EXPECT_NE(std::find(achievements.unlocked.begin(), achievements.unlocked.end(), "NothingButAShade"),
              achievements.unlocked.end());
    // Both the vanish and the defeat story flags end up set in the current save slot.
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(int(GloamlordSmall::kVanishFlag)));
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(int(GloamlordSmall::kDefeatFlag)));
    EXPECT_EQ(healthAtEnd, healthAtDefeat) << "no heal";
    ASSERT_FALSE(levels.empty());
    // The last level played is the outro, so the defeat did hand the session on.
    EXPECT_EQ(levels.back(), "OUTRO_BOSS2");
}

// With 20 bats beaten the defeat takes the transformation route: the sorcerer steals her five
// treasures one by one with a flash each, absorbs them, and is replaced by the second form, which
// grows, tints, titles and starts fighting.
TEST_F(GloamRoomTest, With20MagicTheBeatenSorcererStealsHerWeaponsAndGrowsIntoItsSecondForm)
{
    // The thefts' messages read the game's texts and show the items' pictures.
    giveMagic(20);
    Defeat run;
    // For each of treasures 1 to 5, the first frame it was found missing; 0 means it is still
    // owned.
    std::array<int, 5> takenAt{};
    int stealingFrom = 0;
    int flashes = 0;
    bool cannonEmptied = false;
    float radiusAtAbsorbed = -1.0f;
    Drawable::Position smallAt;
    zentrel_test::ObjectKey npc;
    GloamlordBig* big = nullptr;
    int bigFrom = 0;
    Drawable::Position bigAt;
    bool sameNpc = false;
    int grownAt = 0;
    int titleAt = 0;
    int fightAt = 0;
    bool smallGone = false;
    runDefeat(
        run,
        [&](World& world, Tavessa& heroine) {
            // Before the blow she is given all five treasures and two air jumps, so each theft and
            // the cannon's emptying can be seen.
            InventoryManager& inventory = playerOf(world).getInventory();
            for (int32_t id = 1; id <= 5; ++id)
                inventory.setTreasureOwned(id, true, false);
            heroine.airJumpsLeft = heroine.airJumpsMax = 2;
        },
        [&](World& world, int frame) {
            Tavessa& heroine = heroineOf(world);
            heroine.setHealth(uint8_t(Player::getMaxHealth()));
            heroine.invulnerableTicks = 60;
            // Every voice is stopped each frame so new sounds always find a free slot.
            for (auto& [handle, voice] : audio.voices)
                voice.playing = false;
            InventoryManager& inventory = playerOf(world).getInventory();
            if (GloamlordSmall* alive = run.bossIn(world))
            {
                GloamlordSmall& boss = *alive;
                // The first frame of defeat step 6 is taken once, as the start of the stealing.
                if (boss.defeatStep == 6 && stealingFrom == 0)
                    stealingFrom = frame;
                // Frames, not flashes, are counted, so the expected 5 holds only while each flash
                // lasts one frame of step 6.
                if (boss.defeatStep == 6 && Global::isLightningFlash())
                    ++flashes;
                // Each treasure is checked every frame; for the fifth, her air jumps are read on
                // the frame it goes.
                for (int32_t id = 1; id <= 5; ++id)
                    if (takenAt[size_t(id - 1)] == 0 && !inventory.hasTreasure(id))
                    {
                        takenAt[size_t(id - 1)] = frame;
                        if (id == 5)
                            cannonEmptied = heroine.airJumpsLeft == 0 && heroine.airJumpsMax == 0;
                    }
                // The first orbiting item's radius on the first frame of step 8.
                if (boss.defeatStep == 8 && radiusAtAbsorbed < 0.0f)
                    radiusAtAbsorbed = boss.orbitRadii[0];
                // Overwritten every frame while the first form lives, so it keeps its last
                // position and its script NPC's key for the second form to be compared against.
                smallAt = boss.getPosition();
                const GenericNpc* scriptNpc = boss.getScriptNpc();
                npc = scriptNpc ? zentrel_test::ObjectKey(*scriptNpc) : zentrel_test::ObjectKey();
            }
            // The second form is looked for until one exists; the pointer is then checked with
            // isObjectAlive.
            if (!big)
            {
                const auto bigs = all<GloamlordBig>(world);
                big = bigs.empty() ? nullptr : bigs[0];
            }
            if (big && !run.bossIn(world))
                smallGone = true;
            if (big && world.isObjectAlive(big))
            {
                // On the second form's first live frame its position is stored, and its script
                // NPC's key is compared with the one the first form held last.
                if (bigFrom == 0)
                {
                    bigFrom = frame;
                    bigAt = big->getPosition();
                    const GenericNpc* bigNpc = big->getScriptNpc();
                    sameNpc = npc && bigNpc && zentrel_test::ObjectKey(*bigNpc) == npc;
                }
                // Each milestone is taken once, on its first frame: intro step 2 or later, then
                // the title stage.
                if (grownAt == 0 && big->introStep >= 2)
                    grownAt = frame;
                if (titleAt == 0 && big->getState() == GloamlordBig::kStageTitle)
                    titleAt = frame;
                // State 0 lasts a tick before the cannon volley.
                if (fightAt == 0 && titleAt != 0 &&
                    (big->getState() == GloamlordBig::kStateResume ||
                     big->getState() == GloamlordBig::kStateCannonVolley))
                {
                    fightAt = frame;
                    world.creditsRequested = 1;
                }
            }
        },
        2900);
    play(kGloamRoom);
    ASSERT_NE(run.boss, nullptr);
    ASSERT_GT(run.killedAt, 0);
    ASSERT_GT(stealingFrom, 0) << "the transformation talk ended and the theft began";
    // The first treasure goes one frame after step 6 began.
    EXPECT_EQ(takenAt[0], stealingFrom + 1) << "the first treasure goes on the stealing step's first tick";
    for (size_t i = 1; i < takenAt.size(); ++i)
        EXPECT_EQ(takenAt[i] - takenAt[i - 1], 109) << "treasure " << i + 1;
    EXPECT_TRUE(cannonEmptied) << "the cannon's shots and refill are 0 after the fifth";
    EXPECT_EQ(flashes, 5) << "one flash a theft";
    EXPECT_GE(radiusAtAbsorbed, 0.0f);
    EXPECT_LE(radiusAtAbsorbed, 0.5f) << "absorbed once the first item's radius is down to 0.5";
    ASSERT_NE(big, nullptr) << "the second form is made";
    EXPECT_TRUE(smallGone) << "the first form is gone";
    // The second form appears at the first form's last x and 4 higher in y.
    EXPECT_FLOAT_EQ(bigAt.x, smallAt.x);
    EXPECT_NEAR(bigAt.y, smallAt.y + 4.0f, 0.01f);
    EXPECT_TRUE(sameNpc) << "it takes over the first form's NPC";
    // The growth is measured from the second form's first live frame to intro step 2, within 3
    // frames of 250.
    EXPECT_NEAR(grownAt - bigFrom, 250, 3) << "about 250 ticks of growth";
    EXPECT_NEAR(titleAt - grownAt, 101, 2) << "101 ticks of tint before the title";
    EXPECT_GT(fightAt, titleAt) << "after the title card, state 0";
}

namespace
{

// The second form's arena, used the same way as kGloamRoom.
constexpr const char* kGloamBigRoom = "LHI_GLOAM_BIG";

// The fixture for the second form's arena, with helpers to strike it among its pillars, aim the
// Finishball, run a frame of the fight, measure the camera's view and read the floor.
class GloamBigSceneTest : public session_test::ArenaRoomTest
{
protected:
    GloamBigSceneTest() : ArenaRoomTest(kGloamBigRoom) {}

    void SetUp() override
    {
        ArenaRoomTest::SetUp();
        // The same talk-prompt file as in the first arena.
        resourceDir.write("ControllerButtons.anim", sample_data::controllerButtonsAnim());
        // The snap of the chains is the works' sound, a run-wide file of the island.
        resourceDir.write("chain_snap.wave",
                          sample_data::makeWave(sample_data::mixTones(
                              {sample_data::tone(0, 0.1f, 520, sample_data::Timbre::Square, 0.3f)}, 0.1f)));
    }


    // Among its pillars, once they stand, the blow that takes its hit points.
    static bool strikeAmongPillars(GloamlordBig& boss)
    {
        // Returns whether it struck, so a caller can record the frame of the single blow and not
        // strike again.
        if (boss.getState() != GloamlordBig::kStatePillarPhase || boss.step != 2)
            return false;
        HitInfo blow{60, GloamlordBig::kHitPoints, 0, 0x2, 0, 0, {0.0f, 0.0f}, {0.25f, 0.5f}, 0, 0,
                     Collidable::nextAttackId()};
        boss.receiveHit(blow);
        return true;
    }

    // The last phase's aiming and the Finishball's fall: her hits hold it still while she
    // stands below its head, the ring is kept back, and once the reticle has caught up
    // with her she shoots. Counts the frames aimed and the shots.
    void aimFinishball(World& world, GloamlordBig& boss, int& aimingFrames, int& shots)
    {
        // Outside steps 2 and 3 of the Finishball phase the aim count is reset, so the next aim
        // starts counting from 0 again.
        if (boss.getState() != GloamlordBig::kStateFinishballPhase || boss.step < 2 || boss.step > 3)
        {
            aimingFrames = 0;
            return;
        }
        // The shake timer and ring countdown are set again every frame, in step 3 as well, but in
        // step 3 she is neither moved nor made to shoot.
        boss.shakeTimer = 100;
        boss.ringCountdown = GloamlordBig::kRingCountdown;
        if (boss.step == 3)
            return;
        Rect head;
        // Box 2 is taken as the head: she is set at its centre x and one tile below its centre y,
        // with her velocity zeroed so she stays there.
        boss.getCollisionBox(head, 2);
        Tavessa& heroine = heroineOf(world);
        heroine.setPosition({(head.left + head.right) / 2.0f, (head.top + head.bottom) / 2.0f - 1.0f});
        heroine.setVelocityXY(0.0f, 0.0f);
        // The count is not reset after the shot while the steps stay within 2 and 3, so it reaches
        // 90 only once per span and gives one B press.
        if (++aimingFrames == 90)
        {
            input.pad = GameControls::PadB;
            ++shots;
        }
    }

    // A frame of the fight: she is kept whole and out of harm, each talk is advanced and
    // the boss is found once made. The live boss, or null.
    GloamlordBig* fightFrame(World& world, int frame, GloamlordBig*& boss)
    {
        // Unlike the first arena, a running talk is advanced from its start, on every tenth frame.
        Tavessa& heroine = heroineOf(world);
        heroine.setHealth(uint8_t(Player::getMaxHealth()));
        heroine.invulnerableTicks = 60;
        const ConversationManager* talk = world.conversationManager;
        if (talk && talk->isRunning() && frame % 10 == 0)
            input.pad = GameControls::PadA;
        if (!boss)
        {
            const auto bosses = all<GloamlordBig>(world);
            boss = bosses.empty() ? nullptr : bosses[0];
        }
        // The boss pointer is passed by reference so it is found once and kept across frames; null
        // is returned while none exists or once it is gone.
        return boss && world.isObjectAlive(boss) ? boss : nullptr;
    }

    // The union of the views a held camera showed, over the frames taken.
    struct View
    {
        // The extremes start at ±1000 so the first view taken replaces all four.
        int frames = 0;
        float left = 1000.0f;
        float right = -1000.0f;
        float bottom = 1000.0f;
        float top = -1000.0f;
        // The camera transform's translation is used as the view's centre, and the view's
        // half-size is added around it; if the camera never moves, right − left stays exactly
        // kViewWidth and top − bottom kViewHeight.
        void take(const GameCamera& camera)
        {
            ++frames;
            const float x = camera.getTransform().tx;
            const float y = camera.getTransform().ty;
            left = std::min(left, x - GameCamera::kViewWidth / 2.0f);
            right = std::max(right, x + GameCamera::kViewWidth / 2.0f);
            bottom = std::min(bottom, y - GameCamera::kViewHeight / 2.0f);
            top = std::max(top, y + GameCamera::kViewHeight / 2.0f);
        }
        std::string describe() const
        {
            return "view x " + std::to_string(left) + ".." + std::to_string(right) + ", y " + std::to_string(bottom) +
                   ".." + std::to_string(top);
        }
    };

    // The top of the floor under the column: the lowest empty row above solid ground.
    static float floorTopBelow(const World& world, float x)
    {
        // Rows are counted from 0 upward, and y grows upward in this world, since a view's top is
        // above its bottom.
        const Tilemap& tiles = *world.getMainPlane()->getTilemap();
        const auto column = static_cast<int32_t>(x);
        int32_t row = 0;
        // x is truncated to a column, and the scan stops at the first empty tile or at row 64.
        // With rows 0 to 2 solid and row 3 empty it gives 3.0; an empty row 0 gives 0.
        while (row < 64 && tiles.getTile(column, row) != kTile_Empty)
            ++row;
        return float(row);
    }

    // Searches the achievements unlocked during the session for the name.
    bool unlocked(const char* achievement) const
    {
        return std::find(achievements.unlocked.begin(), achievements.unlocked.end(), achievement) !=
               achievements.unlocked.end();
    }
};

// The scenes of the fight's phases, a suite of their own so that it runs beside the
// whole fight.
class GloamBigPhaseTest : public GloamBigSceneTest
{
};

} // namespace

// Forces the second form into its pillar phase, strikes it there, and follows the dark-magic scene
// from the chains' snap and the freed NPC through the ten clouds, her lift and hold, to the first
// frame the cycle resumes.
TEST_F(GloamBigPhaseTest, TheFirstPillarDefeatPlaysTheDarkMagicSceneAndTheCycleResumesInPhaseOne)
{
    GloamlordBig* boss = nullptr;
    zentrel_test::ObjectKey held;
    Drawable::Position heldAt;
    GenericNpc* freed = nullptr;
    zentrel_test::ObjectKey freedKey;
    Drawable::Position freedAt;
    bool freedLeft = false;
    bool heldGone = false;
    bool cloudLoop = false;
    bool cloudLoopStopped = false;
    float liftTop = 0.0f;
    int struckAt = 0;
    int sceneAt = 0;
    std::vector<std::string> talks;
    // Each cloud's first-seen frame and formation index, keyed by the cloud so each is entered
    // once.
    std::map<zentrel_test::ObjectKey, std::pair<int, int32_t>> clouds;
    bool dancing = false;
    int collectedAt = 0;
    int heldFrames = 0;
    bool sparklesOnHer = false;
    bool sparklesFreed = false;
    float highest = 0.0f;
    size_t whooshes = 0;
    size_t chimes = 0;
    size_t snaps = 0;
    int resumedAt = 0;
    int32_t musicAfter = -1;
    int32_t phaseAfter = -1;
    uint8_t cutsceneAfter = 255;
    script = [&](World& world, int frame) {
        // The pad is cleared each frame, so any press set below lasts only that frame.
        input.pad = 0;
        if (frame >= 2990 || world.getLevelName() != std::string(kGloamBigRoom))
        {
            world.creditsRequested = 1;
            return;
        }
        // The held NPC's key is taken from the boss's script NPC on the frame the boss is first
        // found.
        if (!boss)
        {
            const auto bosses = all<GloamlordBig>(world);
            if (bosses.empty())
                return;
            boss = bosses[0];
            if (const GenericNpc* npc = boss->getScriptNpc())
                held = zentrel_test::ObjectKey(*npc);
        }
        if (!world.isObjectAlive(boss))
            return;
        Tavessa& heroine = heroineOf(world);
        heroine.setHealth(uint8_t(Player::getMaxHealth()));
        heroine.invulnerableTicks = 60;
        endShortSounds();
        const ConversationManager* talk = world.conversationManager;
        if (talk && talk->isRunning())
        {
            // A talk is added only when its key differs from the last one, giving the talks in the
            // order they ran.
            if (talks.empty() || talks.back() != talk->getConversationKey())
                talks.push_back(talk->getConversationKey());
            if (frame % 10 == 0)
                input.pad = GameControls::PadA;
        }
        const int32_t state = boss->getState();
        if (sceneAt == 0)
        {
            // The cycle's first attack is cut short: the pillars rise at once.
            if (state == GloamlordBig::kStateCannonVolley)
                boss->setState(GloamlordBig::kStatePillarPhase, false);
            if (struckAt == 0 && strikeAmongPillars(*boss))
                struckAt = frame;
            if (state == GloamlordBig::kStateDarkMagicScene)
                sceneAt = frame;
            // Updated every frame until the scene, so it keeps where the held NPC last stood.
            if (const GenericNpc* npc = held.aliveIn<GenericNpc>(world))
                heldAt = npc->getPosition();
            // Returning keeps every scene check below from running before the scene begins.
            return;
        }
        if (state == GloamlordBig::kStateDarkMagicScene)
        {
            // The freed NPC is found by its id once; on that frame it is also checked whether the
            // held NPC is already gone.
            if (!freed)
                for (GenericNpc* npc : all<GenericNpc>(world))
                    if (npc->getNpcId() == GloamlordBig::kFreedNpcId)
                    {
                        freed = npc;
                        freedKey = zentrel_test::ObjectKey(*npc);
                        freedAt = npc->getPosition();
                        heldGone = held && !held.aliveIn(world);
                    }
            if (freed && !freedKey.aliveIn(world))
                freedLeft = true;
            // try_emplace keeps the frame and formation index from the frame a cloud first
            // appears.
            for (MagicCloud* cloud : all<MagicCloud>(world))
                clouds.try_emplace(zentrel_test::ObjectKey(*cloud), frame, cloud->formationIndex);
            dancing = dancing || heroine.danceWithoutLamp != 0;
            // The loop counts as playing once, in step 7, its voice plays with a negative loop
            // count at volume 0.5.
            if (boss->step == 7 && !cloudLoop)
                if (const auto it = audio.voices.find(boss->cloudVoice); it != audio.voices.end())
                    cloudLoop = it->second.playing && it->second.params.loops < 0 && it->second.volume == 0.5f;
            if (boss->step == 9 && !cloudLoopStopped)
                cloudLoopStopped = !Snd::audio().isVoicePlaying(&boss->cloudVoice);
            // Let go after the floating talk, she gathers the clouds with her lamp.
            if (boss->step == 8 && world.cutsceneCount == 0)
                input.pad = GameControls::PadY;
            if (boss->step == 9 && collectedAt == 0)
                collectedAt = frame;
            // The lift's top is marker 1's y plus kLiftHeight; her highest y over the whole scene
            // is kept to check she never passes it.
            const float top = world.getLevelMarker(1).y + GloamlordBig::kLiftHeight;
            liftTop = top;
            highest = std::max(highest, heroine.getPosition().y);
            // While the lift holds in step 9, each frame is counted and her y must equal the top
            // exactly; the sparkles count as on her when their x is within 0.01 of hers.
            if (boss->step == 9 && boss->liftStarted)
            {
                ++heldFrames;
                EXPECT_FLOAT_EQ(heroine.getPosition().y, top);
                if (MagicEmitter* sparkles = boss->getSparkles())
                    sparklesOnHer = sparklesOnHer || std::fabs(sparkles->getPosition().x - heroine.getPosition().x) < 0.01f;
            }
            if (boss->liftStarted && !boss->getSparkles())
                sparklesFreed = true;
            return;
        }
        // On the first frame after the scene, the sound counts, music, phase and cutscene count
        // are taken and the session ends.
        if (resumedAt == 0)
        {
            resumedAt = frame;
            whooshes = started("whoosh_screen_whiteout");
            chimes = started("tavessa_teleport_in");
            snaps = started("chain_snap");
            musicAfter = Snd::getMusicIndex();
            phaseAfter = boss->phase;
            cutsceneAfter = world.cutsceneCount;
            world.creditsRequested = 1;
        }
    };
    // She owns her lamp, which gathers the clouds.
    SaveData::getCurrentSlot().setStoryFlag(kLampStoryFlag, true);
    play(kGloamBigRoom);
    ASSERT_NE(boss, nullptr);
    ASSERT_GT(struckAt, 0) << "the pillars stood and the blow was struck";
    ASSERT_GT(sceneAt, struckAt);
    EXPECT_EQ(talks, (std::vector<std::string>{"gloamlordMagicRelease", "tavessaUseDarkMagic", "gloamlordMagicFloat",
                                               "gloamlordMagicCollect"}));
    ASSERT_NE(freed, nullptr) << "the chains snapped";
    EXPECT_EQ(snaps, 1u);
    EXPECT_NEAR(freedAt.x, heldAt.x, 0.3f) << "where the held NPC stood";
    EXPECT_TRUE(heldGone) << "the held NPC is removed";
    EXPECT_TRUE(freedLeft) << "it walked off and went";
    // Exactly ten distinct clouds appeared during the scene.
    ASSERT_EQ(clouds.size(), 10u);
    std::vector<std::pair<int, int32_t>> made;
    for (const auto& [cloud, at] : clouds)
        made.push_back(at);
    // Sorted by first-seen frame, the formation indices must run 0 to 9, so the clouds were
    // numbered in the order they came.
    std::sort(made.begin(), made.end());
    for (size_t i = 0; i < made.size(); ++i)
    {
        EXPECT_EQ(made[i].second, int32_t(i)) << "numbered in order";
        // Two counts a tick while her pose has passed its fourth frame: at least 15
        // ticks apart (the sample pose's loop has that on 3 of its 7 frames).
        if (i > 0)
        {
            EXPECT_GE(made[i].first - made[i - 1].first, 15) << i;
        }
    }
    EXPECT_TRUE(dancing);
    EXPECT_TRUE(cloudLoop) << "the clouds' loop plays while they hover";
    EXPECT_TRUE(cloudLoopStopped) << "and stops once they are gathered";
    EXPECT_GT(collectedAt, 0) << "she gathered every cloud";
    // The counted hold may differ from kHoldTicks by one frame.
    EXPECT_NEAR(heldFrames, GloamlordBig::kHoldTicks, 1) << "held at the top";
    EXPECT_LE(highest, liftTop + 1e-4f) << "never above marker 1 + 5";
    EXPECT_TRUE(sparklesOnHer);
    EXPECT_TRUE(sparklesFreed);
    // Two whiteout whooshes, one teleport chime and one chain snap were started during the whole
    // run.
    EXPECT_EQ(whooshes, 2u);
    EXPECT_EQ(chimes, 1u);
    ASSERT_GT(resumedAt, 0) << "the scene ended";
    EXPECT_EQ(phaseAfter, 1);
    EXPECT_EQ(musicAfter, GloamlordBig::kBattleMusic);
    EXPECT_EQ(cutsceneAfter, 0) << "every cutscene it began has ended";
}

// Jumps the second form straight into its last phase, lets its scene play and measures the held
// view, then lands four Finishballs while hurting her once, and checks the outro follows without
// the flawless title.
TEST_F(GloamBigPhaseTest, TheFinalPhasePlaysItsSceneAndFourFinishballHitsEndTheFightInItsOutro)
{
    writeSampleRoom("OUTRO_BOSS2");
    GloamlordBig* boss = nullptr;
    bool entered = false;
    int32_t lastState = -1;
    // Counts frames on which the reticle shows while the state of the frame before was not the
    // Finishball phase.
    int reticleOutsideNineteen = 0;
    bool reticleSeen = false;
    bool sceneDark = false;
    bool sceneHeroineHidden = false;
    int speakerTalkFrames = 0;
    bool sceneFadeCleared = false;
    int aimedFrames = 0;
    int shots = 0;
    int32_t hitsSeen = 0;
    bool defeated = false;
    bool heroineHurt = false;
    // The scene's view as drawn (after the camera update of a frame whose world update
    // ran) and the spirit's feet in it.
    World* shown = nullptr;
    View view;
    float spiritLowest = 1000.0f;
    float spiritHighest = -1000.0f;
    Drawable::Position spirit{};
    // std::exchange takes the world the script last saw and clears it, so each run of the script
    // gives at most one sample; only scene steps 2 to 4 are sampled.
    everyFrame = [&] {
        World* world = std::exchange(shown, nullptr);
        if (!world || !boss || !world->isObjectAlive(boss) || boss->finalSceneStep < 2 || boss->finalSceneStep > 4)
            return;
        if (const GameCamera* camera = playerOf(*world).getCamera())
            view.take(*camera);
        // The spirit is found by its NPC id; its lowest and highest y over the sampled frames show
        // whether it moved vertically.
        for (GenericNpc* npc : all<GenericNpc>(*world))
            if (npc->getNpcId() == GloamlordBig::kFinalSceneNpcId)
            {
                spirit = npc->getPosition();
                spiritLowest = std::min(spiritLowest, spirit.y);
                spiritHighest = std::max(spiritHighest, spirit.y);
            }
    };
    // Read once, on entry to the last phase, from marker 6's column.
    float floorTop = 0.0f;
    // The last phase outlasts the session's usual limit: this room's own 8000 frames bound it.
    maxWorldUpdates = 8100;
    script = [&](World& world, int frame) {
        shown = &world;
        // The session ends by frame 8000 or as soon as the level changes.
        if (frame >= 8000 || world.getLevelName() != std::string("LHI_GLOAM_BIG"))
        {
            world.creditsRequested = 1;
            return;
        }
        // Every sound lasts a frame: the slots come free again.
        for (auto& [handle, voice] : audio.voices)
            voice.playing = false;
        if (!fightFrame(world, frame, boss))
            return;
        Tavessa& heroine = heroineOf(world);
        const ConversationManager* talk = world.conversationManager;
        GloamlordBig& b = *boss;
        const Hud* hud = playerOf(world).getHud();
        // lastState still holds the previous frame's state here, since it is updated only after
        // this check.
        if (hud && hud->reticleOn)
        {
            reticleSeen = true;
            if (lastState != GloamlordBig::kStateFinishballPhase)
                ++reticleOutsideNineteen;
        }
        lastState = b.getState();
        // Once the cycle runs, the second pillar defeat is taken as done.
        if (!entered && b.getState() == GloamlordBig::kStateCannonVolley)
        {
            // Phase 2 and the Finishball phase are set by hand, and lastState is set to match, so
            // a reticle on the next frame is not counted as outside the phase.
            floorTop = floorTopBelow(world, world.levelMarkers[6].x);
            b.phase = 2;
            b.setState(GloamlordBig::kStateFinishballPhase, false);
            lastState = GloamlordBig::kStateFinishballPhase;
            entered = true;
            return;
        }
        if (!entered)
            return;
        // While scene steps 2 to 5 run, her hiding is re-checked every frame, so the result is
        // from the scene's last such frame.
        if (b.finalSceneStep >= 2 && b.finalSceneStep <= 5)
        {
            sceneDark = true;
            sceneHeroineHidden = heroine.getAlpha() == 0.0f &&
                                 std::fabs(heroine.getPosition().x - world.levelMarkers[5].x) < 0.01f;
            if (talk && talk->isRunning() && std::strcmp(talk->getConversationKey(), "lampSpiritFarewell") == 0)
                ++speakerTalkFrames;
        }
        // Checked from the first frame the scene is done until it holds: no scripted fade and her
        // alpha back to 1.
        if (b.finalSceneDone && !sceneFadeCleared)
            sceneFadeCleared = world.scriptedFade == 0 && heroine.getAlpha() == 1.0f;
        hitsSeen = std::max(hitsSeen, b.hits);
        defeated = defeated || b.finalDefeat != 0;
        // Struck once while she first aims: the fight is no longer flawless.
        if (!heroineHurt && b.getState() == GloamlordBig::kStateFinishballPhase && b.step == 2 &&
            world.cutsceneCount == 0)
        {
            // Her invulnerability, set by fightFrame, is cleared so the hit can land; the attempt
            // repeats each eligible frame until receiveHit returns kHitAccepted or more.
            heroine.invulnerableTicks = 0;
            HitInfo shot{60, 1, 1, 0xFFFFFFFF, 0, 0, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, Collidable::nextAttackId()};
            heroineHurt = heroine.receiveHit(shot) >= Collidable::kHitAccepted;
        }
        aimFinishball(world, b, aimedFrames, shots);
    };
    play("LHI_GLOAM_BIG");
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(entered);
    EXPECT_TRUE(sceneDark);
    EXPECT_TRUE(sceneHeroineHidden) << "hidden at marker 5 while the speaker talks";
    EXPECT_GT(speakerTalkFrames, 0) << "NPC 82 spoke";
    EXPECT_TRUE(sceneFadeCleared);
    // The held view shows the arena with its floor along the bottom, and the spirit stands
    // on the floor where it was made, its 32 x 48 frame wholly in view.
    ASSERT_GT(view.frames, 100) << "the scene held its view";
    SCOPED_TRACE(view.describe());
    // A width and height exactly one view means the camera stood still through the sampled steps.
    EXPECT_FLOAT_EQ(view.right - view.left, GameCamera::kViewWidth) << "held still";
    EXPECT_FLOAT_EQ(view.top - view.bottom, GameCamera::kViewHeight);
    // The floor's top lies between 0.5 and 3 tiles above the view's bottom edge.
    EXPECT_GE(floorTop - view.bottom, 0.5f);
    EXPECT_LE(floorTop - view.bottom, 3.0f);
    EXPECT_FLOAT_EQ(spiritLowest, spiritHighest);
    // The 1 and 1.5 used here and below are half the spirit frame's width and height in tiles, so
    // its feet rest on the floor and its whole frame lies inside the view.
    EXPECT_NEAR(spirit.y - 1.5f, floorTop, 0.01f);
    EXPECT_GE(spirit.x - 1.0f, view.left);
    EXPECT_LE(spirit.x + 1.0f, view.right);
    EXPECT_LE(spirit.y + 1.5f, view.top);
    EXPECT_TRUE(reticleSeen);
    // The reticle showed only in the Finishball phase.
    EXPECT_EQ(reticleOutsideNineteen, 0);
    EXPECT_EQ(hitsSeen, 4);
    EXPECT_EQ(shots, 4) << "every Finishball struck";
    EXPECT_TRUE(defeated);
    EXPECT_TRUE(heroineHurt);
    EXPECT_TRUE(unlocked("GuardianGenie"));
    // The single accepted hit keeps the flawless achievement locked while the guardian one
    // unlocks.
    EXPECT_FALSE(unlocked("DuskbornChampion")) << "she was hit";
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.back(), "OUTRO_BOSS2");
}

// The whole fight, with her owning her lamp and never hit: the title card, the cycle, the
// first defeat among the pillars and its scene, the cycle again, the second defeat, the
// last phase's scene and four Finishball hits to the outro.
TEST_F(GloamBigSceneTest, TheWholeFightRunsFromItsTitleCardToItsOutroAndAFlawlessWinEarnsBothTitles)
{
    // Plays the second form's whole fight unaided apart from the strikes, the lamp and the aim,
    // recording each state change with its phase and checking the order, the ten clouds, the last
    // scene and four hits.
    writeSampleRoom("OUTRO_BOSS2");
    GloamlordBig* boss = nullptr;
    // Each state the boss enters, with the phase it is in.
    std::vector<std::pair<int32_t, int32_t>> entered;
    int titleAt = 0;
    std::array<int, 2> struckAt{};
    int cloudsMade = 0;
    int aimedFrames = 0;
    int shots = 0;
    int32_t hitsSeen = 0;
    bool finalSceneRan = false;
    // The whole fight needs far more updates than the session's usual limit; the script's own
    // bound of 19000 frames ends it first.
    maxWorldUpdates = 20000;
    script = [&](World& world, int frame) {
        if (frame >= 19000 || world.getLevelName() != std::string(kGloamBigRoom))
        {
            world.creditsRequested = 1;
            return;
        }
        endShortSounds();
        if (!fightFrame(world, frame, boss))
            return;
        GloamlordBig& b = *boss;
        const int32_t state = b.getState();
        // A state held over many frames is recorded once, with the phase it was entered in.
        if (entered.empty() || entered.back().first != state)
            entered.emplace_back(state, b.phase);
        if (titleAt == 0 && state == GloamlordBig::kStageTitle)
            titleAt = frame;
        // One blow is struck in each of phases 0 and 1, taken on the first frame the pillars allow
        // it; phase 2 gets none.
        if (const int32_t phase = b.phase; phase < 2 && struckAt[size_t(phase)] == 0 && strikeAmongPillars(b))
            struckAt[size_t(phase)] = frame;
        if (state == GloamlordBig::kStateDarkMagicScene)
        {
            // The boss's counter is read as the number of clouds made during steps 6 and 7,
            // keeping its largest value.
            if (b.step == 6 || b.step == 7)
                cloudsMade = std::max(cloudsMade, int(b.counter));
            // Let go after the floating talk, she gathers the clouds with her lamp.
            if (b.step == 8 && world.cutsceneCount == 0)
                input.pad = GameControls::PadY;
        }
        finalSceneRan = finalSceneRan || b.finalSceneDone != 0;
        hitsSeen = std::max(hitsSeen, b.hits);
        aimFinishball(world, b, aimedFrames, shots);
    };
    SaveData::getCurrentSlot().setStoryFlag(kLampStoryFlag, true);
    play(kGloamBigRoom);
    ASSERT_NE(boss, nullptr);
    ASSERT_GT(titleAt, 0) << "the title card showed";
    // From the title on: the cycle in phase 0, the scene, the cycle in phase 1, the last phase.
    std::vector<std::pair<int32_t, int32_t>> fight;
    // Resume states are dropped, and so is everything before the first cannon volley, so the list
    // starts with the cycle after the title.
    for (const auto& at : entered)
        if (at.first != GloamlordBig::kStateResume && (fight.size() > 0 || at.first == GloamlordBig::kStateCannonVolley))
            fight.push_back(at);
    using G = GloamlordBig;
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {G::kStateCannonVolley, 0}, {G::kStateSwordRain, 0}, {G::kStatePistolCarousel, 0}, {G::kStatePillarPhase, 0},
        {G::kStateDarkMagicScene, 1}, {G::kStateCannonVolley, 1}, {G::kStateSwordRain, 1},
        {G::kStatePistolCarousel, 1}, {G::kStatePillarPhase, 1}, {G::kStateFinishballPhase, 2}};
    ASSERT_GE(fight.size(), expected.size());
    // Only the first ten entries are compared; states entered after the last phase began are
    // ignored.
    fight.resize(expected.size());
    EXPECT_EQ(fight, expected);
    EXPECT_GT(struckAt[0], titleAt);
    // The second blow comes after the first, so both phases reached their pillars in turn.
    EXPECT_GT(struckAt[1], struckAt[0]);
    // The scene ended, so she gathered all ten.
    EXPECT_EQ(cloudsMade, 10) << "ten clouds came";
    EXPECT_TRUE(finalSceneRan);
    EXPECT_EQ(hitsSeen, 4);
    EXPECT_EQ(shots, 4) << "every Finishball struck";
    EXPECT_TRUE(unlocked("GuardianGenie"));
    EXPECT_TRUE(unlocked("DuskbornChampion")) << "she was never hit";
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.back(), "OUTRO_BOSS2");
}
