// The application's reading and writing of "options.txt" and its display choices.
#include "engine/gfx/SwapChainWindow.h"
#include "game/app/AppContext.h"
#include "game/app/GameControls.h"
#include "game/sound/Snd.h"
#include "platform/Store.h"
#include "tests/game/app/AppFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using app_test::AppFixture;

namespace
{

// Each test writes options.txt into the program directory before it builds the application. The
// destructor resets the key bindings, which are global and would otherwise carry into the next
// test.
class AppOptionsTest : public AppFixture
{
protected:
    ~AppOptionsTest() override { GameControls::resetBindings(); }

    // Defaults to the fixture's 1920 x 1080 adapter; a test can pass its own.
    AppContext::Setup setup(std::shared_ptr<Zentrel::Gfx::Adapter> adapter = app_test::makeAdapter())
    {
        AppContext::Setup s;
        s.adapter = std::move(adapter);
        return s;
    }
    void writeOptions(const std::string& text) { programDir.write("options.txt", text); }
};

} // namespace

TEST_F(AppOptionsTest, ValuesAreReadOneByOneAndBadOnesKeepTheirDefaults)
{
    // Each line is read on its own, so bad values, unknown keys and a line with no equals sign do
    // not stop the lines after them.
    writeOptions("fullScreenRes = 1600 x 900\r\n"
                 "windowedRes = 1280 X 720\r\n" // an upper-case X is no size
                 "Windowed = TRUE\r\n"
                 "musicVol = 150\r\n"
                 "sfxVol = loud\r\n"
                 "\x01\xFF\xFE garbage without an equals sign\r\n"
                 "control_key_JUMP = Q\r\n"
                 "control_key_attack = NoSuchKey\r\n"
                 "control_key_fly = W\r\n");
    AppContext app(setup());
    EXPECT_EQ(Snd::getMusicVolume(), 1.0f); // 150 % is all there is
    EXPECT_EQ(Snd::getSfxVolume(), 1.0f);   // the sound manager's default stays
    // The binding name is matched without regard to case, and an unknown key name leaves its
    // action unbound.
    EXPECT_EQ(GameControls::getBinding(GameControls::Jump), 0x10);
    EXPECT_EQ(GameControls::getBinding(GameControls::Attack), GameControls::kUnbound);
    EXPECT_EQ(GameControls::getBinding(GameControls::Shoot), 0x39);
    EXPECT_FALSE(app.getWindow().state().fullscreen);
    // The window keeps its default 1366 x 768, while the full-screen choice of 1600 x 900 is kept
    // in the settings.
    EXPECT_EQ(app.getWindow().state().width, 1366u); // the default size

    AppContext::DisplaySettings settings;
    app.getDisplaySettings(settings);
    EXPECT_EQ(settings.fullscreenMode.width, 1600u);
    EXPECT_EQ(settings.fullscreenMode.height, 900u);
    EXPECT_EQ(settings.windowedWidth, 1366u);
    EXPECT_TRUE(settings.windowed);
    ASSERT_TRUE(settings.monitor);
    EXPECT_EQ(settings.monitor->getName(), "Test screen");
}

