#include "engine/Core/Random.h"
#include "game/player/Player.h"
#include "game/world/GameCamera.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "tests/game/session/SampleHeroineFixture.h"
#include "tests/game/session/SessionFixture.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/make-sample-data/Island.h"
#include "tools/make-sample-data/SampleData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using CameraSessionTest = session_test::SessionTest;

// The camera's lines of the sample "Global.cfg".
std::string sampleCameraTunables()
{
    std::string lines;
    for (const sample_data::SampleVolume& volume : sample_data::sampleVolumes())
        for (const sample_data::SampleFile& file : volume.files)
            if (file.name == "Global.cfg")
            {
                const sample_data::Bytes bytes = sample_test::bytesOf(volume.name, file);
                std::istringstream in(std::string(bytes.begin(), bytes.end()));
                for (std::string line; std::getline(in, line);)
                    if (line.rfind("camera_", 0) == 0)
                        lines += line + "\n";
            }
    return lines;
}

} // namespace

TEST_F(CameraSessionTest, InTheFirstRoomTheCameraRestsOnTheMagnetClampedToTheRoom)
{
    // The sample's room: its level object file, scene file and pictures.
    writeSampleRoom("LHI_01");
    const std::string tunables = sampleCameraTunables();
    ASSERT_NE(tunables.find("camera_3ds_speed"), std::string::npos);
    Global::loadConfigText(tunables.c_str(), tunables.size());
    // The fixture's hooks, then the room's own level object file with its map.
    World::setLevelDataParser([this](World& world, const Zentrel::File& file, TilemapHolder& tilemap) {
        onLevel(world, tilemap);
        world.parseLevelData(file.getData(), file.getSize(), file.getName(), tilemap, &Zentrel::randomInt);
    });
    std::vector<Zentrel::Render::Vec2> positions;
    size_t magnets = 0;
    size_t pushes = 0;
    Zentrel::Render::Vec2 magnet;
    float bounds[4] = {};
    script = [&](World& world, int frame) {
        magnets = world.cameraMagnets.size();
        pushes = world.cameraPushes.size();
        if (magnets != 0)
            magnet = {world.cameraMagnets[0]->x, world.cameraMagnets[0]->y};
        std::copy_n(world.getMainPlane()->getBounds(), 4, bounds);
        const GameCamera& camera = *playerOf(world).getCamera();
        positions.push_back({camera.getTransform().tx, camera.getTransform().ty});
        if (frame == 10)
            world.creditsRequested = 1;
    };
    play("LHI_01");

    ASSERT_EQ(magnets, 1u);
    EXPECT_EQ(pushes, 1u);
    EXPECT_EQ((std::vector<float>(bounds, bounds + 4)), (std::vector<float>{0.0f, 0.0f, 48.0f, 20.0f}));
    // The magnet lies left of the room's first full view: its x is clamped, its y held.
    EXPECT_LT(magnet.x, 12.5f);
    ASSERT_GE(positions.size(), 10u);
    for (const Zentrel::Render::Vec2& at : positions)
    {
        EXPECT_FLOAT_EQ(at.x, 12.5f);
        EXPECT_FLOAT_EQ(at.y, magnet.y);
    }
}

