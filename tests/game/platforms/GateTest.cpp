// The gates: the switch rules (single, multi, inverted, toggle), the cells blocked
// and given back row by row or column by column, the horizontal gate's first state,
// its restamping and the blocks it smashes.
#include "game/app/Global.h"
#include "game/effects/BoneExplosion.h"
#include "game/effects/SmokeEmitter.h"
#include "game/platforms/Gate.h"
#include "game/platforms/GateHorz.h"
#include "game/platforms/PlatformRegistry.h"
#include "game/world/Crushable.h"
#include "game/world/EntityFactory.h"
#include "game/world/TileCodes.h"
#include "tests/game/platforms/BlockFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A pushable block as the gate meets it: its type and its crush flags.
class CrushableDouble : public DungeonCollidable, public Crushable
{
public:
    // The flags land in the sink, which outlives the body.
    CrushableDouble(Plane* plane, float x, float y, std::vector<bool>& sink)
        : DungeonCollidable(plane, {x, y}, nullptr), flags(sink)
    {
        // As a CollidableBlock with no gravity, it stays at the height where the test puts it,
        // inside or outside the gate's closing path.
        setEntityType(kEntityType_CollidableBlock);
        setGravity(0.0f);
    }
    // The three flags overwrite the sink. An empty sink therefore means setCrushFlags was never
    // called.
    void setCrushFlags(bool a, bool b, bool c) override { flags = {a, b, c}; }
    // The vector belongs to the test, so the flags can still be read after the gate kills this
    // body.
    std::vector<bool>& flags;
};

class GateTest : public block_test::BlockTest
{
protected:
    GateTest()
    {
        // Switches are global and are cleared both here and in the destructor, so no test sees
        // another's switches.
        Global::clearSwitches();
        // The same clips serve both gates. "Shut" has 4 frames, which the switch-rule test waits
        // out after each change.
        const std::vector<enemy_test::Clip> clips{{"Idle", 1}, {"Active", 4}, {"Open", 1}, {"Shut", 4}};
        writeAnim("Gate.anim", clips, {box(-16, 16, 64, 0), {}, {}});
        writeAnim("GateHorz.anim", clips, {box(0, 64, 0, -32), {}, {}});
        for (const char* bits : {"Grappler_Bits1.anim", "Grappler_Bits2.anim"})
            writeAnim(bits, {{"Idle", 1}}, {box(-2, 2, 2, -2), {}, {}});
        // The heroine is placed at (55, 20), far from every gate and block these tests use.
        placeHeroine(55.0f, 20.0f);
    }
    ~GateTest() override { Global::clearSwitches(); }

    // A record's switch ids, inversion and toggle mode.
    struct Ids
    {
        uint8_t p0 = 0, p1 = 0, p2 = 0;
        uint16_t p3 = 0;
        uint8_t inverted = 0;
        uint16_t toggle = 0;
        bool mirrored = false;
    };
    AutoStart& gateRecord(int32_t type, float x, float y, const Ids& ids)
    {
        AutoStart& r = record(type, x, y);
        // p0 to p3 carry the switch ids. Inversion is stored in the record's group and toggle mode
        // in p4, and mirroring sets flag bit 1.
        r.p0 = ids.p0, r.p1 = ids.p1, r.p2 = ids.p2, r.p3 = ids.p3, r.group = ids.inverted, r.p4 = ids.toggle;
        r.flags = ids.mirrored ? 1 : 0;
        return r;
    }
    Gate* gate(const Ids& ids, float x = 10.0f, float y = 5.0f)
    {
        return new Gate(main, x, y, &gateRecord(kEntityType_Gate, x, y, ids));
    }
    GateHorz* gateHorz(const Ids& ids, float x = 16.0f, float y = 10.0f)
    {
        return new GateHorz(main, x, y, &gateRecord(kEntityType_GateHorz, x, y, ids));
    }
    bool isOpen(const Gate& g) const { return g.getState() == Gate::kStateOpen; }
    // The gate's whole grid holds the code.
    bool grid(const Gate& g, uint8_t code) const
    {
        // cellColumn and cellRow turn grid indices into map cells. An empty grid, with no rows or
        // columns, counts as holding any code.
        for (int32_t c = 0; c < g.getColumns(); ++c)
            for (int32_t r = 0; r < g.getRows(); ++r)
                if (cell(g.cellColumn(c), g.cellRow(r)) != code)
                    return false;
        return true;
    }
};

TEST_F(GateTest, TheFactoryMakesBothGates)
{
    registerPlatformCreators();
    EXPECT_TRUE(hasEntityCreator(kEntityType_Gate));
    EXPECT_TRUE(hasEntityCreator(kEntityType_GateHorz));
}

