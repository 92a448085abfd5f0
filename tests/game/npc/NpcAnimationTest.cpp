// The NPC's animation states and frame events: the custom table's loop counts, the
// shared states without their clip, and the sounds of the built-in events.
#include "tests/game/npc/NpcFixture.h"

#include <gtest/gtest.h>

namespace
{

class NpcAnimationTest : public npc_test::NpcTest
{
  protected:
    // Frames until the sequencer has finished the state, at most limit (limit + 1 when
    // it never does).
    int framesToFinish(GenericNpc& npc, int32_t state, int limit)
    {
        npc.getAnimSequencer().setState(state, 0);
        return framesUntil(limit, [&] { return npc.getAnimSequencer().isFinished(); });
    }
};

} // namespace

// Entries play their clip at their speed with the value as a signed loop count: 255
// loops forever, 2 plays the 4-frame clip twice.
TEST_F(NpcAnimationTest, CustomEntriesLoopByTheirValue)
{
    GenericNpc& npc = placeNpc(70);
    EXPECT_EQ(framesToFinish(npc, 7, 200), 201);
    const int twice = framesToFinish(npc, 8, 200);
    EXPECT_GE(twice, 8);
    EXPECT_LE(twice, 9);
    // Past the table, and states 2 and 3, build nothing.
    for (const int32_t state : {2, 3, 9, 40})
    {
        npc.getAnimSequencer().setState(state, 0);
        EXPECT_EQ(npc.getAnimSequencer().getSegmentCount(), 0u) << state;
    }
}

// Without a "Turn" clip state 6 builds nothing; without "Walk" the walk is the idle;
// without "Jump" the leap is the idle.
TEST_F(NpcAnimationTest, SharedStatesFallBackOrBuildNothing)
{
    datakit::NpcScriptExtra plain = folkExtra();
    plain.animFile = "Plain.anim";
    writeScript(71, {routine({step(1)})}, plain);
    GenericNpc& npc = *new GenericNpc(main, {10.0f, 4.0f}, nullptr, 71);
    AnimSequencer& anims = npc.getAnimSequencer();
    anims.setState(NPC::kAnimTurn, 0);
    EXPECT_EQ(anims.getSegmentCount(), 0u);
    anims.setState(NPC::kAnimDie, 0);
    EXPECT_EQ(anims.getSegmentCount(), 0u);
    for (const int32_t state : {NPC::kAnimIdle, NPC::kAnimWalk, NPC::kAnimLeap})
    {
        anims.setState(state, 0);
        ASSERT_EQ(anims.getSegmentCount(), 1u) << state;
        EXPECT_FLOAT_EQ(anims.getTimeline().start, 0.0f) << state; // "Idle" is the first clip
    }
    GenericNpc& folk = placeNpc(72);
    folk.getAnimSequencer().setState(NPC::kAnimTurn, 0);
    EXPECT_EQ(folk.getAnimSequencer().getSegmentCount(), 1u);
}

// NPC 181's custom clips play "mumi_die" at frame 2 with a pitch falling by 0.05 a play
// from 1.2 down to 0.7.
TEST_F(NpcAnimationTest, Npc181DiesWithAFallingPitch)
{
    GenericNpc& npc = placeNpc(181);
    npc.getAnimSequencer().setState(7, 0);
    EXPECT_EQ(npc.getAnimSequencer().getEventCount(), 1u);
    for (int i = 0; i < 13; ++i)
    {
        npc.onAnimEvent(18, 0);
        endSounds();
    }
    const std::vector<sound_test::FakeAudio::Voice> plays = voicesOf("mumi_die");
    ASSERT_EQ(plays.size(), 13u);
    for (size_t i = 0; i < plays.size(); ++i)
        EXPECT_NEAR(plays[i].params.pitch, std::max(1.2f - 0.05f * float(i), 0.7f), 1e-4f) << i;
    EXPECT_NEAR(npc.diePitch, 0.7f, 1e-4f);
}

// Event 17 does not stack: while the scurry plays, later events are ignored.
TEST_F(NpcAnimationTest, TheScurryDoesNotStack)
{
    GenericNpc& npc = placeNpc(179);
    npc.onAnimEvent(17, 0);
    npc.onAnimEvent(17, 0);
    EXPECT_EQ(soundCount("enemy_move_small_scurry"), 1u);
    endSounds();
    npc.onAnimEvent(17, 0);
    EXPECT_EQ(soundCount("enemy_move_small_scurry"), 2u);
    // Its walk carries the event at frame 0.
    npc.getAnimSequencer().setState(NPC::kAnimWalk, 0);
    EXPECT_EQ(npc.getAnimSequencer().getEventCount(), 1u);
}

// Other NPCs' events go to the subclass; built-in ones play their sound.
TEST_F(NpcAnimationTest, EventsPlayTheirSoundsOrGoToTheSubclass)
{
    GenericNpc& villager = placeNpc(73);
    villager.onAnimEvent(19, 0);
    EXPECT_EQ(soundCount("whoosh_very_short"), 0u);
    GenericNpc& slammer = placeNpc(92);
    slammer.onAnimEvent(19, 0);
    EXPECT_EQ(soundCount("whoosh_very_short"), 1u);
    slammer.onAnimEvent(15, 0);
    EXPECT_FLOAT_EQ(slammer.getAlpha(), 0.0f);
}
