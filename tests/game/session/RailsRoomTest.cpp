// The works' rails room, played in the real room loop with the island's own files: the
// cloud crosses the pit carrying the heroine, the sand block slides behind the start, and
// a fall into the pit puts her back with the view inside the room.
#include "game/app/Transition.h"
#include "game/platforms/BlockPlatform.h"
#include "game/platforms/TestPlatform2.h"
#include "game/world/GameCamera.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "tests/game/session/WorksRoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

constexpr const char* kRailsRoom = "LHI_RAILS";
// The pit's far edge, and the cloud's far node: its box spans x 25 to 29 there.
constexpr float kFarEdge = 29.0f;

class RailsRoomTest : public session_test::WorksRoomTest
{
protected:
    void SetUp() override
    {
        WorksRoomTest::SetUp();
        setUpRoom(kRailsRoom);
    }
};

} // namespace

TEST_F(RailsRoomTest, TheHeroineSetOnTheCloudIsCarriedToTheFarSide)
{
    enum Phase
    {
        kWaitForCloud, // until the cloud rests at the near edge
        kRiding,       // until it rests at the far edge
        kDone,
    };
    Phase phase = kWaitForCloud;
    TestPlatform2* cloud = nullptr;
    BlockPlatform* block = nullptr;
    int boardedAt = 0;
    Drawable::Position landed;
    uint32_t contactOnArrival = 0;
    bool stampedAtRest = false;
    bool emptiedWhileSliding = false;
    script = [&](World& world, int frame) {
        if (frame == 1)
            waitForTheRecordsVolumes();
        if (!cloud)
        {
            const auto clouds = all<TestPlatform2>(world);
            const auto blocks = all<BlockPlatform>(world);
            if (clouds.size() == 1 && blocks.size() == 1)
                cloud = clouds[0], block = blocks[0];
            return;
        }
        // The block's outline is solid at rest, open while it slides.
        const Tilemap& map = *world.getMainPlane()->getTilemap();
        const uint8_t corner = map.getTile(block->getStampLeft(), block->getStampTop());
        if (block->getVelocityX() == 0.0f)
            stampedAtRest = stampedAtRest || corner == kTile_Block;
        else if (frame % 10 == 0)
            emptiedWhileSliding = emptiedWhileSliding || corner == kTile_Empty;

        Tavessa& heroine = heroineOf(world);
        const bool resting = cloud->getVelocityX() == 0.0f && cloud->getVelocityY() == 0.0f;
        switch (phase)
        {
        case kWaitForCloud:
            if (resting && cloud->getCurrentNode() == 0 && Transition::isFullyVisible())
            {
                // Set a little above its middle: she falls onto it.
                heroine.setPosition({cloud->getPosition().x, cloud->getPosition().y + 2.0f});
                heroine.setVelocityXY(0.0f, 0.0f);
                heroine.havePreviousBox = 0;
                boardedAt = frame;
                phase = kRiding;
            }
            break;
        case kRiding:
            if (frame > boardedAt + 10 && resting && cloud->getCurrentNode() == 2)
            {
                landed = heroine.getPosition();
                contactOnArrival = heroine.getPlatformContact();
                phase = kDone;
                world.creditsRequested = 1;
            }
            break;
        case kDone:
            break;
        }
    };
    play(kRailsRoom);

    ASSERT_EQ(phase, kDone) << "the cloud came to the near edge and carried her over";
    EXPECT_EQ(contactOnArrival, DungeonCollidable::kContactOnTop | DungeonCollidable::kContactCarried);
    EXPECT_GT(landed.x, kFarEdge - 4.0f) << "over the far end of the pit";
    EXPECT_LT(landed.x, kFarEdge);
    EXPECT_TRUE(stampedAtRest) << "the block's outline is solid while it rests";
    EXPECT_TRUE(emptiedWhileSliding) << "and open while it slides";
}

TEST_F(RailsRoomTest, AFallIntoThePitNeverShowsPastTheRoomWhileSheIsPutBack)
{
    // She is put back by her door, right of the room's left wall, and the camera with
    // her: every frame's view keeps half a screen (25 x 15 tiles) inside the map.
    bool dropped = false;
    bool fell = false;
    int standingFrames = 0;
    Zentrel::Render::Vec2 lowest{1e9f, 1e9f};
    Zentrel::Render::Vec2 highest{-1e9f, -1e9f};
    float bounds[4] = {};
    script = [&](World& world, int) {
        Tavessa& heroine = heroineOf(world);
        std::copy_n(world.getMainPlane()->getBounds(), 4, bounds);
        if (!dropped)
        {
            if (Transition::isFullyVisible() && heroine.getState() == kTavessaState_Idle)
            {
                dropped = true;
                heroine.setPosition({20.0f, 1.5f});
                heroine.setVelocityXY(0.0f, 0.0f);
                heroine.havePreviousBox = 0;
            }
            return;
        }
        const GameCamera& camera = *world.getCamera();
        const Zentrel::Render::Vec2 shown{camera.getTransform().tx, camera.getTransform().ty};
        lowest = {std::min(lowest.x, shown.x), std::min(lowest.y, shown.y)};
        highest = {std::max(highest.x, shown.x), std::max(highest.y, shown.y)};
        fell = fell || heroine.getState() == kTavessaState_PitFall;
        if (fell && heroine.getState() == kTavessaState_Idle && ++standingFrames == 30)
            world.creditsRequested = 1;
    };
    play(kRailsRoom);

    ASSERT_TRUE(fell);
    ASSERT_EQ(standingFrames, 30) << "she stands again";
    EXPECT_GE(lowest.x, bounds[0] + 12.5f);
    EXPECT_GE(lowest.y, bounds[1] + 7.5f);
    EXPECT_LE(highest.x, bounds[2] - 12.5f);
    EXPECT_LE(highest.y, bounds[3] - 7.5f);
}
