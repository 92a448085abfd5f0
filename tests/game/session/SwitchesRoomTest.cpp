// The works' switches room, played in the real room loop with the island's own files:
// a strike on the switch opens the wall of switch blocks, the lab door takes its key
// and opens, and the ambush grates shut for the battle area's fight and open after it.
#include "game/app/SaveSlot.h"
#include "game/app/Text.h"
#include "game/app/Transition.h"
#include "game/platforms/AmbushDoor.h"
#include "game/platforms/Door.h"
#include "game/platforms/LabDoor.h"
#include "game/platforms/Switch.h"
#include "game/platforms/SwitchBlock.h"
#include "game/player/InventoryManager.h"
#include "game/world/TileCodes.h"
#include "tests/game/session/WorksRoomFixture.h"
#include "tests/support/sample/BuiltSample.h"

#include <gtest/gtest.h>

namespace
{

constexpr const char* kSwitchesRoom = "LHI_SWITCHES";
// The wall of switch blocks, the lab door's cells, a grate's cells, in tiles.
constexpr int32_t kWallColumn = 9;
constexpr int32_t kLabDoorColumn = 20;
constexpr int32_t kGrateColumn = 24;
constexpr int32_t kFloorTop = 3;

class SwitchesRoomTest : public session_test::WorksRoomTest
{
protected:
    void SetUp() override
    {
        WorksRoomTest::SetUp();
        setUpRoom(kSwitchesRoom);
    }

    // The lowest row of the cells a door or grate standing there blocks.
    static int32_t rowOf(const Drawable& d) { return int32_t(d.getPosition().y + 0.5f); }
    static uint8_t cell(World& world, int32_t x, int32_t y) { return world.getMainPlane()->getTilemap()->getTile(x, y); }
    // The cells of the column from the row up, all holding the code.
    static bool columnIs(World& world, int32_t x, int32_t bottom, int32_t rows, uint8_t code)
    {
        for (int32_t y = bottom; y < bottom + rows; ++y)
            if (cell(world, x, y) != code)
                return false;
        return true;
    }
};

} // namespace

TEST_F(SwitchesRoomTest, TheSwitchOpensTheWallTheKeyOpensTheLabDoorAndTheGratesHoldTheAmbush)
{
    enum Phase
    {
        kFind,
        kStrike,    // until the wall is open
        kUseKey,    // until the lab door is open
        kAmbush,    // until the grates have shut
        kAfterward, // until they are open again and the countdown has run
        kDone,
    };
    Phase phase = kFind;
    size_t doors = 0;
    size_t blocks = 0;
    bool wallClosedAtFirst = false;
    bool labDoorBlocked = false;
    bool gratesHidden = false;
    bool gratesShut = false;
    bool gratesOpenAgain = false;
    bool keyUsed = false;
    int phaseFrame = 0;
    script = [&](World& world, int frame) {
        if (frame == 1)
            waitForTheRecordsVolumes();
        Tavessa& heroine = heroineOf(world);
        Player& player = playerOf(world);
        // Every object is looked up each frame: those far from her come and go.
        const std::vector<Switch*> switches = all<Switch>(world);
        const std::vector<AmbushDoor*> grates = all<AmbushDoor>(world);
        const std::vector<LabDoor*> labDoors = all<LabDoor>(world);
        const auto gratesIn = [&](int32_t state) {
            return grates.size() == 2 && grates[0]->getState() == state && grates[1]->getState() == state;
        };
        switch (phase)
        {
        case kFind:
            if (switches.size() == 2 && labDoors.size() == 1 && frame > 2 && Transition::isFullyVisible())
            {
                doors = all<Door>(world).size();
                blocks = all<SwitchBlock>(world).size();
                wallClosedAtFirst = columnIs(world, kWallColumn, kFloorTop, 9, kTile_Block);
                labDoorBlocked = columnIs(world, kLabDoorColumn, rowOf(*labDoors[0]), 4, kTile_Block);
                gratesHidden = !grates.empty() && grates[0]->getAlpha() == 0.0f &&
                               columnIs(world, kGrateColumn, rowOf(*grates[0]), 4, kTile_Empty);
                // Her strike on the switch by the start.
                Switch* first = switches[0]->switchId == 1 ? switches[0] : switches[1];
                HitInfo strike{10, 1, 0, 0x21, 0, 0, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, Collidable::nextAttackId()};
                first->receiveHit(strike);
                phase = kStrike, phaseFrame = frame;
            }
            break;
        case kStrike:
            if (columnIs(world, kWallColumn, kFloorTop, 9, kTile_Empty) || frame > phaseFrame + 30)
            {
                player.getInventory().setTreasureOwned(0, true, false);
                heroine.setPosition({kLabDoorColumn + 0.5f, float(kFloorTop)});
                heroine.havePreviousBox = 0;
                phase = kUseKey, phaseFrame = frame;
            }
            break;
        case kUseKey:
            if ((labDoors.size() == 1 && labDoors[0]->getState() == LabDoor::kStateOpen) || frame > phaseFrame + 200)
            {
                keyUsed = player.getInventory().getLabKeyCount() == 0;
                heroine.setPosition({32.0f, float(kFloorTop)});
                heroine.havePreviousBox = 0;
                phase = kAmbush, phaseFrame = frame;
            }
            break;
        case kAmbush:
            if (gratesIn(AmbushDoor::kStateClosed))
            {
                gratesShut = columnIs(world, kGrateColumn, rowOf(*grates[0]), 4, kTile_Block);
                // The bat is beaten (its own room tests it): the area's enemy count ends.
                if (player.arenaRect)
                    player.arenaRect->data[3] = 0;
                world.slayAllOfType(kEntityType_Bat);
                phase = kAfterward, phaseFrame = frame;
            }
            else if (frame > phaseFrame + 300)
                phase = kDone, world.creditsRequested = 1;
            break;
        case kAfterward:
            if ((gratesIn(AmbushDoor::kStateOpen) && player.ambushDoorsOpened == 0 && frame > phaseFrame + 100) ||
                frame > phaseFrame + 400)
            {
                gratesOpenAgain = gratesIn(AmbushDoor::kStateOpen) &&
                                  columnIs(world, kGrateColumn, rowOf(*grates[0]), 4, kTile_Empty);
                phase = kDone;
                world.creditsRequested = 1;
            }
            break;
        case kDone:
            break;
        }
    };
    play(kSwitchesRoom);

    ASSERT_EQ(phase, kDone);
    EXPECT_GE(doors, 1u) << "the room's door rectangles show doors";
    EXPECT_GE(blocks, 3u) << "the wall is nine tiles high";
    EXPECT_TRUE(wallClosedAtFirst);
    EXPECT_TRUE(labDoorBlocked);
    EXPECT_TRUE(gratesHidden);
    EXPECT_TRUE(Global::isSwitchOn(1)) << "the strike turned its channel on";
    EXPECT_TRUE(keyUsed);
    EXPECT_TRUE(SaveData::getCurrentSlot().isDoorUnlocked(20));
    EXPECT_TRUE(gratesShut) << "the ambush closed the grates";
    EXPECT_TRUE(gratesOpenAgain);
    EXPECT_TRUE(SaveData::getCurrentSlot().isAreaCleared(9));
}
