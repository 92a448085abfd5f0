// Start-up from the entry function to the front end, over data files of the test's
// own: every file the start-up order opens, in the volumes it mounts.
#include "engine/Audio/Audio.h"
#include "engine/Core/Environment.h"
#include "engine/Core/Exception.h"
#include "engine/Core/Volume.h"
#include "engine/gfx/Frame.h"
#include "engine/persist/SteamCloudFile.h"
#include "game/app/Analytics.h"
#include "game/app/AppContext.h"
#include "game/app/FrontEnd.h"
#include "game/app/GameControls.h"
#include "game/app/GameMain.h"
#include "game/app/Global.h"
#include "game/app/Text.h"
#include "game/app/Transition.h"
#include "engine/gfx/SwapChainWindow.h"
#include "platform/Events.h"
#include "platform/Store.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tests/game/app/AppFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tools/datakit/AnimWriter.h"
#include "tools/datakit/VolumeWriter.h"
#include "tools/datakit/WaveWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

using app_test::AppFixture;

namespace
{

// What the front end found when start-up entered it.
struct Arrival
{
    int calls = 0;
    int startState = -1;
    bool isCurrentApplication = false;
    bool gameStateExists = false;
    int32_t bootMarker = 0;
    std::string windowTitle;
    std::set<std::string> mounted;
    bool fadedOut = false;
    size_t layers = 0;
    uint32_t frames = 0;
};
Arrival g_arrival;

void frontEndUnderTest(AppContext& app, int startState)
{
    ++g_arrival.calls;
    g_arrival.startState = startState;
    g_arrival.isCurrentApplication = AppContext::getCurrent() == &app;
    g_arrival.gameStateExists = Global::exists();
    g_arrival.bootMarker = Global::getConfigInt("bootMarker", 0);
    g_arrival.windowTitle = Text::getDesktopString("window_title");
    Zentrel::VolumeRef mounted[16];
    const uint32_t count = Zentrel::Volume::getMounted(mounted, 16);
    for (uint32_t i = 0; i < count; ++i)
        g_arrival.mounted.insert(mounted[i]->getName());
    g_arrival.fadedOut = Transition::isFadedOut();
    g_arrival.layers = app.getLayers().size();
    g_arrival.frames = Zentrel::Gfx::getFrameNumber();
    // Confirming the exit in the front end ends the program this way.
    throw Zentrel::ThreadCancellation{0};
}

// The player closes the window from the front end's first screen.
void frontEndClosingTheWindow(AppContext& app, int)
{
    ++g_arrival.calls;
    platform::pushWindowEvent(app.getWindow().handle(), platform::WindowEventKind::Close);
    for (int frame = 0; frame < 10; ++frame)
        app.stepFrame();
    g_arrival.startState = 99; // the program went on: wrong
}

datakit::Bytes volume(const std::vector<datakit::VolumeFile>& files)
{
    return datakit::writeVolume(files).file;
}

datakit::Bytes text(const std::string& contents)
{
    return datakit::Bytes(contents.begin(), contents.end());
}

class GameMainTest : public AppFixture
{
protected:
    GameMainTest()
    {
        // The cloud file keeps the store client that the process's first start-up made
        // for as long as the process lives, in the folder it was made for (the program
        // starts up once): every start-up of these tests uses one store folder, and each
        // begins without a record in it.
        Zentrel::setEnvironmentVariable(platform::store::kDirectoryVariable, sharedStore().path().c_str());
        std::remove((sharedStore() / "remote/save").c_str());
        g_arrival = Arrival();
        setFrontEnd(&frontEndUnderTest);
        GameControls::setInputSource(&start);
        writeBootVolume("Boot.vol", 7);
        resourceDir.write("Startup.vol",
                          volume({{"SoundMix.text", app_test::textSheet({{"Dummy", "1"}}, "Volume"), {}},
                                  {"MouseCursor.image",
                                   datakit::writeImage(
                                       datakit::pageImage(2, std::vector<datakit::Rgba>(16), 4, 4)),
                                   {}}}));
        datakit::AnimDesc logo;
        logo.pages = {datakit::solidPage(6, datakit::kFormatRgba8, datakit::Rgba{255, 255, 255, 255})};
        logo.meshes = {datakit::wholePageMesh(64, 32)};
        logo.frames = {{0, 32, 16}, {0, 32, 16}, {0, 32, 16}};
        logo.clips = {{"logo", 0, 3}};
        datakit::WaveSpec jingle;
        jingle.streams.push_back(datakit::imaAdpcmEncode({{0, 800, 1600, 800, 0, -800, -1600, -800}}));
        resourceDir.write("BootLogo.vol", volume({{"Plovercast25.anim", datakit::writeAnim(logo), {}},
                                                  {"pv25logo_colors.bin", {0, 0, 0, 10, 10, 10, 20, 20, 20}, {}},
                                                  {"PV_Logo_Music.wave", datakit::writeWave(jingle), {}}}));
        resourceDir.write("Global.vol", volume({{"Global.marker", text("global"), {}}}));
        // The loose files of the fixture stay out of the way: everything comes from volumes.
        std::remove((resourceDir / "SoundMix.text").c_str());
        std::remove((resourceDir / "MouseCursor.image").c_str());
    }
    ~GameMainTest() override
    {
        setFrontEnd(nullptr);
        GameControls::setInputSource(nullptr);
        Global::releaseGlobalVolume();
        Analytics::setTracker(nullptr);
        Transition::create();
        // The cloud read that start-up began ends before the next test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Zentrel::Persist::SteamCloudFile::getStatus() == 1 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }

    // The boot volume: the tunables (with a marker to tell the volumes apart) and the
    // three text sheets.
    void writeBootVolume(const std::string& name, int marker)
    {
        resourceDir.write(
            name, volume({{"Global.cfg", text("bootMarker = " + std::to_string(marker) + "\r\ngravity = -0.4\r\n"), {}},
                          {"TavessaMoorn.text", app_test::textSheet({{"yes", "Yes"}}), {}},
                          {"pc.text", app_test::textSheet({{"save_write", "Saving"}}), {}},
                          {"Desktop.text", app_test::textSheet({{"window_title", "Tavessa Moorn test"}}), {}}}));
    }

    static const resource_test::TempDir& sharedStore()
    {
        static const resource_test::TempDir folder;
        return folder;
    }

    // Down in every frame, so the splash is cut short.
    app_test::StartButton start{true};
};

} // namespace

TEST_F(GameMainTest, BringsEveryServiceUpAndEntersTheFrontEndLast)
{
    zentrel_test::MessageBoxRecorder boxes;
    EXPECT_EQ(Zentrel::runGuarded(&gameMain), 0);

    EXPECT_TRUE(boxes.calls().empty());
    ASSERT_EQ(g_arrival.calls, 1);
    EXPECT_EQ(g_arrival.startState, 0);
    EXPECT_TRUE(g_arrival.isCurrentApplication);
    EXPECT_TRUE(g_arrival.gameStateExists);
    EXPECT_EQ(g_arrival.bootMarker, 7);
    EXPECT_EQ(g_arrival.windowTitle, "Tavessa Moorn test");
    EXPECT_EQ(g_arrival.mounted, (std::set<std::string>{"Boot.vol", "Startup.vol", "Global.vol"}));
    EXPECT_TRUE(g_arrival.fadedOut); // the splash ended with the screen covered
    EXPECT_EQ(g_arrival.layers, 1u);
    // Three logo frames, the hold and the fades: the splash ran to its end.
    EXPECT_GT(g_arrival.frames, 80u);

    // The way out destroyed the application, which wrote the options, and the audio
    // global with its device thread.
    EXPECT_EQ(AppContext::getCurrent(), nullptr);
    EXPECT_EQ(Zentrel::Audio::Global::tryAcquire(), nullptr);
    EXPECT_NE(readOptionsFile().find("windowed = true\r\n"), std::string::npos);
    // The boot read of the cloud save found no record and made one from the blocks'
    // first contents.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Zentrel::Persist::SteamCloudFile::getStatus() == 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(Zentrel::Persist::SteamCloudFile::getStatus(), 0u);
    EXPECT_FALSE(sharedStore().read("remote/save").empty());
    // The hook is still in place and lets exceptions pass.
    EXPECT_THROW(Zentrel::throwException("after start-up"), Zentrel::Exception);
    Zentrel::setThrowHook(nullptr);
}

TEST_F(GameMainTest, ClosingTheWindowEndsTheProgramQuietlyAndWritesTheOptions)
{
    setFrontEnd(&frontEndClosingTheWindow);
    zentrel_test::MessageBoxRecorder boxes;
    EXPECT_EQ(Zentrel::runGuarded(&gameMain), 0);
    EXPECT_EQ(g_arrival.calls, 1);
    EXPECT_NE(g_arrival.startState, 99);
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_NE(readOptionsFile().find("control_key_jump = X\r\n"), std::string::npos);
    Zentrel::setThrowHook(nullptr);
}

TEST_F(GameMainTest, ThePatchedBootVolumeTakesThePlaceOfTheOriginal)
{
    writeBootVolume("Boot_Patch.vol", 8);
    EXPECT_EQ(Zentrel::runGuarded(&gameMain), 0);
    ASSERT_EQ(g_arrival.calls, 1);
    EXPECT_EQ(g_arrival.bootMarker, 8);
    EXPECT_EQ(g_arrival.mounted.count("Boot.vol"), 0u);
    EXPECT_EQ(g_arrival.mounted.count("Boot_Patch.vol"), 1u);
    Zentrel::setThrowHook(nullptr);
}

TEST_F(GameMainTest, AMissingBootFileEndsInAnExceptionBoxNamingIt)
{
    std::remove((resourceDir / "Startup.vol").c_str());
    zentrel_test::MessageBoxRecorder boxes;
    EXPECT_NE(Zentrel::runGuarded(&gameMain), 0);
    EXPECT_EQ(g_arrival.calls, 0);
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].caption, "Exception");
    EXPECT_NE(boxes.calls()[0].text.find("Startup.vol"), std::string::npos) << boxes.calls()[0].text;
    Zentrel::setThrowHook(nullptr);
}

TEST(FrontEndSeamDeathTest, WithoutAnInstalledFrontEndTheProgramEndsAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EQ(getFrontEnd(), nullptr);
    // The seam never looks at the application when nothing is installed.
    alignas(AppContext) unsigned char storage[sizeof(AppContext)] = {};
    EXPECT_DEATH(runFrontEnd(*reinterpret_cast<AppContext*>(storage), 0), "front end missing");
}
