/*
 * These tests check that GameContext::setWorld loads a room from the files that the session
 * fixture writes. It mounts the room's volumes, builds the numbered planes from the scene's
 * entries and images, and starts the room's music. It turns parsed records into water, paths and
 * spawned sounds. It swaps in story-flag variants of known rooms, and it throws on a missing
 * level. The fixture's helpers read the built world: which plane indices exist, which records have
 * a type, and which image a plane shows.
 */
#include "engine/Core/Exception.h"
#include "engine/render/formats/PictureFiles.h"
#include "game/bosses/Dagron.h"
#include "game/bosses/EyePlant.h"
#include "game/conversation/ConversationManager.h"
#include "tests/game/session/SessionFixture.h"

#include <gtest/gtest.h>

using session_test::SessionTest;

namespace
{

class RoomLoaderTest : public SessionTest
{
protected:
    // This returns the indices of the existing planes in ascending order, so a test can compare
    // them with one vector literal.
    std::vector<int> builtLayers(const World& world) const
    {
        std::vector<int> layers;
        for (int i = 0; i < World::kPlaneCount; ++i)
            if (world.getPlane(i))
                layers.push_back(i);
        return layers;
    }

    // The pointers belong to the world's records and hold only while that world is loaded.
    std::vector<const AutoStart*> records(const World& world, int32_t type) const
    {
        std::vector<const AutoStart*> found;
        for (const auto& record : world.getRecords())
            if (record->entityType == type)
                found.push_back(record.get());
        return found;
    }

    // A missing plane gives "(no layer)", which keeps it apart from a plane that exists with an
    // empty image name.
    static std::string imageOf(const World& world, int layer)
    {
        const Plane* plane = world.getPlane(layer);
        return plane ? plane->getBackgroundName() : "(no layer)";
    }
};

} // namespace

