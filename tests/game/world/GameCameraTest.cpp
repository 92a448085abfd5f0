#include "engine/Core/Environment.h"
#include "game/app/Global.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/world/Collidable.h"
#include "game/world/GameCamera.h"
#include "game/world/World.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tests/support/sample/RunWideFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

using P = Zentrel::Render::Vec2;

constexpr float kPixel = 1.0f / 72.0f;

// A room of the given size with the sample heroine at a point and her camera, built by
// the player part from the tunables the test loaded.
class GameCameraTest : public ::testing::Test
{
protected:
    GameCameraTest()
    {
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", dir.path().c_str());
        sample_test::writeHeroineFiles(dir.path());
        Global::setHealth(8, false);
    }
    ~GameCameraTest() override
    {
        player.leaveWorld();
        Global::loadConfigText("", 0);
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr);
    }

    static void tunables(const std::string& text) { Global::loadConfigText(text.c_str(), text.size()); }

    GameCamera& enter(int32_t width, int32_t height, float x, float y)
    {
        world.setPlaneAt(World::kMainPlane, std::make_unique<Plane>(&world, World::kMainPlane));
        TilemapHolder map;
        map.tilemap = Tilemap::create(width, height);
        world.getMainPlane()->setTilemap(map);
        world.setPlayerStart(x, y);
        player.setWorld(&world, "Harbour", 0);
        // She would fall through the empty map: the camera follows where the test puts her.
        heroine().disableGravity();
        return *player.getCamera();
    }

    Tavessa& heroine() { return *player.getTavessa(); }
    // Her body box (box 0) in the room.
    Rect body()
    {
        Rect box;
        heroine().getCollisionBox(box, 0);
        return box;
    }
    GameCamera& camera() { return *player.getCamera(); }
    P at() { return {camera().getTransform().tx, camera().getTransform().ty}; }
    // One frame of the room: the world's update, then the player part's.
    void frame()
    {
        world.update();
        player.update();
    }

    resource_test::TempDir dir;
    bool created = (Global::create(), true);
    World world{nullptr, "Harbour.kxlb", "Harbour", nullptr};
    Player player{nullptr};
};

} // namespace

TEST_F(GameCameraTest, TheTunablesTheViewAndTheFirstPlacement)
{
    tunables("camera_3ds_yOffset = 1.5\ncamera_3ds_lead = 3\ncamera_3ds_leadSpeed = 0.5\n"
             "camera_3ds_speed = 2\ncamera_3ds_leadTime = 70000\n");
    GameCamera& c = enter(100, 40, 50.0f, 20.0f);
    EXPECT_FLOAT_EQ(c.getSpeed(), 2.0f * 0.0625f);
    EXPECT_FLOAT_EQ(c.getNormalSpeed(), 2.0f * 0.0625f);
    // Scaled like the picture: 2 / width and 2 / height.
    EXPECT_FLOAT_EQ(c.getProjection().a, 2.0f / 25.0f);
    EXPECT_FLOAT_EQ(c.getProjection().d, 2.0f / 14.0625f);
    // The first placement jumps without the speed limit; the lead starts at once.
    EXPECT_NEAR(at().x, 50.0f + 0.5f * 0.0625f, kPixel);
    EXPECT_NEAR(at().y, 21.5f, kPixel);
    P min;
    P max;
    c.getBounds(min, max);
    EXPECT_EQ(min, (P{0.0f, 0.0f}));
    EXPECT_EQ(max, (P{100.0f, 40.0f}));
    c.setBounds({1.0f, 2.0f}, {3.0f, 4.0f});
    EXPECT_EQ((std::vector<float>{c.getMinX(), c.getMinY(), c.getMaxX(), c.getMaxY()}),
              (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));

    // A lead time beyond 16 bits is held at 65535 frames: after a turn the lead stays.
    heroine().setFacing(-1.0f);
    const float lead = c.getLeadOffset();
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(c.getLeadOffset(), lead);
}

