// The unlock screens over the save flows and the store's stand-in: which rewards a
// finished file earns, the order of their boxes, their pictures, their achievements,
// and the one forced save whose stored slot bytes carry them.
#include "game/app/Achievements.h"
#include "game/app/GameControls.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/frontend/UnlockScreen.h"
#include "game/widgets/UiResources.h"
#include "tests/game/app/RecordingAchievements.h"
#include "tests/game/frontend/FileSelectFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using frontend_test::FileSelectTest;
using frontend_test::fileInUse;
using frontend_test::isShown;

namespace
{

constexpr uint32_t kSecond = 60; // frames

// The boxes' texts, by message key.
const std::vector<std::pair<std::string, std::string>> kMessages = {
    {"UnlockScreen_Items", "All items"},  {"UnlockScreen_Time", "Speed run"},
    {"UnlockScreen_Master", "Master"},    {"UnlockScreen_GamePlus", "Plus mode"},
    {"UnlockScreen_GameClear", "Cleared"},
};

// The pictures of the five art sets, each its own width so that a test can tell them apart.
std::vector<std::string> layerNames()
{
    std::vector<std::string> names = {"PirateModeUnlock_TopScreen.image", "PirateModeUnlock_TopScreen_2.image"};
    for (const char* set : {"G1", "G2", "G3", "G4"})
        for (int layer = 1; layer <= 5; ++layer)
            names.push_back(std::string(set) + "_FileSelect_TopScreen_LYR" + std::to_string(layer) + ".image");
    return names;
}
int32_t widthOf(const std::string& name)
{
    const std::vector<std::string> names = layerNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return int32_t(40 + 2 * i);
    return 0;
}

class UnlockTest : public FileSelectTest
{
protected:
    void SetUp() override
    {
        FileSelectTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const std::string& name : layerNames())
            files().image(name, widthOf(name), 20, widthOf(name) / 2, 10);
        files().write("TavessaMoorn.text", app_test::textSheet(with(gameStrings(), kMessages)));
        ::Text::unload();
        ::Text::load();
        Achievements::setStore(&achievements);
    }
    void TearDown() override
    {
        Achievements::setStore(nullptr);
        FileSelectTest::TearDown();
    }
    frontend_test::ResourceFiles files() const { return frontend_test::ResourceFiles(resourceDir.path()); }

    // Slot 0 finished after the play time, the shared unlock bits in every slot.
    static datakit::SaveImage finishedImage(uint32_t playSeconds, uint8_t unlocks, bool pirateUnlocked)
    {
        datakit::SaveImage image;
        image.slots[0] = fileInUse(playSeconds * kSecond, 3);
        for (auto& slot : image.slots)
        {
            slot.unlocks(unlocks);
            if (pirateUnlocked)
                slot.flags(uint8_t(slot.bytes()[SaveSlot::Flags] | SaveSlot::PirateModeUnlocked));
        }
        return image;
    }

    // Runs the screens, answering each box; the boxes' texts in the order shown.
    std::vector<std::string> runUnlocks()
    {
        std::vector<std::string> shown;
        runScript(
            [&](int frame) {
                endEffects();
                for (const auto& [key, text] : kMessages)
                    if (isShown(app->getUiVisibleObjects(), text) &&
                        std::find(shown.begin(), shown.end(), text) == shown.end())
                        shown.push_back(text);
                if (frame % 8 == 0)
                    input.tapKey(GameControls::kKeyEnter);
            },
            5000);
        RunUnlockScreens(*app);
        return shown;
    }

    // Slot i as the stored record holds it.
    static SaveSlot storedSlot(int i)
    {
        const datakit::Bytes image = storedImage();
        SaveSlot slot;
        const size_t at = Achievements::kRecordSize + size_t(i) * SaveSlot::kSize;
        if (image.size() >= at + SaveSlot::kSize)
            std::copy_n(image.begin() + ptrdiff_t(at), SaveSlot::kSize, slot.data());
        return slot;
    }

    app_test::RecordingAchievements achievements;
};

TEST_F(UnlockTest, AFirstFastFullFinishAnnouncesEveryRewardInOrderAndSavesThemOnce)
{
    boot(finishedImage(2 * 3600 - 1, 0, false));
    // The file counts as complete as it was finished, before the slots are restored.
    SaveData::getCurrentSlot().setStoryFlag(150, true);

    const std::vector<std::string> shown = runUnlocks();
    EXPECT_EQ(shown, (std::vector<std::string>{"All items", "Speed run", "Master", "Plus mode", "Cleared"}));
    EXPECT_EQ(achievements.unlocked, (std::vector<std::string>{"SpeedRunner", "PurpleHairedWarriorMaiden"}));
    EXPECT_EQ(countSound("m_item_obtain"), 5);

    EXPECT_EQ(writes(), 1u);
    for (int i = 0; i < SaveData::kSlotCount; ++i)
    {
        SCOPED_TRACE(i);
        const SaveSlot slot = storedSlot(i);
        EXPECT_EQ(slot.u8(SaveSlot::Unlocks), 0x0F);
        EXPECT_NE(slot.u8(SaveSlot::Flags) & SaveSlot::PirateModeUnlocked, 0);
    }
    // The finished file now reports 100 %; its progress is the stored one.
    EXPECT_TRUE(storedSlot(0).getStoryFlag(150));
    EXPECT_EQ(storedSlot(0).getCompletionPercent(true), 100);
    EXPECT_EQ(storedSlot(0).getPlayFrames(), (2 * 3600 - 1) * kSecond);
    EXPECT_TRUE(Transition::isFadedOut());
}

