// The NPC at work: the timing of routine steps, the chaining steps, custom-action
// states, steps given by other NPCs, shards, the talk spot, the wander, the animation
// queue, plane fades, frozen frames, the talk offer, answers, the coin toss and the
// generic NPC's instant actions.
#include "game/app/Analytics.h"
#include "game/app/Global.h"
#include "game/effects/Shards.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/world/CameraShake.h"
#include "game/world/GameCamera.h"
#include "game/world/LevelRecords.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "tests/game/npc/NpcFixture.h"
#include "tools/make-sample-data/InventoryText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

using datakit::NpcScriptRoutine;
using datakit::NpcScriptStep;

class NpcRoutineTest : public npc_test::NpcTest
{
  protected:
    // An NPC of the id running the routine from its first step, as after a talk began.
    GenericNpc& runningNpc(uint16_t id, std::vector<NpcScriptStep> steps, bool loops = false)
    {
        NpcScriptRoutine r = routine(std::move(steps));
        r.loops = loops;
        GenericNpc& npc = placeNpc(id, 10.0f, 4.0f, {r});
        npc.beginTalk();
        return npc;
    }
    static bool flag(int id) { return SaveData::getCurrentSlot().getStoryFlag(id); }
};

} // namespace

// 0, 11 (30), 0: the first flag in the first frame, the wait from the second, the second
// flag 31 frames after the wait began; a wait of 0 does not wait; 7, 7, 0 run in one frame.
TEST_F(NpcRoutineTest, StepTiming)
{
    struct Case
    {
        std::vector<NpcScriptStep> steps;
        int secondFlagFrame;
    };
    const Case cases[] = {
        {{step(0, 1), step(11, 30), step(0, 2)}, 33},
        {{step(0, 1), step(11, 0), step(0, 2)}, 3},
        {{step(7), step(7), step(0, 2)}, 1},
    };
    uint16_t id = 90;
    for (const Case& c : cases)
    {
        SaveData::getCurrentSlot() = SaveSlot();
        GenericNpc& npc = runningNpc(id++, c.steps);
        const int at = framesUntil(60, [] { return flag(2); });
        EXPECT_EQ(at, c.secondFlagFrame) << c.secondFlagFrame;
        if (c.secondFlagFrame == 33)
        {
            EXPECT_TRUE(flag(1));
        }
        npc.remove();
        frame();
    }
}

// Step 35 in a looping routine chains on the first pass only.
TEST_F(NpcRoutineTest, Step35ChainsOnTheFirstPassOnly)
{
    GenericNpc& npc = runningNpc(91, {step(35), step(0, 5)}, true);
    frame();
    EXPECT_TRUE(flag(5)) << "chained into the next step";
    frame(); // the loop's end: back to idle
    EXPECT_EQ(npc.getNpcState(), NPC::kStateIdle);
    SaveData::getCurrentSlot().setStoryFlag(5, false);
    npc.beginTalk();
    frame();
    EXPECT_FALSE(flag(5)) << "the second pass waits a frame";
    frame();
    EXPECT_TRUE(flag(5));
}

// Step 3: state 6 for 21, 5 otherwise; a name display only shows the area name.
TEST_F(NpcRoutineTest, Step3States)
{
    // Action 21's ghost waves bring their first ghost at once.
    writeAnim("Ghost.anim", {{"Die", 4}, {"Walk", 4}, {"Blowout", 9}}, {});
    GenericNpc& free = runningNpc(92, {step(3, 21)});
    frame();
    EXPECT_EQ(free.getNpcState(), NPC::kStateCustomActionFree);
    EXPECT_TRUE(free.running21);
    GenericNpc& busy = runningNpc(93, {step(3, 24)});
    frame();
    EXPECT_EQ(busy.getNpcState(), NPC::kStateCustomAction);
    EXPECT_TRUE(busy.running24);
    GenericNpc& names = runningNpc(94, {step(3, 24), step(0, 9)});
    names.setEntityType(9);
    frame();
    EXPECT_FALSE(names.running24);
    EXPECT_EQ(names.getNpcState(), NPC::kStateRunning);
}

