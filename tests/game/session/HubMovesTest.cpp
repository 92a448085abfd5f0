// The heroine moved through the sample hub by the controls alone: the pad presses
// reach her through the player part every frame, as in play.
#include "game/world/CellIndex.h"
#include "game/world/TileCodes.h"
#include "tests/game/session/SampleHeroineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

class HubMovesTest : public session_test::SampleHeroineTest
{
protected:
    void SetUp() override
    {
        SampleHeroineTest::SetUp();
        writeSampleRoom("LHI_01");
    }
};

// The hub's ladder column, the ledge its top reaches and the pool.
constexpr float kLadderLeft = 17.0f;
constexpr float kLadderTop = 10.0f;
constexpr float kLedgeLeft = 18.0f;
constexpr float kLedgeRight = 24.0f;
constexpr float kLedgeStandY = 9.0f; // her position on the ledge's top at y = 8
// The short ladder at the ledge's end, the higher ledge it reaches and the door there.
constexpr float kShortLadderLeft = 24.0f;
constexpr float kHigherLedgeStandY = 13.0f;
constexpr float kArenasDoorLeft = 27.75f;
constexpr float kArenasDoorRight = 29.25f;
constexpr float kPoolLeft = 30.0f;
constexpr float kPoolRight = 36.0f;

} // namespace

TEST_F(HubMovesTest, SheRunsToTheLadderClimbsToTheLedgeAndJumpsIntoThePool)
{
    enum Phase
    {
        kRunToLadder,
        kClimb,
        kStepOntoLedge,
        kJumpIntoPool,
        kSwim,
        kDone,
    };
    Phase phase = kRunToLadder;
    bool climbed = false;
    bool stoodOnLedge = false;
    int swimFrames = 0;
    int jumpFrame = 0;
    int topFrames = 0; // frames held at the ladder's top
    float highest = 0.0f;
    std::string trace;
    script = [&](World& world, int frame) {
        Tavessa& heroine = heroineOf(world);
        const Zentrel::Render::Vec2 at = heroine.getPosition();
        const int32_t state = heroine.getState();
        if (frame % 20 == 0)
            trace += std::to_string(frame) + ": state " + std::to_string(state) + " at " + std::to_string(at.x) +
                     ", " + std::to_string(at.y) + "\n";
        switch (phase)
        {
        case kRunToLadder:
            // She settles on the floor first, then runs right until she is in the ladder's column.
            if (frame < 30)
                break;
            input.pad = GameControls::PadRight;
            if (at.x >= kLadderLeft + 0.2f)
                phase = kClimb;
            break;
        case kClimb:
            // Up the ladder to its top, which reaches a tile above the ledge: there she
            // stops while up is held, and a jump to the right takes her off.
            input.pad = GameControls::PadUp;
            climbed = climbed || state == kTavessaState_Rope;
            highest = std::max(highest, at.y);
            if (climbed && state != kTavessaState_Rope)
                phase = kDone; // she fell off the ladder
            else if (climbed && at.y >= kLadderTop - 0.1f)
            {
                topFrames = at.y == highest ? topFrames + 1 : 0;
                if (topFrames == 30)
                {
                    input.pad = GameControls::PadRight | GameControls::PadA;
                    phase = kStepOntoLedge;
                }
            }
            break;
        case kStepOntoLedge:
            // Jumping off the ladder's top, she steers right until she is over the ledge.
            if (at.x < kLedgeLeft + 1.0f)
                input.pad = GameControls::PadRight;
            if (heroine.isOnGround())
            {
                stoodOnLedge = std::abs(at.y - kLedgeStandY) < 0.1f && at.x >= kLedgeLeft && at.x < kLedgeRight;
                phase = stoodOnLedge ? kJumpIntoPool : kDone;
            }
            break;
        case kJumpIntoPool:
            // A running jump from near the ledge's end, held for the full boost.
            input.pad = GameControls::PadRight;
            if (jumpFrame == 0 && at.x >= kLedgeRight - 1.5f)
                jumpFrame = frame;
            if (jumpFrame != 0 && frame - jumpFrame < 14)
                input.pad |= GameControls::PadA;
            if (state == kTavessaState_Swim)
                phase = kSwim;
            break;
        case kSwim:
            swimFrames += state == kTavessaState_Swim ? 1 : 0;
            if (swimFrames == 30)
            {
                EXPECT_GE(at.x, kPoolLeft) << trace;
                EXPECT_LT(at.x, kPoolRight) << trace;
                phase = kDone;
            }
            break;
        case kDone: break;
        }
        if (phase == kDone || frame == 1200)
            world.creditsRequested = 1;
    };
    play("LHI_01");

    EXPECT_TRUE(climbed) << "she took the ladder\n" << trace;
    EXPECT_GE(highest, kLadderTop - 0.1f) << "she climbed to the ladder's top\n" << trace;
    EXPECT_EQ(topFrames, 30) << "she stayed at the top while up was held\n" << trace;
    EXPECT_TRUE(stoodOnLedge) << "she stood on the ledge\n" << trace;
    EXPECT_EQ(swimFrames, 30) << "she swam in the pool\n" << trace;
}