TEST_F(GameCameraTest, WithSpeedZeroOnlyTheBoxJumpsMoveIt)
{
    GameCamera& c = enter(100, 40, 50.0f, 20.0f);
    EXPECT_EQ(at(), (P{50.0f, 20.0f}));
    // Within a quarter view of the centre nothing moves the camera.
    for (float x : {53.0f, 56.0f, 44.0f})
    {
        heroine().setPosition({x, 23.0f});
        frame();
        EXPECT_EQ(at(), (P{50.0f, 20.0f})) << x;
    }
    // Beyond it the camera jumps at once to keep her body in view.
    heroine().setPosition({58.0f, 20.0f});
    frame();
    EXPECT_NEAR(at().x, body().right - 12.5f + 8.0f, kPixel);
    // Up and down it keeps her body inside the view as shown, 14 rows high: above it the
    // view rises to her, below it drops to her.
    const float half = GameCamera::kViewHeight / 2.0f;
    heroine().setPosition({53.5f, 29.0f});
    frame();
    EXPECT_NEAR(at().y, body().top - half, kPixel);
    heroine().setPosition({53.5f, 10.0f});
    frame();
    EXPECT_NEAR(at().y, body().bottom + half, kPixel) << "a fall below the view is followed";
    (void)c;
}

TEST_F(GameCameraTest, WithASlowFollowHerWholeBodyStaysInViewUpAndDown)
{
    // A follow step below the output pixel moves nothing: only the box keeping does. She
    // climbs a tall room's ledges and drops back to its floor; each frame her body box
    // lies wholly inside the view, and down on the floor the view is down with her.
    struct TallBody : Collidable
    {
        using Collidable::Collidable;
        void getCollisionBox(Rect& out, uint32_t) override
        {
            out = {getPosition().x - 0.5f, getPosition().x + 0.5f, getPosition().y + 1.5f, getPosition().y - 1.0f};
        }
    };
    tunables("camera_3ds_speed = 0.15\ncamera_3ds_yOffset = 1.5\n");
    enter(30, 28, 4.0f, 3.0f);
    auto* body = new TallBody(world.getMainPlane(), {4.0f, 3.0f}, nullptr);
    GameCamera follow(&world, body, 0.0f, 0.0f, 30.0f, 28.0f);
    const auto inView = [&follow](const Rect& box) {
        const float x = follow.getTransform().tx;
        const float y = follow.getTransform().ty;
        const float half = GameCamera::kViewHeight / 2.0f;
        return box.left >= x - 12.5f - kPixel && box.right <= x + 12.5f + kPixel && box.bottom >= y - half - kPixel &&
               box.top <= y + half + kPixel;
    };
    float y = 3.0f;
    for (int step = 0; step < 120; ++step)
    {
        y += step < 60 ? 0.3f : -0.3f;
        body->setPosition({4.0f, y});
        follow.update();
        Rect box;
        body->getCollisionBox(box, 0);
        ASSERT_TRUE(inView(box)) << "frame " << step << " at " << y << ", view centre " << follow.getTransform().ty;
    }
    EXPECT_NEAR(follow.getTransform().ty, 3.0f - 1.0f + GameCamera::kViewHeight / 2.0f, 2.0f * kPixel)
        << "back on the floor the view came down to her feet";
    // Where the bounds stop the view across, it still follows her up and down.
    body->setPosition({-5.0f, 20.0f});
    follow.update();
    EXPECT_NEAR(follow.getTransform().tx, 12.5f, kPixel);
    EXPECT_NEAR(follow.getTransform().ty, 21.5f - GameCamera::kViewHeight / 2.0f, kPixel);
}

TEST_F(GameCameraTest, TheBodyBoxWidensWhatTheCameraKeepsInView)
{
    // A body four tiles wide: at 56 its right edge is 8 tiles right of the camera.
    struct WideBody : Collidable
    {
        using Collidable::Collidable;
        void getCollisionBox(Rect& out, uint32_t) override
        {
            out = {getPosition().x - 2.0f, getPosition().x + 2.0f, getPosition().y + 1.0f, getPosition().y};
        }
    };
    enter(100, 40, 50.0f, 20.0f);
    WideBody* body = new WideBody(world.getMainPlane(), {50.0f, 20.0f}, nullptr);
    GameCamera follow(&world, body, 0.0f, 0.0f, 100.0f, 40.0f);
    body->setPosition({56.0f, 20.0f});
    follow.update();
    EXPECT_NEAR(follow.getTransform().tx, 56.0f - 12.5f + 8.0f, kPixel);
    // The heroine at the same place, her body a tile wide, leaves her camera where it was.
    heroine().setPosition({56.0f, 20.0f});
    frame();
    EXPECT_EQ(at(), (P{50.0f, 20.0f}));
}