// Step 54 gives a step to an NPC whose outside routine has run out: it runs on that
// NPC's next update although it is idle; an outside step 5 is consumed without a talk.
TEST_F(NpcRoutineTest, OutsideSteps)
{
    GenericNpc& target = placeNpc(96, 20.0f);
    auto* first = new NPC_Step;
    first->id = 26; // alpha 1
    target.outsideRoutine->addStep(first);
    frame();
    ASSERT_EQ(target.outsideRoutine->currentStep, nullptr) << "run out";
    NpcScriptStep give = step(54);
    give.param2 = 25; // the step given: alpha 0
    give.word4 = 96;
    runningNpc(95, {give});
    frame(2);
    EXPECT_EQ(target.getAlpha(), 0.0f);
    EXPECT_EQ(target.getNpcState(), NPC::kStateIdle);

    auto* talk = new NPC_Step;
    talk->id = 5;
    target.outsideRoutine->addStep(talk);
    frame();
    EXPECT_EQ(target.outsideRoutine->currentStep, nullptr);
    EXPECT_EQ(target.getNpcState(), NPC::kStateIdle);
    EXPECT_FALSE(target.conversationHeld);
}

// Step 43 stops making shards once ten are alive: 2 of 20 with 8 alive, and always one.
TEST_F(NpcRoutineTest, Step43ShardBudget)
{
    floor();
    writeAnim("Chips.anim", {{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}}, {});
    for (const int alive : {8, 10})
    {
        const int32_t before = Global::getShardCount();
        for (int i = 0; i < alive; ++i)
            Global::incrementShardCount();
        runningNpc(uint16_t(97 + alive), {step(43, 20, 10, 5, "Chips")});
        frame();
        EXPECT_EQ(Global::getShardCount() - before - alive, alive == 8 ? 2 : 1) << alive;
        for (int i = 0; i < alive; ++i)
            Global::decrementShardCount();
    }
}

// Step 5 with her standing on the NPC and only the left side free: x - 1.5, truncated.
TEST_F(NpcRoutineTest, Step5TalkSpotOnTheFreeSide)
{
    // Ground for the left probe (columns 8 to 10); the right one meets a gap at 12.
    fillCells(*map, 8, 12, 3, 4, kTile_Block);
    GenericNpc& npc = runningNpc(100, {step(5, 0, 0, 0, "talk")});
    npc.setPosition({10.7f, 4.0f});
    moveHeroine(10.7f, 4.0f);
    frame();
    EXPECT_TRUE(npc.heroineMustMove);
    EXPECT_EQ(npc.targetX, 9);
    EXPECT_EQ(npc.getNpcState(), NPC::kStateConversation);
}

// She stands on the NPC a little to its left and steps round to its right to talk: once
// there the NPC turns to her, unless its set-up keeps it from turning. In "INTRO_START"
// nobody turns and she stays hittable.
TEST_F(NpcRoutineTest, AfterTheWalkToTheTalkSpotTheNpcTurnsToHer)
{
    struct Case
    {
        const char* name;
        std::vector<NpcScriptStep> setUp;
        const char* level;
        float facing;
        bool hittable;
    };
    const Case cases[] = {
        {"default", {}, "IW_01", 1.0f, false},
        {"noHeroineTurn", {step(102)}, "IW_01", -1.0f, false},
        {"INTRO_START", {}, "INTRO_START", -1.0f, true},
    };
    uint16_t id = 120;
    for (const Case& c : cases)
    {
        renameWorld((std::string(c.level) + ".kxlb").c_str(), c.level);
        // A gap in the floor left of the NPC: only the right side is free, the talk
        // spot is x + 2.
        heroineOnFloor();
        fillCells(*map, 9, 10, 3, 4, kTile_Empty);
        std::vector<NpcScriptStep> steps = c.setUp;
        steps.push_back(step(5, 0, 0, 0, "talk"));
        GenericNpc& npc = placeNpc(id++, 10.3f, 4.0f, {routine(steps)});
        npc.setFacing(-1.0f);
        moveHeroine(10.0f, 4.0f);
        frame();
        npc.beginTalk();
        ASSERT_LE(framesUntil(3, [&] { return npc.conversationHeld; }), 3) << c.name;
        ASSERT_TRUE(npc.heroineMustMove) << c.name;
        EXPECT_EQ(npc.targetX, 12) << c.name;
        EXPECT_EQ(npc.getFacing(), -1.0f) << c.name << ": she stood on its left";
        const int walked = framesUntil(300, [&] { return !npc.heroineMustMove; });
        ASSERT_LE(walked, 300) << c.name;
        EXPECT_FLOAT_EQ(heroine->getPosition().x, 12.0f) << c.name;
        EXPECT_EQ(heroine->getFacing(), -1.0f) << c.name << ": she faces the NPC";
        EXPECT_EQ(npc.getFacing(), c.facing) << c.name;
        EXPECT_EQ(heroine->isInHitList(), c.hittable) << c.name;
        EXPECT_EQ(npc.getNpcState(), NPC::kStateConversation) << c.name;
    }
}

