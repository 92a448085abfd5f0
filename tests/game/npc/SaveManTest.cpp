#include "game/app/PlaySave.h"
#include "game/effects/ControllerButton.h"
#include "game/effects/MagicEmitter.h"
#include "game/npc/SaveManNPC.h"
#include "tests/game/npc/NpcKindsFixture.h"
#include "tests/support/ObjectKey.h"
#include "tests/support/sample/RunWideFiles.h"

#include <gtest/gtest.h>

namespace
{

using npc_test::NpcKindsTest;

// What the session's save flow saw when the character saved.
struct SaveManSaves
{
    int count = 0;
    bool flag26AtSave = false;
    uint8_t savePointAtSave = 0;
};
SaveManSaves g_saveManSaves;

bool recordSaveManSave(AppContext&, const char*, bool)
{
    const SaveSlot& slot = SaveData::getCurrentSlot();
    ++g_saveManSaves.count;
    g_saveManSaves.flag26AtSave = slot.getStoryFlag(26);
    g_saveManSaves.savePointAtSave = slot.u8(SaveSlot::SavePointId);
    return false; // no write is left running
}

float saveManFrameSeconds()
{
    return 0.05f;
}

class SaveManTest : public NpcKindsTest
{
  protected:
    void SetUp() override
    {
        NpcKindsTest::SetUp();
        // Its glow is a particle effect with its texture.
        sample_test::writeParticleTextures(resourceDir.path());
        g_saveManSaves = {};
        SaveData::g_playSaveFlow = &recordSaveManSave;
        SaveManNPC::frameSeconds = &saveManFrameSeconds;
        writeKindScript(100);
    }
    void TearDown() override
    {
        SaveData::g_playSaveFlow = nullptr;
        SaveManNPC::frameSeconds = savedFrameSeconds;
        NpcKindsTest::TearDown();
    }
    SaveManNPC& placeSaveMan(float x)
    {
        return *new SaveManNPC(world->getMainPlane(), {x, 2.0f}, &kindRecord(kEntityType_SaveManNPC, x, 100));
    }

