// The ways in and out of the village's rooms played through the real program: a
// villager who speaks up by himself lets her go, every way back arrives at the door to
// the room she left, and a continued file starts beside the save point character.
#include "tests/e2e/GameRun.h"

namespace
{

// The runs of this file, each a suite of its own so that they go side by side.
class VillageDoorsRun : public GameRun
{
};
class SaveRoomContinueRun : public GameRun
{
};

// From a new file's first room into the village hall: Right held for 43 frames runs her
// up the slope onto the blocks, to the village's door.
const std::string kIntoTheVillageHall = kIntoANewFilesFirstRoom + "wait 60\n"
                                                                  "down Right\nwait 43\nup Right\nwait 20\n"
                                                                  "press Up\n"
                                                                  "wait screen Level_LHI_VILLAGE\n";

} // namespace

TEST_F(VillageDoorsRun, TheVillagerWhoSpeaksUpLetsHerGoAndEveryWayBackArrivesAtTheDoorToTheRoomSheLeft)
{
    // 33 frames of Right take her from the hall's start to the chat room's door. There
    // 60 frames of Right bring her within the radius of the villager who speaks up by
    // himself; Enter ends his one line, and 40 frames of Left take her back to the door
    // she came in by. Up there leads to the hall, where she stands at the chat room's
    // door: Up at once takes her in again, and Up where she arrives out again. 30 frames
    // of Left take her to the hall's door to the hub, where she stands at the village's
    // door: Up at once leads into the hall again.
    const std::string script = kIntoTheVillageHall + "wait 60\n"
                                                     "down Right\nwait 33\nup Right\nwait 20\n"
                                                     "press Up\n"
                                                     "wait screen Level_LHI_CHAT\n"
                                                     "wait 60\n"
                                                     "down Right\nwait 60\nup Right\nwait 120\n"
                                                     "press Enter\n"
                                                     "wait 90\n"
                                                     "down Left\nwait 40\nup Left\nwait 20\n"
                                                     "press Up\n"
                                                     "wait screen Level_LHI_VILLAGE\n"
                                                     "wait 40\n"
                                                     "press Up\n"
                                                     "wait screen Level_LHI_CHAT\n"
                                                     "wait 40\n"
                                                     "press Up\n"
                                                     "wait screen Level_LHI_VILLAGE\n"
                                                     "wait 40\n"
                                                     "down Left\nwait 30\nup Left\nwait 20\n"
                                                     "press Up\n"
                                                     "wait screen Level_LHI_01\n"
                                                     "wait 40\n"
                                                     "press Up\n"
                                                     "wait screen Level_LHI_VILLAGE\n"
                                                     "wait 10\n"
                                                     "close\n";
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_EQ(occurrences(result.errorOutput, ": wait screen Level_LHI_CHAT ("), 2u) << result.errorOutput;
    EXPECT_EQ(occurrences(result.errorOutput, ": wait screen Level_LHI_VILLAGE ("), 4u) << result.errorOutput;
    EXPECT_EQ(occurrences(result.errorOutput, ": wait screen Level_LHI_01 ("), 2u) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, "script.txt: finished")) << result.errorOutput;
}

TEST_F(SaveRoomContinueRun, AStoredFileContinuesBesideTheScribeWhoSavesItAtOnce)
{
    // The stored file was saved at the save room's save point: continued, she stands
    // beside the scribe, so Enter at once asks his question; the first answer saves,
    // the second thanks, and two presses end the last line.
    const std::vector<uint8_t> stored = storeFileInUse();
    std::string script = kIntoTheFirstFile + "wait screen Level_ST_SAVEROOM\n"
                                             "wait 30\n"
                                             "press Enter\n";
    for (int press = 0; press < 4; ++press)
        script += "wait 45\npress Enter\n";
    script += "wait 120\nclose\n";
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_TRUE(contains(result.errorOutput, "script.txt: finished")) << result.errorOutput;

    const std::vector<uint8_t> saved = readSave();
    ASSERT_EQ(saved.size(), e2e::kImageBytes);
    const uint8_t* before = e2e::slotOf(stored, 0);
    const uint8_t* file = e2e::slotOf(saved, 0);
    const auto playFrames = [](const uint8_t* slot)
    {
        return uint32_t(slot[e2e::kSlotPlayFrames]) | uint32_t(slot[e2e::kSlotPlayFrames + 1]) << 8 |
               uint32_t(slot[e2e::kSlotPlayFrames + 2]) << 16 |
               uint32_t(slot[e2e::kSlotPlayFrames + 3]) << 24;
    };
    EXPECT_GT(playFrames(file), playFrames(before)) << "saved again, with the frames played since";
    EXPECT_EQ(file[e2e::kSlotSavePoint], 5);
    EXPECT_NE(file[e2e::kSlotFlags] & e2e::kFlagInUse, 0);
}