// The wander turns at origin +- (range / 2 + jitter), or earlier at a drop ahead; a turn
// wait of 100 runs down in 50 frames.
TEST_F(NpcRoutineTest, WanderEnds)
{
    floor();
    struct Case
    {
        int dropColumn; // -1: none
        float right;
        float left;
    };
    for (const Case c : {Case{-1, 12.5f, 7.5f}, Case{12, 11.5f, 7.5f}})
    {
        if (c.dropColumn >= 0) fillCells(*map, c.dropColumn, c.dropColumn + 1, 3, 4, kTile_Empty);
        NpcScriptStep wander = step(22, 0, 4);
        GenericNpc& npc = placeNpc(uint16_t(110 + c.dropColumn + 1), 10.0f, 4.0f, {routine({wander})});
        npc.wanderJitter = 0.5f;
        npc.wanderOriginX = 10.0f;
        npc.stepTimer = 0;
        float lowest = 10.0f;
        float highest = 10.0f;
        for (int i = 0; i < 1500; ++i)
        {
            frame();
            lowest = std::min(lowest, npc.getPosition().x);
            highest = std::max(highest, npc.getPosition().x);
        }
        EXPECT_NEAR(highest, c.right, 0.07f) << c.dropColumn;
        EXPECT_NEAR(lowest, c.left, 0.07f) << c.dropColumn;
        npc.remove();
        frame();
    }
    GenericNpc& npc = placeNpc(130, 10.0f, 4.0f, {routine({step(22, 0, 4)})});
    npc.wanderTurning = true;
    npc.stepTimer = 100;
    EXPECT_EQ(framesUntil(200, [&] { return npc.stepTimer == 0; }), 50);
}

// The animation queue plays its entries in order, one after another, and empties.
TEST_F(NpcRoutineTest, AnimationQueue)
{
    datakit::NpcScriptExtra extra = folkExtra();
    extra.anims = {{"Wave", 1, 1}, {"Bow", 1, 1}};
    writeScript(140, {routine({step(1)})}, extra);
    GenericNpc& npc = *new GenericNpc(main, {10.0f, 4.0f}, &record(10.0f, 4.0f, 140), 0);
    for (const std::vector<int32_t>& queue : {std::vector<int32_t>{7, 8}, std::vector<int32_t>{7, 8, 7, 8}})
    {
        // A clip that ends first: the queue waits for it.
        npc.getAnimSequencer().setState(8, 0);
        std::fill(npc.animQueue.begin(), npc.animQueue.end(), -1);
        std::copy(queue.begin(), queue.end(), npc.animQueue.begin());
        std::vector<int32_t> played{8};
        for (int i = 0; i < 200; ++i)
        {
            frame();
            const int32_t state = npc.getAnimSequencer().getState();
            if (state != 0 && (played.empty() || played.back() != state)) played.push_back(state);
        }
        std::vector<int32_t> expected{8};
        expected.insert(expected.end(), queue.begin(), queue.end());
        EXPECT_EQ(played, expected);
        EXPECT_EQ(npc.animQueue, (std::array<int32_t, 4>{-1, -1, -1, -1}));
    }
}

