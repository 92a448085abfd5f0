// The NPC class over a world: its id from the record, the per-id construction, the
// extra data it keeps, the busy states and the cutscene counter, the prompt, the start
// steps, the world's NPC list and destruction.
#include "game/effects/ControllerButton.h"
#include "game/world/LevelRecords.h"
#include "game/world/TileCodes.h"
#include "tests/game/npc/NpcFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using NPCTest = npc_test::NpcTest;

} // namespace

// p0 names the NPC, else p3; NPCs 301 to 305 loop the lighthouse sound and 300 to 306
// are invisible once story flag 121 is set; p1 is the automatic-talk radius, squared.
TEST_F(NPCTest, TheRecordNamesTheNpcAndItsTalkRadius)
{
    for (const bool hidden : {false, true})
    {
        SCOPED_TRACE(hidden);
        SaveData::getCurrentSlot().setStoryFlag(121, hidden);
        writeScript(301, {routine({step(1)})});
        auto* lighthouse = new GenericNpc(main, {10.0f, 4.0f}, &record(10.0f, 4.0f, 0, 4, 301), 0);
        EXPECT_EQ(lighthouse->getNpcId(), 301);
        EXPECT_STREQ(lighthouse->getDataName(), "301.kxnb");
        EXPECT_FLOAT_EQ(lighthouse->talkRadiusSq, 16.0f);
        EXPECT_FLOAT_EQ(lighthouse->getAlpha(), hidden ? 0.0f : 1.0f);
        lighthouse->remove();
        frame();
    }
    const std::vector<sound_test::FakeAudio::Voice> loops = voicesOf("m_lighthousesfx");
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0].params.loops, -1);
    EXPECT_EQ(loops[0].params.priority, 3);

    // p0 wins over p3; without p1 there is no automatic talk.
    writeScript(7, {routine({step(1)})});
    GenericNpc* seven = new GenericNpc(main, {10.0f, 4.0f}, &record(10.0f, 4.0f, 7, 0, 301), 0);
    EXPECT_EQ(seven->getNpcId(), 7);
    EXPECT_FLOAT_EQ(seven->talkRadiusSq, 0.0f);
    EXPECT_EQ(voicesOf("m_lighthousesfx").size(), 2u);
    // Without a record the fallback id.
    writeScript(12, {routine({step(1)})});
    EXPECT_EQ((new GenericNpc(main, {10.0f, 4.0f}, nullptr, 12))->getNpcId(), 12);
}

// Loading leaves the NPC idle with its routine chosen and the extra data applied:
// zeros keep the talk box's defaults, pixels become tiles.
TEST_F(NPCTest, LoadingAppliesTheExtraDataAndTheRoutine)
{
    datakit::NpcScriptExtra extra = folkExtra();
    extra.talkHalfWidth = 0;
    extra.talkHalfHeight = 24;
    extra.promptY = 40;
    extra.facesHeroine = 1;
    datakit::NpcScriptRoutine gated = routine({step(1)});
    gated.triggers = {{0, 50}};
    datakit::NpcScriptRoutine open = routine({step(21), step(2)});
    open.startAnimState = 7;
    writeScript(30, {gated, open}, extra);
    GenericNpc& npc = *new GenericNpc(main, {10.0f, 4.0f}, &record(10.0f, 4.0f, 30), 0);
    EXPECT_EQ(npc.getNpcState(), NPC::kStateIdle);
    EXPECT_FLOAT_EQ(npc.talkRangeX, 3.0f);
    EXPECT_FLOAT_EQ(npc.talkRangeY, 1.5f);
    EXPECT_FLOAT_EQ(npc.promptOffsetX, 0.0f);
    EXPECT_FLOAT_EQ(npc.promptOffsetY, 2.5f);
    EXPECT_TRUE(npc.facesHeroine);
    EXPECT_TRUE(npc.showPrompt);
    ASSERT_EQ(npc.getCustomAnims().size(), 2u);
    ASSERT_NE(npc.currentRoutine, nullptr);
    EXPECT_EQ(npc.currentRoutine->index, 1);
    EXPECT_FLOAT_EQ(npc.getAlpha(), 0.0f); // start step 21
    EXPECT_EQ(npc.getAnimSequencer().getRequestedState(), 7);
    ASSERT_NE(npc.getPrompt(), nullptr);
    EXPECT_FLOAT_EQ(npc.getPrompt()->getAlpha(), 0.0f);
    EXPECT_EQ(npc.getPrompt()->getGlyph(), NPC::kPromptGlyph);
    EXPECT_EQ(world->cutsceneCount, 0);
}

