// The puzzles' crushers room, played in the real room loop with the island's own files:
// every hazard comes to life, and standing under the crushing ceiling she is crushed
// and the game ends.
#include "game/app/Transition.h"
#include "game/enemies/CrushableBlock.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/FirePlume.h"
#include "game/enemies/ZSmasher.h"
#include "game/platforms/FireTile.h"
#include "game/player/TavessaIds.h"
#include "game/props/CrushingCeiling.h"
#include "game/props/TimedCrushingCeiling.h"
#include "tests/game/session/WorksRoomFixture.h"
#include "tools/make-sample-data/PuzzleRooms.h"

#include <gtest/gtest.h>

namespace
{

constexpr const char* kCrushersRoom = "LHI_CRUSHERS";
constexpr int kFrameLimit = 1500;

class CrushersRoomTest : public session_test::WorksRoomTest
{
protected:
    void SetUp() override
    {
        WorksRoomTest::SetUp();
        registerEnemyCreators();
        setUpPuzzleRoom(kCrushersRoom);
    }
};

} // namespace

TEST_F(CrushersRoomTest, StandingUnderTheCeilingSheIsCrushedAndTheGameEnds)
{
    bool allThere = false;
    CrushingCeiling* ceiling = nullptr;
    bool placed = false;
    bool crushed = false;
    script = [&](World& world, int frame) {
        if (frame == 1)
            waitForTheRecordsVolumes();
        if (frame > kFrameLimit)
        {
            world.creditsRequested = 1;
            return;
        }
        // The records within reach of her start come to life with the room.
        allThere = allThere || (all<CrushingCeiling>(world).size() == 1 && all<TimedCrushingCeiling>(world).size() == 1 &&
                                all<CrushableBlock>(world).size() == 1 && all<FirePlume>(world).size() == 1 &&
                                all<ZSmasher>(world).size() == 1 && all<FireTile>(world).size() == 1);
        if (!ceiling)
        {
            const auto ceilings = all<CrushingCeiling>(world);
            if (!ceilings.empty())
                ceiling = ceilings[0];
            return;
        }
        Tavessa& heroine = heroineOf(world);
        if (!placed && Transition::isFullyVisible() && heroine.getState() == kTavessaState_Idle)
        {
            // Under the ceiling, on the floor (its top at 2).
            heroine.setPosition({ceiling->getPosition().x, 2.0f});
            heroine.setVelocityXY(0.0f, 0.0f);
            heroine.havePreviousBox = 0;
            placed = true;
        }
        crushed = crushed || heroine.getState() == kTavessaState_Dead;
        // The recording audio plays every sound on: her death cry ends once she is gone.
        if (crushed && heroine.getAlpha() == 0.0f)
            heroine.stopVoice();
    };
    EXPECT_EQ(play(kCrushersRoom, 0), kSessionGameOver) << "the game over's result";
    EXPECT_TRUE(allThere) << "every hazard of the room is made";
    EXPECT_TRUE(placed);
    EXPECT_TRUE(crushed);
}