// Right held from the start runs her to the hub's way right, which lies against the
// pool's wall: the walk-out (her collisions off) stops her at the wall, and no frame of
// it shows her inside a solid cell.
TEST_F(HubMovesTest, TheWalkOutByThePoolsWallNeverTakesHerIntoTheWall)
{
    constexpr float kInset = 0.0625f;
    constexpr uint32_t kWalls = kTileMask_Solid & ~(kTileMask_Slope | kTileMask_OneWay);
    writeSampleRoom("LHI_02");
    std::string inWall;
    bool walkedOut = false;
    float furthest = 0.0f;
    script = [&](World& world, int frame) {
        if (levels.size() > 1)
        {
            world.creditsRequested = 1;
            return;
        }
        if (frame >= 30)
            input.pad = GameControls::PadRight;
        Tavessa& heroine = heroineOf(world);
        if (heroine.getState() != kTavessaState_ExitRun)
            return;
        walkedOut = true;
        furthest = std::max(furthest, heroine.getPosition().x);
        Rect body;
        heroine.getCollisionBox(body, Collidable::kBoxBody);
        for (int32_t x = cellFloor(body.left + kInset); x <= cellFloor(body.right - kInset); ++x)
            for (int32_t y = cellFloor(body.bottom + kInset); y <= cellFloor(body.top - kInset); ++y)
                if (inWall.empty() && isTileInMask(world.getTile(x, y), kWalls))
                    inWall = "frame " + std::to_string(frame) + ": cell " + std::to_string(x) + ", " +
                             std::to_string(y) + " at x " + std::to_string(heroine.getPosition().x);
        if (frame == 600)
            world.creditsRequested = 1;
    };
    play("LHI_01");

    EXPECT_TRUE(walkedOut);
    EXPECT_EQ(levels, (std::vector<std::string>{"LHI_01", "LHI_02"}));
    EXPECT_EQ(inWall, "");
    EXPECT_GT(furthest, 28.0f) << "she walked out up to the wall";
}

// Right held from the start runs her through the hub's walk-through exit into the next
// room; there Left takes her back to the up-door at its wall and Up leads into the hub,
// where she stands by the way right she left by.
TEST_F(HubMovesTest, TheRightExitLeadsToTheNextRoomWhoseUpDoorLeadsBackToTheWayRight)
{
    writeSampleRoom("LHI_02");
    std::string trace;
    std::vector<int32_t> arrivalStates;
    bool pressedUp = false;
    Zentrel::Render::Vec2 backAt{0.0f, 0.0f};
    script = [&](World& world, int frame) {
        Tavessa& heroine = heroineOf(world);
        const Zentrel::Render::Vec2 at = heroine.getPosition();
        const int32_t state = heroine.getState();
        if (frame == 1)
            arrivalStates.push_back(state);
        if (frame % 10 == 0)
            trace += levels.back() + " " + std::to_string(frame) + ": state " + std::to_string(state) + " at " +
                     std::to_string(at.x) + ", " + std::to_string(at.y) + "\n";
        if (levels.size() == 1)
        {
            if (frame >= 30)
                input.pad = GameControls::PadRight;
        }
        else if (levels.size() == 2)
        {
            // Once she has walked in and stands, left to the door's middle, then up.
            if (frame < 60)
                return;
            if (at.x > 3.0f)
                input.pad = GameControls::PadLeft;
            else if (!pressedUp && state == kTavessaState_Idle)
            {
                pressedUp = true;
                input.pad = GameControls::PadUp;
            }
        }
        else if (frame == 60)
        {
            backAt = at;
            world.creditsRequested = 1;
        }
        if (frame == 900)
            world.creditsRequested = 1;
    };
    play("LHI_01");

    EXPECT_EQ(levels, (std::vector<std::string>{"LHI_01", "LHI_02", "LHI_01"})) << trace;
    EXPECT_TRUE(pressedUp) << trace;
    // Between the busy hall's door (to x 26.5) and the way right (from x 27.0625), on the floor.
    EXPECT_GE(backAt.x, 26.5f) << trace;
    EXPECT_LE(backAt.x, 27.0f) << trace;
    EXPECT_FLOAT_EQ(backAt.y, 4.0f) << trace;
    ASSERT_EQ(arrivalStates.size(), 3u) << trace;
    EXPECT_EQ(arrivalStates[1], kTavessaState_EnterRun) << "she walks into the next room\n" << trace;
}