    float (*savedFrameSeconds)() = SaveManNPC::frameSeconds;
};

// At 2.9 tiles with no conversation the glyph comes after 0.1 s and is made anew every
// frame; at 3.0 tiles the timer goes back to 0; a conversation takes it away too.
TEST_F(SaveManTest, PromptGlyphNearTheHeroine)
{
    SaveManNPC& man = placeSaveMan(h->getPosition().x + 2.9f);
    frame();
    EXPECT_EQ(man.talkPrompt, nullptr) << "0.05 s";
    frame();
    ASSERT_NE(man.talkPrompt, nullptr) << "0.1 s";
    EXPECT_NEAR(man.talkPrompt->getPosition().y, man.getPosition().y + 3.2f, 1e-5f);
    // The new glyph may take the memory of the one it replaces.
    const zentrel_test::ObjectKey first(*man.talkPrompt);
    frame();
    ASSERT_NE(man.talkPrompt, nullptr);
    EXPECT_FALSE(first.aliveIn(*world)) << "the glyph of the last frame is gone";
    EXPECT_NE(zentrel_test::ObjectKey(*man.talkPrompt), first) << "and a new one came";

    man.setPosition({h->getPosition().x + 3.0f, man.getPosition().y});
    frame();
    EXPECT_EQ(man.talkPrompt, nullptr);
    EXPECT_EQ(man.promptTimer, 0.0f);

    man.setPosition({h->getPosition().x + 2.9f, man.getPosition().y});
    frame();
    frame();
    ASSERT_NE(man.talkPrompt, nullptr);
    show("saveManTest");
    frame();
    EXPECT_EQ(man.talkPrompt, nullptr);
    EXPECT_EQ(man.promptTimer, 0.0f);
}

// The yes answer saves once in a conversation, even when the key comes back to it;
// story flag 26 is set before the data is serialised when flag 23 is set; the room's
// save point goes into the slot.
TEST_F(SaveManTest, YesSavesOncePerConversation)
{
    SaveData::getCurrentSlot().setStoryFlag(23, true);
    SaveManNPC& man = placeSaveMan(30.0f);
    EXPECT_EQ(man.savePointIndex, SavePoint::kCount) << "\"Room\" is no save point";
    show("saveYes");
    frames(3);
    EXPECT_FALSE(manager->isSkippable());
    show("saveManTest");
    frame();
    show("saveYes");
    frames(3);
    EXPECT_EQ(g_saveManSaves.count, 1);
    EXPECT_TRUE(g_saveManSaves.flag26AtSave);
    EXPECT_EQ(g_saveManSaves.savePointAtSave, SavePoint::kCount);
    EXPECT_TRUE(SaveData::getCurrentSlot().isInUse());

    // Once the manager stops running, the next conversation saves again.
    manager->clear(false);
    frame();
    show("saveYes");
    frame();
    EXPECT_EQ(g_saveManSaves.count, 2);
}

// The glow: the energy emitter with the save, the other two six frames later, all
// three given 95 frames of life at yesFrames 20 and forgotten.
TEST_F(SaveManTest, GlowStopsAtTwentyYesFrames)
{
    SaveManNPC& man = placeSaveMan(30.0f);
    show("saveYes");
    frame();
    ASSERT_NE(man.energyEmitter, nullptr);
    EXPECT_EQ(man.energyEmitter->duration, -1);
    EXPECT_EQ(man.electricEmitter, nullptr);
    const zentrel_test::ObjectKey energy(*man.energyEmitter);
    frames(5);
    EXPECT_EQ(man.electricEmitter, nullptr);
    frame();
    ASSERT_NE(man.electricEmitter, nullptr);
    ASSERT_NE(man.sparkleEmitter, nullptr);
    const zentrel_test::ObjectKey electric(*man.electricEmitter);
    const zentrel_test::ObjectKey sparkle(*man.sparkleEmitter);
    EXPECT_EQ(man.sparkleEmitter->kind, 7);
    while (man.yesFrames <= SaveManNPC::kEffectStopFrames)
        frame();
    EXPECT_EQ(man.energyEmitter, nullptr);
    EXPECT_EQ(man.electricEmitter, nullptr);
    EXPECT_EQ(man.sparkleEmitter, nullptr);
    for (const zentrel_test::ObjectKey& kept : {energy, electric, sparkle})
    {
        const MagicEmitter* emitter = kept.aliveIn<MagicEmitter>(*world);
        ASSERT_NE(emitter, nullptr);
        EXPECT_GE(emitter->duration, 94);
        EXPECT_LE(emitter->duration, 95);
    }
}

// talkLock is 150 after a completed save once the manager stops, not after a no.
TEST_F(SaveManTest, TalkLockOnlyAfterACompletedSave)
{
    SaveManNPC& man = placeSaveMan(30.0f);
    show("saveNo");
    frame();
    manager->clear(false);
    frame();
    EXPECT_EQ(man.getTalkWait(), 0);

    show("saveYes");
    frames(2);
    show("saveManComplete");
    frame();
    EXPECT_TRUE(man.completeSeen);
    EXPECT_FALSE(man.effectRunning);
    EXPECT_EQ(played("save_successful"), 1);
    frame();
    EXPECT_EQ(played("save_successful"), 1) << "once per conversation";
    EXPECT_EQ(man.getTalkWait(), 0) << "not while the conversation runs";
    manager->clear(false);
    frame();
    EXPECT_EQ(man.getTalkWait(), SaveManNPC::kTalkLockFrames);
    frame();
    EXPECT_EQ(man.getTalkWait(), SaveManNPC::kTalkLockFrames - 1);
}

// The no answer ends the routine, but not while the NPC holds its conversation state.
TEST_F(SaveManTest, NoEndsTheRoutineOutsideTheConversationState)
{
    SaveManNPC& man = placeSaveMan(30.0f);
    ASSERT_NE(man.currentRoutine, nullptr);
    ASSERT_NE(man.currentRoutine->currentStep, nullptr);
    man.npcState = NPC::kStateConversation;
    show("saveNo");
    frame();
    man.npcState = NPC::kStateConversation;
    frame();
    EXPECT_TRUE(man.endRoutineRequested);
    ASSERT_NE(man.currentRoutine, nullptr);
    EXPECT_NE(man.currentRoutine->currentStep, nullptr);
    man.npcState = NPC::kStateIdle;
    manager->clear(false);
    frame();
    EXPECT_FALSE(man.endRoutineRequested);
}

} // namespace