TEST_F(AppOptionsTest, WhatIsWrittenReadsBackTheSame)
{
    // LF line ends are read too. A music volume of 35.5 becomes 0.355 and an sfx volume of -5 is
    // clamped to 0.
    writeOptions("windowedRes = 960 x 540\nmusicVol = 35.5\nsfxVol = -5\n");
    {
        AppContext app(setup());
        EXPECT_EQ(app.getWindow().state().width, 960u);
        EXPECT_FLOAT_EQ(Snd::getMusicVolume(), 0.355f);
        EXPECT_EQ(Snd::getSfxVolume(), 0.0f);
        GameControls::setBinding(GameControls::Lamp, 0x1D);  // LeftCtrl
        // A key without a name still survives the round trip, and an unbound action is written
        // with an empty value.
        GameControls::setBinding(GameControls::Hat, 0x1FE); // a key without a name
        GameControls::setBinding(GameControls::Cancel, GameControls::kUnbound);
    }
    const std::string written = readOptionsFile();
    EXPECT_NE(written.find("windowedRes = 960 x 540\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("musicVol = 35.5\r\nsfxVol = 0.0\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("control_key_cancel = \r\n"), std::string::npos) << written;

    // The bindings are reset so the values checked below come from the file and not from the last
    // application. Jump was never changed and keeps 0x2D.
    GameControls::resetBindings();
    AppContext again(setup());
    EXPECT_EQ(again.getWindow().state().width, 960u);
    EXPECT_FLOAT_EQ(Snd::getMusicVolume(), 0.355f);
    EXPECT_EQ(GameControls::getBinding(GameControls::Lamp), 0x1D);
    EXPECT_EQ(GameControls::getBinding(GameControls::Hat), 0x1FE);
    EXPECT_EQ(GameControls::getBinding(GameControls::Cancel), GameControls::kUnbound);
    EXPECT_EQ(GameControls::getBinding(GameControls::Jump), 0x2D);
}

TEST_F(AppOptionsTest, AnUnreadableFileMeansDefaultsAndAFailedWriteLeavesNoTrace)
{
    // A directory where the file should be can be neither read nor replaced.
    std::filesystem::create_directory(programDir / "options.txt");
    {
        // When options.txt is a directory, the defaults are used.
        AppContext app(setup());
        EXPECT_EQ(app.getWindow().state().width, 1366u);
        EXPECT_EQ(GameControls::getBinding(GameControls::Jump), 0x2D);
    }
    // The failed write neither removed the directory nor left any other file behind.
    EXPECT_TRUE(std::filesystem::is_directory(programDir / "options.txt"));
    EXPECT_EQ(platform::store::listDirectory(programDir.path()), std::vector<std::string>{"options.txt"});
}

TEST_F(AppOptionsTest, AWriteReplacesTheWholeFileAtOnce)
{
    // After the rewrite none of the 5000 '#' characters remain, the file starts with the
    // application's own first line, and no second file is left in the directory.
    writeOptions(std::string(5000, '#') + "\r\nwindowed = true\r\n");
    {
        AppContext app(setup());
    }
    const std::string written = readOptionsFile();
    EXPECT_EQ(written.substr(0, 13), "fullScreenRes");
    EXPECT_EQ(written.find('#'), std::string::npos);
    EXPECT_EQ(platform::store::listDirectory(programDir.path()), std::vector<std::string>{"options.txt"});
}

TEST_F(AppOptionsTest, WithoutAFullScreenModeTheWindowStartsWindowed)
{
    writeOptions("windowed = false\r\n");
    // The only mode is far outside the sizes the options offer, and the output can
    // name no closest one either.
    auto adapter = std::make_shared<app_test::TestAdapter>(1024, 768, std::vector<Zentrel::Gfx::DisplayMode>{});
    // With no full-screen mode to use, the window opens windowed even though the file asks for
    // full screen.
    AppContext app(setup(adapter));
    EXPECT_FALSE(app.getWindow().state().fullscreen);
    // No full-screen request was refused, so none was made.
    EXPECT_EQ(app.getWindow().refusedFullscreenCount(), 0u);
    // 1024 x 768 leaves room for 800 x 450 and 960 x 540 only.
    EXPECT_EQ(app.getWindow().state().width, 800u);

    AppContext::DisplaySettings settings;
    app.getDisplaySettings(settings);
    // The settings report no monitor and a zero full-screen mode.
    EXPECT_FALSE(settings.monitor);
    EXPECT_EQ(settings.fullscreenMode.width, 0u);
    EXPECT_EQ(settings.windowedWidth, 800u);
}

TEST_F(AppOptionsTest, AppliedWindowedSettingsResizeTheWindowAndAreSaved)
{
    {
        AppContext app(setup());
        AppContext::DisplaySettings settings;
        app.getDisplaySettings(settings);
        settings.windowedWidth = 1280;
        settings.windowedHeight = 720;
        // Applied settings take effect at the next endFrame and are written to options.txt when
        // the application ends.
        app.applyDisplaySettings(settings);
        app.endFrame();
        EXPECT_EQ(app.getWindow().state().width, 1280u);
        app.getDisplaySettings(settings);
        EXPECT_EQ(settings.windowedWidth, 1280u);
    }
    EXPECT_NE(readOptionsFile().find("windowedRes = 1280 x 720\r\n"), std::string::npos);
}