// Right held through the hub's way right lets her walk into the next room; she is let go
// there and stands where the walk-in leaves her, in the up-door at the room's wall: Up
// pressed there, without a step aside, leads into the hub.
TEST_F(HubMovesTest, UpWhereTheWalkInLeavesHerInTheNextRoomLeadsBack)
{
    writeSampleRoom("LHI_02");
    std::string trace;
    int idleFrames = 0;
    int pressedAt = 0;
    float arrivalX = -1.0f;
    float standX = -1.0f;
    float standFacing = 0.0f;
    int walkInFrames = 0;
    script = [&](World& world, int frame) {
        Tavessa& heroine = heroineOf(world);
        const Zentrel::Render::Vec2 at = heroine.getPosition();
        const int32_t state = heroine.getState();
        input.pad = 0;
        if (levels.size() == 2 && frame == 1)
            arrivalX = at.x;
        if (levels.size() == 2 && state == kTavessaState_EnterRun)
            walkInFrames = frame;
        if (levels.size() == 2 && standX < 0.0f && frame > 1 && state == kTavessaState_Idle)
        {
            standX = at.x;
            standFacing = heroine.getFacing();
        }
        if (frame % 10 == 0 || pressedAt != 0)
            trace += levels.back() + " " + std::to_string(frame) + ": state " + std::to_string(state) + " at " +
                     std::to_string(at.x) + ", " + std::to_string(at.y) + "\n";
        if (levels.size() == 1)
        {
            if (frame >= 30)
                input.pad = GameControls::PadRight;
        }
        else if (levels.size() == 2)
        {
            if (pressedAt == 0)
            {
                idleFrames = state == kTavessaState_Idle ? idleFrames + 1 : 0;
                if (idleFrames == 30)
                {
                    pressedAt = frame;
                    input.pad = GameControls::PadUp;
                }
            }
            else if (frame - pressedAt < 2)
                input.pad = GameControls::PadUp;
            else if (frame - pressedAt > 120)
                world.creditsRequested = 1; // Up did nothing
        }
        else if (frame == 30)
            world.creditsRequested = 1;
        if (frame == 900)
            world.creditsRequested = 1;
    };
    play("LHI_01");

    EXPECT_NE(pressedAt, 0) << trace;
    EXPECT_EQ(levels, (std::vector<std::string>{"LHI_01", "LHI_02", "LHI_01"})) << trace;
    // She comes out of the room's left wall facing into it and walks in for her
    // walk-in's 16 frames before she stands.
    EXPECT_FLOAT_EQ(arrivalX, 0.0f) << trace;
    EXPECT_GE(walkInFrames, 15) << trace;
    EXPECT_GT(standX, arrivalX + 3.0f) << trace;
    EXPECT_EQ(standFacing, 1.0f) << trace;
}

// From the ladder's ledge a short ladder at its end climbs to the higher ledge: a jump
// off its top with Right held lands her there in the bosses' hall's door, and Up leads in.
TEST_F(HubMovesTest, TheShortLadderAtTheLedgesEndLeadsToTheHigherLedgeAndItsDoor)
{
    writeSampleRoom("LHI_ARENAS");
    enum Phase
    {
        kRunToLadder,
        kClimb,
        kJump,
        kStand,
    };
    Phase phase = kRunToLadder;
    int mark = 0;
    float highest = 0.0f;
    Zentrel::Render::Vec2 landing{0.0f, 0.0f};
    bool placed = false;
    std::string trace;
    script = [&](World& world, int frame) {
        Tavessa& heroine = heroineOf(world);
        if (!placed)
        {
            placed = true;
            heroine.setPosition({kLedgeLeft + 1.0f, kLedgeStandY + 0.2f});
            heroine.havePreviousBox = 0;
        }
        const Zentrel::Render::Vec2 at = heroine.getPosition();
        if (frame % 10 == 0)
            trace += std::to_string(frame) + ": state " + std::to_string(heroine.getState()) + " at " +
                     std::to_string(at.x) + ", " + std::to_string(at.y) + "\n";
        input.pad = 0;
        if (frame < 30)
            return;
        switch (phase)
        {
        case kRunToLadder:
            input.pad = GameControls::PadRight;
            if (at.x >= kShortLadderLeft + 0.2f)
                phase = kClimb, mark = frame;
            break;
        case kClimb:
            input.pad = GameControls::PadUp;
            highest = std::max(highest, at.y);
            if (frame - mark == 60)
                phase = kJump, mark = frame;
            break;
        case kJump:
            // Right for 16 frames, the jump held for the full boost.
            if (frame - mark < 16)
                input.pad |= GameControls::PadRight;
            if (frame - mark < 14)
                input.pad |= GameControls::PadA;
            if (frame - mark > 20 && heroine.isOnGround())
                phase = kStand, mark = frame, landing = at;
            break;
        case kStand:
            // Up once she has landed and stands.
            if (frame - mark == 40)
                input.pad = GameControls::PadUp;
            break;
        }
        if (frame == 400 || levels.size() > 1)
            world.creditsRequested = 1;
    };
    play("LHI_01");

    EXPECT_GE(highest, kHigherLedgeStandY - 1.1f) << "she climbed the short ladder\n" << trace;
    EXPECT_EQ(landing.y, kHigherLedgeStandY) << "she landed on the higher ledge\n" << trace;
    EXPECT_GE(landing.x, kArenasDoorLeft) << trace;
    EXPECT_LE(landing.x, kArenasDoorRight) << trace;
    EXPECT_EQ(levels, (std::vector<std::string>{"LHI_01", "LHI_ARENAS"})) << trace;
}