// Step 39 with step 30 toward 200 reaches 200 on the fade's seventh frame and goes on.
TEST_F(NpcRoutineTest, PlaneFadeUp)
{
    main->alpha = 0;
    GenericNpc& npc = runningNpc(150, {step(39, World::kMainPlane, 200, 30), step(0, 3)});
    frame();
    ASSERT_EQ(npc.getNpcState(), NPC::kStatePlaneUp);
    EXPECT_EQ(framesUntil(20, [&] { return main->alpha == 200; }), 7);
    EXPECT_NE(npc.getNpcState(), NPC::kStatePlaneUp);
}

// A plane fade with a step of 0 ends at its limit at once, in either direction: the
// routine goes on and the cutscene it held ends with it.
TEST_F(NpcRoutineTest, PlaneFadesOfStep0EndAtOnce)
{
    struct Case
    {
        uint8_t id;
        int32_t start;
        int16_t limit;
    };
    uint16_t npcId = 152;
    for (const Case& c : {Case{39, 0, 200}, Case{40, 255, 10}})
    {
        SCOPED_TRACE(int(c.id));
        SaveData::getCurrentSlot().setStoryFlag(3, false);
        main->alpha = c.start;
        GenericNpc& npc = runningNpc(npcId++, {step(c.id, World::kMainPlane, c.limit, 0), step(0, 3)});
        frame();
        ASSERT_EQ(npc.getNpcState(), c.id == 39 ? NPC::kStatePlaneUp : NPC::kStatePlaneDown);
        EXPECT_LE(framesUntil(10, [] { return flag(3); }), 2);
        EXPECT_EQ(main->alpha, c.limit);
        frame(2);
        EXPECT_EQ(npc.getNpcState(), NPC::kStateIdle);
        EXPECT_EQ(world->cutsceneCount, 0);
        npc.remove();
        frame();
    }
}

// A camera shake of negative length shakes for no frame; a positive one shakes for its
// length.
TEST_F(NpcRoutineTest, ANegativeShakeLengthShakesForNone)
{
    CameraShake& shake = *world->getCameraShake();
    uint16_t npcId = 154;
    for (const auto& [length, shakes] : {std::pair{-5, false}, {4, true}})
    {
        SCOPED_TRACE(length);
        shake = CameraShake();
        GenericNpc& npc = runningNpc(npcId++, {step(18, 0, int16_t(length), 100)});
        frame(8);
        EXPECT_EQ(shake.dy != 0.0f, shakes);
        EXPECT_EQ(npc.shakeFrames, 0);
        npc.remove();
        frame();
    }
}

// A script of 300 routines: progress in the last one comes back there after the NPC
// despawns, so the step it ran is not run again.
TEST_F(NpcRoutineTest, ProgressPastRoutine255ComesBackToItsRoutine)
{
    NpcScriptRoutine gated = routine({step(0, 1)});
    gated.triggers = {{0, 159}}; // never set
    std::vector<NpcScriptRoutine> routines(299, gated);
    routines.push_back(routine({step(0, 7), step(11, 30), step(0, 8)}));
    writeScript(160, routines);
    AutoStart& r = record(10.0f, 4.0f, 160);
    auto* first = new GenericNpc(main, {10.0f, 4.0f}, &r, 0);
    first->beginTalk();
    frame(2);
    ASSERT_TRUE(flag(7));
    ASSERT_EQ(r.p2, 299);
    first->remove();
    frame();
    SaveData::getCurrentSlot().setStoryFlag(7, false);
    auto* again = new GenericNpc(main, {10.0f, 4.0f}, &r, 0);
    again->beginTalk();
    EXPECT_LE(framesUntil(60, [] { return flag(8); }), 60);
    EXPECT_FALSE(flag(7)) << "the routine's first step ran again";
}

