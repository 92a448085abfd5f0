// A save's write waits half a second before it starts; a scripted run keeps stepped
// time, which only the frames move. The program closed within that half second still
// ends, with the save written.
#include "tests/e2e/GameRun.h"

namespace
{

class CloudWriteRun : public GameRun
{
};

} // namespace

TEST_F(CloudWriteRun, ClosedRightAfterTheScribesSaveTheProgramEndsWithTheSaveWritten)
{
    // Continued, the stored file stands beside the scribe: Enter asks his question and
    // the first answer saves. The window closes two frames later.
    const std::vector<uint8_t> stored = storeFileInUse();
    const std::string script = kIntoTheFirstFile + "wait screen Level_ST_SAVEROOM\n"
                                                   "wait 30\n"
                                                   "press Enter\n"
                                                   "wait 45\n"
                                                   "press Enter\n"
                                                   "wait 2\n"
                                                   "close\n";
    const platform::ChildProcessResult result = run(script);
    expectFinishedAfter(result, "Level_ST_SAVEROOM", 1);
    const std::vector<uint8_t> saved = readSave();
    ASSERT_EQ(saved.size(), e2e::kImageBytes);
    EXPECT_NE(saved, stored) << "the save was written with the frames played since";
    EXPECT_NE(e2e::slotOf(saved, 0)[e2e::kSlotFlags] & e2e::kFlagInUse, 0);
}