namespace
{

using IslandViewTest = session_test::SampleHeroineTest;

// The island room's world from its level object file, with its main layer.
std::unique_ptr<World> viewedIslandWorld(const sample_data::IslandRoom& room)
{
    const std::string level = room.level;
    auto world = std::make_unique<World>(nullptr, (level + ".kxlb").c_str(), level.c_str(), nullptr);
    world->setPlaneAt(World::kMainPlane, std::make_unique<Plane>(world.get(), World::kMainPlane));
    const sample_data::Bytes file = sample_data::islandLevelFile(room);
    TilemapHolder tilemap;
    world->parseLevelData(file.data(), file.size(), level + ".kxlb", tilemap, &Zentrel::randomInt);
    world->getMainPlane()->setTilemap(tilemap);
    return world;
}

// The top of the first solid cell at or below y in the column of x.
float groundBelow(const Tilemap& tiles, float x, float y)
{
    for (int32_t row = static_cast<int32_t>(std::floor(y)); row >= 0; --row)
        if (isTileInMask(tiles.getTile(static_cast<int32_t>(x), row), kTileMask_Solid))
            return static_cast<float>(row + 1);
    return 0.0f;
}

// Where the view shows her: the bottom and top of the view and of her body box.
struct Framing
{
    float viewBottom;
    float viewTop;
    float feet;
    float head;
};

// She stands (or swims, with the feet given) at x; the camera catches up at once.
Framing frameAt(Player& player, float x, float feet)
{
    Tavessa& heroine = *player.getTavessa();
    Rect box;
    heroine.getCollisionBox(box, Collidable::kBoxBody);
    const float below = heroine.getPosition().y - box.bottom;
    heroine.setPosition({x, feet + below});
    heroine.setVelocityXY(0.0f, 0.0f);
    heroine.getCollisionBox(box, Collidable::kBoxBody);
    GameCamera& camera = *player.getCamera();
    camera.startCatchUp(1000.0f);
    camera.update();
    const float y = camera.getTransform().ty;
    return {y - GameCamera::kViewHeight / 2.0f, y + GameCamera::kViewHeight / 2.0f, box.bottom, box.top};
}

} // namespace

TEST_F(IslandViewTest, EveryRoomIsAScreenHighAndShowsTheGroundUnderHerWhereSheArrivesAndAroundTheHub)
{
    // The hub's floor (its top at y 3), the floor past the conveyors, the ice, the
    // ledge the ladder reaches, and low in the pool, where she swims with her feet on
    // its bottom (y 1).
    struct Spot
    {
        float x;
        float feet;
        bool swimming;
    };
    const Spot hubSpots[] = {{4.0f, 3.0f, false},  {8.0f, 3.0f, false},  {27.0f, 3.0f, false},
                             {40.0f, 3.0f, false}, {20.0f, 8.0f, false}, {33.0f, 1.0f, true}};
    Player player(nullptr);
    for (const sample_data::IslandRoom& room : sample_data::islandRooms())
    {
        SCOPED_TRACE(room.level);
        EXPECT_GE(room.map.size(), sample_data::kMinRoomRows);
        const std::unique_ptr<World> world = viewedIslandWorld(room);
        player.setWorld(world.get(), room.level, 1);
        ASSERT_NE(player.getTavessa(), nullptr);
        const Tilemap& tiles = *world->getMainPlane()->getTilemap();
        const float roomTop = world->getMainPlane()->getBounds()[3];
        std::vector<Spot> spots;
        if (std::string(room.level) == "LHI_01")
            spots.assign(std::begin(hubSpots), std::end(hubSpots));
        else
        {
            // Where she arrives, on the ground under her.
            Rect box;
            player.getTavessa()->getCollisionBox(box, Collidable::kBoxBody);
            const float x = player.getTavessa()->getPosition().x;
            spots.push_back({x, groundBelow(tiles, x, box.bottom + 0.5f), false});
        }
        for (const Spot& spot : spots)
        {
            SCOPED_TRACE(spot.x);
            const Framing view = frameAt(player, spot.x, spot.feet);
            EXPECT_LE(view.viewTop, roomTop + 1e-4f) << "no black band above the room";
            EXPECT_GE(view.viewBottom, -1e-4f) << "nothing below the room";
            if (spot.swimming)
                EXPECT_LE(view.viewBottom, view.feet) << "she is wholly in view";
            else
                EXPECT_LE(view.viewBottom, view.feet - 1.0f) << "a tile of ground under her feet shows";
            EXPECT_GE(view.viewTop, view.head);
        }
        player.leaveWorld();
    }
}

