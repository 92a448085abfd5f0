// A file saved with a hooded scribe continues beside him, played by the real program: the
// stored file, saved at his room's save point, is continued from the file select; Enter
// at once asks his question and the first answer saves. She quits to the title through
// the pause menu and continues the file again: she stands beside him once more, and
// after a while there his question saves again.
#include "tests/e2e/GameRun.h"

namespace
{

struct ScribeRoomRun
{
    const char* level;
    uint8_t savePoint;
};

std::string scribeRoomName(const testing::TestParamInfo<ScribeRoomRun>& info)
{
    return info.param.level;
}

class ScribeContinueRun : public GameRun, public testing::WithParamInterface<ScribeRoomRun>
{
};

// One room's run, a suite of its own (its prefix) so that the rooms' runs go side by side.
#define SCRIBE_RUN(prefix, level, savePoint)                                                                 \
    INSTANTIATE_TEST_SUITE_P(prefix, ScribeContinueRun, testing::Values(ScribeRoomRun{level, savePoint}),    \
                             scribeRoomName)

// His talk up to the answer that saves: Enter asks, and the first answer saves once the
// question has typed out.
const std::string kScribeRunAskAndSave = "press Enter\nwait 75\npress Enter\n";
constexpr uint32_t kScribeRunAskFrames = 75;
// Frames she stands in the continued room before the second talk.
constexpr uint32_t kScribeRunStandFrames = 200;

uint32_t playFramesOf(const uint8_t* slot)
{
    return uint32_t(slot[e2e::kSlotPlayFrames]) | uint32_t(slot[e2e::kSlotPlayFrames + 1]) << 8 |
           uint32_t(slot[e2e::kSlotPlayFrames + 2]) << 16 | uint32_t(slot[e2e::kSlotPlayFrames + 3]) << 24;
}

} // namespace

TEST_P(ScribeContinueRun, AFileSavedWithTheScribeContinuesBesideHimAfterAQuitToTheTitle)
{
    const std::string room = std::string("Level_") + GetParam().level;
    std::vector<uint8_t> image = storeFileInUse();
    uint8_t* file = e2e::slotOf(image, 0);
    file[e2e::kSlotSavePoint] = GetParam().savePoint;
    dir.write("store/remote/save", e2e::encodeSaveRecord(image));
    // The first talk goes on to its end: the second answer thanks, and presses end the
    // last line. The pause menu: Up twice reaches its title screen button, Enter, and
    // Enter answers the question of leaving with OK. The second save is written as the
    // program closes.
    const std::string script = kIntoTheFirstFile + "wait screen " + room + "\nwait 30\n" + kScribeRunAskAndSave +
                               "wait 75\npress Enter\nwait 45\npress Enter\nwait 45\npress Enter\nwait 30\n"
                               "press Escape\n"
                               "wait screen Pause\n"
                               "wait 30\npress Up\nwait 10\npress Up\nwait 10\npress Enter\nwait 30\npress Enter\n" +
                               kIntoTheFirstFile + "wait screen " + room + "\nwait " +
                               std::to_string(kScribeRunStandFrames) + "\n" + kScribeRunAskAndSave + "wait 2\nclose\n";
    const platform::ChildProcessResult result = run(script);
    expectFinishedAfter(result, room, 2);
    EXPECT_EQ(occurrences(result.errorOutput, ": wait screen FileSelect ("), 2u) << result.errorOutput;

    const std::vector<uint8_t> saved = readSave();
    ASSERT_EQ(saved.size(), e2e::kImageBytes);
    const uint8_t* kept = e2e::slotOf(saved, 0);
    EXPECT_EQ(kept[e2e::kSlotSavePoint], GetParam().savePoint);
    EXPECT_NE(kept[e2e::kSlotFlags] & e2e::kFlagInUse, 0);
    // The second save holds the frames she stood and talked in the continued file, more
    // than the first save could: it came some 105 frames after her arrival.
    EXPECT_GE(playFramesOf(kept), playFramesOf(file) + kScribeRunStandFrames + kScribeRunAskFrames)
        << "the second save, after she had stood beside him";
}

// "kSavePoint_ST_SAVEROOM", the save room's.
SCRIBE_RUN(SaveRoom, "ST_SAVEROOM", 5);
// "kSavePoint_OUTRO_S1", the last save room's, after the final boss.
SCRIBE_RUN(OutroSaveRoom, "OUTRO_S1", 41);
