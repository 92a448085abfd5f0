// The end of a game, played by the real program: a file saved in the last save room, after
// the final boss's defeat, is continued; she walks into the outro, where the harbour
// keeper's talk fades out into the credits, then the tally, the unlock screens the file
// has earned, and the title again. What the tally and the unlock screens stored is read
// back from the store: its save record and its achievements.
#include "tests/e2e/GameRun.h"

namespace
{

class EndingRun : public GameRun
{
};

// Fields of a slot in the store's image (a second copy of the game's layout on purpose).
constexpr size_t kEndStoryFlags = 4394;
constexpr size_t kEndHeartSquids = 4422;
constexpr size_t kEndHeartSquidCalls = 4496;
constexpr size_t kEndHeartSquidsCollected = 4498;
constexpr size_t kEndUnlocks = 6685;
// The New Game Plus unlock in a slot's flags.
constexpr uint8_t kEndPirateModeUnlocked = 0x01;
// The save point of the last save room, "kSavePoint_OUTRO_S1".
constexpr uint8_t kEndOutroSavePoint = 41;
// Story flags of the final boss's defeat: its laugh and its exit.
constexpr int kEndVanishFlag = 123;
constexpr int kEndDefeatFlag = 131;

void setFlagBit(uint8_t* slot, size_t offset, int id)
{
    slot[offset + 2 * size_t(id >> 4) + size_t((id & 15) >> 3)] |= uint8_t(1u << (id & 7));
}

} // namespace

TEST_F(EndingRun, AFileSavedAfterTheFinalBossPlaysTheOutroCreditsTallyAndUnlocksBackToTheTitle)
{
    std::vector<uint8_t> image = emptySlots();
    uint8_t* file = e2e::slotOf(image, 0);
    file[e2e::kSlotFlags] = e2e::kFlagInUse;
    // 2:30:00 of play: past the speed run's two hours.
    const uint32_t playFrames = 150 * 60 * 60;
    for (int byte = 0; byte < 4; ++byte)
        file[e2e::kSlotPlayFrames + size_t(byte)] = uint8_t(playFrames >> (8 * byte));
    file[e2e::kSlotSavePoint] = kEndOutroSavePoint;
    setFlagBit(file, kEndStoryFlags, kEndVanishFlag);
    setFlagBit(file, kEndStoryFlags, kEndDefeatFlag);
    // Every heart squid, each found once.
    for (size_t byte = 0; byte < 4; ++byte)
        file[kEndHeartSquids + byte] = 0xFF;
    file[kEndHeartSquidCalls] = 32;
    file[kEndHeartSquidsCollected] = 32;
    dir.write("store/remote/save", e2e::encodeSaveRecord(image));
    dir.write("store/achievements.txt", std::string("SquidSavior 0\nSpeedRunner 0\n"));

    // Enter every 15 frames shows each of the keeper's lines whole and then ends it.
    std::string talk;
    for (int press = 0; press < 12; ++press)
        talk += "press Enter\nwait 15\n";
    const std::string script = kIntoTheFirstFile +
                               "wait screen Level_OUTRO_S1\n"
                               "wait 30\n"
                               "down Left\n"
                               "wait 20\n"
                               "up Left\n"
                               "wait 10\n"
                               "press Up\n"
                               "wait screen Level_OUTRO_BOSS2\n"
                               "wait 30\n"
                               "down Right\n"
                               "wait 22\n"
                               "up Right\n"
                               "wait 40\n" +
                               talk +
                               "wait screen Credits\n"
                               "down Up\n"
                               "wait 175\n"
                               "up Up\n"
                               "press Escape\n"
                               "wait screen Tally\n"
                               "wait 185\n"
                               "press Escape\n"
                               "wait screen Unlock_PirateMode\n"
                               "wait 130\n"
                               "press Enter\n"
                               "wait screen Unlock_GameClear\n"
                               "wait 130\n"
                               "press Enter\n"
                               "wait screen Title\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectFinishedAfter(result, "Title", 2);

    // The unlock screens saved the slots as last loaded, with what the file earned:
    // New Game Plus in every slot and the cleared game's picture (unlock 1), but not the
    // speed run's (two and a half hours of play).
    const std::vector<uint8_t> saved = readSave();
    ASSERT_EQ(saved.size(), e2e::kImageBytes);
    for (size_t s = 0; s < e2e::kSlotCount; ++s)
    {
        const uint8_t* slot = e2e::slotOf(saved, s);
        EXPECT_EQ(slot[e2e::kSlotFlags] & kEndPirateModeUnlocked, kEndPirateModeUnlocked) << "slot " << s;
        EXPECT_EQ(slot[kEndUnlocks], 0x01) << "slot " << s;
        EXPECT_EQ(slot[e2e::kSlotFlags] & e2e::kFlagInUse, s == 0 ? e2e::kFlagInUse : 0) << "slot " << s;
    }
    // The file itself is the one saved after the boss, play time included: the outro's
    // play is not kept.
    std::vector<uint8_t> expected(file, file + e2e::kSlotBytes);
    expected[e2e::kSlotFlags] |= kEndPirateModeUnlocked;
    expected[kEndUnlocks] = 0x01;
    const uint8_t* kept = e2e::slotOf(saved, 0);
    EXPECT_EQ(std::vector<uint8_t>(kept, kept + e2e::kSlotBytes), expected);

    // The tally counted every heart squid, each found once: the store holds its award.
    const std::vector<uint8_t> bytes = dir.read("store/achievements.txt");
    const std::string achievements(bytes.begin(), bytes.end());
    EXPECT_TRUE(contains(achievements, "SquidSavior 1\n")) << achievements;
    EXPECT_TRUE(contains(achievements, "SpeedRunner 0\n")) << achievements;
}
