// The generic NPC: its construction, the custom-action dispatch and the start of the
// lasting actions, and what its destruction restores.
#include "game/app/Global.h"
#include "tests/game/npc/NpcFixture.h"

#include <gtest/gtest.h>

namespace
{

class GenericNpcTest : public npc_test::NpcTest
{
  protected:
    // An NPC running a custom action, as a routine step leaves it.
    GenericNpc& actingNpc(uint16_t id = 80)
    {
        GenericNpc& npc = placeNpc(id);
        npc.setNpcState(NPC::kStateCustomAction);
        return npc;
    }
    static bool anyRunning(const GenericNpc& n)
    {
        return n.running18 || n.running21 || n.running32 || n.running24 || n.running5 || n.running6 ||
               n.running7 || n.running26 || n.running8 || n.running101 || n.running102 || n.running105 ||
               n.running106 || n.running107 || n.running108 || n.running109 || n.running115 || n.running118 ||
               n.running3 || n.running33 || n.running132 || n.running133 || n.running130 || n.running144 ||
               n.running140 || n.running100 || n.running137 || n.running138;
    }
};

} // namespace

TEST_F(GenericNpcTest, ConstructionFromTheRecord)
{
    AutoStart& r = record(10.0f, 4.0f, 0, 0, 83);
    r.p4 = 0x1234;
    writeScript(83, {routine({step(1)})});
    GenericNpc& npc = *new GenericNpc(main, {10.0f, 4.0f}, &r, 5);
    EXPECT_EQ(npc.getEntityType(), kEntityType_GenericNpc);
    EXPECT_STREQ(npc.name, "kEntityType_GenericNpc");
    EXPECT_EQ(npc.getNpcId(), 83);
    EXPECT_EQ(npc.placementWord, 0x1234);
    EXPECT_EQ(npc.tintColour, 0xFFFFFFu);
    EXPECT_EQ(npc.despawns, 0);
    EXPECT_EQ(npc.getNpcState(), NPC::kStateIdle);
}

// Action 6 with story flag 23 ends the custom action first and still starts; without
// the flag it only starts.
TEST_F(GenericNpcTest, Action6WithFlag23EndsAndStillRuns)
{
    for (const bool flag : {false, true})
    {
        SaveData::getCurrentSlot().setStoryFlag(23, flag);
        GenericNpc& npc = actingNpc();
        world->cutsceneCount = 2;
        Global::setFrameCountdown(0);
        npc.customAction(6);
        EXPECT_TRUE(npc.running6) << flag;
        EXPECT_EQ(npc.getNpcState(), flag ? NPC::kStateRunning : NPC::kStateCustomAction) << flag;
        EXPECT_EQ(Global::getFrameCountdown(), 10);
        EXPECT_EQ(world->cutsceneCount, 1);
        npc.running6 = false;
        npc.remove();
        frame();
    }
}

// Action 26 while the shared countdown runs cancels it and ends; at 0 it starts.
TEST_F(GenericNpcTest, Action26CancelsARunningCountdown)
{
    GenericNpc& npc = actingNpc();
    Global::setFrameCountdown(40);
    npc.customAction(26);
    EXPECT_EQ(Global::getFrameCountdown(), 0);
    EXPECT_FALSE(npc.running26);
    EXPECT_EQ(npc.getNpcState(), NPC::kStateRunning);
    npc.setNpcState(NPC::kStateCustomAction);
    npc.customAction(26);
    EXPECT_TRUE(npc.running26);
    EXPECT_EQ(npc.getNpcState(), NPC::kStateCustomAction);
}

// Without a sound manager the mortar's whistle (action 102) and the tanks' stomp
// (action 107, every 20th frame) play nothing, and the actions go on.
TEST_F(GenericNpcTest, ActionsPlayNothingWithoutASoundManager)
{
    writeAnim("ScriptProp.anim", {{"cannonMortar", 4}}, {});
    writeAnim("Tank_NPC.anim", {{"Walk", 4}}, {});
    while (Global::getFrameCount() % 20 != 0)
        Global::incrementFrameCount();
    GenericNpc& mortar = actingNpc();
    GenericNpc& tanks = actingNpc(81);
    withoutSoundManager(
        [&]
        {
            EXPECT_NO_THROW(mortar.customAction(102));
            EXPECT_NO_THROW(tanks.customAction(107));
            EXPECT_NO_THROW(tanks.customUpdate());
        });
    EXPECT_TRUE(mortar.running102);
    EXPECT_TRUE(tanks.running107);
}

// Action 11 ends the custom action, hides the letterbox and removes the NPC.
TEST_F(GenericNpcTest, Action11EndsHidesTheLetterboxAndRemovesTheNpc)
{
    GenericNpc& npc = actingNpc();
    world->showLetterbox();
    npc.customAction(11);
    EXPECT_EQ(npc.getNpcState(), NPC::kStateRunning);
    EXPECT_EQ(world->letterboxShown, 0);
    EXPECT_TRUE(npc.isKilled());
    frame();
    EXPECT_EQ(NPC::findNpc(*world, 80), nullptr);
}

// Ids without a lasting entry (the instant ones, 4, 9, 13 to 17, above 147) only end
// the custom action; action 8 without a background boat ends at once.
TEST_F(GenericNpcTest, IdsWithoutALastingEntryOnlyEnd)
{
    for (const int id : {0, 1, 4, 9, 13, 14, 15, 16, 17, 8, 148, 200, 255})
    {
        GenericNpc& npc = actingNpc();
        npc.customAction(uint8_t(id));
        EXPECT_EQ(npc.getNpcState(), NPC::kStateRunning) << id;
        EXPECT_FALSE(anyRunning(npc)) << id;
        npc.remove();
        frame();
    }
    // The lasting ones keep the NPC in its custom state.
    for (const int id : {21, 24, 101, 118})
    {
        GenericNpc& npc = actingNpc();
        npc.customAction(uint8_t(id));
        EXPECT_EQ(npc.getNpcState(), NPC::kStateCustomAction) << id;
        EXPECT_TRUE(anyRunning(npc)) << id;
        npc.remove();
        frame();
    }
}

// Destroyed while action 5 runs, the NPC gives back the cutscene it lowered and
// clears the shared countdown; linked partners that are gone are not touched.
TEST_F(GenericNpcTest, DestructionWithAction5RestoresTheCounter)
{
    GenericNpc& npc = actingNpc();
    EXPECT_EQ(world->cutsceneCount, 1);
    npc.running5 = true;
    Global::setFrameCountdown(10);
    world->cutsceneCount = 0; // as action 5 left it
    npc.setNpcState(NPC::kStateCustomActionFree);
    npc.remove();
    frame();
    EXPECT_EQ(world->cutsceneCount, 1);
    EXPECT_EQ(Global::getFrameCountdown(), 0);
}

TEST_F(GenericNpcTest, ALinkedPartnerIsForgottenByIndex)
{
    GenericNpc& npc = placeNpc(81);
    GenericNpc& other = placeNpc(82);
    npc.linked[3] = &other;
    EXPECT_EQ(npc.forgetLinked(heroine), 8u);
    npc.onLinkDestroyed(&other);
    EXPECT_EQ(npc.linked[3], nullptr);
    npc.linked[5] = &other;
    EXPECT_EQ(npc.forgetLinked(&other), 5u);
}
