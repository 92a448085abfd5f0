// The statue platform: inert until the save slot's progress bit, its rise and sink of
// 26 tiles on its switch, the platform it is only at rest, its bit of the puzzle byte,
// the cells it clears as a move starts, and what its deletion resets.
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/props/TileOnRects.h"
#include "tests/game/platforms/BlockFixture.h"
#include "tests/game/world/EntityFixture.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{

class TileOnRectsTest : public block_test::BlockTest
{
protected:
    // Placement height; the tests expect y 19.9375 (kPlacedY − 0.0625) raised and 26 tiles lower,
    // −6.0625, lowered.
    static constexpr float kPlacedY = 20.0f;

    TileOnRectsTest()
    {
        // Four boxes: a wide top, two arms and the head, over the statue's position.
        datakit::CollisionFrame frame{};
        frame[0] = box(-32, 32, -24, -40);
        frame[1] = box(-48, -32, -8, -16);
        frame[2] = box(32, 48, -8, -16);
        frame[3] = box(-8, 8, 0, -8);
        std::vector<datakit::AnimClip> clips;
        std::vector<datakit::CollisionClip> collision;
        uint32_t first = 0;
        // Clips Idle, On and Inert take frames 0–1, 2–3 and 4–5, each frame with the same four
        // boxes, so collision never depends on which clip plays; first ends at 6, the frame total.
        for (const char* name : {"Idle", "On", "Inert"})
        {
            clips.push_back({name, first, first + 2});
            collision.push_back({name, std::vector<datakit::CollisionFrame>(2, frame), 0});
            first += 2;
        }
        write("PlatformPVStatue01.anim", entity_test::anim(first, clips));
        write("PlatformPVStatue01.kxab", datakit::writeAnimCollision(collision));
        placeHeroine(50.0f, 2.0f);
        // Switches and the puzzle byte are global, so every test starts with all switches off and
        // the byte at 0.
        Global::clearSwitches();
        Global::setPuzzleState(0);
    }

    TileOnRects* statue(uint8_t switchId, float x = 20.0f)
    {
        AutoStart& r = record(TileOnRects::kEntityType, x, kPlacedY);
        // p0 carries the switch id, which is also the puzzle bit it sets.
        r.p0 = switchId;
        return new TileOnRects(main, {x, kPlacedY}, &r);
    }
    // Sets the whole progress word to 1, so only bit 0 is set.
    static void allowMoving() { SaveData::getCurrentSlot().setU32(SaveSlot::ProgressFlags, 1); }
    int32_t anim(const TileOnRects& s) const { return s.getAnimSequencer().getState(); }
};

} // namespace

TEST_F(TileOnRectsTest, BeforeTheProgressBitItStaysLoweredAndInertWhateverItsSwitch)
{
    TileOnRects* s = statue(3);
    // Built lowered: 20 − 0.0625 − 26 = −6.0625, and while at rest it is a top-landing platform.
    EXPECT_EQ(s->getPosition().y, kPlacedY - 0.0625f - 26.0f);
    EXPECT_EQ(s->getPlatformMode(), DungeonPlatform::kModeTopLanding);
    Global::setSwitch(3, true);
    frame(30);
    EXPECT_EQ(s->getState(), TileOnRects::kStateLowered);
    EXPECT_EQ(anim(*s), TileOnRects::kAnimInert);
    EXPECT_EQ(Global::getPuzzleState(), 0);
    // The progress bit is read every frame, so once it is set a switch that is already on starts
    // the move within 3 frames and the clip changes from Inert to On.
    allowMoving();
    frame(3);
    EXPECT_EQ(s->getState(), TileOnRects::kStateMoving);
    EXPECT_EQ(anim(*s), TileOnRects::kAnimOn);
}

