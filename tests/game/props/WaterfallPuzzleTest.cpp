// The waterfall puzzle over small waterfall sheets: the flow rules against the slot's
// bits, switches and parents, the propagation down the tree, the stream of pieces (its
// clips, the column built in place, splashes), its sound, and the rules of level IW_09.
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/effects/ChainObj.h"
#include "game/effects/EffectPlayer.h"
#include "game/props/waterfallPuzzle.h"
#include "tests/game/platforms/BlockFixture.h"
#include "tools/datakit/TextSheetWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// The height every waterfall's record is placed at; with the floor's top at y 3, a full column
// runs from 3.5 up to 11.5 in whole tiles, just under it.
constexpr float kSourceY = 12.0f;
// The switch that waterfall 2's row names; tests turn it on and off through Global::setSwitch.
constexpr uint8_t kSwitch = 5;

// A row of the sheet: switch, inverted and the children.
struct FallRow
{
    // Becomes the row name "waterfall<id>".
    int id;
    int switchNum;
    int inverted;
    // Written into the Child columns in order: missing entries are padded with "0" and entries
    // past the sheet's column count are dropped.
    std::vector<int> children;
};

class WaterfallPuzzleTest : public block_test::BlockTest
{
protected:
    // Writes the piece animations, a solid floor, the heroine and the default sheet, so each test
    // starts from a waterfall tree with three child columns.
    WaterfallPuzzleTest()
    {
        // Every piece is one tile tall.
        writeAnim(waterfallPuzzle::kAnimFile,
                  {{"Idle", 1}, {"Head", 2}, {"1", 2}, {"2", 2}, {"3", 2}, {"Tail", 2}},
                  {box(-8, 8, 16, 0), {}, {}});
        // The splash a head piece leaves when it reaches the ground, counted as an EffectPlayer.
        writeAnim("WaterSplash.anim", {{"Idle", 4}}, {});
        // The floor's top at y 3.
        fillCells(*map, 0, 60, 0, 3, kTile_Solid19);
        // Placed at x 55, away from the waterfalls at x 20 and below.
        placeHeroine(55.0f, 3.0f);
        // Switches are global, so they are cleared to keep one test's switch 5 from leaking into
        // the next.
        Global::clearSwitches();
        // 1 is the root of 2 (behind switch 5) and 3; 2 has child 4; 3's first child
        // column is empty, its second lists 6; 9 lists itself and its bit cannot be
        // stored (ids 9 to 16 of each sixteen have none).
        sheet(3, {{1, 0, 0, {2, 3, 0}},
                  {2, kSwitch, 0, {4, 0, 0}},
                  {3, 0, 0, {0, 6, 0}},
                  {4, 0, 0, {0, 0, 0}},
                  {5, 0, 0, {0, 0, 0}},
                  {6, 0, 0, {0, 0, 0}},
                  {7, 0, 0, {0, 0, 0}},
                  {8, 0, 0, {0, 0, 0}},
                  {9, 0, 0, {9, 0, 0}}});
    }

    // Builds a text sheet with columns SwitchNum, Inverted and Child1..ChildN, and a MAXCHILDREN
    // row that holds N in its first child column. For example, maxChildren 0 still gives one
    // Child1 column, and the top row {"0","0","0"}.
    void sheet(int maxChildren, const std::vector<FallRow>& rows)
    {
        datakit::TextSheetSource source;
        source.columns = {"SwitchNum", "Inverted"};
        // At least one child column is made so that top[2] below always exists.
        for (int j = 1; j <= std::max(maxChildren, 1); ++j)
            source.columns.push_back("Child" + std::to_string(j));
        std::vector<std::string> top(source.columns.size(), "0");
        top[2] = std::to_string(maxChildren);
        source.rows.push_back({"MAXCHILDREN", top});
        for (const FallRow& row : rows)
        {
            std::vector<std::string> cells{std::to_string(row.switchNum), std::to_string(row.inverted)};
            // Child cells fill the columns after the two fixed ones. With three child columns,
            // children {4} become {"4","0","0"}.
            for (size_t j = 0; j + 2 < source.columns.size(); ++j)
                cells.push_back(j < row.children.size() ? std::to_string(row.children[j]) : "0");
            source.rows.push_back({"waterfall" + std::to_string(row.id), cells});
        }
        write(waterfallPuzzle::kSheetFile, datakit::writeTextSheet(source));
    }