// Entering the busy states raises the counter once; talking begins a routine run.
TEST_F(NPCTest, BusyStatesRaiseTheCutsceneCounterOnce)
{
    GenericNpc& npc = placeNpc(31);
    for (int32_t state = 0; state <= 23; ++state)
        EXPECT_EQ(NPC::isBusyState(state), ((0x7E66B8u >> state) & 1u) != 0) << state;
    npc.setNpcState(NPC::kStateWait);
    npc.setNpcState(NPC::kStateWalk);
    EXPECT_EQ(world->cutsceneCount, 1);
    npc.setNpcState(NPC::kStateIdle);
    EXPECT_EQ(world->cutsceneCount, 1); // lowered by the tick when it sees the change
    EXPECT_EQ(npc.getPreviousNpcState(), NPC::kStateWalk);
    npc.noCutscene = true;
    npc.setNpcState(NPC::kStateWait);
    EXPECT_EQ(world->cutsceneCount, 1);

    GenericNpc& talker = placeNpc(32);
    talker.beginTalk();
    EXPECT_EQ(talker.getNpcState(), NPC::kStateRunning);
    EXPECT_EQ(world->cutsceneCount, 2);
    EXPECT_FALSE(talker.conversationHeld);
    // The World reaches it as a talk target with its id as the mode.
    EXPECT_EQ(static_cast<TalkTarget&>(talker).getTalkMode(), 32);
    EXPECT_EQ(&static_cast<TalkTarget&>(talker).getTalkObject(), &talker);
}

// A prompt offset of -1: hidden while the heroine is left of the NPC, shown on its
// right, and placed by the facing.
TEST_F(NPCTest, ThePromptOffsetHidesAndMirrorsThePrompt)
{
    struct Case
    {
        float heroineX;
        float facing;
        bool showPrompt;
        float alpha;
        float promptX;
    };
    const Case cases[] = {
        {6.0f, 1.0f, true, 0.0f, 9.0f},    // left of it: stays hidden
        {14.0f, 1.0f, true, 1.0f, 9.0f},   // right, facing right: x - 1
        {14.0f, -1.0f, true, 1.0f, 11.0f}, // right, facing left: x + 1
        {14.0f, -1.0f, false, 0.0f, 11.0f},
    };
    for (const Case& c : cases)
    {
        GenericNpc& npc = placeNpc(33);
        npc.promptOffsetX = -1.0f;
        npc.promptOffsetY = 2.0f;
        npc.showPrompt = c.showPrompt;
        npc.setFacing(c.facing);
        moveHeroine(c.heroineX, 4.0f);
        npc.updatePrompt();
        npc.placePrompt();
        EXPECT_FLOAT_EQ(npc.getPrompt()->getAlpha(), c.alpha) << c.heroineX << " " << c.facing;
        EXPECT_FLOAT_EQ(npc.getPrompt()->getPosition().x, c.promptX);
        EXPECT_FLOAT_EQ(npc.getPrompt()->getPosition().y, 6.0f);
        npc.remove();
        frame();
    }
    // A prompt the world deleted is forgotten, never touched.
    GenericNpc& npc = placeNpc(34);
    npc.getPrompt()->kill();
    frame();
    npc.placePrompt();
    npc.updatePrompt();
    EXPECT_EQ(npc.getPrompt(), nullptr);
}