TEST_F(UnlockTest, OnlyRewardsNotYetEarnedAreAnnouncedAndTheTimesAreThoseStored)
{
    const struct
    {
        const char* name;
        uint32_t seconds;
        bool complete;
        uint8_t unlocks;
        bool pirate;
        std::vector<std::string> shown;
        std::vector<std::string> achievements;
        uint8_t stored;
    } cases[] = {
        {"two hours exactly", 7200, false, 0, false, {"Plus mode", "Cleared"}, {}, 0x01},
        {"just under three and a half hours, complete", 12599, true, 0, false,
         {"All items", "Master", "Plus mode", "Cleared"}, {"PurpleHairedWarriorMaiden"}, 0x0D},
        {"three and a half hours, complete", 12600, true, 0x01, true, {"All items"}, {}, 0x05},
        {"second finish, fast", 100, true, 0x05, true, {"Speed run", "Master"},
         {"SpeedRunner", "PurpleHairedWarriorMaiden"}, 0x0F},
        {"nothing new", 100, true, 0x0F, true, {}, {}, 0x0F},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The program's pirate-mode flag is set by a start of the flow over such slots.
        Global::setPirateModeUnlocked(c.pirate ? 1 : 0);
        boot(finishedImage(c.seconds, c.unlocks, c.pirate));
        if (c.complete)
            SaveData::getCurrentSlot().setStoryFlag(150, true);
        // Frames played since the last save are not counted: the stored time holds.
        Global::setPlayFrames(10 * kSecond);
        achievements.unlocked.clear();

        EXPECT_EQ(runUnlocks(), c.shown);
        EXPECT_EQ(achievements.unlocked, c.achievements);
        // Saved once even when nothing was new.
        EXPECT_EQ(writes(), 1u);
        EXPECT_EQ(storedSlot(2).u8(SaveSlot::Unlocks), c.stored);
        EXPECT_NE(storedSlot(1).u8(SaveSlot::Flags) & SaveSlot::PirateModeUnlocked, 0);
    }
}

TEST_F(UnlockTest, EachVariantShowsItsPicturesBackToFront)
{
    UnlockDialog dialog(*app);
    const struct
    {
        int variant;
        const char* set; // the art set of variants 1 to 4
    } arts[] = {{1, "G1"}, {2, "G3"}, {3, "G4"}, {4, "G2"}};
    for (const auto& art : arts)
    {
        SCOPED_TRACE(art.variant);
        dialog.showLayers(*app, art.variant);
        for (int slot = 0; slot < UnlockDialog::kSlotCount; ++slot)
        {
            const Zentrel::Ui::VisibleImage* layer = dialog.getLayer(slot);
            ASSERT_NE(layer, nullptr);
            const std::string name =
                std::string(art.set) + "_FileSelect_TopScreen_LYR" + std::to_string(5 - slot) + ".image";
            EXPECT_EQ(layer->getImage()->getFloatWidth(), float(widthOf(name))) << name;
            EXPECT_EQ(layer->getDrawParamValue(), UnlockDialog::kSlotDrawParams[slot]);
        }
    }
    // Later layers draw over earlier ones: back to front in tree order.
    EXPECT_EQ(dialog.getLayer(0)->getNextSibling(), dialog.getLayer(1));

    dialog.showLayers(*app, 6);
    for (int slot = 0; slot < UnlockDialog::kSlotCount; ++slot)
        EXPECT_EQ(dialog.getLayer(slot) != nullptr, slot == 0 || slot == 3) << slot;
    EXPECT_EQ(dialog.getLayer(0)->getImage()->getFloatWidth(), float(widthOf("PirateModeUnlock_TopScreen.image")));
    EXPECT_EQ(dialog.getLayer(3)->getDrawParamValue(), 8.0f);

    for (int variant : {0, 5, 7})
    {
        dialog.showLayers(*app, variant);
        for (int slot = 0; slot < UnlockDialog::kSlotCount; ++slot)
            EXPECT_EQ(dialog.getLayer(slot), nullptr) << variant;
    }
}

} // namespace
