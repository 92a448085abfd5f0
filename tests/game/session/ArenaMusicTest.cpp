// Each arena of the bosses' wing, loaded by the real room loader with the island's own
// files: every music track its boss plays can be found once the room is up, and the
// stage-clear tune still can after the defeat lets the room's music volumes go.
#include "engine/Core/File.h"
#include "game/app/VolumeLists.h"
#include "game/sound/Snd.h"
#include "tests/game/session/ArenaRoomFixture.h"
#include "tools/make-sample-data/Pictures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{

struct ArenaMusicCase
{
    const char* room;
    // The tracks its boss plays: its fight music and the stage-clear tune.
    std::vector<int32_t> tracks;
};

constexpr int32_t kBattleTrack = 25;  // "m_boss_battle"
constexpr int32_t kSquidTrack = 43;   // "m_minigame"
constexpr int32_t kStageClear = 48;   // "m_stage_clear"
constexpr int32_t kDemonTrack = 34;   // "m_boss_demon"

void PrintTo(const ArenaMusicCase& arena, std::ostream* out)
{
    *out << arena.room;
}

class ArenaMusicTest : public session_test::ArenaRoomTest, public testing::WithParamInterface<ArenaMusicCase>
{
  protected:
    ArenaMusicTest() : ArenaRoomTest(GetParam().room) {}

    void SetUp() override
    {
        ArenaRoomTest::SetUp();
        // The final boss's script NPC shows the talk prompt, a run-wide file of the island.
        resourceDir.write("ControllerButtons.anim", sample_data::controllerButtonsAnim());
    }

    static std::string waveOf(int32_t track) { return std::string(Snd::getMusicName(track)) + ".wave"; }
};

// A case is named by its room, without "LHI_".
std::string arenaMusicCaseName(const testing::TestParamInfo<ArenaMusicCase>& info)
{
    return std::string(info.param.room).substr(4);
}

} // namespace

TEST_P(ArenaMusicTest, EveryTrackItsBossPlaysIsMountedWithTheRoom)
{
    std::vector<std::string> missingOnArrival;
    bool clearAfterRelease = false;
    bool checked = false;
    script = [&](World& world, int frame) {
        if (frame != 1)
            return;
        checked = true;
        for (int32_t track : GetParam().tracks)
            if (!Zentrel::File::exists(waveOf(track).c_str()))
                missingOnArrival.push_back(waveOf(track));
        // At its defeat a boss lets the room's music volumes go, then plays the tune.
        UnloadMusicVolumes(false);
        clearAfterRelease = Zentrel::File::exists(waveOf(kStageClear).c_str());
        world.creditsRequested = 1;
    };
    play(GetParam().room);
    ASSERT_TRUE(checked) << "the room came up";
    EXPECT_TRUE(missingOnArrival.empty()) << "not mounted: " << testing::PrintToString(missingOnArrival);
    EXPECT_TRUE(clearAfterRelease) << "the stage-clear tune is kept with the room";
}

// Each arena's room is a session of its own: the arenas go in two suites that run side by
// side, the hall's first four and its last four.
INSTANTIATE_TEST_SUITE_P(Arenas, ArenaMusicTest,
                         testing::Values(ArenaMusicCase{"LHI_TANK", {kBattleTrack, kStageClear}},
                                         ArenaMusicCase{"LHI_SQUID", {kSquidTrack, kStageClear}},
                                         ArenaMusicCase{"LHI_SPIDER", {kBattleTrack, kStageClear}},
                                         ArenaMusicCase{"LHI_EYEPLANT", {kBattleTrack, kStageClear}}),
                         arenaMusicCaseName);
INSTANTIATE_TEST_SUITE_P(FinalArenas, ArenaMusicTest,
                         testing::Values(ArenaMusicCase{"LHI_DAGRON", {kBattleTrack, kStageClear}},
                                         ArenaMusicCase{"LHI_MAGGOT", {kBattleTrack, kStageClear}},
                                         ArenaMusicCase{"LHI_GLOAM", {kDemonTrack, kStageClear}},
                                         ArenaMusicCase{"LHI_GLOAM_BIG", {kDemonTrack, kStageClear}}),
                         arenaMusicCaseName);