TEST_F(TileOnRectsTest, SwitchedOffWhileRisingItRisesFirstThenSinksCarryingNoOneOnTheWay)
{
    allowMoving();
    TileOnRects* s = statue(2);
    frame(2);
    EXPECT_EQ(anim(*s), TileOnRects::kAnimIdle);
    Global::setSwitch(2, true);
    frame(2);
    EXPECT_EQ(s->getState(), TileOnRects::kStateMoving);
    EXPECT_EQ(s->getPlatformMode(), DungeonPlatform::kModeNone) << "moving, it carries no one";
    // Switch 2 sets bit 1 << 2 = 0x04 as the move starts.
    EXPECT_EQ(Global::getPuzzleState(), 0x04);
    EXPECT_EQ(voicesOf("env_huge_object_slide").size(), 1u);
    // Switched off mid-rise: the rise still finishes, 26 tiles in 130 to 140 frames, and only then
    // does it start down.
    Global::setSwitch(2, false);
    const int up = framesUntil(200, [&] { return s->getState() == TileOnRects::kStateRaised; });
    EXPECT_GE(up, 130);
    EXPECT_LE(up, 140);
    frame();
    EXPECT_EQ(s->getPosition().y, kPlacedY - 0.0625f);
    EXPECT_EQ(s->getPlatformMode(), DungeonPlatform::kModeTopLanding);
    EXPECT_EQ(Global::getPuzzleState(), 0x04);
    const int down = framesUntil(200, [&] { return s->getState() == TileOnRects::kStateLowered; });
    EXPECT_LE(down, 141);
    frame();
    EXPECT_EQ(s->getPosition().y, kPlacedY - 0.0625f - 26.0f);
    // The bit stays set while raised and through the sink, and is cleared only on reaching the
    // lowered state; each move start plays one slide sound, two in all.
    EXPECT_EQ(Global::getPuzzleState(), 0) << "lowered, its bit is cleared";
    EXPECT_EQ(voicesOf("env_huge_object_slide").size(), 2u);
}

TEST_F(TileOnRectsTest, ASwitchIdOfEightOrMoreLeavesThePuzzleByteAlone)
{
    allowMoving();
    // A byte with mixed bits shows that switch 9 sets and clears nothing, neither when the move
    // starts nor when it is lowered again.
    Global::setPuzzleState(0x5A);
    TileOnRects* s = statue(9);
    Global::setSwitch(9, true);
    frame(3);
    EXPECT_EQ(s->getState(), TileOnRects::kStateMoving);
    EXPECT_EQ(Global::getPuzzleState(), 0x5A);
    Global::setSwitch(9, false);
    framesUntil(400, [&] { return s->getState() == TileOnRects::kStateLowered; });
    frame();
    EXPECT_EQ(Global::getPuzzleState(), 0x5A);
}

TEST_F(TileOnRectsTest, AMoveStartingAboveRowZeroClearsTheCellsUnderItsBoxes)
{
    allowMoving();
    TileOnRects* s = statue(4);
    Global::setSwitch(4, true);
    framesUntil(200, [&] { return s->getState() == TileOnRects::kStateRaised; });
    frame();
    // Raised at y 19.9375: the top box covers x 18 to 22 over row 18, the arms x 17 to 18
    // and 22 to 23 and the head x 19.5 to 20.5 over row 19.
    fillCells(*map, 16, 25, 16, 22, kTile_Solid19);
    Global::setSwitch(4, false);
    frame(2);
    // Two frames after the switch goes off the sink has started and the cells under the boxes are
    // already empty.
    for (const auto& [x, y] : {std::pair{18, 18}, {21, 18}, {17, 19}, {19, 19}, {22, 19}})
        EXPECT_EQ(cell(x, y), 0) << x << ", " << y;
    for (const auto& [x, y] : {std::pair{17, 18}, {22, 18}, {20, 17}, {20, 20}, {16, 19}, {23, 19}})
        EXPECT_EQ(cell(x, y), kTile_Solid19) << x << ", " << y;
    // Lowered below row 0, it clears nothing when it starts to rise.
    framesUntil(200, [&] { return s->getState() == TileOnRects::kStateLowered; });
    // Lowered at y −6.0625 its boxes lie below row 0, so the rise starting from there leaves the
    // refilled row 0 as it is.
    fillCells(*map, 16, 25, 0, 3, kTile_Solid19);
    Global::setSwitch(4, true);
    frame(2);
    EXPECT_EQ(s->getState(), TileOnRects::kStateMoving);
    EXPECT_EQ(cell(18, 0), kTile_Solid19);
}

TEST_F(TileOnRectsTest, DeletionTurnsItsSwitchOffAndResetsThePuzzleByte)
{
    allowMoving();
    TileOnRects* s = statue(1);
    Global::setSwitch(1, true);
    Global::setSwitch(5, true);
    frame(3);
    // A byte with bits other than switch 1's shows that deletion clears the whole byte, not just
    // its own bit.
    Global::setPuzzleState(0xF2);
    s->kill();
    frame();
    // Only its own switch is turned off; switch 5 stays on.
    EXPECT_FALSE(Global::isSwitchOn(1));
    EXPECT_TRUE(Global::isSwitchOn(5));
    EXPECT_EQ(Global::getPuzzleState(), 0);
}