TEST_F(GateTest, TheSwitchRulesDecideWhenAGateIsOpen)
{
    struct Step
    {
        int id;
        bool on;
        bool open; // after the change
    };
    struct Case
    {
        const char* what;
        Ids ids;
        bool openAtStart;
        std::vector<Step> steps;
    };
    // As the steps show, multi mode ignores id 0 and opens only while every other listed id is on.
    // Inverted starts open and closes while its switch is on. In toggle mode each change shown, on
    // or off, of switch 2 or 7 flips the gate.
    const Case cases[] = {
        {"single id 0 follows switch 0", {}, false, {{0, true, true}, {0, false, false}}},
        {"multi ignores id 0", {0, 3}, false, {{0, true, false}, {3, true, true}, {0, false, true}}},
        {"ids 3 and 5", {3, 5}, false, {{3, true, false}, {5, true, true}, {3, false, false}}},
        {"inverted", {4, 0, 0, 0, 1}, true, {{4, true, false}, {4, false, true}}},
        {"toggle mode", {2, 0, 0, 7, 0, 1}, false, {{7, true, true}, {2, true, false}, {7, false, true}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Global::clearSwitches();
        Gate* g = gate(c.ids);
        EXPECT_EQ(isOpen(*g), c.openAtStart);
        for (const Step& s : c.steps)
        {
            Global::setSwitch(s.id, s.on);
            // Closing runs its "Shut" clip (16 ticks) through before the gate counts as
            // closed; a toggle while it closes is not seen.
            frame(20);
            EXPECT_EQ(isOpen(*g), s.open) << "switch " << s.id << (s.on ? " on" : " off");
        }
        // Killing the gate, running a frame and emptying the map removes the cells it left blocked
        // before the next case builds its gate.
        g->kill();
        frame();
        map->fill(kTile_Empty);
    }
}

TEST_F(GateTest, RisingItGivesBackItsRowsFromTheBottomAndSoundsOnce)
{
    map->setTile(9, 5, kTile_Ladder);
    Gate* g = gate({1});
    EXPECT_TRUE(grid(*g, kTile_Block));
    // The ladder under grid cell (0, 0), which is map cell (9, 5), is saved when the gate blocks
    // it, and it comes back as ladder rather than empty.
    EXPECT_EQ(g->getSavedCode(0, 0), kTile_Ladder);
    Global::setSwitch(1, true);
    frame();
    EXPECT_EQ(soundCount(Gate::kOpenSound), 1u);
    // The bottom row is free once the gate has risen 0.49 tiles: five steps of 0.1.
    int frames = framesUntil(60, [&] { return cell(9, 5) != kTile_Block; });
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(cell(9, 5), kTile_Ladder);
    EXPECT_EQ(cell(10, 5), kTile_Empty);
    EXPECT_EQ(cell(9, 6), kTile_Block);
    frame(40);
    // The ladder the gate put back is removed by hand, so that the grid check below can ask for
    // every cell to be empty.
    map->setTile(9, 5, kTile_Empty);
    EXPECT_TRUE(grid(*g, kTile_Empty));
    EXPECT_FALSE(g->isRising());
    EXPECT_EQ(g->getTravel(), g->getOpenPlace());
    // The sound count is still 1, so the open sound plays once per opening, not once per freed
    // row.
    EXPECT_EQ(soundCount(Gate::kOpenSound), 1u);
}

TEST_F(GateTest, ClosedMidRiseAndOpenedAgainAGateFreesAllItsCells)
{
    map->setTile(10, 8, kTile_Ladder);
    Gate* g = gate({1});
    Global::setSwitch(1, true);
    // Seventeen frames give 1.7 tiles of travel, which frees rows y 5 and 6, while row y 8 with
    // its ladder is still blocked.
    frame(17); // rows 0 and 1 given back
    EXPECT_EQ(cell(9, 6), kTile_Empty);
    EXPECT_EQ(cell(10, 8), kTile_Block);
    Global::setSwitch(1, false);
    frame(20);
    ASSERT_EQ(g->getState(), Gate::kStateClosed);
    // Closing mid-rise blocks the whole grid again. After the second opening the ladder saved at
    // (10, 8) still comes back, so the saved codes survive the re-blocking.
    EXPECT_TRUE(grid(*g, kTile_Block));
    Global::setSwitch(1, true);
    frame(60);
    EXPECT_EQ(cell(10, 8), kTile_Ladder);
    for (int32_t row = 5; row < 8; ++row)
        EXPECT_EQ(cell(9, row), kTile_Empty) << row;
}

TEST_F(GateTest, AHorizontalGateFreesItsColumnsTowardItsTravel)
{
    struct Case
    {
        bool mirrored;
        std::vector<int32_t> order; // the grid columns freed, first to last
    };
    // Facing normally, the gate frees grid columns 3 down to 0; mirrored, it frees them 0 up to 3.
    const Case cases[] = {{false, {3, 2, 1, 0}}, {true, {0, 1, 2, 3}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mirrored ? "the other way" : "the normal way");
        // Facing the other way the gate starts closed while its switch is on, and
        // opens on its first frame by the switch rule.
        Global::setSwitch(1, c.mirrored);
        GateHorz* g = gateHorz({1, 0, 0, 0, 0, 0, c.mirrored});
        EXPECT_EQ(g->facesNormal(), !c.mirrored);
        EXPECT_TRUE(grid(*g, kTile_Block));
        Global::setSwitch(1, true);
        std::vector<int32_t> freed;
        for (int i = 0; i < 60 && freed.size() < 4; ++i)
        {
            frame();
            // A column is recorded on the first frame its cell in grid row 0 turns empty, which
            // gives the order in which the columns are freed.
            for (int32_t column = 0; column < 4; ++column)
                if (cell(g->cellColumn(column), g->cellRow(0)) == kTile_Empty &&
                    std::find(freed.begin(), freed.end(), column) == freed.end())
                    freed.push_back(column);
        }
        EXPECT_EQ(freed, c.order);
        g->kill();
        frame();
        map->fill(kTile_Empty);
    }
}

TEST_F(GateTest, AnInvertedNormalGateMadeWithItsSwitchOffOpensOnItsFirstFrame)
{
    // The Ids are switch 1 with inversion set. The switch is off after clearSwitches, so the gate
    // is built closed with its grid blocked, and on its first frame the inverted rule opens it
    // with one open sound.
    GateHorz* g = gateHorz({1, 0, 0, 0, 1});
    EXPECT_FALSE(isOpen(*g));
    EXPECT_TRUE(grid(*g, kTile_Block));
    frame();
    EXPECT_TRUE(isOpen(*g));
    EXPECT_EQ(soundCount(Gate::kOpenSound), 1u);
}

TEST_F(GateTest, OnlyTheClosedGateThatIsNotInvertedRestampsEveryFrame)
{
    for (const uint8_t inverted : {0, 1})
    {
        SCOPED_TRACE(int(inverted));
        // Both cases end up closed: the plain gate with its switch off and the inverted gate with
        // its switch on.
        Global::setSwitch(1, inverted != 0);
        GateHorz* g = gateHorz({1, 0, 0, 0, inverted});
        frame(20);
        ASSERT_EQ(g->getState(), Gate::kStateClosed);
        map->setTile(g->cellColumn(1), g->cellRow(0), kTile_Empty);
        frame();
        // A cell emptied by hand is blocked again on the next frame only by the plain closed gate.
        // The inverted closed gate leaves it empty.
        EXPECT_EQ(cell(g->cellColumn(1), g->cellRow(0)), inverted ? kTile_Empty : kTile_Block);
        g->kill();
        frame();
        map->fill(kTile_Empty);
    }
}

TEST_F(GateTest, ClosingOnABlockTheHorizontalGateSmashesIt)
{
    Global::setSwitch(1, true);
    GateHorz* g = gateHorz({1});
    ASSERT_TRUE(isOpen(*g));
    std::vector<bool> caughtFlags;
    std::vector<bool> belowFlags;
    // The block at (17, 8.5) lies in the closing gate's way, while the one at (17, 6) lies outside
    // it.
    auto* caught = new CrushableDouble(main, 17.0f, 8.5f, caughtFlags);
    auto* below = new CrushableDouble(main, 17.0f, 6.0f, belowFlags);
    Global::setSwitch(1, false);
    frame(2);
    EXPECT_FALSE(alive(caught));
    // The caught block gets all three crush flags and dies. The other gets no call, so its sink
    // stays empty.
    EXPECT_EQ(caughtFlags, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(alive(below));
    EXPECT_TRUE(belowFlags.empty());
    // One smash gives 15 bones and 3 smoke emitters.
    EXPECT_EQ(objectsOf<Bone>().size(), 15u);
    EXPECT_EQ(objectsOf<SmokeEmitter>().size(), 3u);
}

// Two gates closing in one frame on one block: the second finds it smashed already.
TEST_F(GateTest, TwoHorizontalGatesClosingOnOneBlockSmashItOnce)
{
    Global::setSwitch(1, true);
    GateHorz* first = gateHorz({1});
    GateHorz* second = gateHorz({1});
    ASSERT_TRUE(isOpen(*first));
    ASSERT_TRUE(isOpen(*second));
    std::vector<bool> flags;
    // Both gates sit at the same place, so they close on the same block in the same frame.
    auto* caught = new CrushableDouble(main, 17.0f, 8.5f, flags);
    Global::setSwitch(1, false);
    frame(2);
    EXPECT_FALSE(alive(caught));
    // The counts match a single smash, so the second gate found the block already gone.
    EXPECT_EQ(objectsOf<Bone>().size(), 15u) << "one burst of bits";
    EXPECT_EQ(objectsOf<SmokeEmitter>().size(), 3u);
}

} // namespace
