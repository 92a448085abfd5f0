#include "game/effects/EnemySummon.h"
#include "game/npc/VendorNPC.h"
#include "tests/game/npc/NpcKindsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

using npc_test::NpcKindsTest;

class VendorTest : public NpcKindsTest
{
  protected:
    VendorNPC& placeVendor(uint8_t variant, float x = 30.0f)
    {
        writeKindScript(variant);
        return *new VendorNPC(world->getMainPlane(), {x, 2.0f},
                              &kindRecord(kEntityType_VendorNPC, x, variant));
    }
    int32_t lootOf(int32_t kind) const { return player->getInventory().getLootCount(kind); }
    // The answer is shown for a few frames, then the talk is over and cleared.
    void answer(const char* key, int shownFrames = 3)
    {
        show(key);
        frames(shownFrames);
        manager->clear(false);
    }
};

// The potion sellers give by the key: 1, 3 or 8; the medic's first two answers are
// emergency potions, its third major ones; the answer is given once however long the
// key stays, and the vendor clears the talk when the manager is idle.
TEST_F(VendorTest, PotionAnswersGiveTheirKindAndAmount)
{
    struct Case
    {
        uint8_t variant;
        const char* key;
        int32_t kind;
        int32_t count;
    };
    const Case cases[] = {
        {93, "medicPotionOne", kLoot_EmergencyPotion, 1}, {93, "medicPotionTwo", kLoot_EmergencyPotion, 3},
        {93, "medicPotionThree", kLoot_MajorPotion, 8},   {95, "masterPotionOne", kLoot_MajorPotion, 1},
        {95, "masterPotionTwo", kLoot_MajorPotion, 3},    {95, "masterPotionThree", kLoot_MajorPotion, 8},
        {95, "medicPotionThree", kLoot_MajorPotion, 0},
    };
    for (const Case& c : cases)
    {
        for (int slot = 0; slot < SaveSlot::kBackpackSlots; ++slot)
            player->getInventory().putInBackpack(slot, 0);
        VendorNPC& vendor = placeVendor(c.variant);
        show(c.key);
        frames(4);
        EXPECT_EQ(lootOf(c.kind), c.count) << c.key;
        EXPECT_EQ(vendor.answerHandled, c.count != 0) << c.key;
        manager->clear(false);
        frame();
        EXPECT_FALSE(vendor.answerHandled) << c.key;
        vendor.kill();
        frame();
    }
}

// The hair stylist raises the speed level once per conversation, sets the level's
// flag and opens its closing conversation; the service ends when that one finishes.
TEST_F(VendorTest, HairStylistGivesOneLevelAndCloses)
{
    VendorNPC& vendor = placeVendor(99);
    show("hairYesA");
    frame();
    show("hairYesB");
    frames(3);
    EXPECT_EQ(SaveData::getCurrentSlot().getHairSpeedLevel(), 1);
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(9));
    EXPECT_FALSE(SaveData::getCurrentSlot().getStoryFlag(10));
    EXPECT_EQ(h->whipLevel, 1);
    manager->clear(false);
    frame();
    EXPECT_STREQ(manager->getConversationKey(), "hairStylistComplete");
    EXPECT_TRUE(vendor.completionStarted);
    talkToTheEnd();
    frame();
    EXPECT_FALSE(vendor.completionStarted);
    EXPECT_EQ(vendor.bathFlags, 0u);
    EXPECT_TRUE(manager->isIdle());
    EXPECT_EQ(SaveData::getCurrentSlot().getHairSpeedLevel(), 1);
}

