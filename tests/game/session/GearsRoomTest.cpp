// The works' gears room, played in the real room loop with the island's own files: the
// block pushed onto its marker is remembered, the ledge's switch opens the first gate,
// the gear out of the second block fills its peg, opening the second gate and shutting
// the horizontal gate on the block under it; the spawner drops its block.
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/platforms/Gate.h"
#include "game/platforms/GateHorz.h"
#include "game/platforms/Switch.h"
#include "game/player/Tavessa.h"
#include "game/props/BlockSpawner.h"
#include "game/props/GarbageBlock.h"
#include "game/props/GearPeg.h"
#include "game/props/GearPuzzle.h"
#include "game/world/TileCodes.h"
#include "tests/game/session/WorksRoomFixture.h"
#include "tests/support/ObjectKey.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/make-sample-data/MachineArt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr const char* kGearsRoom = "LHI_GEARS";
// Exact floor height: kFind compares the block's y against it with ==, and the heroine is placed
// at this height.
constexpr float kGearsFloorTop = 2.0f;
constexpr float kMarkerX = 15.0f;
constexpr int32_t kFirstGateColumn = 21;
constexpr int32_t kSecondGateColumn = 40;
// Switch indices read through Global::isSwitchOn. The peg switch's turning on is one of the
// conditions that ends the script.
constexpr int kLedgeSwitch = 11;
constexpr int kPegSwitch = 12;

class GearsRoomTest : public session_test::WorksRoomTest
{
protected:
    void SetUp() override
    {
        WorksRoomTest::SetUp();
        // The slot and the switches are reset here and again in TearDown, so cleared-block and peg
        // flags from another test cannot satisfy this one's checks.
        SaveData::getCurrentSlot() = SaveSlot();
        Global::clearSwitches();
        setUpRoom(kGearsRoom);
        // The metal bits of a broken block are the machines' own, in the run-wide files.
        for (const sample_data::SampleFile& file : sample_data::machineFiles())
            if (file.name.rfind("Grappler_Bits", 0) == 0)
                sample_test::writeFile(resourceDir.path(), sample_test::kGlobalVolume, file);
    }
    void TearDown() override
    {
        SaveData::getCurrentSlot() = SaveSlot();
        Global::clearSwitches();
        WorksRoomTest::TearDown();
    }

    // Reads one tile of the main plane. The script reads row 2 of the gate columns: the block tile
    // means shut, the empty tile means open.
    static uint8_t cell(World& world, int32_t x, int32_t y) { return world.getMainPlane()->getTilemap()->getTile(x, y); }
    static HitInfo strike()
    {
        // Each call draws a fresh attack id from Collidable::nextAttackId(). The other fields are
        // the same for every strike.
        return HitInfo{10, 1, 0, 0x21, 0, 0, {0.0f, 0.0f}, {0.25f, 0.0f}, 0, 0, Collidable::nextAttackId()};
    }
    template <typename T>
    static T* nearest(World& world, float x)
    {
        T* best = nullptr;
        for (T* t : all<T>(world))
            if (!best || std::fabs(t->getPosition().x - x) < std::fabs(best->getPosition().x - x))
                best = t;
        return best;
    }
};

} // namespace