    // Spawns a waterfall from a fresh record: p3 carries the sheet id and p4 the story flag value.
    // A test passing 1 expects kStoryFlag to be set in the slot.
    waterfallPuzzle* fall(int id, float x = 20.0f, uint16_t storyFlag = 0)
    {
        AutoStart& r = record(waterfallPuzzle::kEntityType, x, kSourceY);
        r.p3 = uint16_t(id);
        r.p4 = storyFlag;
        return new waterfallPuzzle(main, x, kSourceY, &r);
    }
    static SaveSlot& save() { return SaveData::getCurrentSlot(); }
    static bool on(int id) { return save().isWaterfallSwitchOn(id); }
    static void store(const std::vector<int>& ids)
    {
        for (const int id : ids)
            save().setWaterfallSwitch(id, true);
    }
    // The stream from its head up, each piece's y.
    static std::vector<float> stream(const waterfallPuzzle& w)
    {
        std::vector<float> ys;
        // Follows partners from the head upward; the cap of 100 bounds the walk even if the
        // partners were to form a loop.
        for (ChainObj* piece = w.getHeadPiece(); piece && ys.size() < 100; piece = piece->getPartner())
            ys.push_back(piece->getPosition().y);
        return ys;
    }
};

} // namespace

TEST_F(WaterfallPuzzleTest, TheFlowRulesAgainstSlotSwitchAndParent)
{
    // Each case: the stored bits, switch 5, the waterfall evaluated, the result, and the
    // bits after it.
    const struct
    {
        const char* name;
        std::vector<int> stored;
        bool switchOn;
        int id;
        bool result;
        std::vector<int> after;
    } cases[] = {
        {"the root stored on turns its tree on; a failed switch keeps its child off", {1}, false, 1, true, {1, 3}},
        {"a root stored off stays off", {}, false, 1, false, {}},
        {"a switchless child of a flowing parent", {1, 3}, false, 3, true, {1, 3}},
        {"a switchless child stored on with its parent off", {3}, false, 3, false, {3}},
        {"a switch child starts the evaluation its switch holds", {1}, true, 2, true, {1, 2, 4}},
        {"a switch child stored on at load gives false and stays on", {1, 2}, true, 2, false, {1, 2}},
        {"a switch child whose switch fails turns off", {1, 2, 4}, false, 2, false, {1}},
        {"a waterfall no section lists never starts", {5}, true, 5, false, {5}},
    };
    for (const auto& c : cases)
    {
        // A fresh slot for each case, so the bits stored or cleared by one case don't carry into
        // the next.
        save() = SaveSlot();
        store(c.stored);
        Global::setSwitch(kSwitch, c.switchOn);
        waterfallPuzzle* w = fall(c.id);
        EXPECT_EQ(w->isFlowing(), c.result) << c.name;
        std::vector<int> after;
        // Only ids 1 to 8 are read back; id 9 has no stored bit.
        for (int id = 1; id <= 8; ++id)
            if (on(id))
                after.push_back(id);
        EXPECT_EQ(after, c.after) << c.name;
        // The case's waterfall is killed and a frame run, so it is gone before the next case
        // spawns another.
        w->kill();
        frame();
    }
}

TEST_F(WaterfallPuzzleTest, AChildStartsAtTheEvenFrameAfterItsSwitchFlipsWithItsSound)
{
    store({1});
    waterfallPuzzle* w = fall(2);
    // With switch 5 off, six frames leave waterfall 2 stored off and make no sound.
    frame(6);
    EXPECT_FALSE(on(2));
    EXPECT_TRUE(voicesOf("waterfall").empty());
    Global::setSwitch(kSwitch, true);
    frame(2);
    EXPECT_TRUE(on(2));
    EXPECT_TRUE(on(4)) << "its child follows";
    ASSERT_EQ(voicesOf("waterfall").size(), 1u);
    // A loop count of -1 marks the waterfall sound as looping.
    EXPECT_EQ(voicesOf("waterfall")[0].params.loops, -1);
    EXPECT_NE(w->getHeadPiece(), nullptr);
}

TEST_F(WaterfallPuzzleTest, TurningAParentOffStoresOffForEveryDescendantWhateverTheirSwitches)
{
    store({1, 2, 3, 4, 6});
    Global::setSwitch(kSwitch, true);
    waterfallPuzzle* w = fall(1);
    // Turning 1 off clears 2 and 4 even though switch 5 holds. Propagation goes only through each
    // row's first child column, so for 3 it stops at the 0 and never reaches 6.
    w->setFlowing(1, false);
    for (const int id : {1, 2, 3, 4})
        EXPECT_FALSE(on(id)) << id;
    EXPECT_TRUE(on(6)) << "behind an empty first child column";
}

TEST_F(WaterfallPuzzleTest, AnEmptyFirstChildColumnPropagatesNothingYetTheParentSearchFindsLaterColumns)
{
    store({1, 3});
    waterfallPuzzle* w = fall(6);
    EXPECT_FALSE(on(6));
    // The parent search reads every child column, so 6 finds 3 through its second column and sees
    // it flowing.
    EXPECT_TRUE(w->isParentFlowing());
    EXPECT_EQ(w->getParentSection(), 3);
    EXPECT_EQ(w->childrenOf(3), (std::vector<uint8_t>{0, 6, 0}));
    EXPECT_TRUE(w->childrenOf(12).empty()) << "an id without a row";
}

