// The hub's up-doors to the island's rooms and the rooms' up-doors back, with the
// island's own level files: every door through the player part in the rooms' real
// worlds, and one round trip in the real room loop.
#include "engine/Core/Random.h"
#include "game/app/Transition.h"
#include "game/player/Player.h"
#include "game/world/Plane.h"
#include "tests/game/session/SampleHeroineFixture.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/make-sample-data/Island.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

constexpr const char* kHub = "LHI_01";

// A door of the hub (or of the foes', the works', the village or the bosses' hall) to each
// room; every room's arrival door is its door 1.
struct DoorRow
{
    const char* from;
    uint8_t hubDoor;
    const char* room;
};
constexpr const char* kHall = "LHI_FOES";
constexpr const char* kWorks = "LHI_WORKS";
constexpr const char* kArenas = "LHI_ARENAS";
constexpr const char* kVillage = "LHI_VILLAGE";
constexpr const char* kPuzzles = "LHI_PUZZLES";
constexpr DoorRow kRooms[] = {
    {kHub, 3, "LHI_BATS"},      {kHub, 4, "LHI_CHESTS"},     {kHub, 5, "LHI_MINES"},
    {kHub, 6, "LHI_ARENA"},     {kHub, 7, "LHI_GROTTO"},     {kHub, 8, "LHI_PIT"},
    {kHub, 9, "LHI_EMBERS"},    {kHub, 10, "LHI_SAND"},      {kHub, 11, "LHI_SNOW"},
    {kHub, 12, "LHI_BUSY"},     {kHub, 13, kHall},           {kHall, 3, "LHI_ARCHERS"},
    {kHall, 4, "LHI_MACHINES"}, {kHall, 5, "LHI_DUNES"},     {kHall, 6, "LHI_LAGOON"},
    {kHall, 7, "LHI_CRYPT"},    {kHall, 8, "LHI_GARDEN"},    {kHall, 9, "LHI_TOMB"},
    {kHall, 10, "LHI_SLUGS"},   {kHall, 11, "LHI_BARRACKS"}, {kHall, 12, "LHI_FORT"},
    {kHall, 13, "LHI_DEN"},     {kHall, 14, "LHI_CELLAR"},   {kHall, 15, "LHI_FIELD"},
    {kHall, 16, "LHI_TRAPS"},   {kHub, 14, kWorks},          {kWorks, 3, "LHI_RAILS"},
    {kWorks, 4, "LHI_BLOCKS"},  {kHub, 15, kVillage},        {kVillage, 3, "LHI_FOLK"},
    {kHub, 16, kArenas},        {kArenas, 3, "LHI_TANK"},
    {kArenas, 4, "LHI_SQUID"},
    {kArenas, 5, "LHI_SPIDER"},
    {kHall, 17, "LHI_ARMORY"},
    {kHall, 20, "LHI_COVE"},
    {kHall, 18, "LHI_BOG"},
    {kHall, 19, "LHI_CISTERN"},
    {kWorks, 5, "LHI_SWITCHES"},
    {kVillage, 4, "LHI_CHAT"},
    {kWorks, 6, "LHI_LIFTS"},
    {kWorks, 7, "LHI_GEARS"},
    {kHub, 17, kPuzzles},       {kPuzzles, 3, "LHI_CRUSHERS"},
    {kHall, 21, "LHI_GROVE"},
    {kPuzzles, 4, "LHI_RIDDLES"},
    {kArenas, 6, "LHI_EYEPLANT"},
    {kHall, 22, "LHI_GRAVEYARD"},
    {kVillage, 5, "ST_SAVEROOM"},
    {kWorks, 8, "LHI_CAGES"},
    {kPuzzles, 5, "LHI_SCENERY"},
    {kArenas, 7, "LHI_DAGRON"},
    {kArenas, 8, "LHI_MAGGOT"},
    {kPuzzles, 6, "LHI_STORY"},
    {kArenas, 9, "LHI_GLOAM"},
    {kArenas, 10, "LHI_GLOAM_BIG"},
    {kVillage, 6, "LHI_SCENES"},
};
constexpr uint8_t kArrivalDoor = 1;

class HubDoorsTest : public session_test::SampleHeroineTest
{
  protected:
    static bool isUpDoor(const SceneRect& rect)
    {
        return rect.data[0] == 0 && rect.data[3] == 0 && rect.sceneName[0] != '\0';
    }

    // The room's up-door to the level, or null.
    static const SceneRect* upDoorTo(const World& world, const char* level)
    {
        for (const std::unique_ptr<SceneRect>& rect : world.sceneRects)
            if (isUpDoor(*rect) && std::strcmp(rect->sceneName, level) == 0) return rect.get();
        return nullptr;
    }

    // She stands at x on the rectangle's bottom, the height she stands at on its
    // floor; her next move starts there rather than sweeping from where she was.
    static void standIn(Tavessa& heroine, const SceneRect& rect, float x)
    {
        heroine.setPosition({x, rect.bottom});
        heroine.setVelocityXY(0.0f, 0.0f);
        heroine.havePreviousBox = 0;
    }

