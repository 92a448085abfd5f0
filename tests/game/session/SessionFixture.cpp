/*
 * Runs real game sessions in tests: an application over a recording audio port, the island's
 * run-wide files written into the resource directory, and recording doubles for the pause menu,
 * sub-screen and save. The constructor checks that no earlier test left creators, entity services
 * or random draws behind, then installs the entity services. SetUp writes the files and builds the
 * app. Each parsed room gets a blank tilemap and a hook that runs the test's script inside every
 * world update. TearDown undoes all of this, so the next constructor's checks pass.
 */
#include "tests/game/session/SessionFixture.h"

#include "game/app/Text.h"
#include "game/bosses/BossRegistry.h"
#include "game/conversation/ConversationManager.h"
#include "game/effects/GameEntityServices.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/entity/EntityServices.h"
#include "game/npc/NpcRegistry.h"
#include "game/platforms/PlatformRegistry.h"
#include "game/props/PropRegistry.h"
#include "game/world/EntityFactory.h"
#include "tests/game/app/SessionLeftovers.h"
#include "tests/support/sample/BuiltSample.h"
#include "tests/support/sample/HudFiles.h"
#include "tests/support/sample/RunWideFiles.h"
#include "tools/make-sample-data/DeathArt.h"
#include "tools/make-sample-data/PickupArt.h"
#include "tools/make-sample-data/ProjectileArt.h"
#include "tools/make-sample-data/Terrain.h"

#include <typeinfo>