TEST_F(WaterfallPuzzleTest, ASelfListingIdTheSlotCannotStoreEnds)
{
    waterfallPuzzle* w = fall(9);
    // Waterfall 9 lists itself as a child. The call returns, and its bit stays off because the
    // slot keeps no bit for id 9.
    w->setFlowing(9, true);
    EXPECT_FALSE(on(9));
    EXPECT_EQ(w->getSectionCount(), 9);
}

TEST_F(WaterfallPuzzleTest, SheetLimitsNoChildrenAndAtMostThirtyTwoSections)
{
    std::vector<FallRow> rows;
    for (int id = 1; id <= 40; ++id)
        rows.push_back({id, 0, 0, {}});
    // Forty rows but no child columns: only 32 sections are read, and turning 1 off reaches
    // nothing, so 2 stays on.
    sheet(0, rows);
    store({1, 2});
    waterfallPuzzle* w = fall(1);
    EXPECT_EQ(w->getMaxChildren(), 0);
    EXPECT_EQ(w->getSectionCount(), 32);
    EXPECT_TRUE(w->childrenOf(1).empty());
    w->setFlowing(1, false);
    EXPECT_TRUE(on(2));
}

TEST_F(WaterfallPuzzleTest, AFlowingWaterfallStandsItsColumnFromTheGroundAtOnceWithoutACamera)
{
    store({1});
    waterfallPuzzle* w = fall(1, 20.0f, 1);
    EXPECT_TRUE(save().getStoryFlag(waterfallPuzzle::kStoryFlag));
    // Three body clips, one each for the "1", "2" and "3" animations the fixture writes.
    EXPECT_EQ(w->getBodyClipCount(), 3);
    const std::vector<float> ys = stream(*w);
    // The ground found just under y 3, half a tile up, one piece per tile to the source.
    ASSERT_EQ(ys.size(), 9u);
    // The ground is found just under y 3 and the first piece sits half a tile up; pieces then rise
    // a tile apart, so 3.5 + 8 gives 11.5 for the ninth.
    EXPECT_NEAR(ys.front(), 3.5f, 0.11f);
    for (size_t i = 1; i < ys.size(); ++i)
        EXPECT_NEAR(ys[i] - ys[i - 1], 1.0f, 1e-4f);
    EXPECT_LT(ys.back(), kSourceY);
}

TEST_F(WaterfallPuzzleTest, ASwitchWaterfallStoredOnAtLoadStartsAFreshStreamAtItsSourceWithoutSound)
{
    store({1, 2});
    Global::setSwitch(kSwitch, true);
    waterfallPuzzle* w = fall(2);
    // A switch child stored on at load reports false and builds no column in place; its stream
    // starts from the source on the next tick instead.
    EXPECT_FALSE(w->isFlowing());
    EXPECT_EQ(w->getHeadPiece(), nullptr) << "no column built in place";
    frame();
    ASSERT_NE(w->getHeadPiece(), nullptr);
    EXPECT_NEAR(w->getHeadPiece()->getPosition().y, kSourceY, 0.13f) << "a link moves twice its velocity a tick";
    frame(20);
    EXPECT_TRUE(voicesOf("waterfall").empty());
}

TEST_F(WaterfallPuzzleTest, TheBodyClipsCycleAndTheHeadSplashesOnTheGround)
{
    store({1});
    // Switchless, stored on, its parent stored off: no column at load; the tick emits.
    store({3});
    // Clearing 1 after storing it leaves 3 stored on under a parent stored off.
    save().setWaterfallSwitch(1, false);
    waterfallPuzzle* w = fall(3);
    std::vector<int32_t> counters;
    for (int i = 0; i < 90 && counters.size() < 6; ++i)
    {
        frame();
        if (counters.empty() || counters.back() != w->getClipCounter())
            counters.push_back(w->getClipCounter());
    }
    // The body clip counter steps 0, 1, 2, 3 and then wraps to 1, not 0, while the stream runs.
    EXPECT_EQ(counters, (std::vector<int32_t>{0, 1, 2, 3, 1, 2}));
    ChainObj* head = w->getHeadPiece();
    // The first head dies on reaching the ground, leaving one splash, and a newer piece takes over
    // as head.
    ASSERT_LE(framesUntil(200, [&] { return !alive(head); }), 200);
    EXPECT_EQ(objectsOf<EffectPlayer>().size(), 1u);
    EXPECT_NE(w->getHeadPiece(), nullptr);
}

