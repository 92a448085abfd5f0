// The dragon's arena of the bosses' wing, played in the real room loop with the island's
// own files: the dragon wakes as she arrives, descends to its home, shows its title and
// starts the fight; its switches and blocks are where the fight needs them; worn down
// by injected hits its defeat sets its story flag, unlocks its achievement and warps
// to the room its exit leads to.
#include "game/app/SaveSlot.h"
#include "game/bosses/Dagron.h"
#include "game/bosses/DagronBlock.h"
#include "game/bosses/DagronTrigger.h"
#include "tests/game/session/ArenaRoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

constexpr const char* kDagronRoom = "LHI_DAGRON";
constexpr const char* kDagronExit = "LAB_UW_BOSS2";

class DagronRoomTest : public session_test::ArenaRoomTest
{
protected:
    DagronRoomTest() : ArenaRoomTest(kDagronRoom) {}
};

} // namespace

TEST_F(DagronRoomTest, ItDescendsShowsItsTitleFightsAndWornDownLeavesForItsExit)
{
    writeSampleRoom(kDagronExit);
    Dagron* dragon = nullptr;
    float highest = 0.0f;
    float homeY = 0.0f;
    bool sealed = false;
    bool titled = false;
    int fightFrame = 0;
    bool partsInPlace = false;
    bool hit = false;
    bool exitStage = false;
    script = [&](World& world, int frame) {
        if (world.getLevelName() == std::string(kDagronExit))
        {
            world.endingRequest = 1;
            return;
        }
        if (!dragon)
        {
            const auto dragons = all<Dagron>(world);
            if (!dragons.empty())
                dragon = dragons[0];
        }
        if (!dragon || !world.isObjectAlive(dragon))
            return;
        highest = std::max(highest, dragon->getPosition().y);
        homeY = dragon->home.y;
        sealed = sealed || world.isArenaLocked();
        titled = titled || dragon->getState() == Boss::kStageTitle;
        exitStage = exitStage || dragon->getState() == Boss::kStageExit;
        if (fightFrame == 0 && dragon->getState() == Dagron::kStateRise)
        {
            fightFrame = frame;
            partsInPlace = dragon->leftSwitch->getPosition().x == world.getLevelMarker(5).x &&
                           dragon->rightSwitch->getPosition().x == world.getLevelMarker(6).x &&
                           dragon->leftSwitch->getState() == DagronTrigger::kStateOn;
            for (size_t i = 0; i < Dagron::kBlockCount; ++i)
                partsInPlace = partsInPlace && dragon->blocks[i]->getPosition().x == world.getLevelMarker(int(i)).x &&
                               dragon->blocks[i]->getState() == DagronBlock::kStateBroken;
        }
        // Once the fight runs, her whip takes all its hit points at once.
        if (fightFrame != 0 && !hit && frame > fightFrame + 10)
        {
            HitInfo whip{60, Dagron::kHitPoints, 0, 0x2, 0, 0, {0.0f, 0.0f}, {0.25f, 0.5f}, 0, 0,
                         Collidable::nextAttackId()};
            dragon->receiveHit(whip);
            hit = true;
        }
        if (frame == 2900)
            world.endingRequest = 1;
    };
    play(kDagronRoom);
    ASSERT_NE(dragon, nullptr) << "the dragon is placed";
    EXPECT_TRUE(sealed) << "the arena's walls are up";
    EXPECT_GE(highest, homeY + Dagron::kWaitHeight - 0.01f) << "it waited 20 tiles up";
    EXPECT_TRUE(titled);
    EXPECT_GT(fightFrame, 160) << "the descent takes 160 ticks";
    EXPECT_TRUE(partsInPlace) << "switches lit on markers 5 and 6, blocks broken over their markers";
    EXPECT_TRUE(hit);
    EXPECT_TRUE(exitStage);
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(int(Dagron::kDefeatFlag)));
    EXPECT_NE(std::find(achievements.unlocked.begin(), achievements.unlocked.end(), "GraetJobb"),
              achievements.unlocked.end());
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.back(), kDagronExit) << "its exit warps on";
}