// On the first frame the routines played already replay in file order: their custom
// actions are queued (the last runs first) and the last facing step holds.
TEST_F(NpcRoutineTest, PastRoutinesReplayInFileOrder)
{
    NpcScriptRoutine byEvent = routine({step(3, 200), step(34)});
    byEvent.triggers = {{1, 9}}; // a script event: past, though selection asks for a treasure
    NpcScriptRoutine selected = routine({step(1)});
    selected.triggers = {{2, 0}};
    NpcScriptRoutine flagged = routine({step(3, 201), step(33)});
    flagged.triggers = {{0, 12}, {2, 0}};
    NpcScriptRoutine unflagged = routine({step(3, 202), step(34)});
    unflagged.triggers = {{0, 13}};
    SaveData::getCurrentSlot().addScriptEvent(9);
    SaveData::getCurrentSlot().setStoryFlag(12, true);
    GenericNpc& npc = placeNpc(161, 10.0f, 4.0f, {byEvent, selected, flagged, unflagged});
    frame();
    EXPECT_EQ(npc.queuedActions[0], 200u);
    EXPECT_EQ(npc.queuedActions[1], 201u);
    EXPECT_EQ(npc.queuedActionCount, 1u) << "201, the last queued, ran first and ended";
    EXPECT_EQ(npc.getFacing(), 1.0f);
    frame();
    EXPECT_EQ(npc.queuedActionCount, 0u);
}

// During a fade-out only NPC 5 and NPCs in states 5 and 14 go on.
TEST_F(NpcRoutineTest, FadeOutFreezes)
{
    GenericNpc& frozen = runningNpc(151, {step(0, 11)});
    runningNpc(5, {step(0, 12)});
    Transition::set(1.0f, 0.0f);
    frame();
    EXPECT_FALSE(flag(11));
    EXPECT_TRUE(flag(12));
    EXPECT_EQ(frozen.getNpcState(), NPC::kStateRunning);
    Transition::set(1.0f, 1.0f);
    frame();
    EXPECT_TRUE(flag(11));
}

// The talk offer: radius 0 never starts a step-7 talk; inside the box but outside the
// radius a talk behind step 35 offers nothing, a plain one is offered.
TEST_F(NpcRoutineTest, TalkOffer)
{
    for (const uint8_t radius : {0, 3})
    {
        writeScript(160, {routine({step(7), step(5, 0, 0, 0, "hello")})});
        GenericNpc& npc = *new GenericNpc(main, {10.0f, 4.0f}, &record(10.0f, 4.0f, 160, radius), 0);
        moveHeroine(11.0f, 4.0f);
        frame(3);
        EXPECT_EQ(npc.getNpcState() == NPC::kStateIdle, radius == 0) << int(radius);
        npc.remove();
        frame();
    }
    world->cutsceneCount = 0;
    writeScript(161, {routine({step(35), step(5, 0, 0, 0, "hello")})});
    GenericNpc& behind35 = *new GenericNpc(main, {10.0f, 4.0f}, &record(10.0f, 4.0f, 161, 1), 0);
    moveHeroine(12.0f, 4.0f);
    frame();
    EXPECT_EQ(world->getTalkTarget(), nullptr);
    behind35.remove();
    frame();
    GenericNpc& plain = placeNpc(162, 10.0f, 4.0f, {routine({step(5, 0, 0, 0, "hello")})});
    frame();
    EXPECT_EQ(world->getTalkTarget(), static_cast<TalkTarget*>(&plain));
}