namespace session_test
{

// Each registration lasts only until TearDown clears every creator slot, which the next
// constructor checks.
void registerEveryClass()
{
    registerEffectCreators();
    registerEnemyCreators();
    registerNpcCreators();
    registerPlatformCreators();
    registerPropCreators();
    registerBossCreators();
}

namespace
{

// The island's run-wide files of what the heroine makes wherever she is besides her own
// puffs and lamp smoke: her splashes, her death's sparks, her shots and their impacts,
// and the pickups and item displays (the sounds are written with the rest of the
// volume's).
void writeHeroineEffectFiles(const std::string& directory)
{
    // The four sets are gathered into one list and written in a single run-wide call.
    std::vector<sample_data::SampleFile> files;
    sample_data::appendSplashFiles(files);
    sample_data::appendDeathFiles(files);
    sample_data::appendProjectileFiles(files);
    sample_data::appendPickupFiles(files);
    sample_test::writeRunWideFiles(directory, files);
}

} // namespace

SessionTest::SessionTest()
{
    EXPECT_TRUE(app_test::randomAtStart()) << "an earlier test left the game's random generator drawn from";
    std::string creators;
    // Lists any leftover types; if types 3 and 17 still had creators, the message reads " 3 17".
    for (int32_t type = 0; type <= kHighestEntityType; ++type)
        if (hasEntityCreator(type))
            creators += " " + std::to_string(type);
    EXPECT_EQ(creators, "") << "an earlier test left the creators of these entity types";
    // The dynamic type equals the base class only when no derived services were left installed.
    EXPECT_EQ(typeid(EntityServices::get()), typeid(EntityServices)) << "an earlier test left its entity services";
    // The scope keeps the fixture's services installed; TearDown installs null after it.
    m_entityServicesScope = std::make_unique<ScopedEntityServices>(m_entityServices);
}

void SessionTest::SetUp()
{
    Global::create();
    SaveData::selectSlot(0);
    // Every test starts from an erased slot 0 with 8 health.
    SaveData::getCurrentSlot().erase(true);
    Global::setHealth(8, false);
    Achievements::setStore(&achievements);
    // Only event hits are kept, by their action.
    Analytics::setHitObserver([this](const Analytics::Hit& hit) {
        if (hit.isEvent)
            events.push_back(hit.action);
    });
    platform::setForegroundTest([this] { return foreground; });

    // Every room makes a conversation manager.
    const frontend_test::ResourceFiles files(resourceDir.path());
    files.write("Conversations.text", npc_test::conversationSheet(npc_test::sampleRows()));
    // The player's inventory, which conversations trade through.
    files.write("InventoryDescriptions.text", sample_data::inventoryDescriptionsSheet());
    npc_test::writeConversationFiles(files);
    // The sounds the program keeps mounted for the whole run, from the island's run-wide
    // volumes; a sound is played only when the files hold it, as in the program.
    for (const char* volume : {"Startup.vol", sample_test::kGlobalVolume})
        sample_test::writeSounds(resourceDir.path(), volume);
    sample_test::writeHeroineFiles(resourceDir.path());
    writeHeroineEffectFiles(resourceDir.path());
    sample_test::writeParticleTextures(resourceDir.path());
    // Every room's player part has a HUD, which loads its files and reads the game's
    // texts, loaded as at start-up.
    sample_test::writeHudFiles(resourceDir.path());
    sample_test::writeGameTexts(resourceDir.path());
    // Loaded after the game texts are written, because it reads them; it is unloaded in TearDown.
    Text::load();
    audio.resolveFiles = true;
    // A small window keeps the software rasteriser's share of each frame small.
    programDir.write("options.txt", datakit::bytesOf("windowedRes = 320 x 180\r\nwindowed = true\r\n"));
    AppContext::Setup setup;
    setup.adapter = app_test::makeAdapter();
    setup.sound.audio = &audio;
    setup.sound.mixTable = sound_test::makeMixTable({});
    app = std::make_unique<AppContext>(setup);
    GameControls::setInputSource(&input);
    // The hook is made only after the app, since it joins the app's process list.
    appHook = std::make_unique<Hook>(app->getProcesses(), [this] { onFrameStep(); });

    // Instead of reading the level file, each room goes to onLevel for a blank tilemap and the
    // script hook.
    World::setLevelDataParser([this](World& world, const Zentrel::File&, TilemapHolder& tilemap) {
        onLevel(world, tilemap);
    });
    // Each double logs a line, calls the test's optional hook, and the pause menu returns
    // pauseChoice.
    playServices().pauseMenu = [this](AppContext&, Zentrel::ExpiryTracker&, bool) {
        log.push_back("pause menu");
        if (onPauseMenu)
            onPauseMenu();
        return pauseChoice;
    };
    playServices().subScreen = [this](AppContext&, Zentrel::ExpiryTracker&, GameContext* context) {
        log.push_back("sub-screen");
        if (onSubScreen)
            onSubScreen(*context);
    };
    playServices().save = [this](AppContext&, const char* sound, bool progress) {
        // For example, sound "x" with progress logs "save x with progress".
        log.push_back(std::string("save ") + sound + (progress ? " with progress" : ""));
        if (onSave)
            onSave();
    };
}

void SessionTest::TearDown()
{
    // The hooks are dropped before the app they were attached to.
    playServices() = PlayServices();
    World::setLevelDataParser(nullptr);
    worldHook.reset();
    appHook.reset();
    GameControls::setInputSource(nullptr);
    app.reset();
    Text::unload();
    app_test::releaseSessionLeftovers();
    platform::setForegroundTest({});
    Achievements::setStore(nullptr);
    Analytics::setHitObserver(nullptr);
    // The classes a test made creatable, the entity services it installed and the
    // tunables it loaded go with it: the next test's rooms make and read only what that
    // test sets up.
    for (int32_t type = 0; type <= kHighestEntityType; ++type)
        registerEntityCreator(type, {});
    EntityServices::install(nullptr);
    Global::loadConfigText("", 0);
}

std::vector<uint8_t> SessionTest::image(int32_t width)
{
    // Only the mesh width differs between rooms' images.
    datakit::ImageDesc desc = datakit::pageImage(2, std::vector<datakit::Rgba>(16), 4, 4);
    desc.mesh.width = width;
    return datakit::writeImage(desc);
}

void SessionTest::writeRoom(const std::string& level, const std::vector<std::string>& scene,
                            const std::vector<RoomImage>& images)
{
    // The object file's bytes are never parsed, because the replaced parser ignores the file.
    std::vector<datakit::VolumeFile> files{{level + ".kxlb", datakit::Bytes(8, 1), {}}};
    if (!scene.empty())
        files.push_back({level + ".SCN", datakit::bytesOf(datakit::writeScene(scene)), {}});
    std::map<std::string, std::vector<datakit::VolumeFile>> others;
    // An image with an empty volume goes into the scene volume; images naming the same volume
    // share one written volume.
    for (const RoomImage& picture : images)
    {
        datakit::VolumeFile file{picture.name + ".image", image(picture.width), {}};
        if (picture.volume.empty())
            files.push_back(file);
        else
            others[picture.volume].push_back(file);
    }
    resourceDir.write("SCENE_" + level + ".vol", datakit::writeVolume(files).file);
    for (const auto& [volume, contents] : others)
        resourceDir.write(volume, datakit::writeVolume(contents).file);
}

void SessionTest::writeSampleRoom(const std::string& level)
{
    // Writes only the island volume whose name matches; nothing is written if none does.
    for (const sample_data::SampleVolume& volume : sample_data::islandVolumes())
        if (volume.name == "SCENE_" + level + ".vol")
            resourceDir.write(volume.name, sample_test::volumeBytes(volume));
}

void SessionTest::writeMusic(int32_t track)
{
    const std::string name = Snd::getMusicName(track);
    // The volume is named after the track, but it always holds the island's sailing tune.
    const Zentrel::FileEntry* tune = sample_test::builtEntry("MUSIC_m_sailing.vol", "m_sailing.wave");
    ASSERT_NE(tune, nullptr) << "the built sample set has no sailing tune";
    resourceDir.write("MUSIC_" + name + ".vol",
                      datakit::writeVolume({{name + ".wave", datakit::Bytes(tune->data, tune->data + tune->length), {}}})
                          .file);
}

int32_t SessionTest::play(const char* level, int32_t door, uint8_t mode)
{
    return RunGameSession(*app, level, door, mode);
}

void SessionTest::onLevel(World& world, TilemapHolder& tilemap)
{
    // Every room parse is recorded in order, so a room visited twice appears twice.
    levels.push_back(world.getLevelName());
    tilemap.tilemap = Tilemap::create(40, 12);
    auto music = levelMusic.find(world.getLevelName());
    world.setLevelMusic(music == levelMusic.end() ? -1 : music->second);
    // The frame count restarts in each room, but worldUpdates does not, so the cap covers the
    // whole session.
    worldFrame = 0;
    // Replacing the pointer destroys the previous room's hook.
    worldHook = std::make_unique<Hook>(world.getProcess(), [this, &world] {
        // Throwing aborts a session that never ends.
        if (++worldUpdates > maxWorldUpdates)
            throw std::runtime_error("the session did not end");
        ++worldFrame;
        // A press lasts until the world's next update.
        input.pad = 0;
        if (script)
            script(world, worldFrame);
    });
    if (onParse)
        onParse(world);
}

void SessionTest::onFrameStep()
{
    if (everyFrame)
        everyFrame();
    // A requested save is used once; if there is no player it is dropped.
    if (!saveNext)
        return;
    saveNext = false;
    if (Player* player = Global::getPlayer())
    {
        player->saveRequest = 1;
        player->savePointId = savePointId;
    }
}

void SessionTest::onceVisible(std::function<void(World&)> action)
{
    // The captured flag lets the action run once, even though the room stays visible afterwards.
    script = [action, done = false](World& world, int) mutable {
        if (!done && Transition::isFullyVisible())
        {
            done = true;
            action(world);
        }
    };
}

void SessionTest::placeHeroineAt(World& world, float x)
{
    Tavessa& heroine = heroineOf(world);
    heroine.setPosition({x, heroine.getPosition().y});
    heroine.setVelocityXY(0.0f, 0.0f);
    heroine.havePreviousBox = 0;
}

void SessionTest::advanceTalk(World& world, std::vector<std::string>& keys, int frame)
{
    const ConversationManager* talk = world.conversationManager;
    if (!talk)
        return;
    // A key is appended only when it changes, so A, A, B gives [A, B], while A, B, A gives all
    // three.
    if (keys.empty() || keys.back() != talk->getConversationKey())
        keys.push_back(talk->getConversationKey());
    // The pad is cleared every update, so A on even frames is a fresh press each time.
    if (frame % 2 == 0)
        input.pad = GameControls::PadA;
}

void SessionTest::warpTo(World& world, const char* level, int32_t door, int32_t music)
{
    world.requestWarp(level, 0, music);
    // The door and the fixed position are set after the request, overriding whatever the request
    // set.
    world.warp.door = door;
    world.warp.x = 3.0f;
    world.warp.y = 4.0f;
}

} // namespace session_test