    // She stands on a floor there: at both ends of the rectangle, solid ground under
    // the cell of her feet and nothing in it.
    static void expectFloorUnder(const World& world, const SceneRect& rect)
    {
        const Tilemap& tiles = *world.getMainPlane()->getTilemap();
        const int32_t feet = static_cast<int32_t>(rect.bottom) - 1;
        for (const float x : {rect.left + 0.25f, rect.right - 0.25f})
        {
            const int32_t column = static_cast<int32_t>(x);
            EXPECT_NE(tiles.getTile(column, feet - 1), kTile_Empty) << "ground under x " << x;
            EXPECT_EQ(tiles.getTile(column, feet), kTile_Empty) << "room to stand at x " << x;
        }
    }

    static bool isInside(const Drawable::Position& at, const SceneRect& rect)
    {
        return at.x >= rect.left && at.x <= rect.right && at.y >= rect.bottom && at.y <= rect.top;
    }

    // The island room's world from its level object file, with its main layer.
    static std::unique_ptr<World> islandWorld(const std::string& level)
    {
        auto world = std::make_unique<World>(nullptr, (level + ".kxlb").c_str(), level.c_str(), nullptr);
        world->setPlaneAt(World::kMainPlane, std::make_unique<Plane>(world.get(), World::kMainPlane));
        for (const sample_data::IslandRoom& room : sample_data::islandRooms())
            if (level == room.level)
            {
                const sample_data::Bytes file = sample_data::islandLevelFile(room);
                TilemapHolder tilemap;
                world->parseLevelData(file.data(), file.size(), level + ".kxlb", tilemap,
                                      &Zentrel::randomInt);
                world->getMainPlane()->setTilemap(tilemap);
            }
        return world;
    }

    // Up through the controls for one update of the player part: held on (from the room
    // before), or freshly pressed after an update with it let go.
    void holdUp(Player& player)
    {
        input.pad = GameControls::PadUp;
        player.update();
        input.pad = 0;
    }
    void pressUp(Player& player)
    {
        input.pad = 0;
        player.update();
        holdUp(player);
    }

    static bool isHall(const char* level)
    {
        for (const char* hall : {kHall, kWorks, kArenas, kVillage, kPuzzles})
            if (std::strcmp(level, hall) == 0) return true;
        return false;
    }

    // In the room loop, each of the hub's rooms (or each of its halls) in turn: she comes in
    // through its arrival door, stands where the room leaves her, and Up is pressed there, as
    // a player presses it, without a step aside; back in the hub she stands in the door she
    // took.
    void upWhereSheArrivesTakesHerBack(bool halls)
    {
        struct Visit
        {
            const char* room;
            int32_t door;
            const char* back;
            uint8_t backDoor;
        };
        // The hub's rooms, or its halls.
        std::vector<Visit> visits;
        for (const DoorRow& row : kRooms)
            if (std::string(row.from) == kHub && isHall(row.room) == halls)
                visits.push_back({row.room, kArrivalDoor, row.from, row.hubDoor});
        ASSERT_FALSE(visits.empty());
        // The pictures, animations and boxes of every object the rooms make (foes, effects,
        // platforms), as loose files; sounds stay out.
        for (const sample_data::SampleVolume& volume : sample_data::sampleVolumes())
            for (const sample_data::SampleFile& file : volume.files)
                for (const char* kind : {".anim", ".kxab", ".image", ".texture", ".mesh", ".bin", ".txt"})
                    if (file.name.size() > std::strlen(kind) &&
                        file.name.compare(file.name.size() - std::strlen(kind), std::string::npos, kind) == 0 &&
                        !std::filesystem::exists(resourceDir / file.name))
                        sample_test::writeFile(resourceDir.path(), volume.name, file);
        writeSampleRoom(kHub);
        for (const Visit& visit : visits)
            writeSampleRoom(visit.room);

        for (const Visit& visit : visits)
        {
            SCOPED_TRACE(visit.room);
            levels.clear();
            // The fixture's limit on world updates holds for one session: each visit is one.
            worldUpdates = 0;
            int stillFrames = 0;
            int shownFrames = 0;
            int updates = 0;
            std::string stateAtPress;
            int pressedAt = 0;
            bool inBackDoor = false;
            int backStillFrames = 0;
            std::string standingBack;
            bool inHubDoor = false;
            script = [&](World& world, int frame)
            {
                Tavessa& heroine = heroineOf(world);
                input.pad = 0;
                if (++updates > 1500)
                {
                    world.creditsRequested = 1;
                    return;
                }
                if (world.getLevelName() != visit.room)
                {
                    // Back where the door leads: done once it shows and she has stood a while,
                    // in the door to the room she left.
                    if (!Transition::isFullyVisible()) return;
                    backStillFrames = heroine.getState() == kTavessaState_Idle ? backStillFrames + 1 : 0;
                    if (backStillFrames < 10) return;
                    const SceneRect* door = world.findSceneRect(visit.backDoor);
                    inHubDoor = door && isInside(heroine.getPosition(), *door);
                    standingBack =
                        std::to_string(heroine.getPosition().x) + ", " + std::to_string(heroine.getPosition().y);
                    world.creditsRequested = 1;
                    return;
                }
                if (pressedAt != 0)
                {
                    // Up for the two world updates around the player part's, as one press.
                    if (frame - pressedAt < 2) input.pad = GameControls::PadUp;
                    if (frame - pressedAt > 300) world.creditsRequested = 1; // Up did nothing
                    return;
                }
                if (!Transition::isFullyVisible()) return;
                // She stands still a while (in the busy hall, foes may keep her moving).
                ++shownFrames;
                stillFrames = heroine.getState() == kTavessaState_Idle ? stillFrames + 1 : 0;
                if (stillFrames < 20 && shownFrames < 90) return;
                const SceneRect* back = upDoorTo(world, visit.back);
                inBackDoor = back && isInside(heroine.getPosition(), *back);
                stateAtPress = "state " + std::to_string(heroine.getState()) + " at " +
                               std::to_string(heroine.getPosition().x) + ", " + std::to_string(heroine.getPosition().y);
                input.pad = GameControls::PadUp;
                pressedAt = frame;
            };
            try
            {
                play(visit.room, visit.door);
            }
            catch (const std::exception& e)
            {
                ADD_FAILURE() << e.what();
            }
            EXPECT_TRUE(inBackDoor) << "she stands in the door back: " << stateAtPress;
            EXPECT_EQ(levels, (std::vector<std::string>{visit.room, visit.back})) << stateAtPress;
            EXPECT_TRUE(inHubDoor) << "back in the hub she stands in the door she took: " << standingBack;
        }
    }
};

} // namespace

