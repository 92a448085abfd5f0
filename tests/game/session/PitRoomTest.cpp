// The sample room with the death pit, played in-process with the island's own files:
// a fall with health left puts the heroine back at the door she came in by, one at
// the pit's damage ends the session with the game over; below the map's bottom is a pit.
#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "tests/game/session/IslandRoomFiles.h"
#include "tests/game/session/SessionFixture.h"

#include <gtest/gtest.h>

namespace
{

constexpr const char* kPitRoom = "LHI_02";
// In the pit, which lies at x 25 to 28 of the room's floor.
constexpr float kInPitX = 26.5f;

class PitRoomTest : public session_test::SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        session_test::writeIslandRoom(resourceDir, kPitRoom);
        World::setLevelDataParser([this](World& world, const Zentrel::File& file, TilemapHolder& tilemap) {
            onLevel(world, tilemap);
            world.parseLevelData(file.getData(), file.getSize(), file.getName(), tilemap, &Zentrel::randomInt);
        });
        SaveData::getCurrentSlot().setU8(SaveSlot::HeartContainers, 0); // 8 at most
    }

    // Once the room shows: health as given, and she is put into the pit (the
    // session's tunables give her no gravity to fall by).
    void dropIntoPit(World& world, uint8_t health, Drawable::Position at = {kInPitX, 1.5f})
    {
        Tavessa& heroine = heroineOf(world);
        heroine.setHealth(health);
        heroine.setPosition(at);
        heroine.setVelocityXY(0.0f, 0.0f);
        heroine.havePreviousBox = 0; // no sweep from where she stood
    }

    // Drops her at the point with 6 health points and plays until she has stood 30
    // frames after her fall; where she stands then.
    Drawable::Position fallAndStand(Drawable::Position at)
    {
        bool dropped = false;
        bool fell = false;
        int standingFrames = 0;
        Drawable::Position back{};
        script = [&](World& world, int) {
            Tavessa& heroine = heroineOf(world);
            if (!dropped && Transition::isFullyVisible() && heroine.getState() == kTavessaState_Idle)
            {
                dropped = true;
                dropIntoPit(world, 6, at);
                return;
            }
            fell = fell || heroine.getState() == kTavessaState_PitFall;
            if (fell && heroine.getState() != kTavessaState_PitFall && ++standingFrames == 30)
            {
                back = heroine.getPosition();
                world.gameOverRequest = 1; // the end of this session
            }
        };
        play(kPitRoom, 0);
        EXPECT_TRUE(fell);
        EXPECT_EQ(standingFrames, 30);
        return back;
    }
};

} // namespace

TEST_F(PitRoomTest, AFallWithHealthLeftPutsHerBackAtHerDoorOnePointDown)
{
    const Drawable::Position back = fallAndStand({kInPitX, 1.5f});
    // Door 0 of the room: a walk-through exit at its left wall, x 1 to 3.
    EXPECT_LT(back.x, 4.0f);
    EXPECT_EQ(Global::getHealth(), 5) << "the pit cost its damage once she stood";
}

TEST_F(PitRoomTest, AFallOutOfTheMapsBottomEndsAsInThePit)
{
    // Wholly below the floor, left of the pit: nothing holds her there.
    const Drawable::Position back = fallAndStand({8.0f, -3.0f});
    EXPECT_LT(back.x, 4.0f);
    EXPECT_GE(back.y, 3.0f) << "on the floor by her door";
    EXPECT_EQ(Global::getHealth(), 5);
}

TEST_F(PitRoomTest, AFallAtThePitsDamageEndsTheSessionWithTheGameOver)
{
    bool dropped = false;
    script = [&](World& world, int) {
        Tavessa& heroine = heroineOf(world);
        if (!dropped && Transition::isFullyVisible() && heroine.getState() == kTavessaState_Idle)
        {
            dropped = true;
            dropIntoPit(world, 1);
        }
        // The recording audio plays every sound on: her fall cry ends once the screen is out.
        if (heroine.getState() == kTavessaState_PitFall && Transition::isFadedOut())
            heroine.stopVoice();
    };
    EXPECT_EQ(play(kPitRoom, 0), 2) << "the game over's result";
    EXPECT_TRUE(dropped);
}
