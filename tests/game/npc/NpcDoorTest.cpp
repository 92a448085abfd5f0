#include "game/npc/NPCDoor.h"
#include "tests/game/npc/NpcKindsFixture.h"

#include <gtest/gtest.h>

namespace
{

using npc_test::NpcKindsTest;

class NpcDoorTest : public NpcKindsTest
{
  protected:
    NPCDoor& placeDoor(uint8_t kind, uint8_t doorId, float x = 30.0f)
    {
        writeKindScript(kind);
        return *new NPCDoor(world->getMainPlane(), {x, 2.0f},
                            &kindRecord(kEntityType_NPCDoor, x, kind, doorId));
    }
    InventoryManager& items() { return player->getInventory(); }
};

// A royal gate whose flag is set is made open: its door unlocked, a key she still holds
// taken silently; it then ignores its key.
TEST_F(NpcDoorTest, GateMadeOpenUnderItsFlag)
{
    SaveData::getCurrentSlot().setStoryFlag(32, true);
    items().setTreasureOwned(kTreasure_RoyalGateKey, true, false);
    NPCDoor& gate = placeDoor(NPCDoor::kRoyalGate, 1);
    EXPECT_TRUE(gate.alreadyOpen);
    EXPECT_TRUE(SaveData::getCurrentSlot().isDoorUnlocked(1));
    EXPECT_FALSE(items().hasTreasure(kTreasure_RoyalGateKey));
    frame();
    EXPECT_EQ(gate.getAnimSequencer().getState(), NPCDoor::kAnimOpen);

    show("royalGateKeyYes");
    frame();
    EXPECT_FALSE(gate.answered);
}

// The royal gate sets its flag and unlocks at the answer and swings open once the
// manager is idle; the sliding gate unlocks when it starts opening and sets its flag
// only at the end of the opening.
TEST_F(NpcDoorTest, FlagsAtTheAnswerOrAtTheEndOfTheOpening)
{
    items().setTreasureOwned(kTreasure_RoyalGateKey, true, false);
    NPCDoor& royal = placeDoor(NPCDoor::kRoyalGate, 1);
    show("royalGateKeyYes");
    frame();
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(32));
    EXPECT_TRUE(SaveData::getCurrentSlot().isDoorUnlocked(1));
    EXPECT_FALSE(items().hasTreasure(kTreasure_RoyalGateKey));
    EXPECT_TRUE(royal.answered);
    EXPECT_EQ(played("steel_grate_slam"), 0);
    manager->clear(false);
    frame();
    EXPECT_FALSE(royal.answered);
    EXPECT_EQ(played("steel_grate_slam"), 1);
    EXPECT_EQ(royal.gateShakeFrames, NPCDoor::kShakeFrames);
    frames(2);
    EXPECT_EQ(royal.getAnimSequencer().getState(), NPCDoor::kAnimOpen);
    EXPECT_FALSE(royal.opening) << "the gate plays no jingle";

    items().setTreasureOwned(kTreasure_Dungeon_Key_2, true, false);
    NPCDoor& spooky = placeDoor(NPCDoor::kSpookyGate, 2, 40.0f);
    EXPECT_EQ(spooky.getDepth(), 5999.0f);
    EXPECT_EQ(spooky.getVisible().getDepth(), 5001);
    show("spookyGateKeyYes");
    frame();
    EXPECT_FALSE(items().hasTreasure(kTreasure_Dungeon_Key_2));
    EXPECT_FALSE(SaveData::getCurrentSlot().isDoorUnlocked(2)) << "not at the answer";
    manager->clear(false);
    frame();
    EXPECT_TRUE(spooky.opening);
    EXPECT_TRUE(SaveData::getCurrentSlot().isDoorUnlocked(2));
    EXPECT_FALSE(SaveData::getCurrentSlot().getStoryFlag(64)) << "closed but unlocked while opening";
    EXPECT_EQ(played("env_huge_object_slide"), 1);
    EXPECT_EQ(played("m_dungeon_reveal"), 1);
    EXPECT_TRUE(spooky.revealStarted);
    for (int i = 0; i < 120 && spooky.getAnimSequencer().getState() != NPCDoor::kAnimOpen; ++i)
        frame();
    EXPECT_EQ(spooky.getAnimSequencer().getState(), NPCDoor::kAnimOpen);
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(64));
    EXPECT_EQ(spooky.getNpcState(), NPC::kStateIdle);
    EXPECT_EQ(played("env_huge_object_slide"), 1) << "once";
}

// The jingle fades the room music out and brings the remembered track back once it
// has ended (the world's frames alone here, so that the music plays on).
TEST_F(NpcDoorTest, RevealJingleBringsTheMusicBack)
{
    Snd::PlayMusic(3, 1.0f);
    Snd::update();
    ASSERT_EQ(Snd::getMusicIndex(), 3);
    NPCDoor& prison = placeDoor(NPCDoor::kPrisonDoor, 3);
    show("IPrisonDoor_Yes");
    world->getProcess()->run();
    manager->clear(false);
    world->getProcess()->run();
    EXPECT_EQ(prison.musicBeforeReveal, 3);
    EXPECT_TRUE(prison.revealStarted);
    EXPECT_EQ(Snd::getRequestedTrack(), -1) << "the room music fades out";
    world->getProcess()->run();
    EXPECT_FALSE(prison.musicRestored) << "while the jingle plays";
    audio.voices.at(prison.revealSound).playing = false;
    world->getProcess()->run();
    EXPECT_TRUE(prison.musicRestored);
    EXPECT_EQ(Snd::getRequestedTrack(), 3);
    // The music's wave goes before the fixture's audio does.
    Snd::PlayMusic(-1, 1.0f);
    Snd::stopMusic();
}

} // namespace