TEST_F(HubDoorsTest, UpInEveryHubAndHallDoorTakesHerToItsRoomsArrivalDoorAndTheUpDoorThereBack)
{
    Player player(nullptr);
    for (const DoorRow& row : kRooms)
    {
        SCOPED_TRACE(row.room);
        const std::unique_ptr<World> from = islandWorld(row.from);
        player.setWorld(from.get(), row.from, 0);
        const SceneRect* door = from->findSceneRect(row.hubDoor);
        ASSERT_NE(door, nullptr);
        ASSERT_EQ(door->data[0], 0) << "a door";
        expectFloorUnder(*from, *door);
        Tavessa* heroine = player.getTavessa();
        ASSERT_NE(heroine, nullptr);
        standIn(*heroine, *door, (door->left + door->right) / 2.0f);
        pressUp(player);
        EXPECT_EQ(heroine->getState(), kTavessaState_ExitDoor);
        EXPECT_STREQ(heroine->exitTargetLevel, row.room);
        EXPECT_EQ(heroine->exitRectIndex, row.hubDoor);
        EXPECT_EQ(heroine->exitTargetDoor, kArrivalDoor);

        const std::unique_ptr<World> room = islandWorld(row.room);
        player.setWorld(room.get(), row.room, heroine->exitTargetDoor);
        heroine = player.getTavessa();
        const SceneRect* arrival = room->findSceneRect(kArrivalDoor);
        ASSERT_NE(arrival, nullptr);
        EXPECT_TRUE(isInside(heroine->getPosition(), *arrival))
            << heroine->getPosition().x << ", " << heroine->getPosition().y;
        // Up held on from the hub is not taken where she arrived: she would go straight back.
        holdUp(player);
        EXPECT_EQ(heroine->getState(), kTavessaState_Idle);

        const SceneRect* back = upDoorTo(*room, row.from);
        ASSERT_NE(back, nullptr);
        expectFloorUnder(*room, *back);
        standIn(*heroine, *back, back->left + 0.25f);
        pressUp(player);
        EXPECT_EQ(heroine->getState(), kTavessaState_ExitDoor);
        EXPECT_STREQ(heroine->exitTargetLevel, row.from);

        // Back there she arrives at the door she left by (above it where it stands on a
        // one-way ledge, onto which she settles), and a new press of Up takes her in again.
        const std::unique_ptr<World> again = islandWorld(row.from);
        player.setWorld(again.get(), row.from, heroine->exitTargetDoor);
        heroine = player.getTavessa();
        const Drawable::Position at = heroine->getPosition();
        EXPECT_TRUE(at.x >= door->left && at.x <= door->right && at.y >= door->bottom &&
                    at.y < door->bottom + 0.5f)
            << "arrived at " << at.x << ", " << at.y;
        player.update();
        pressUp(player);
        EXPECT_STREQ(heroine->exitTargetLevel, row.room);
        player.leaveWorld();
    }
}

TEST_F(HubDoorsTest, InTheRoomLoopUpWhereSheStandsAfterArrivingInAHubRoomTakesHerBackToItsDoor)
{
    upWhereSheArrivesTakesHerBack(false);
}

namespace
{

// The hub's halls, a suite of their own so that it runs beside the rooms'.
class HubHallDoorsTest : public HubDoorsTest
{
};

} // namespace

TEST_F(HubHallDoorsTest, InTheRoomLoopUpWhereSheStandsAfterArrivingInAHubHallTakesHerBackToItsDoor)
{
    upWhereSheArrivesTakesHerBack(true);
}