// Destroyed while busy, the NPC lowers the counter once and sets the fade to black
// over half a second; the world's list loses it; its removal flag is set.
TEST_F(NPCTest, DestructionWhileBusyLowersTheCounterOnce)
{
    GenericNpc& first = placeNpc(40);
    GenericNpc& busy = placeNpc(41);
    GenericNpc& last = placeNpc(42);
    EXPECT_EQ(NPC::firstNpcOf(*world), &first);
    EXPECT_EQ(first.getNextNpc(), &busy);
    EXPECT_EQ(NPC::findNpc(*world, 42), &last);
    world->setCutsceneActive(true); // another scene runs too
    busy.setNpcState(NPC::kStateCameraPan);
    busy.flagOnRemoval = 77;
    EXPECT_EQ(world->cutsceneCount, 2);
    Transition::setColour(0xFFFFFF);
    Transition::setDuration(3.0f);
    busy.remove();
    frame();
    EXPECT_EQ(world->cutsceneCount, 1);
    EXPECT_EQ(Transition::getColour(), 0x000000u);
    EXPECT_FLOAT_EQ(Transition::state().rate, 2.0f);
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(77));
    EXPECT_EQ(first.getNextNpc(), &last);
    EXPECT_EQ(last.getPreviousNpc(), &first);
    EXPECT_EQ(world->npcLast, &last);
    // An idle NPC going changes nothing.
    last.remove();
    frame();
    EXPECT_EQ(world->cutsceneCount, 1);
    EXPECT_EQ(world->npcLast, &first);
}

// The start steps act at once: step 68 renames a scene rectangle ("NONE" empties it)
// and sets its data words; markers above 15 and (0, 0) are absent; a missing plane or
// scene rectangle is skipped.
TEST_F(NPCTest, StartStepsApplyAtOnce)
{
    for (const uint8_t index : {3, 4})
    {
        auto rect = std::make_unique<SceneRect>();
        rect->index = index;
        std::strcpy(rect->sceneName, "OLD");
        world->sceneRects.push_back(std::move(rect));
    }
    world->levelMarkers[2] = {20.0f, 6.0f};
    datakit::NpcScriptStep rename = step(68, 3, 0, 1, "LHI_02");
    rename.param2 = 5;
    rename.word4 = 2;
    datakit::NpcScriptStep clear = step(68, 4, 0, 0, "NONE");
    datakit::NpcScriptStep nowhere = step(68, 9, 0, 0, "X");
    datakit::NpcScriptStep farMarker = step(81, 16);
    datakit::NpcScriptStep missingPlane = step(41, 0, 100, 7);
    writeScript(50, {routine({rename, clear, nowhere, step(22, 0, 6), farMarker, step(81, 2), missingPlane,
                              step(82, 5), step(59), step(64, 0), step(99), step(102), step(32, 8)})});
    GenericNpc& npc = *new GenericNpc(main, {10.0f, 4.0f}, &record(10.0f, 4.0f, 50), 0);
    const SceneRect& door = *world->findSceneRect(3);
    EXPECT_STREQ(door.sceneName, "LHI_02");
    EXPECT_EQ(door.data[0], 0);
    EXPECT_EQ(door.data[1], 1);
    EXPECT_EQ(door.data[2], 5);
    EXPECT_EQ(door.data[3], 2);
    EXPECT_STREQ(world->findSceneRect(4)->sceneName, "");
    EXPECT_TRUE(npc.wandering);
    EXPECT_FLOAT_EQ(npc.wanderRange, 6.0f);
    EXPECT_FLOAT_EQ(npc.wanderOriginX, 10.0f);
    EXPECT_EQ(npc.getPosition().x, 20.0f); // marker 2; marker 16 was skipped
    EXPECT_EQ(npc.getPosition().y, 6.0f);
    EXPECT_EQ(heroine->getPosition().x, 5.0f); // marker 5 is (0, 0)
    EXPECT_TRUE(npc.skipTalkPosition);
    EXPECT_TRUE(npc.noTurnAnim);
    EXPECT_TRUE(npc.noLetterbox);
    EXPECT_TRUE(npc.noHeroineTurn);
    EXPECT_EQ(npc.getAnimSequencer().getRequestedState(), 8);
}