TEST_F(GameCameraTest, ARoomTheSizeOfTheScreenKeepsTheCameraAtItsCentre)
{
    tunables("camera_3ds_speed = 8\ncamera_3ds_yOffset = 1.5\ncamera_3ds_lead = 3\ncamera_3ds_leadSpeed = 1\n");
    enter(25, 15, 3.0f, 3.0f);
    for (const P p : {P{3.0f, 3.0f}, P{24.0f, 14.0f}, P{12.0f, 1.0f}, P{-40.0f, 60.0f}})
    {
        heroine().setPosition(p);
        heroine().setVelocityX(1.0f);
        for (int i = 0; i < 4; ++i)
            frame();
        EXPECT_EQ(at(), (P{12.5f, 7.5f})) << p.x << ", " << p.y;
    }
}

TEST_F(GameCameraTest, SmallShakesAreDroppedAndLargeOnesSwingBackShrinking)
{
    enter(100, 40, 50.0f, 20.0f);
    CameraShake& shake = *world.getCameraShake();
    shake.dx = 0.005f;
    shake.dy = -0.005f;
    frame();
    EXPECT_EQ(at(), (P{50.0f, 20.0f}));
    EXPECT_FLOAT_EQ(shake.dx, -0.004f) << "the shake decays even while too small to show";

    // Each frame shows the camera its shake away from where it rests; the shake then
    // swings back by 0.8, and once too small to show the camera is back where it was.
    shake.dx = 0.5f;
    shake.dy = 0.0f;
    float expected = 0.5f;
    for (int i = 0; i < 6; ++i)
    {
        frame();
        EXPECT_NEAR(at().x, 50.0f + expected, kPixel) << i;
        expected *= -0.8f;
        EXPECT_FLOAT_EQ(shake.dx, expected) << i;
    }
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(at(), (P{50.0f, 20.0f}));
}

TEST_F(GameCameraTest, ShakesInASealedScreenWithASlowFollowLeaveTheCameraWhereItRests)
{
    // A follow speed below the output pixel, where each step back is lost to the jitter
    // rule: a machine's crash shaking the camera up and right, again and again, still
    // leaves it resting on the room's centre.
    tunables("camera_3ds_speed = 0.15\n");
    enter(25, 15, 5.0f, 3.0f);
    const P centre{12.5f, 7.5f};
    EXPECT_EQ(at(), centre);
    CameraShake& shake = *world.getCameraShake();
    for (int crash = 0; crash < 5; ++crash)
    {
        for (float s = 1.2f; s > 0.7f; s -= 0.08f)
        {
            shake.dx += s;
            shake.dy += s;
            frame();
        }
        for (int i = 0; i < 40; ++i)
            frame();
        EXPECT_EQ(at(), centre) << crash;
    }
}

TEST_F(GameCameraTest, ACameraPlacedElsewhereWhileShakenKeepsThatPlace)
{
    GameCamera& c = enter(100, 40, 50.0f, 20.0f);
    world.getCameraShake()->dx = 0.5f;
    frame();
    EXPECT_NEAR(at().x, 50.5f, kPixel);
    c.setPosition({52.0f, 20.0f});
    frame();
    EXPECT_NEAR(at().x, 52.0f - 0.4f, kPixel) << "shaken from the new place";
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(at(), (P{52.0f, 20.0f}));
}

TEST_F(GameCameraTest, PutBeyondItsBoundsItIsBackInsideThemInTheSameFrame)
{
    // A respawn or a script puts the camera where she is, by the room's left wall: the
    // next frame shows the room from its wall, not the black beyond it and back at its
    // follow pace.
    tunables("camera_3ds_speed = 0.15\n");
    GameCamera& c = enter(34, 15, 20.0f, 3.0f);
    for (const P placed : {P{2.0f, 3.0f}, P{40.0f, 30.0f}, P{-6.0f, 7.5f}})
    {
        heroine().setPosition({placed.x, 3.0f});
        c.setPosition(placed);
        frame();
        EXPECT_GE(at().x, 12.5f) << placed.x;
        EXPECT_LE(at().x, 34.0f - 12.5f) << placed.x;
        EXPECT_EQ(at().y, 7.5f) << placed.x;
    }
}