// Answer keys: the listed ones, "_Heads" (also beside "_Tails") heads, "_Tails" tails.
TEST_F(NpcRoutineTest, AnswerKeys)
{
    struct Case
    {
        const char* key;
        int32_t line;
        bool answer;
        bool heads;
    };
    const Case cases[] = {
        {"coin_Heads", 0, true, true},        {"coin_Tails", 0, true, false},
        {"coin_Tails_Heads", 0, true, true},  {"vellTransportYes", 3, true, false},
        {"goldenPickaxeYes", 1, true, false}, {"goldenPickaxeYes", 2, false, false},
        {"vellTransport", 0, false, false},
    };
    for (const Case& c : cases)
    {
        bool heads = false;
        EXPECT_EQ(NPC::isAnswerKey(c.key, c.line, heads), c.answer) << c.key;
        EXPECT_EQ(heads, c.heads) << c.key;
    }
    EXPECT_TRUE(NPC::isItemQuestConversation("hollickSword"));
    EXPECT_FALSE(NPC::isItemQuestConversation("hollickSwordX"));
}

// After three lost tosses any toss wins; winning against all three sets flag 89 and runs
// action 100. A lost toss counts and clears the three flags.
TEST_F(NpcRoutineTest, CoinToss)
{
    GenericNpc& first = placeNpc(61);
    Global::setPuzzleState(0);
    SaveData::getCurrentSlot().setStoryFlag(86, true);
    for (int i = 0; i < 40 && Global::getPuzzleState() == 0; ++i)
    {
        first.answerHeads = i % 2 == 0;
        first.tossCoin();
    }
    ASSERT_EQ(Global::getPuzzleState(), 1);
    EXPECT_FALSE(flag(86) && flag(87) && flag(88));
    EXPECT_EQ(first.getNpcState(), NPC::kStateConversation);

    Global::setPuzzleState(3);
    SaveData::getCurrentSlot() = SaveSlot();
    GenericNpc& second = placeNpc(62);
    GenericNpc& third = placeNpc(63);
    for (GenericNpc* npc : {&first, &second, &third})
    {
        npc->answerHeads = npc == &second;
        npc->tossCoin();
    }
    EXPECT_TRUE(flag(86) && flag(87) && flag(88));
    EXPECT_TRUE(flag(89));
    EXPECT_TRUE(third.running100);
    EXPECT_FALSE(second.running100);
}

// Instant actions: milestones by the data file's name, the puzzle shuffle, one voice,
// the music of action 147 and the fixed warps.
TEST_F(NpcRoutineTest, InstantActions)
{
    EXPECT_EQ(GenericNpc::milestoneOf("IS_04.kxlb"), 2) << "Completed_SpiderwebIsland";
    EXPECT_EQ(GenericNpc::milestoneOf("ST_01.kxlb"), 0);
    EXPECT_EQ(GenericNpc::milestoneOf("LHI_01.kxlb"), -1);

    SaveSlot& slot = SaveData::getCurrentSlot();
    for (int round = 0; round < 200; ++round)
    {
        if (round % 3 == 0)
            for (int p = 1; p <= 3; ++p)
                slot.setHeldPuzzlePiece(p, 0);
        GenericNpc::shufflePuzzle();
        for (int p = 1; p <= 3; ++p)
        {
            ASSERT_GE(slot.getPlacedPuzzlePiece(p), 1);
            ASSERT_LE(slot.getPlacedPuzzlePiece(p), 4);
            ASSERT_NE(slot.getHeldPuzzlePiece(p), slot.getPlacedPuzzlePiece(p)) << round;
        }
    }

    GenericNpc& npc = placeNpc(170);
    for (int i = 0; i < 20; ++i)
    {
        // The earlier voices are over: every slot is free.
        for (auto& [handle, voice] : audio.voices)
            voice.playing = false;
        Snd::update();
        const size_t before = audio.playOrder.size();
        npc.setNpcState(NPC::kStateCustomAction);
        npc.customAction(145);
        EXPECT_EQ(audio.playOrder.size(), before + 1);
    }
    npc.actionMusic = 0;
    npc.customAction(147);
    EXPECT_EQ(Snd::getRequestedTrack(), 0);

    uint8_t rect = 9;
    EXPECT_STREQ(GenericNpc::warpTarget(22, "IS_04.kxlb", rect), "IS_14");
    EXPECT_EQ(rect, 0);
    EXPECT_STREQ(GenericNpc::warpTarget(23, "IS_14.kxlb", rect), "IS_12");
    EXPECT_EQ(rect, 2);
    EXPECT_EQ(GenericNpc::warpTarget(23, "IS_04.kxlb", rect), nullptr);
    EXPECT_EQ(GenericNpc::warpTarget(22, "IS_04_B.kxlb", rect), nullptr);
}