TEST_F(RoomLoaderTest, MountsTheRoomsVolumesAndBuildsItsLayersFromTheScene)
{
    // The scene lines set tints, alpha, scrolling, lightning and water spacing. Each image entry
    // gives a name, a width and, for Hills, its own volume. The 640 play field is 40 tiles at the
    // 16 per tile that the water comment implies.
    writeRoom("Harbour",
              {"BG:Hills", "_TINT:102030", "_MG1_TINT:405060", "_PV2_ALPHA:200", "_PV2_SCROLL_X:16", "_PFF_LIGHTNING:1",
               "_FG_LIGHTNING:1", "_WATER1_WATER_X:16", "_WATER1_WATER_Y:32"},
              {{"Harbour_BG3", 64, {}},
               {"Hills", 64, "LAYER_Hills.vol"},
               {"Harbour_PV2", 64, {}},
               {"Harbour_MG1", 64, {}},
               {"Harbour_PF", 640, {}},
               {"Harbour_WATER1", 320, {}}, // 20 tiles: two more water surfaces
               {"Harbour_SPECIAL", 64, {}},
               {"Harbour_PFF", 64, {}},
               {"Harbour_FG", 64, {}}});
    // The four bolt images in the lightning volume are what the bolts layer shows. The volume
    // counts as the third game volume.
    resourceDir.write("FX_Lightning.vol", datakit::writeVolume({{"bolt001.image", image(4), {}},
                                                              {"bolt002.image", image(4), {}},
                                                              {"bolt003.image", image(4), {}},
                                                              {"bolt004.image", image(4), {}}})
                                             .file);
    writeMusic(5);
    writePlainRoom("Cove");
    levelMusic["Harbour"] = 5;
    // Records are added only while Harbour parses, so Cove stays plain. Two of the records carry
    // p0 and p1 values, and the sound player is marked to spawn with the room.
    onParse = [](World& world) {
        if (world.getLevelName() != "Harbour")
            return;
        AutoStart& first = AutoStart::create(world, 209, 2.4f, 3.6f, 18, false);
        first.p0 = 1;
        AutoStart& last = AutoStart::create(world, 210, 5.5f, 1.2f, 18, false);
        last.p0 = 1;
        last.p1 = 2;
        AutoStart::create(world, kEntityType_AmbientSoundPlayer, 1.0f, 1.0f, 18, false).spawnAtStart = 1;
    };

    GameContext context(*app);
    // The room is entered by door 3, which becomes world.entryDoor.
    context.setWorld("Harbour", 3, 1.0f, 2.0f);
    ASSERT_NE(context.world, nullptr);
    const World& world = *context.world;
    EXPECT_EQ(context.worldActive, 1);

    EXPECT_EQ(GetGameVolumeCount(), 3u); // the scene, the generic layer and the lightning
    EXPECT_TRUE(Zentrel::File::exists("Hills.image"));
    EXPECT_TRUE(Zentrel::File::exists("bolt001.image"));
    EXPECT_EQ(GetMusicVolumeCount(), 1u);
    EXPECT_EQ(Global::getLoadedMusicTrack(), 5);
    EXPECT_EQ(Snd::getRequestedTrack(), 5);
    EXPECT_EQ(world.getMusicTrack(), 5);
    ASSERT_NE(world.conversationManager, nullptr);
    EXPECT_EQ(world.conversationManager->getSheetName(), "Conversations.text");
    EXPECT_EQ(world.conversationManager->getWorld(), &world);

    // Only the planes named by images, the play field and the marked plane are built; every other
    // index stays null.
    EXPECT_EQ(builtLayers(world), (std::vector<int>{0, 4, 5, 14, 18, 20, 23, 24, 27}));
    EXPECT_EQ(imageOf(world, 0), "Harbour_BG3");
    EXPECT_EQ(imageOf(world, 4), "Hills");
    const Plane& waterfall = *world.getPlane(5);
    EXPECT_EQ(waterfall.alpha, 200u);
    EXPECT_FLOAT_EQ(waterfall.getScrollVelocity().x, 1.0f);
    EXPECT_FLOAT_EQ(waterfall.getScrollVelocity().y, -0.15625f);
    EXPECT_FLOAT_EQ(waterfall.getDepth(), 30.0f);
    EXPECT_EQ(world.getPlane(0)->tint, 0x102030u) << "a lit layer takes the ambient colour";
    EXPECT_EQ(world.getPlane(14)->lit, 0);
    EXPECT_EQ(world.getPlane(14)->tint, 0x405060u);
    EXPECT_EQ(world.getPlane(20)->waterKind, 1u);

    // Only the first lightning layer in table order shows bolts; both flash.
    const Plane& front = *world.getPlane(24);
    const Plane& foreground = *world.getPlane(27);
    EXPECT_TRUE(front.lightning && foreground.lightning);
    EXPECT_TRUE(front.hasBolts());
    EXPECT_FALSE(foreground.hasBolts());
    EXPECT_EQ(front.whiteFlash, 0) << "its lightning colour is not white";
    EXPECT_EQ(foreground.whiteFlash, 1);

    const Plane& main = *world.getMainPlane();
    ASSERT_NE(main.getTilemap(), nullptr);
    EXPECT_FLOAT_EQ(main.getWidth(), 40.0f);
    EXPECT_EQ(world.markedPlane, world.getPlane(23));
    ASSERT_NE(world.getCamera(), nullptr);
    EXPECT_EQ(world.getCamera(), context.player.getCamera());

    // The 20-tile water layer with X spacing 16 yields surfaces at x 1, 9 and 17, each 8 apart.
    // The first has p1 0x20 and the others 0x80.
    std::vector<float> waterX;
    for (const AutoStart* water : records(world, kEntityType_AnimatedWater))
    {
        waterX.push_back(water->x);
        EXPECT_EQ(water->planeIndex, 20);
        EXPECT_EQ(water->p1, water->x == 1.0f ? 0x20 : 0x80);
        EXPECT_TRUE(water->isInitialised());
    }
    EXPECT_EQ(waterX, (std::vector<float>{1.0f, 9.0f, 17.0f}));

    // Path 1 takes its end nodes from the two added records: (2.4, 3.6) becomes (2, 4) and x 5.5
    // becomes 6. The middle node has no record, so its anchor stays unset.
    const PlatformManager& platforms = world.getPlatformManager();
    ASSERT_EQ(platforms.getPathCount(), 2);
    EXPECT_EQ(platforms.getPath(0)->nodeCount(), 0u) << "a path no record names";
    const PlatformPath& path = *platforms.getPath(1);
    ASSERT_EQ(path.nodeCount(), 3u);
    EXPECT_EQ(path.nodes[0].x, 2.0f);
    EXPECT_EQ(path.nodes[0].y, 4.0f);
    EXPECT_EQ(path.nodeIds[0], PlatformPath::kAnchorTopLeft);
    EXPECT_EQ(path.nodes[2].x, 6.0f);
    EXPECT_EQ(path.nodeIds[2], PlatformPath::kAnchorTopMiddle);
    EXPECT_EQ(path.nodeIds[1], PlatformPath::kAnchorUnset) << "a node no record names";
    // The records that fed the path are gone from the world after loading.
    EXPECT_TRUE(records(world, 209).empty());
    ASSERT_EQ(records(world, kEntityType_AmbientSoundPlayer).size(), 1u);
    // Spawned with the room: an emitter of the world, the record done.
    const AutoStart& sound = *records(world, kEntityType_AmbientSoundPlayer)[0];
    EXPECT_EQ(sound.done, 1);
    EXPECT_EQ(sound.inRange, 1);
    EXPECT_EQ(sound.entity, nullptr);
    EXPECT_GE(world.getAmbientSoundCount(), 1u);

    ASSERT_NE(world.getPlayer(), nullptr);
    EXPECT_EQ(world.getPlayer()->getPlane(), &main);
    EXPECT_EQ(context.player.getTavessa(), world.getPlayer());
    EXPECT_NE(context.player.getCamera(), nullptr);
    EXPECT_EQ(world.entryDoor, 3);

    // The next room replaces this one and its volumes.
    context.setWorld("Cove", 0, 0.0f, 0.0f);
    // Only Cove's scene volume stays mounted, and Harbour's generic Hills image can no longer be
    // opened.
    EXPECT_EQ(GetGameVolumeCount(), 1u);
    EXPECT_FALSE(Zentrel::File::exists("Hills.image"));
    EXPECT_EQ(builtLayers(*context.world), std::vector<int>{18});
    EXPECT_EQ(context.world->getPlayer(), context.player.getTavessa());
}