TEST_F(GameCameraTest, AShakeNeverCarriesTheViewPastTheRoomsMap)
{
    // A sealed arena a screen large inside a map a little larger (the tank's): a crash
    // shakes the view into the map's margin around the arena, never beyond the map.
    GameCamera& c = enter(29, 17, 14.5f, 8.5f);
    c.setBounds({2.0f, 1.0f}, {27.0f, 16.0f});
    frame();
    ASSERT_EQ(at(), (P{14.5f, 8.5f}));
    CameraShake& shake = *world.getCameraShake();
    float lowest = at().y;
    float highest = at().y;
    float leftmost = at().x;
    float rightmost = at().x;
    for (int crash = 0; crash < 3; ++crash)
    {
        shake.dx += 4.0f;
        shake.dy += 4.0f;
        for (int i = 0; i < 20; ++i)
        {
            frame();
            lowest = std::min(lowest, at().y);
            highest = std::max(highest, at().y);
            leftmost = std::min(leftmost, at().x);
            rightmost = std::max(rightmost, at().x);
        }
    }
    EXPECT_EQ(lowest, 7.5f);
    EXPECT_EQ(highest, 17.0f - 7.5f);
    EXPECT_EQ(leftmost, 12.5f);
    EXPECT_EQ(rightmost, 29.0f - 12.5f);
    for (int i = 0; i < 40; ++i)
        frame();
    EXPECT_EQ(at(), (P{14.5f, 8.5f})) << "resting where it was";
}

TEST_F(GameCameraTest, AtHealthZeroItStopsFollowingButStillClampsPushesAndShakes)
{
    tunables("camera_3ds_speed = 16\n");
    GameCamera& c = enter(100, 40, 50.0f, 20.0f);
    Global::setHealth(0, false);
    heroine().setPosition({54.0f, 22.0f});
    frame();
    EXPECT_EQ(at(), (P{50.0f, 20.0f})) << "no following";

    // Clamped: the bounds move away from the camera.
    c.setBounds({40.0f, 0.0f}, {100.0f, 40.0f});
    frame();
    EXPECT_EQ(at(), (P{51.0f, 20.0f})) << "a tile per frame toward the new minimum";
    frame();
    frame();
    EXPECT_EQ(at(), (P{52.5f, 20.0f}));

    // Pushed: a zone at her pushes up by two tiles eased over three frames; without
    // following, each frame's goal is the camera pushed again.
    world.cameraPushes.push_back(std::make_unique<CameraPush>(54.0f, 22.0f, 2, 2, 90, 1));
    std::vector<float> ys;
    for (int i = 0; i < 3; ++i)
    {
        frame();
        ys.push_back(at().y);
    }
    EXPECT_EQ(ys, (std::vector<float>{20.5f, 21.5f, 22.5f}));

    // Shaken.
    world.getCameraShake()->dx = 0.5f;
    frame();
    EXPECT_NEAR(at().x, 53.0f, kPixel);
}

TEST_F(GameCameraTest, BlendNineClosesTheGapByTenthsOverNineFrames)
{
    tunables("camera_3ds_speed = 1600\n");
    GameCamera& c = enter(100, 40, 50.0f, 20.0f);
    heroine().setPosition({56.0f, 20.0f}); // inside the quarter view: no box jump
    c.setBlendFrames(9);
    float x = 50.0f;
    for (int i = 1; i <= 9; ++i)
    {
        frame();
        x += (56.0f - x) * static_cast<float>(i) / 10.0f;
        EXPECT_NEAR(at().x, x, 1e-4f) << i;
        EXPECT_EQ(c.getBlendFrames(), 9 - i);
    }
    frame();
    EXPECT_EQ(at().x, 56.0f);
}