// The bath: the scene runs 240 frames, fading to white over its last 60; the level
// comes only after the fade is back, then the closing conversation.
TEST_F(VendorTest, BathFadesToWhiteThenRaisesTheLevel)
{
    VendorNPC& vendor = placeVendor(90);
    answer("bathYesB");
    EXPECT_EQ(vendor.bathFlags, uint32_t(VendorNPC::kBathPaid));
    frame();
    EXPECT_EQ(vendor.bathTimer, VendorNPC::kBathFrames - 1);
    EXPECT_NE(world->cutsceneCount, 0);
    bool whiteSeen = false;
    while (vendor.bathTimer > 0)
    {
        frame();
        if (vendor.bathTimer < VendorNPC::kWhiteFadeFrames)
            whiteSeen = whiteSeen || (Transition::getColour() == 0xFFFFFF && world->scriptedFade != 0);
        else
            EXPECT_NE(Transition::getColour(), 0xFFFFFFu) << vendor.bathTimer;
    }
    EXPECT_TRUE(whiteSeen);
    EXPECT_EQ(SaveData::getCurrentSlot().getHairUpgradeLevel(), 0) << "not before the fade is back";
    for (int i = 0; i < 200 && !vendor.completionStarted; ++i)
    {
        EXPECT_EQ(SaveData::getCurrentSlot().getHairUpgradeLevel(), 0);
        frame();
    }
    ASSERT_TRUE(vendor.completionStarted);
    EXPECT_TRUE(Transition::isFullyVisible());
    EXPECT_EQ(Transition::getColour(), 0x000000u);
    EXPECT_EQ(world->scriptedFade, 0);
    EXPECT_EQ(SaveData::getCurrentSlot().getHairUpgradeLevel(), 1);
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(12));
    EXPECT_EQ(h->whipPowerLevel, 1);
    EXPECT_STREQ(manager->getConversationKey(), "bathWomanComplete");
    talkToTheEnd();
    frame();
    EXPECT_EQ(vendor.bathFlags, 0u);
    EXPECT_FALSE(vendor.answerHandled);
    EXPECT_EQ(world->cutsceneCount, 0);
}

// The bottle flies at the heroine at 0.375 tiles a frame; on her very position it
// stays still instead of taking a direction of 0 / 0.
TEST_F(VendorTest, BottleVelocity)
{
    const auto v = VendorNPC::bottleVelocity({0.0f, 0.0f}, {3.0f, 4.0f});
    EXPECT_NEAR(v.x, 0.225f, 1e-6f);
    EXPECT_NEAR(v.y, 0.3f, 1e-6f);
    const auto still = VendorNPC::bottleVelocity({2.0f, 5.0f}, {2.0f, 5.0f});
    EXPECT_EQ(still.x, 0.0f);
    EXPECT_EQ(still.y, 0.0f);
}

// The statue is never mirrored, and warps only through a rect of kind 24 around it
// that names a door.
TEST_F(VendorTest, WarpStatue)
{
    VendorNPC& statue = placeVendor(91);
    statue.setFacing(-1.0f);
    frame();
    EXPECT_EQ(statue.getFacing(), 1.0f);

    auto addRect = [&](uint8_t index, uint16_t kind, uint16_t door)
    {
        auto rect = std::make_unique<SceneRect>();
        rect->index = index;
        rect->left = 28.0f, rect->right = 32.0f, rect->bottom = 0.0f, rect->top = 6.0f;
        rect->data[3] = kind;
        rect->data[1] = door;
        std::strcpy(rect->sceneName, "LHI_01");
        world->sceneRects.push_back(std::move(rect));
    };
    addRect(3, 23, 7);
    answer("warpStatueYes");
    frame();
    EXPECT_NE(h->exitTargetDoor, 7) << "a rect of another kind";
    addRect(4, 24, 0);
    answer("warpStatueYes");
    frame();
    EXPECT_NE(h->exitTargetDoor, 7) << "a door of 0";
    addRect(5, 24, 0x0107);
    answer("warpStatueYes");
    frame();
    EXPECT_EQ(h->exitTargetDoor, 7) << "the low byte of data1";
    EXPECT_EQ(h->exitRectIndex, 5);
    EXPECT_STREQ(h->exitTargetLevel, "LHI_01");
}

// The smith's heart container stops at 255 instead of wrapping; a variant outside
// 90..99 never takes an idle manager for an answer.
TEST_F(VendorTest, SmithStopsAt255AndOtherVariantsIgnoreTheManager)
{
    SaveData::getCurrentSlot().setU8(SaveSlot::HeartContainers, 254);
    placeVendor(92);
    answer("inkwrightYes");
    EXPECT_EQ(SaveData::getCurrentSlot().u8(SaveSlot::HeartContainers), 255);
    answer("inkwrightYes");
    EXPECT_EQ(SaveData::getCurrentSlot().u8(SaveSlot::HeartContainers), 255);
    EXPECT_EQ(Global::getHealth(), 255);

    VendorNPC& stranger = placeVendor(89, 40.0f);
    for (const char* key : stranger.answerKeys)
        EXPECT_EQ(key, nullptr);
    manager->clear(false);
    frames(2);
    EXPECT_FALSE(stranger.answerHandled);
}

} // namespace
