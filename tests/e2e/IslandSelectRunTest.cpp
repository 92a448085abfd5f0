// The real program played from a new file to the island select that a villager's talk
// opens, steered by the keys to the home island and chosen, and on to the home island's
// first room.
#include "tests/e2e/GameRun.h"

namespace
{

// The run through the island select, a suite of its own.
class IslandSelectRun : public GameRun
{
};

} // namespace

TEST_F(IslandSelectRun, ANewFileSentToSeaByTheGemGiverSteersHomeChoosesItAndArrivesInItsFirstRoom)
{
    // Into the chat room and through the gem giver's two talks, the second of which
    // sends her to sea.
    //
    // The select opens with no island just come back from, so the ship settles on the
    // island nearest its first view, a locked one, where nothing can be chosen. Home
    // stands 1800 units to the right: Right held for 85 frames turns the ship past the
    // locked island between, and let go there the ship drifts on to home, slows and
    // comes to rest on it. Enter chooses home once the ship is at rest, and the screen
    // fades out into home's first room.
    const std::string script = kToSeaFromTheChatRoom +
                               "down Right\nwait 85\nup Right\nwait 30\n"
                               "press Enter\n"
                               "wait screen Level_ST_01\n"
                               "wait 10\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen IslandSelect (")) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen Level_ST_01 (")) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, "script.txt: finished")) << result.errorOutput;
}