// The camera pan steps each moving axis by at least 0.125 and ends once less than its
// speed is left: 0.05 in "ENDING_03", 0.2 elsewhere.
TEST_F(NpcRoutineTest, CameraPan)
{
    struct Case
    {
        const char* level;
        float step;
        float left; // the distance left when the pan ends
    };
    // 10.1 tiles: at 0.125 a step the pan goes on at 0.1 left and ends past the target.
    for (const Case c : {Case{"ENDING_03", 0.125f, -0.025f}, Case{"Harbour", 0.2f, 0.1f}})
    {
        world = std::make_unique<World>(nullptr, std::string(c.level) + ".kxlb", c.level, nullptr);
        world->setPlaneAt(World::kMainPlane, std::make_unique<Plane>(world.get(), World::kMainPlane));
        main = world->getMainPlane();
        map = &makeMap(60, 30);
        placeHeroine(5.0f, 4.0f);
        auto rect = std::make_unique<LevelRect>();
        rect->id = 0;
        rect->left = 0.0f;
        rect->right = 60.0f;
        rect->bottom = 0.0f;
        rect->top = 40.0f;
        world->rects.push_back(std::move(rect));
        GameCamera camera(world.get(), heroine, 0.0f, 0.0f, 100.0f, 100.0f);
        world->setCamera(&camera);
        camera.setPosition({19.9f, 20.0f});
        GenericNpc& npc = runningNpc(180, {step(88, 0, 30, 20), step(0, 40)});
        frame();
        ASSERT_EQ(npc.getNpcState(), NPC::kStateCameraPan) << c.level;
        float x = camera.getTransform().tx;
        int steps = 0;
        while (npc.getNpcState() == NPC::kStateCameraPan && steps < 200)
        {
            frame();
            const float moved = camera.getTransform().tx - x;
            if (npc.getNpcState() == NPC::kStateCameraPan)
            {
                EXPECT_NEAR(moved, c.step, 1e-4f) << c.level;
            }
            x = camera.getTransform().tx;
            ++steps;
        }
        EXPECT_NEAR(30.0f - x, c.left, 1e-3f) << c.level;
        EXPECT_EQ(camera.getTransform().ty, 20.0f) << c.level;
        npc.remove();
        frame();
        world->setCamera(nullptr);
    }
}

// NPC 10's answer takes three of item 18 from the first slot holding it (a slot of three
// or fewer is emptied) and gives treasure 14 even when no slot holds the item.
TEST_F(NpcRoutineTest, Npc10TradesItem18ForTreasure14)
{
    write(InventoryManager::kSheetName, sample_data::inventoryDescriptionsSheet());
    Player player(nullptr);
    InventoryManager& items = player.getInventory();
    struct Case
    {
        int32_t held; // of item 18 in slot 0; 0: another item there
        int32_t kindLeft;
        int32_t countLeft;
    };
    GenericNpc& npc = placeNpc(10);
    for (const Case c : {Case{0, 19, 2}, Case{2, 0, 0}, Case{3, 0, 0}, Case{5, 18, 2}})
    {
        SaveData::getCurrentSlot() = SaveSlot();
        items.putInBackpack(0, c.held == 0 ? 19 : 18);
        items.setBackpackCount(0, c.held == 0 ? 2 : c.held);
        npc.actOnAnswer();
        EXPECT_TRUE(items.hasTreasure(14)) << c.held;
        EXPECT_TRUE(flag(31)) << c.held;
        EXPECT_EQ(items.getBackpackItem(0), c.kindLeft) << c.held;
        if (c.kindLeft != 0)
        {
            EXPECT_EQ(items.getBackpackCount(0), c.countLeft) << c.held;
        }
    }
}
