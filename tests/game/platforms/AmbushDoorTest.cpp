// The ambush grates: hidden and open before an ambush, slamming shut when the player
// part's ambush starts, opening when it ends and starting the post-ambush countdown.
#include "game/platforms/AmbushDoor.h"
#include "game/platforms/PlatformRegistry.h"
#include "game/world/CameraShake.h"
#include "tests/game/platforms/HeroineRoomFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ambush_door_test
{

using namespace platform_test;
using Cell = std::pair<int32_t, int32_t>;

// 16 frames a clip: 64 ticks at a quarter frame a tick.
constexpr uint32_t kClipFrames = 16;

// Writes both grates' clip sets, each clip kClipFrames long, so the 70-frame waits below outlast
// any one 64-tick clip.
class AmbushDoorTest : public HeroineRoomTest
{
protected:
    AmbushDoorTest()
    {
        writeAnim("AmbushDoor.anim", {"Closed", "Closing", "Opening", "Open"}, entity_test::box(-16, 0, 64, 0), {},
                  kClipFrames);
        writeAnim("AmbushDoorHorz.anim", {"Idle", "Shut", "Active", "Open"}, entity_test::box(0, 48, 0, -32), {},
                  kClipFrames);
    }

    // Scans x outer and y inner, so cells come out sorted by column and then row; kVerticalCells
    // and kHorizontalCells are listed in that order for the whole-vector comparisons.
    std::vector<Cell> blocked() const
    {
        std::vector<Cell> out;
        for (int32_t x = 0; x < map->getWidth(); ++x)
            for (int32_t y = 0; y < map->getHeight(); ++y)
                if (map->getTile(x, y) == kTile_Block)
                    out.push_back({x, y});
        return out;
    }
    // The running total of slam sounds so far; the slam test reads it before and after each frame.
    int slams() const { return soundCount(AmbushDoor::kSlamSound); }
};

// Placed at (10.7, 5.6): rounded down to (10, 5).
const std::vector<Cell> kVerticalCells = {{9, 5}, {9, 6}, {9, 7}, {9, 8}, {10, 5}, {10, 6}, {10, 7}, {10, 8}};
// The horizontal grate from the same point: columns 10 to 12, rows 3 and 4, listed column by
// column as blocked() gives them.
const std::vector<Cell> kHorizontalCells = {{10, 3}, {10, 4}, {11, 3}, {11, 4}, {12, 3}, {12, 4}};

TEST_F(AmbushDoorTest, TheGratesShutTheirCellsForTheAmbushAndOpenThemAfter)
{
    // keepsCells is true for the grate that empties stray blocks in its cells before the ambush
    // and stamps all of them again every frame while shut.
    struct Case
    {
        const char* what;
        int16_t type;
        std::vector<Cell> cells;
        bool keepsCells;
    };
    const std::vector<Case> cases = {{"vertical", kEntityType_AmbushDoor, kVerticalCells, true},
                                     {"horizontal", kEntityType_AmbushDoorHorz, kHorizontalCells, false}};
    for (const Case& c : cases)
    {
        AmbushDoor* d = c.type == kEntityType_AmbushDoor ? new AmbushDoor(main, 10.7f, 5.6f, nullptr)
                                                         : new AmbushDoorHorz(main, 10.7f, 5.6f, nullptr);
        // Both kinds round their placement down, so 10.7 becomes 10.
        EXPECT_EQ(d->getPosition().x, 10.0f) << c.what;
        frame();
        EXPECT_EQ(d->getAlpha(), 0.0f) << c.what << ": hidden before an ambush";
        // A stray block in the first cell, set while the grate is hidden, shows whether it clears
        // its cells before the ambush.
        map->setTile(c.cells[0].first, c.cells[0].second, kTile_Block);
        frame();
        EXPECT_EQ(blocked().empty(), c.keepsCells) << c.what << ": the vertical grate keeps its cells empty";
        // Cleared so the horizontal case, which leaves the block, starts the ambush with no extra
        // cell.
        map->setTile(c.cells[0].first, c.cells[0].second, 0);

        // Starting the arena lock begins the ambush; two frames later the grate shows and all its
        // cells are blocked.
        player->arenaLocked = 1;
        frame(2);
        EXPECT_EQ(d->getAlpha(), 1.0f) << c.what;
        EXPECT_EQ(blocked(), c.cells) << c.what;
        frame(70);
        EXPECT_EQ(d->getState(), AmbushDoor::kStateClosed) << c.what;
        // Opening one cell of the shut grate: the vertical one blocks it again on the next frame,
        // while the horizontal one stays a cell short.
        map->setTile(c.cells[0].first, c.cells[0].second, 0);
        frame();
        EXPECT_EQ(blocked().size(), c.cells.size() - (c.keepsCells ? 0 : 1))
            << c.what << ": the vertical grate stamps again every frame";

        // Ending the lock empties the cells within two frames and plays the open sound, but the
        // opened count waits for the opening clip to end.
        player->arenaLocked = 0;
        frame(2);
        EXPECT_TRUE(blocked().empty()) << c.what;
        EXPECT_EQ(soundCount(AmbushDoor::kOpenSound), 1) << c.what;
        EXPECT_EQ(player->ambushDoorsOpened, 0) << c.what << ": not before it has opened";
        frame(70);
        EXPECT_EQ(soundCount(AmbushDoor::kReleaseSound), 1) << c.what;
        EXPECT_EQ(d->getState(), AmbushDoor::kStateOpen) << c.what;
        EXPECT_EQ(d->getAlpha(), 1.0f) << c.what << ": visible from then on";
        EXPECT_EQ(player->ambushDoorsOpened, 1) << c.what;
        EXPECT_GT(player->postAmbushCountdown, 0) << c.what;

        // Resets the opened count and the recorded sounds, so the horizontal case checks its own
        // counts of one.
        d->remove();
        frame();
        player->ambushDoorsOpened = 0;
        settle();
        audio.playOrder.clear();
    }
}

// A slam frame is one where the slam count rises. Three sounds over two such frames means one of
// those frames plays two slams; the camera shake grows by 2 at the first and by 1 at the second.
TEST_F(AmbushDoorTest, TheClosingSlamsTwiceTwentySevenTicksApartWithThreeSounds)
{
    auto* d = new AmbushDoor(main, 10.0f, 5.0f, nullptr);
    frame();
    player->arenaLocked = 1;
    std::vector<int> slamFrames;
    std::vector<float> shakes;
    for (int f = 0; f < 80; ++f)
    {
        const int before = slams();
        // The shake is measured as the change in dy across the frame, so shake left over from
        // earlier frames does not count.
        const float shakeBefore = world->getCameraShake()->dy;
        frame();
        if (slams() != before)
        {
            slamFrames.push_back(f);
            shakes.push_back(world->getCameraShake()->dy - shakeBefore);
        }
    }
    ASSERT_EQ(slamFrames.size(), 2u);
    EXPECT_EQ(slamFrames[1] - slamFrames[0], 27);
    EXPECT_EQ(shakes, (std::vector<float>{2.0f, 1.0f}));
    EXPECT_EQ(slams(), 3);
    EXPECT_EQ(d->getState(), AmbushDoor::kStateClosed);
}

// The registered creators turn a record of either grate type into an entity that reports that same
// type.
TEST_F(AmbushDoorTest, TheFactoryBuildsBothGrates)
{
    registerPlatformCreators();
    for (const int32_t type : {kEntityType_AmbushDoor, kEntityType_AmbushDoorHorz})
    {
        AutoStart& r = record(type, 10.0f, 5.0f);
        r.init();
        r.spawn();
        ASSERT_NE(r.entity, nullptr) << type;
        EXPECT_EQ(r.entity->getEntityType(), type);
    }
}

} // namespace ambush_door_test