TEST_F(GameCameraTest, PushesEaseInAndOutAndAMagnetThenReplacesTheGoal)
{
    tunables("camera_3ds_speed = 1600\n");
    enter(100, 40, 50.0f, 20.0f);
    // Pushed right by 4 tiles over 6 frames while she is within 3 tiles.
    world.cameraPushes.push_back(std::make_unique<CameraPush>(51.0f, 20.0f, 3, 4, 0, 2));
    std::vector<float> xs;
    for (int i = 0; i < 8; ++i)
    {
        frame();
        xs.push_back(at().x - 50.0f);
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(xs[static_cast<size_t>(i)], 4.0f * (1.0f - (std::cos((i + 1) / 6.0f * 3.14159265f) + 1.0f) * 0.5f),
                    kPixel)
            << i;
    EXPECT_NEAR(xs[7], 4.0f, kPixel);
    // She leaves the zone: the push eases out again.
    heroine().setPosition({44.5f, 20.0f});
    frame();
    EXPECT_GT(at().x, 44.5f);
    EXPECT_LT(at().x, 48.5f);

    // A magnet she is in overrides the push she is also in.
    heroine().setPosition({51.0f, 20.0f});
    world.cameraMagnets.push_back(std::make_unique<CameraMagnet>(60.0f, 22.0f, 10));
    frame();
    EXPECT_EQ(at(), (P{60.0f, 22.0f}));
    world.cameraMagnets.back()->active = false;
    frame();
    EXPECT_NE(at(), (P{60.0f, 22.0f})) << "a disabled magnet pulls nothing";
}

TEST_F(GameCameraTest, ZoneEdgesAndAPushWithoutEaseTimeAddNothing)
{
    tunables("camera_3ds_speed = 1600\n");
    enter(100, 40, 50.0f, 20.0f);
    const struct
    {
        bool magnet;
        float zoneX; // the zone at (zoneX, 20) with radius 4
        uint8_t easeTime;
        bool moves;
    } cases[] = {
        {true, 54.0f, 0, false},  // exactly its radius away: outside
        {true, 53.99f, 0, true},
        {false, 54.0f, 2, false},
        {false, 53.99f, 2, true},
        {false, 50.0f, 0, false}, // inside, but an ease of 0 frames adds nothing
    };
    for (const auto& c : cases)
    {
        world.cameraPushes.clear();
        world.cameraMagnets.clear();
        if (c.magnet)
            world.cameraMagnets.push_back(std::make_unique<CameraMagnet>(c.zoneX, 20.0f, 4));
        else
            world.cameraPushes.push_back(std::make_unique<CameraPush>(c.zoneX, 20.0f, 4, 8, 90, c.easeTime));
        for (int i = 0; i < 8; ++i)
            frame();
        EXPECT_EQ(at() != (P{50.0f, 20.0f}), c.moves) << c.magnet << " " << c.zoneX;
        // Back to the start with the push eased out.
        world.cameraPushes.clear();
        world.cameraMagnets.clear();
        for (int i = 0; i < 8; ++i)
            frame();
    }
}

TEST_F(GameCameraTest, OfOverlappingZonesTheEarlierMagnetAndTheLaterPushWin)
{
    tunables("camera_3ds_speed = 1600\n");
    enter(100, 40, 50.0f, 20.0f);
    world.cameraMagnets.push_back(std::make_unique<CameraMagnet>(56.0f, 21.0f, 10));
    world.cameraMagnets.push_back(std::make_unique<CameraMagnet>(46.0f, 19.0f, 10));
    frame();
    EXPECT_EQ(at(), (P{56.0f, 21.0f}));
    world.cameraMagnets.clear();
    frame();

    // Both pushes hold her; the later one (up by 3 over 3 frames) is applied.
    world.cameraPushes.push_back(std::make_unique<CameraPush>(50.0f, 20.0f, 5, 2, 0, 1));
    world.cameraPushes.push_back(std::make_unique<CameraPush>(51.0f, 20.0f, 5, 3, 90, 1));
    for (int i = 0; i < 4; ++i)
        frame();
    EXPECT_NEAR(at().x, 50.0f, kPixel);
    EXPECT_NEAR(at().y, 23.0f, kPixel);
}

TEST_F(GameCameraTest, TheZonesAnswerWithTheirPlacedValues)
{
    const CameraPush push(3.5f, 7.25f, 6, 4, 270, 9);
    EXPECT_EQ(push.getPosition(), (P{3.5f, 7.25f}));
    EXPECT_EQ(push.getRadius(), 6);
    EXPECT_EQ(push.getStrength(), 4);
    EXPECT_EQ(push.getAngle(), 270);
    EXPECT_EQ(push.getEaseTime(), 9);
    const CameraMagnet magnet(1.0f, 2.0f, 12);
    EXPECT_TRUE(magnet.isActive());
    EXPECT_EQ(magnet.getPosition(), (P{1.0f, 2.0f}));
    EXPECT_EQ(magnet.getRadius(), 12);
}

TEST_F(GameCameraTest, ACatchUpPansAtItsOwnSpeedUntilTheStepIsTiny)
{
    tunables("camera_3ds_speed = 0.5\n");
    GameCamera& c = enter(100, 40, 50.0f, 20.0f);
    world.cameraMagnets.push_back(std::make_unique<CameraMagnet>(52.0f, 20.0f, 10));
    c.startCatchUp(0.25f);
    frame();
    EXPECT_NEAR(at().x, 50.25f, kPixel);
    for (int i = 0; i < 7; ++i)
        frame();
    EXPECT_NEAR(at().x, 52.0f, kPixel);
    EXPECT_TRUE(c.isCatchingUp()) << "the last step was a quarter tile";
    frame();
    EXPECT_FALSE(c.isCatchingUp());
    EXPECT_FLOAT_EQ(c.getSpeed(), 0.5f * 0.0625f);
}

TEST_F(GameCameraTest, TheLeadGrowsInHerFacingAndWaitsAfterATurn)
{
    tunables("camera_3ds_lead = 2\ncamera_3ds_leadSpeed = 8\ncamera_3ds_leadTime = 3\ncamera_3ds_speed = 1600\n");
    GameCamera& c = enter(100, 40, 50.0f, 20.0f);
    EXPECT_FLOAT_EQ(c.getLeadOffset(), 0.5f);
    std::vector<float> leads;
    for (int i = 0; i < 4; ++i)
    {
        frame();
        leads.push_back(c.getLeadOffset());
    }
    EXPECT_EQ(leads, (std::vector<float>{1.0f, 1.5f, 2.0f, 2.0f})) << "up to the lead";
    EXPECT_NEAR(at().x, 52.0f, kPixel);
    heroine().setFacing(-1.0f);
    leads.clear();
    for (int i = 0; i < 6; ++i)
    {
        frame();
        leads.push_back(c.getLeadOffset());
    }
    EXPECT_EQ(leads, (std::vector<float>{2.0f, 2.0f, 2.0f, 1.5f, 1.0f, 0.5f})) << "three frames' wait";
}

TEST_F(GameCameraTest, TheCameraFreesTheZonesOnlyWhileItsWorldLives)
{
    world.cameraPushes.push_back(std::make_unique<CameraPush>(0.0f, 0.0f, 1, 1, 0, 1));
    world.cameraMagnets.push_back(std::make_unique<CameraMagnet>(0.0f, 0.0f, 1));
    enter(100, 40, 50.0f, 20.0f);
    player.leaveWorld();
    EXPECT_TRUE(world.cameraPushes.empty());
    EXPECT_TRUE(world.cameraMagnets.empty());

    // A camera that outlives its world touches nothing of it (clean under the sanitizers).
    auto room = std::make_unique<World>(nullptr, "Cove.kxlb", "Cove", nullptr);
    room->setPlaneAt(World::kMainPlane, std::make_unique<Plane>(room.get(), World::kMainPlane));
    room->cameraMagnets.push_back(std::make_unique<CameraMagnet>(0.0f, 0.0f, 1));
    Tavessa* target = new Tavessa(*room, room->getMainPlane(), 0.0f, 0.0f);
    auto late = std::make_unique<GameCamera>(room.get(), target, 0.0f, 0.0f, 50.0f, 50.0f);
    room.reset();
    late->update();
    late.reset();
}

TEST_F(GameCameraTest, BoundsSmallerThanTheScreenHoldItAtTheirUpperLimits)
{
    // A sealed arena 22 x 12 tiles in a larger room: on each axis the lower limit lies
    // past the upper one, and the upper one holds the camera wherever she stands.
    tunables("camera_3ds_speed = 8\n");
    enter(40, 30, 10.0f, 5.0f);
    camera().setBounds({2.0f, 2.0f}, {24.0f, 14.0f});
    for (const P p : {P{10.0f, 5.0f}, P{23.0f, 3.0f}, P{3.0f, 13.0f}, P{30.0f, 25.0f}})
    {
        heroine().setPosition(p);
        for (int i = 0; i < 40; ++i)
            frame();
        EXPECT_EQ(at(), (P{24.0f - 12.5f, 14.0f - 7.5f})) << p.x << ", " << p.y;
    }
}