TEST_F(GearsRoomTest, TheBlockIsRememberedOnItsMarkerAndTheSwitchesOpenTheGates)
{
    enum Phase
    {
        kFind,
        kPush,     // strikes until the block rests on its marker
        kLedge,    // the ledge's switch struck, until the first gate is open
        kGear,     // the second block broken, the gear carried into its peg
        kGates,    // until the second gate is open and the horizontal gate shut
        kDone,
    };
    Phase phase = kFind;
    int phaseFrame = 0;
    bool firstGateBlocked = false;
    bool blockOnFloor = false;
    bool pushedHome = false;
    bool firstGateOpen = false;
    bool gearMade = false;
    bool gearCarried = false;
    bool smashed = false;
    bool spawnerDropped = false;
    GarbageBlock* pushed = nullptr;
    // The key lets kPush check that the block still exists before `pushed` is used.
    zentrel_test::ObjectKey pushedKey;
    script = [&](World& world, int frame) {
        if (frame == 1)
            waitForTheRecordsVolumes();
        Tavessa& heroine = heroineOf(world);
        // Latches: once any spawner has had a child on any frame, the flag stays true even if the
        // child goes away.
        for (BlockSpawner* s : all<BlockSpawner>(world))
            spawnerDropped = spawnerDropped || s->getChild() != nullptr;
        switch (phase)
        {
        case kFind:
        {
            GarbageBlock* block = nearest<GarbageBlock>(world, 7.0f);
            // Waits until frame 3, a gate exists and the transition is fully shown, so the
            // readings below see the room as loaded.
            if (!block || all<Gate>(world).empty() || frame < 3 || !Transition::isFullyVisible())
                return;
            pushed = block;
            pushedKey = zentrel_test::ObjectKey(*block);
            blockOnFloor = block->getPosition().y == kGearsFloorTop;
            firstGateBlocked = cell(world, kFirstGateColumn, 2) == kTile_Block;
            // Two tiles left of the block, facing right, so the strikes push it rightward.
            heroine.setPosition({pushed->getPosition().x - 2.0f, kGearsFloorTop});
            heroine.setFacing(1.0f);
            phase = kPush, phaseFrame = frame;
            break;
        }
        case kPush:
            if (!pushedKey.aliveIn(world))
                return;
            // Done once save slot flag 1 is set and the block has stopped. Otherwise it strikes
            // again every 20 frames: with phaseFrame 40, at frames 60, 80, and so on.
            if (SaveData::getCurrentSlot().isGarbageBlockCleared(1) && pushed->getVelocityX() == 0.0f)
            {
                pushedHome = std::fabs(pushed->getPosition().x - kMarkerX) < 0.25f;
                // Moved up to the ledge, then the switch nearest x 17 is hit directly.
                heroine.setPosition({17.5f, 7.0f});
                if (Switch* ledge = nearest<Switch>(world, 17.0f))
                    ledge->receiveHit(strike());
                phase = kLedge, phaseFrame = frame;
            }
            else if ((frame - phaseFrame) % 20 == 0)
            {
                heroine.setFacing(1.0f);
                pushed->receiveHit(strike());
            }
            break;
        case kLedge:
            // Stays in this phase until the gate tile at column 21, row 2 is empty.
            if (cell(world, kFirstGateColumn, 2) == kTile_Empty)
            {
                firstGateOpen = true;
                heroine.setPosition({27.0f, kGearsFloorTop});
                phase = kGear, phaseFrame = frame;
            }
            break;
        case kGear:
        {
            GarbageBlock* holder = nearest<GarbageBlock>(world, 30.0f);
            // Waits at least 10 frames and for a block standing within 0.5 of x 30.
            if (frame - phaseFrame < 10 || !holder || std::fabs(holder->getPosition().x - 30.0f) > 0.5f)
                return;
            // The charged-run state is set only around this one hit, then reset to 0.
            Global::setChargeState(Tavessa::kChargeStateChargedRun);
            holder->receiveHit(strike());
            Global::setChargeState(0);
            phase = kGates, phaseFrame = frame;
            break;
        }
        case kGates:
            if (GearPuzzle* gear = nearest<GearPuzzle>(world, 30.0f))
            {
                gearMade = true;
                // Knocked along the floor into its peg.
                if (gear->getUntouchableTicks() == 0 && !gearCarried)
                {
                    gear->setPosition({37.2f, kGearsFloorTop});
                    gearCarried = true;
                }
            }
            heroine.setPosition({44.0f, kGearsFloorTop});
            if (Global::isSwitchOn(kPegSwitch) && cell(world, kSecondGateColumn, 2) == kTile_Empty && spawnerDropped)
            {
                // True when no block is left, or the nearest one is more than a tile from x 48.
                smashed = nearest<GarbageBlock>(world, 48.0f) == nullptr ||
                          std::fabs(nearest<GarbageBlock>(world, 48.0f)->getPosition().x - 48.0f) > 1.0f;
                phase = kDone;
                // Requesting the credits ends play() and the loop.
                world.creditsRequested = 1;
            }
            break;
        case kDone:
            break;
        }
    };
    play(kGearsRoom);

    // Stops the test here, because the later checks mean little if the script never finished.
    ASSERT_EQ(phase, kDone);
    EXPECT_TRUE(blockOnFloor);
    EXPECT_TRUE(firstGateBlocked);
    EXPECT_TRUE(pushedHome) << "the pillar stops the block on its marker";
    EXPECT_TRUE(Global::isSwitchOn(kLedgeSwitch));
    EXPECT_TRUE(firstGateOpen);
    EXPECT_TRUE(gearMade);
    EXPECT_TRUE(SaveData::getCurrentSlot().isGearPegPlaced(1));
    EXPECT_TRUE(smashed) << "the horizontal gate shut on the block under it";
    EXPECT_TRUE(spawnerDropped);
}