TEST_F(RoomLoaderTest, ThePlayFieldLayerAlwaysExists)
{
    // The generic play field without the room's own.
    writeRoom("Dock", {"P_:Pier"}, {{"Pier", 160, {}}});
    // This record is added to every room, not only Dock, and yields the single path whose first
    // anchor is top-right.
    onParse = [](World& world) { AutoStart::create(world, 211, 4.0f, 1.0f, 18, false); };
    GameContext context(*app);
    context.setWorld("Dock", 0, 0.0f, 0.0f);
    const World& dock = *context.world;
    // Plane 18 is the main play field without an image; "P_:Pier" puts Pier on plane 19 and gives
    // it no tilemap.
    EXPECT_EQ(builtLayers(dock), (std::vector<int>{18, 19}));
    EXPECT_EQ(imageOf(dock, 18), "") << "a layer without image";
    EXPECT_EQ(imageOf(dock, 19), "Pier");
    ASSERT_NE(dock.getMainPlane()->getTilemap(), nullptr);
    EXPECT_EQ(dock.getPlane(19)->getTilemap(), nullptr);
    ASSERT_EQ(dock.getPlatformManager().getPathCount(), 1);
    EXPECT_EQ(dock.getPlatformManager().getPath(0)->nodeIds[0], PlatformPath::kAnchorTopRight);

    // No image at all: the play field still gets its layer; no generic names look
    // for "_NONE".
    resourceDir.write("_NONE.image", image(16));
    writeRoom("Void", {}, {});
    context.setWorld("Void", 0, 0.0f, 0.0f);
    // With no scene or images the play field still exists, and the other built planes here come
    // from generic names.
    EXPECT_EQ(builtLayers(*context.world), (std::vector<int>{4, 9, 11, 16, 18, 19, 29}));
    EXPECT_EQ(imageOf(*context.world, 18), "");
    EXPECT_EQ(imageOf(*context.world, 19), "_NONE");
}

// Each case clears the three flags before setting its own, so one case's flags never carry into
// the next. Flag 130 wins over 127 in ST_01.
TEST_F(RoomLoaderTest, StoryVariantsOfKnownRoomsReplaceExistingImages)
{
    writeRoom("ST_01", {},
              {{"ST_01_PF", 64, {}},
               {"ST_01_PFF", 64, {}},
               {"ST_01_SCAFFOLD_PF", 64, {}},
               {"ST_01_SCAFFOLD_PFF", 64, {}},
               {"ST_01_SCAFFOLD_MG1", 64, {}}, // without ST_01_MG1 the variant is never used
               {"ST_01_WEAPONIZED_PF", 64, {}},
               {"ST_01_WEAPONIZED_PFF", 64, {}}});
    writeRoom("II_10", {}, {{"II_10_PF", 64, {}}, {"II_10_PF_HOLE", 64, {}}});
    const struct
    {
        const char* level;
        std::vector<int> flags;
        const char* playField;
        const char* front;
    } cases[] = {
        {"ST_01", {}, "ST_01_PF", "ST_01_PFF"},
        {"ST_01", {127}, "ST_01_SCAFFOLD_PF", "ST_01_SCAFFOLD_PFF"},
        {"ST_01", {127, 130}, "ST_01_WEAPONIZED_PF", "ST_01_WEAPONIZED_PFF"},
        {"ST_01", {130}, "ST_01_WEAPONIZED_PF", "ST_01_WEAPONIZED_PFF"},
        {"II_10", {}, "II_10_PF", "(no layer)"},
        {"II_10", {113}, "II_10_PF_HOLE", "(no layer)"},
    };
    GameContext context(*app);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.level << " with " << c.flags.size() << " flags");
        SaveSlot& slot = SaveData::getCurrentSlot();
        for (int flag : {113, 127, 130})
            slot.setStoryFlag(flag, false);
        for (int flag : c.flags)
            slot.setStoryFlag(flag, true);
        context.setWorld(c.level, 0, 0.0f, 0.0f);
        EXPECT_EQ(imageOf(*context.world, 18), c.playField);
        EXPECT_EQ(imageOf(*context.world, 24), c.front);
        // Plane 14 is never built, even with ST_01_SCAFFOLD_MG1 present, because ST_01 has no MG1
        // image of its own.
        EXPECT_EQ(context.world->getPlane(14), nullptr);
    }
}