namespace
{

using HubCameraTest = session_test::SampleHeroineTest;

constexpr int kSecond = 60;

} // namespace

TEST_F(HubCameraTest, AfterHerDropFromTheHigherLedgeTheFloorComesBackIntoViewAndTheMagnetByTheStartHoldsTheView)
{
    // She arrives by the bosses' hall's door on the higher ledge, where the view rises to
    // her, walks left off it and falls to the floor, then runs left and jumps onto the
    // blocks by the slope, into the magnet that holds the view by the start.
    writeSampleRoom("LHI_01");
    enum Phase
    {
        kWalkOff,
        kFall,
        kLanded,
        kRunToMagnet,
        kInMagnet,
    };
    Phase phase = kWalkOff;
    float highestViewBottom = -1.0f;
    int landedAt = -1;
    int floorInViewAt = -1;
    int magnetAt = -1;
    int magnetHeldAt = -1;
    Zentrel::Render::Vec2 magnet;
    Zentrel::Render::Vec2 magnetView;
    script = [&](World& world, int frame) {
        Tavessa& her = heroineOf(world);
        const GameCamera& camera = *playerOf(world).getCamera();
        const Zentrel::Render::Vec2 view{camera.getTransform().tx, camera.getTransform().ty};
        const float viewBottom = view.y - GameCamera::kViewHeight / 2.0f;
        Rect body;
        her.getCollisionBox(body, Collidable::kBoxBody);
        input.pad = 0;
        switch (phase)
        {
        case kWalkOff:
            highestViewBottom = std::max(highestViewBottom, viewBottom);
            input.pad = GameControls::PadLeft;
            if (frame > 5 && !her.isOnGround())
                phase = kFall;
            break;
        case kFall:
            if (her.isOnGround())
            {
                landedAt = frame;
                phase = kLanded;
            }
            break;
        case kLanded:
            if (viewBottom <= body.bottom - 1.0f)
            {
                floorInViewAt = frame;
                phase = kRunToMagnet;
            }
            else if (frame - landedAt > kSecond)
                phase = kRunToMagnet;
            break;
        case kRunToMagnet:
        {
            ASSERT_EQ(world.cameraMagnets.size(), 1u);
            const CameraMagnet& zone = *world.cameraMagnets[0];
            const Zentrel::Render::Vec2 at = her.getPosition();
            // Up onto the blocks by the slope with a jump.
            input.pad = GameControls::PadLeft | (at.x < 16.5f && frame % 30 < 12 ? uint32_t(GameControls::PadA) : 0u);
            if (std::hypot(at.x - zone.x, at.y - zone.y) < zone.radius)
            {
                magnetAt = frame;
                magnet = {zone.x, zone.y};
                phase = kInMagnet;
            }
            break;
        }
        case kInMagnet:
            magnetView = view;
            if (std::fabs(view.x - std::max(magnet.x, GameCamera::kViewWidth / 2.0f)) < 0.02f &&
                std::fabs(view.y - magnet.y) < 0.02f)
                magnetHeldAt = frame;
            break;
        }
        if (frame > 400 || magnetHeldAt >= 0 || (magnetAt >= 0 && frame - magnetAt > kSecond))
            world.creditsRequested = 1;
    };
    play("LHI_01", 16);

    EXPECT_GT(highestViewBottom, 5.0f) << "on the higher ledge the view shows her, not the floor";
    ASSERT_GE(landedAt, 0) << "she fell to the floor";
    ASSERT_GE(floorInViewAt, 0) << "a tile of the floor under her came into view within a second of her landing";
    EXPECT_LE(floorInViewAt - landedAt, kSecond);
    ASSERT_GE(magnetAt, 0) << "she reached the magnet";
    EXPECT_GE(magnetHeldAt, 0) << "the view went to the magnet (its x kept inside the room): it is at "
                               << magnetView.x << ", " << magnetView.y << ", the magnet at " << magnet.x << ", "
                               << magnet.y;
}