TEST_F(WaterfallPuzzleTest, PiecesWithoutABoxStackNothingOnTheTopPiece)
{
    // Only one body clip and no boxes, so the pieces have no height to stack on.
    writeAnim(waterfallPuzzle::kAnimFile, {{"Idle", 1}, {"Head", 2}, {"1", 2}, {"Tail", 2}}, {});
    // Stored on, its parent off: no column at load; the tick emits from the source.
    store({3});
    waterfallPuzzle* w = fall(3);
    // The one piece falls from the source, a link twice its velocity a tick.
    frame();
    ChainObj* drop = w->getHeadPiece();
    ASSERT_NE(drop, nullptr);
    float lowest = kSourceY;
    for (int i = 0; i < 60; ++i)
    {
        frame();
        for (ChainObj* piece : objectsOf<ChainObj>())
            lowest = std::min(lowest, piece->getPosition().y);
        EXPECT_LE(objectsOf<ChainObj>().size(), 1u) << "no height to stack a piece on";
    }
    // After 61 frames the lone piece is still within 8 tiles of the source.
    EXPECT_GT(lowest, kSourceY - 8.0f);
    EXPECT_TRUE(objectsOf<EffectPlayer>().empty()) << "nothing has reached the ground yet";
    EXPECT_TRUE(alive(drop));
    EXPECT_EQ(w->getHeadPiece(), drop);
}

TEST_F(WaterfallPuzzleTest, AStoppedWaterfallEmitsOneTailAndTheStreamFallsAway)
{
    store({1, 3});
    waterfallPuzzle* w = fall(3);
    frame(4);
    save().setWaterfallSwitch(3, false);
    save().setWaterfallSwitch(1, false);
    // A clip counter of -1 marks the tail emitted once both bits are off.
    ASSERT_LE(framesUntil(40, [&] { return w->getClipCounter() == -1; }), 40);
    const ChainObj* tail = w->getTopPiece();
    frame(40);
    // The top piece stays the same, so no second tail is emitted.
    EXPECT_EQ(w->getTopPiece(), tail) << "one tail only";
    EXPECT_LE(framesUntil(400, [&] { return w->getHeadPiece() == nullptr; }), 400);
    // Turned on again with the stream gone: a new head at the source.
    store({3});
    frame();
    // Stored on again after the stream has cleared, the waterfall restarts at counter 0 with a new
    // head at the source.
    EXPECT_EQ(w->getClipCounter(), 0);
    EXPECT_NEAR(w->getHeadPiece()->getPosition().y, kSourceY, 0.13f) << "a link moves twice its velocity a tick";
}

TEST_F(WaterfallPuzzleTest, InLevelIW09OnlyTheFrontWaterfallKeepsItsPlaneOneSoundsAndNoneSplashes)
{
    useLevel("IW_09");
    // Plane 7 must exist before the waterfalls spawn, since the back one is moved onto it.
    world->setPlaneAt(7, std::make_unique<Plane>(world.get(), 7));
    fillCells(*map, 0, 60, 0, 3, kTile_Solid19);
    placeHeroine(55.0f, 3.0f);
    store({1});
    waterfallPuzzle* front = fall(1, 15.5f);
    waterfallPuzzle* back = fall(3, 30.0f);
    EXPECT_TRUE(front->isInLevelIW09());
    EXPECT_EQ(front->getPlane(), world->getMainPlane());
    // The front waterfall at x 15.5 stays on the main plane at depth 501, while the back one at x
    // 30 goes to plane 7 at depth 2501.
    EXPECT_EQ(front->getDepth(), 501.0f);
    EXPECT_EQ(back->getPlane(), world->getPlane(7));
    EXPECT_EQ(back->getDepth(), 2501.0f);
    frame(200);
    EXPECT_TRUE(front->isFlowing());
    EXPECT_TRUE(back->isFlowing());
    // Both flow, but only one waterfall voice plays, and no splash effect appears.
    EXPECT_EQ(voicesOf("waterfall").size(), 1u);
    EXPECT_TRUE(objectsOf<EffectPlayer>().empty());
}

TEST_F(WaterfallPuzzleTest, ASwitchNumberPastTheIntegersNamesNoSmallSwitch)
{
    // 4294967301 is 2^32 + 5: read as a wrapped integer it would name switch 5.
    datakit::TextSheetSource source;
    source.columns = {"SwitchNum", "Inverted", "Child1"};
    source.rows = {{"MAXCHILDREN", {"0", "0", "1"}},
                   {"waterfall1", {"0", "0", "2"}},
                   {"waterfall2", {"4294967301", "0", "0"}}};
    write(waterfallPuzzle::kSheetFile, datakit::writeTextSheet(source));
    // Parent 1 is stored on and switch 5 is on, so only the number read from the switch column can
    // decide the false result.
    store({1});
    Global::setSwitch(kSwitch, true);
    EXPECT_FALSE(fall(2)->isFlowing());
}
