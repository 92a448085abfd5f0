// The elevators and their switches: floors of a first and a later visit, requests up
// and down with and without skip, the stop cells, the camera shake, the busy flag the
// elevators share, the skull block in the way; and the puzzle sheet the switches read.
#include "game/app/SaveSlot.h"
#include "game/platforms/Elevator.h"
#include "game/platforms/ElevatorSwitch.h"
#include "game/world/CameraShake.h"
#include "game/world/TileCodes.h"
#include "tests/game/platforms/PlatformFixture.h"
#include "tools/datakit/TextSheetWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace elevator_test
{

using namespace platform_test;

// Four floors 4 tiles apart at x 10: y 2, 6, 10, 14 (path 0); a path of one node
// (path 1).
const std::vector<std::vector<Node>> kShaft = {{{10.0f, 2.0f}, {10.0f, 6.0f}, {10.0f, 10.0f}, {10.0f, 14.0f}},
                                               {{20.0f, 2.0f}}};

// Every ElevatorTest starts from the same clean state: the save slot is erased, no elevator
// request is set and the busy flag is 0. Without that, a floor stored or a flag left by an earlier
// test would decide where a new elevator stands.
class ElevatorTest : public PlatformTest
{
protected:
    ElevatorTest()
    {
        // Box 0 and box 3: 4 tiles wide, half a tile deep about the position.
        datakit::CollisionFrame frame{};
        frame[0] = box(-32, 32, 4, -4);
        frame[3] = box(-32, 32, 4, -4);
        // writeFramedAnim takes a writer callback, and this lambda sends each file through the
        // fixture's own write, where the other anims go as well.
        writeFramedAnim([this](const std::string& name, const datakit::Bytes& bytes) { write(name, bytes); },
                        "Elevator.anim", {"Elevator"}, frame);
        writeAnim("Switch.anim", {"IdleOn", "IdleOff"}, box(-8, 8, 32, 0), box(-8, 8, 32, 0));
        writeAnim("Skull.anim", {"Idle"}, box(-8, 8, 16, 0), box(-8, 8, 16, 0));
        // The shaft must be in place before any elevator is built, because its first floor is
        // resolved against these nodes. The fifteen-floor test replaces the paths with its own.
        setPaths(kShaft);
        // Erasing the slot with its flag set, clearing the requests and zeroing the busy flag are
        // all needed here because these are global and would otherwise carry over from the
        // previous test.
        SaveData::getCurrentSlot().erase(true);
        Global::clearElevatorStates();
        Global::setElevatorBusy(0);
    }

    // Elevator id on path 0 placed at (10.5, y), first floor p1, speed in pixels a tick.
    Elevator* elevator(uint8_t id, uint8_t firstFloor, float y = 2.0f, uint8_t speed = 8, uint8_t path = 0)
    {
        // The record holds, in order, the type, x, y, path, first floor, speed and id. The
        // elevator is built at the record's position, not at a node, which is why the tests check
        // that it snaps to a floor.
        AutoStart& r = record(Elevator::kEntityType, 10.5f, y, path, firstFloor, speed, id);
        return new Elevator(main, {r.x, r.y}, &r, Elevator::kEntityType);
    }

    // Frames until the elevator stands (at most n).
    void ride(Elevator* e, int n = 40)
    {
        // One frame always runs first, so an elevator that already stands still still gets a tick.
        // Running out of n frames is not a failure here; the caller's expectations catch an
        // elevator that never stopped.
        frame();
        for (int i = 0; i < n && !(e->hasArrived() && e->isStopped()); ++i)
            frame();
    }

    // For example, floorY(2) is 10.0 and floorY(3) is 14.0, both taken from path 0 of kShaft.
    static float floorY(int32_t node) { return kShaft[0][size_t(node)].y; }
};

TEST_F(ElevatorTest, AFirstVisitStandsAtItsRecordsFloorALaterOneAtTheStoredFloor)
{
    // It is placed at y 2 with first floor 2, yet it starts on node 2 (y 10) at once, because the
    // record's floor wins over the placement on a first visit.
    Elevator* e = elevator(1, 2);
    EXPECT_EQ(e->getCurrentNode(), 2) << "wherever it was placed";
    EXPECT_EQ(e->getPosition().y, floorY(2));
    ride(e);
    EXPECT_TRUE(SaveData::getCurrentSlot().hasElevatorFloor(1));
    // The up request is set for a single frame and then cleared, which shows that one tick is
    // enough for the elevator to act on it.
    Global::setElevatorStateA(1);
    frame();
    Global::clearElevatorStates();
    ride(e);
    EXPECT_EQ(e->getCurrentNode(), 3);
    EXPECT_EQ(SaveData::getCurrentSlot().getElevatorFloor(1), 3);
    // The frame after kill lets the first elevator go before a second one with the same id is
    // built.
    e->kill();
    frame();

    // The record now says floor 0, but the stored floor 3 from the ride above decides where the
    // new elevator stands.
    Elevator* again = elevator(1, 0);
    EXPECT_EQ(again->getCurrentNode(), 3);
    EXPECT_EQ(again->getPosition().y, floorY(3));
}

TEST_F(ElevatorTest, AFloorPastThePathFromTheSaveOrTheRecordIsTheTopFloor)
{
    // Both out-of-range sources are clamped to the last node of the four-floor path, index 3: a
    // saved floor of 9 and a record floor of 200.
    SaveData::getCurrentSlot().setElevatorFloor(1, 9);
    EXPECT_EQ(elevator(1, 0)->getCurrentNode(), 3) << "a saved floor of 9";
    EXPECT_EQ(elevator(2, 200)->getCurrentNode(), 3) << "a first floor of 200";
}

TEST_F(ElevatorTest, AFloorAboveFifteenIsNotStoredAndTheSavedOneStays)
{
    // A shaft of 18 floors a tile apart at x 30 (path 2).
    std::vector<std::vector<Node>> paths = kShaft;
    // Path 2 has nodes at y 2, 3, ... 19, so its last index is 17, one past the 15 the save can
    // hold.
    paths.emplace_back();
    for (int i = 0; i < 18; ++i)
        paths.back().push_back({30.0f, 2.0f + float(i)});
    setPaths(paths);
    SaveData::getCurrentSlot().setElevatorFloor(1, 15);
    // The saved floor 15 overrides the record's floor 0, so the elevator goes to node 15 (y 17)
    // before the request.
    Elevator* e = elevator(1, 0, 2.0f, 8, 2);
    ride(e);
    ASSERT_EQ(e->getCurrentNode(), 15);
    Global::setElevatorStateA(1);
    // Up with skip moves two floors, from 15 to 17. Seventeen does not fit in four bits and would
    // read as 1 if cut down, so the test expects the saved 15 to stay unchanged.
    Global::setElevatorSkip(1);
    frame();
    Global::clearElevatorStates();
    ride(e);
    EXPECT_EQ(e->getCurrentNode(), 17);
    EXPECT_EQ(SaveData::getCurrentSlot().getElevatorFloor(1), 15) << "not a 4-bit floor 1";
}

TEST_F(ElevatorTest, RequestsMoveOneOrTwoFloorsWithinThePath)
{
    struct Case
    {
        const char* name;
        uint8_t from;
        bool up;
        bool skip;
        int32_t to;
    };
    // In these cases skip moves two floors and a plain request moves one, and both are clamped to
    // the path. From floor 1, down with skip would reach -1, so it stops at 0.
    for (const Case& c : {Case{"up with skip from the bottom", 0, true, true, 2}, Case{"up one", 1, true, false, 2},
                          Case{"down with skip", 3, false, true, 1}, Case{"down one from the top", 3, false, false, 2},
                          Case{"down with skip from floor 1 stops at 0", 1, false, true, 0}})
    {
        SCOPED_TRACE(c.name);
        // Each case erases the slot, otherwise the floor stored by the previous case would
        // override c.from.
        SaveData::getCurrentSlot().erase(true);
        Elevator* e = elevator(1, c.from);
        ride(e);
        // Request A is up and request B is down, as the case table uses them.
        c.up ? Global::setElevatorStateA(1) : Global::setElevatorStateB(1);
        if (c.skip)
            Global::setElevatorSkip(1);
        frame();
        Global::clearElevatorStates();
        ride(e);
        EXPECT_EQ(e->getCurrentNode(), c.to);
        EXPECT_EQ(e->getPosition().y, floorY(c.to));
        // After a move the elevator must rest exactly on the floor with zero vertical speed and
        // must have dropped the shared busy flag.
        EXPECT_EQ(e->getVelocity().y, 0.0f);
        EXPECT_FALSE(Global::isElevatorBusy());
        e->kill();
        frame();
    }
}

TEST_F(ElevatorTest, UpAtTheTopFloorStaysAndNeverTurnsBusy)
{
    Elevator* e = elevator(1, 3);
    ride(e);
    // The request is never cleared here, so every one of the ten frames sees it again. At the top
    // each frame counts as arrived, and the elevator never raises the busy flag.
    Global::setElevatorStateA(1);
    Global::setElevatorSkip(1);
    for (int i = 0; i < 10; ++i)
    {
        frame();
        EXPECT_TRUE(e->hasArrived()) << "it counts as arrived again";
        EXPECT_FALSE(Global::isElevatorBusy());
    }
    EXPECT_EQ(e->getPosition().y, floorY(3));
}

TEST_F(ElevatorTest, TheCameraShakesEveryFifthFrameOfATripOnly)
{
    CameraShake* shake = world->getCameraShake();
    ASSERT_NE(shake, nullptr);
    // A speed of 1 keeps the trip going through all 20 checked frames, which the ASSERT_FALSE on
    // hasArrived inside the loop requires.
    Elevator* e = elevator(1, 0, 2.0f, 1);
    ride(e);
    // The shake is zeroed so that only what the elevator adds is measured.
    shake->dx = shake->dy = 0.0f;
    frame(10);
    EXPECT_EQ(shake->dx, 0.0f) << "standing adds nothing";

    Global::setElevatorStateA(1);
    frame();
    Global::clearElevatorStates();
    int shaken = 0;
    for (int i = 0; i < 20; ++i)
    {
        const float before = shake->dx;
        // The frame count is read before the frame runs. The shake must grow exactly on the frames
        // whose count is a multiple of 5, and 20 frames hold four of them, which gives the count
        // of 4 below.
        const bool fifth = Global::getFrameCount() % 5 == 0;
        frame();
        ASSERT_FALSE(e->hasArrived());
        EXPECT_EQ(shake->dx > before, fifth) << "frame " << i;
        EXPECT_EQ(shake->dy, shake->dx);
        shaken += shake->dx > before ? 1 : 0;
    }
    EXPECT_EQ(shaken, 4);
}

TEST_F(ElevatorTest, LeavingAFloorClearsExactlyTheThreeCellsAboveTheLastStop)
{
    Elevator* e = elevator(1, 0);
    ride(e);
    const Drawable::Position stop = e->getStopPosition();
    EXPECT_EQ(stop.y, floorY(0));
    // The stop row is the last stop's y plus kStopRowAbove. The 7 by 3 block of cells around it,
    // at x 7 to 13, shows which cells the elevator clears.
    const int32_t row = int32_t(stop.y) + Elevator::kStopRowAbove;
    for (int32_t x = 7; x <= 13; ++x)
        for (int32_t y = row - 1; y <= row + 1; ++y)
            map->setTile(x, y, kTile_Block);
    frame(5);
    EXPECT_EQ(map->getTile(10, row), kTile_Block) << "standing keeps them";

    Global::setElevatorStateA(1);
    frame(2);
    Global::clearElevatorStates();
    for (int32_t x = 7; x <= 13; ++x)
        for (int32_t y = row - 1; y <= row + 1; ++y)
        {
            // Only the stop row at x 9, 10 and 11 is emptied, which is three cells centred on the
            // elevator's column 10. The rows above and below and the outer columns keep their
            // blocks.
            const bool cleared = y == row && x >= 9 && x <= 11;
            EXPECT_EQ(map->getTile(x, y), cleared ? kTile_Empty : kTile_Block) << x << ", " << y;
        }
}

TEST_F(ElevatorTest, ASkullBlockAtItsTopTurnsItBackToTheFloorItLeft)
{
    // At speed 2 and after 12 frames, it has already taken node 1 as its current node while still
    // travelling up (positive y velocity), and the assertions below pin that down.
    Elevator* e = elevator(1, 0, 2.0f, 2);
    ride(e);
    Global::setElevatorStateA(1);
    frame(12);
    Global::clearElevatorStates();
    ASSERT_EQ(e->getCurrentNode(), 1);
    ASSERT_GT(e->getVelocity().y, 0.0f);

    Rect b;
    e->getCollisionBox(b, Collidable::kBoxOther);
    // The skull is placed just inside the top-left of the elevator's kBoxOther box. On the next
    // frame the elevator swaps its target back to node 0 and its velocity turns negative.
    auto* skull = new DungeonCollidable(main, {b.left + 1.0f, b.top + 0.3f}, nullptr);
    skull->setEntityType(kEntityType_SkullBlock);
    skull->disableGravity();
    frame();
    EXPECT_EQ(e->getCurrentNode(), 0) << "back toward the floor it left";
    EXPECT_LT(e->getVelocity().y, 0.0f);
    skull->kill();
    // With the skull gone, the elevator finishes the return and rests exactly on floor 0.
    ride(e);
    EXPECT_EQ(e->getPosition().y, floorY(0));
}

TEST_F(ElevatorTest, ABlockOfAnotherTypeOrFarToTheRightLeavesItGoing)
{
    for (const bool skullType : {false, true})
    {
        SCOPED_TRACE(skullType ? "a skull block right of it" : "another type at its top");
        Elevator* e = elevator(1, 0, 2.0f, 2);
        ride(e);
        Global::setElevatorStateA(1);
        frame(3);
        Global::clearElevatorStates();
        Rect b;
        e->getCollisionBox(b, Collidable::kBoxOther);
        // A steel block at the same spot as the skull in the previous test, or a skull half a tile
        // beyond the box's right edge, must both leave the trip to node 1 running.
        auto* block = new DungeonCollidable(main, {skullType ? b.right + 0.5f : b.left + 1.0f, b.top}, nullptr);
        block->setEntityType(skullType ? kEntityType_SkullBlock : kEntityType_SteelBlock);
        block->disableGravity();
        frame();
        EXPECT_EQ(e->getCurrentNode(), 1);
        EXPECT_GT(e->getVelocity().y, 0.0f);
        block->kill();
        e->kill();
        frame();
        // The slot is erased because the first pass may have stored a floor that would otherwise
        // place the second elevator.
        SaveData::getCurrentSlot().erase(true);
    }
}

TEST_F(ElevatorTest, IdZeroIgnoresEveryRequestAndStoresNothing)
{
    // Placed by floor 1, which its record's first floor does not change.
    Elevator* e = elevator(0, 3, 6.0f);
    // Up with skip is set for every id from 1 to 8 and left set for all 30 frames. None of these
    // requests moves an elevator with id 0.
    for (int n = 1; n <= 8; ++n)
        Global::setElevatorStateA(n), Global::setElevatorSkip(n);
    frame(30);
    EXPECT_EQ(e->getCurrentNode(), 1);
    // The whole saved-elevator word reads 0, so no floor was stored for any id.
    EXPECT_EQ(SaveData::getCurrentSlot().u32(SaveSlot::SavedElevators), 0u);
}

TEST_F(ElevatorTest, OnAPathOfOneNodeItStandsStillAndNeverTurnsBusy)
{
    // Path 1 has one node, at (20, 2), but the elevator is placed at 10.5. It is not moved even to
    // that node, and it stores no floor.
    Elevator* e = elevator(1, 0, 2.0f, 8, 1);
    const Drawable::Position at = e->getPosition();
    Global::setElevatorStateA(1);
    frame(10);
    EXPECT_EQ(e->getPosition().x, at.x);
    EXPECT_EQ(e->getPosition().y, at.y);
    EXPECT_FALSE(Global::isElevatorBusy());
    EXPECT_FALSE(SaveData::getCurrentSlot().hasElevatorFloor(1));
}

TEST_F(ElevatorTest, TwoElevatorsShareTheBusyFlag)
{
    Elevator* fast = elevator(1, 0, 2.0f, 16);
    // The second elevator is built from its own record with path 0, first floor 0, speed 1 and id
    // 2, so it is sixteen times slower than the first.
    AutoStart& r = record(Elevator::kEntityType, 10.5f, 2.0f, 0, 0, 1, 2);
    Elevator* slow = new Elevator(main, {r.x, r.y}, &r, Elevator::kEntityType);
    ride(fast);
    ride(slow);
    Global::setElevatorStateA(1);
    Global::setElevatorStateA(2);
    frame();
    Global::clearElevatorStates();
    frame();
    ASSERT_TRUE(Global::isElevatorBusy());
    const int32_t row = int32_t(slow->getStopPosition().y) + Elevator::kStopRowAbove;
    // A block is stamped into the slow elevator's stop row while both travel. Finding it emptied
    // after the fast one has stopped proves the slow one cleared it again.
    map->setTile(10, row, kTile_Block);
    // The fast one stops and clears the flag; the slow one, still travelling, sets it
    // again on its next tick and clears its stop cells again.
    ride(fast);
    EXPECT_FALSE(slow->hasArrived());
    frame();
    EXPECT_TRUE(Global::isElevatorBusy());
    EXPECT_EQ(map->getTile(10, row), kTile_Empty);
}

// ---- The elevator switch ----

class ElevatorSwitchTest : public ElevatorTest
{
protected:
    // The puzzle sheet: switch 1 sends elevator 1 up, switch 2 sends elevator 2 down
    // two floors, switch 3 has a skip beside a 0 and a word; no column for switch 4.
    ElevatorSwitchTest()
    {
        datakit::TextSheetSource sheet;
        sheet.columns = {"Switch1", "Switch2", "Switch3"};
        sheet.rows = {{"Elevator1", {"1", "0", "0"}},     {"Elevator1Skip", {"0", "0", "1"}},
                      {"Elevator2", {"0", "2", "up"}},    {"Elevator2Skip", {"0", "1", "1"}},
                      {"Elevator3", {"0", "0", "3"}},     {"Elevator3Skip", {"0", "0", "1"}}};
        // The sheet is written before any switch is placed. A cell of 1 in an Elevator row sends
        // that elevator up, a cell of 2 sends it down, and a Skip row adds skip only beside one of
        // those.
        write(ElevatorSwitch::kSheetFile, datakit::writeTextSheet(sheet));
        // The listener is set at the switches' spot (30, 2). The destructor unsets it, because the
        // listener is a member and dies with the fixture.
        Snd::setListener(&listener);
    }
    ~ElevatorSwitchTest() override { Snd::setListener(nullptr); }

    struct Listener : SoundListener
    {
        bool getListenerPosition(float& x, float& y) const override
        {
            x = 30.0f;
            y = 2.0f;
            return true;
        }
    };
    Listener listener;

    ElevatorSwitch* place(uint8_t number)
    {
        // The switch's number, the record's fourth argument, picks its column Switch<number> in
        // the sheet.
        AutoStart& r = record(ElevatorSwitch::kEntityType, 30.0f, 2.0f, number, 0, 0);
        return new ElevatorSwitch(main, r.x, r.y, &r);
    }

    static int32_t strike(ElevatorSwitch* s)
    {
        // Each strike takes a new attack id from nextAttackId.
        HitInfo hit{10, 1, 0, 0x21, 0, 0, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, Collidable::nextAttackId()};
        return s->receiveHit(hit);
    }

    static bool anyRequest()
    {
        // This checks up, down and skip for the elevators 1 to 3 that the sheet names.
        for (int n = 1; n <= 3; ++n)
            if (Global::isElevatorStateASet(n) || Global::isElevatorStateBSet(n) || Global::isElevatorSkipSet(n))
                return true;
        return false;
    }
};

TEST_F(ElevatorSwitchTest, CellsReadAsNumbersAndEverythingElseAsZero)
{
    ElevatorSwitch* three = place(3);
    // Only a cell that reads as a number gives a value. The word "up", a missing row and a switch
    // without a column all read as 0.
    EXPECT_EQ(three->cell("Elevator3"), 3);
    EXPECT_EQ(three->cell("Elevator2"), 0) << "a word";
    EXPECT_EQ(three->cell("Elevator9"), 0) << "a missing row";
    EXPECT_EQ(place(4)->cell("Elevator1"), 0) << "a missing column";
}

TEST_F(ElevatorSwitchTest, ASwitchWithoutAColumnMovesNothingButGoesDarkForThirtyFrames)
{
    ElevatorSwitch* s = place(4);
    frame();
    // Switch 4 has no column, yet the hit is accepted, its sound plays once and it leaves the hit
    // list, while no request is set.
    EXPECT_EQ(strike(s), Collidable::kHitAccepted);
    EXPECT_FALSE(anyRequest());
    EXPECT_EQ(soundCount(ElevatorSwitch::kHitSound), 1u);
    frame();
    EXPECT_EQ(s->getState(), ElevatorSwitch::kStateUsed);
    EXPECT_EQ(s->getAnimSequencer().getState(), ElevatorSwitch::kStateUsed);
    EXPECT_FALSE(s->isInHitList());
    // The count starts at 1 for the frame already run at the line above the loop, so it equals the
    // number of frames the switch stays in kStateUsed, which must be kHold.
    int dark = 1;
    while (s->getState() == ElevatorSwitch::kStateUsed && dark < 100)
        frame(), ++dark;
    EXPECT_EQ(dark, ElevatorSwitch::kHold);
    frame();
    EXPECT_TRUE(s->isInHitList());
    EXPECT_EQ(s->getAnimSequencer().getState(), ElevatorSwitch::kStateReady);
}

TEST_F(ElevatorSwitchTest, TheSheetSendsElevatorTwoTwoFloorsDownAndIgnoresSkipsBesideZero)
{
    // Slow enough to take more than the request's 20 frames over two floors.
    Elevator* two = elevator(2, 3, 2.0f, 4);
    ride(two);
    ElevatorSwitch* s = place(2);
    frame();
    strike(s);
    EXPECT_TRUE(Global::isElevatorStateBSet(2));
    EXPECT_TRUE(Global::isElevatorSkipSet(2));
    ride(two);
    EXPECT_EQ(two->getCurrentNode(), 1);

    Global::clearElevatorStates();
    // sendRequests is called directly. Elevator1's cell is 0, Elevator2's is the word "up" and
    // Elevator3's is 3, so none of them sends a request and no skip beside them is set.
    place(3)->sendRequests();
    EXPECT_FALSE(Global::isElevatorSkipSet(1)) << "its elevator's cell is 0";
    EXPECT_FALSE(Global::isElevatorSkipSet(2)) << "its elevator's cell is a word";
    EXPECT_FALSE(Global::isElevatorSkipSet(3)) << "its elevator's cell is 3";
    EXPECT_FALSE(anyRequest());
}

TEST_F(ElevatorSwitchTest, HitsWhileAnElevatorTravelsShowNoImpactAndChangeNothing)
{
    // Speed 1 makes the trip outlast the 25 frames below, so the busy flag is still set when the
    // other switch is struck.
    Elevator* one = elevator(1, 0, 2.0f, 1);
    ride(one);
    ElevatorSwitch* s = place(1);
    ElevatorSwitch* other = place(2);
    frame();
    strike(s);
    frame(25);
    ASSERT_TRUE(Global::isElevatorBusy());
    // The switch's request is cleared after 20 frames, even though the elevator is still
    // travelling.
    EXPECT_FALSE(anyRequest()) << "cleared after 20 frames";
    EXPECT_EQ(other->getState(), ElevatorSwitch::kStateUsed) << "every switch goes dark";
    const size_t sounds = soundCount(ElevatorSwitch::kHitSound);
    // While an elevator is busy every switch is dark, so a strike is rejected with kHitInvalid,
    // marks no impact and plays no sound.
    EXPECT_EQ(strike(other), Collidable::kHitInvalid);
    EXPECT_EQ(other->noImpactEffect, 1);
    EXPECT_FALSE(anyRequest());
    EXPECT_EQ(soundCount(ElevatorSwitch::kHitSound), sounds);
    ride(one, 200);
    EXPECT_EQ(one->getCurrentNode(), 1);
    // Two frames after the elevator arrives the switch is ready again, and a strike is accepted
    // with no no-impact mark.
    frame(2);
    EXPECT_EQ(other->getState(), ElevatorSwitch::kStateReady);
    EXPECT_EQ(strike(other), Collidable::kHitAccepted);
    EXPECT_EQ(other->noImpactEffect, 0);
}

TEST_F(ElevatorSwitchTest, ARequestLastsTwentyFramesSoAFastElevatorStepsTwice)
{
    // At speed 64 it reaches the next floor while the request is still held, so it acts on the
    // same request again.
    Elevator* one = elevator(1, 0, 2.0f, 64);
    ride(one);
    ElevatorSwitch* s = place(1);
    frame();
    strike(s);
    // After the strike frame, 19 more frames leave request A set and the 20th clears it. That is
    // the window in which the fast elevator takes a second step.
    frame(19);
    EXPECT_TRUE(Global::isElevatorStateASet(1));
    frame();
    EXPECT_FALSE(Global::isElevatorStateASet(1));
    ride(one);
    EXPECT_GE(one->getCurrentNode(), 2) << "it stepped again within the 20 frames";
}

} // namespace elevator_test