// Start step 65 of NPC 22 raises the water one row above the water area: both levels
// to that row's top and its cells across the area's width water, the bottom kept.
// Another NPC, or NPC 22 in a room without water, raises nothing.
TEST_F(NPCTest, StartStep65OfNpc22RaisesTheWater)
{
    struct Case
    {
        uint16_t id;
        bool hasWater;
        bool raises;
    };
    for (const Case& c : {Case{22, true, true}, Case{23, true, false}, Case{22, false, false}})
    {
        SCOPED_TRACE(testing::Message() << "NPC " << c.id << (c.hasWater ? " with water" : " without water"));
        fillCells(*map, 0, 60, 0, 30, kTile_Empty);
        fillCells(*map, 3, 7, 1, 4, kTile_Water);
        world->waterArea = c.hasWater ? World::WaterArea{3.0f, 1.0f, 7.0f, 4.0f} : World::WaterArea{};
        world->waterSurfaceY = world->waterLevel = 4.0f;
        world->waterBaseLevel = 1.0f;
        // Layer 30 does not exist: no picture to swap.
        writeScript(c.id, {routine({step(65, 30, 0, 0, "Flooded")})});
        GenericNpc& npc = *new GenericNpc(main, {10.0f, 8.0f}, &record(10.0f, 8.0f, uint8_t(c.id)), 0);
        const float level = c.raises ? 5.0f : 4.0f;
        EXPECT_EQ((std::vector<float>{world->waterSurfaceY, world->waterLevel, world->waterBaseLevel}),
                  (std::vector<float>{level, level, 1.0f}));
        std::vector<int> row;
        for (int32_t x = 2; x <= 7; ++x)
            row.push_back(map->getTile(x, 4));
        const int w = c.raises ? kTile_Water : kTile_Empty;
        EXPECT_EQ(row, (std::vector<int>{kTile_Empty, w, w, w, w, kTile_Empty}));
        EXPECT_EQ(map->getTile(3, 5), kTile_Empty);
        npc.remove();
        frame();
    }
}

TEST_F(NPCTest, StepQueriesLookAtTheCurrentRoutine)
{
    GenericNpc& npc =
        placeNpc(60, 10.0f, 4.0f, {routine({step(7), step(1), step(5, 0, 0, 0, "hi"), step(83)})});
    NPC_Routine* r = npc.currentRoutine;
    ASSERT_NE(r, nullptr);
    NPC_Step* talk = npc.findConversationStep(r);
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(talk->index, 2);
    EXPECT_FALSE(npc.isAtConversationStep());
    EXPECT_TRUE(npc.hasAutoTalkBefore(r, talk));
    EXPECT_TRUE(NPC::hasEarlierStep7(talk));
    EXPECT_FALSE(NPC::hasEarlierStep35(talk));
    r->currentStep = talk;
    EXPECT_TRUE(npc.isAtConversationStep());
    EXPECT_FALSE(npc.hasAutoTalkBefore(r, talk)); // the current step itself
    r->currentStep = r->getLastStep();
    EXPECT_TRUE(npc.isAtStep83());
    EXPECT_EQ(npc.findConversationStep(r), nullptr);
    npc.clearCurrentStep();
    EXPECT_EQ(r->currentStep, nullptr);
    EXPECT_EQ(npc.findConversationStep(nullptr), nullptr);
}

// Ending a custom action pops a queued one first, else goes back to the routine.
TEST_F(NPCTest, EndingACustomActionPopsTheQueueFirst)
{
    GenericNpc& npc = placeNpc(61);
    npc.setNpcState(NPC::kStateCustomAction);
    npc.queuedActionCount = 1;
    npc.queuedActionStarted = true;
    npc.endCustomAction();
    EXPECT_EQ(npc.queuedActionCount, 0u);
    EXPECT_FALSE(npc.queuedActionStarted);
    EXPECT_EQ(npc.getNpcState(), NPC::kStateCustomAction);
    npc.endCustomAction();
    EXPECT_EQ(npc.getNpcState(), NPC::kStateRunning);
    EXPECT_EQ(world->cutsceneCount, 1);
}

TEST_F(NPCTest, MusicIndicesByName)
{
    EXPECT_EQ(NPC::findMusicIndex(Snd::getMusicName(7)), 7);
    EXPECT_EQ(NPC::findMusicIndex("no such tune"), -1);
    EXPECT_EQ(NPC::findMusicIndex(nullptr), -1);
}