// The island's home room after the bosses whose wins change the town: beating the eye
// plant raises the scaffold, beating the dragon arms the town, and her way home takes
// her back through the room either way.
TEST_F(RoomLoaderTest, TheIslandsHomeRoomHasItsPlayFieldForEveryStoryTheBossesLeave)
{
    writeSampleRoom("ST_01");
    // sizeOf parses the named image and returns its mesh width and height, so two play fields can
    // be compared.
    const auto sizeOf = [](const std::string& name) {
        const Zentrel::File file = Zentrel::File::open(name.c_str());
        const auto picture = Zentrel::Render::ImageFile::parse(file.getData(), file.getSize(), name.c_str());
        return std::pair{picture.mesh.width, picture.mesh.height};
    };
    const struct
    {
        std::vector<uint32_t> flags;
        const char* playField;
    } cases[] = {
        {{}, "ST_01_PF"},
        {{EyePlant::kDefeatFlag}, "ST_01_SCAFFOLD_PF"},
        {{EyePlant::kDefeatFlag, Dagron::kDefeatFlag}, "ST_01_WEAPONIZED_PF"},
        {{Dagron::kDefeatFlag}, "ST_01_WEAPONIZED_PF"},
    };
    GameContext context(*app);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.playField);
        SaveSlot& slot = SaveData::getCurrentSlot();
        // Both defeat flags are cleared before each case sets its own, as in the test above.
        for (uint32_t flag : {EyePlant::kDefeatFlag, Dagron::kDefeatFlag})
            slot.setStoryFlag(int(flag), false);
        for (uint32_t flag : c.flags)
            slot.setStoryFlag(int(flag), true);
        ASSERT_NO_THROW(context.setWorld("ST_01", 0, 0.0f, 0.0f));
        EXPECT_EQ(imageOf(*context.world, 18), c.playField);
        // Drawn over the same map: as large as the room's own play field.
        EXPECT_EQ(sizeOf(std::string(c.playField) + ".image"), sizeOf("ST_01_PF.image"));
    }
}

TEST_F(RoomLoaderTest, AMissingSceneFileLeavesTheDefaultsAndAMissingLevelFileIsAnError)
{
    writeRoom("Harbour", {}, {{"Harbour_PF", 64, {}}, {"Harbour_PV2", 64, {}}});
    GameContext context(*app);
    context.setWorld("Harbour", 0, 0.0f, 0.0f);
    // Without a scene file the defaults hold: plane 5's alpha is 128 and the ambient colour is
    // white.
    EXPECT_EQ(context.world->getPlane(5)->alpha, 128u);
    EXPECT_EQ(context.world->getAmbientColor(), 0xFFFFFFu);

    // A level with no file throws, and the context is left with no world and inactive.
    EXPECT_THROW(context.setWorld("Nowhere", 0, 0.0f, 0.0f), Zentrel::Exception);
    EXPECT_EQ(context.world, nullptr);
    EXPECT_EQ(context.worldActive, 0);
}

TEST_F(RoomLoaderTest, ARoomResumesItsOwnMusicAfterAnother)
{
    writePlainRoom("Harbour");
    writeMusic(3);
    writeMusic(7);
    levelMusic["Harbour"] = 3;
    std::vector<int32_t> tracks;
    // Inside the visible room a boss track replaces the room's track, and resumeMusic must request
    // track 3 again. The game-over request then ends the session.
    onceVisible([&](World& world) {
        tracks.push_back(world.getMusicTrack());
        Snd::PlayMusic(7, 1.0f); // a boss fight's music
        tracks.push_back(Snd::getRequestedTrack());
        world.resumeMusic();
        tracks.push_back(Snd::getRequestedTrack());
        world.gameOverRequest = 1;
    });
    EXPECT_EQ(play("Harbour"), kSessionGameOver);
    EXPECT_EQ(tracks, (std::vector<int32_t>{3, 7, 3}));
}
