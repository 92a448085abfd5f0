/*
 * Tests the application context end to end on the headless display. While it lives it is the
 * current application and routes text glyphs to the screen, and on destruction it writes the
 * options. It letterboxes a 1920 x 1080 virtual screen into any window, fades the cursor, and
 * freezes processes and the fade under the store overlay. It also draws covered layers from a
 * dimmed cache, runs frames until a fade-out covers the screen, and reports screens and leaks.
 * CoverNode and CountingProcess register delegates so tests can count draws and runs. Input
 * statistics are tested on their own at the end.
 */
#include "engine/Core/Delegate.h"
#include "engine/Core/Exception.h"
#include "engine/Core/Process.h"
#include "engine/Ui/Visible.h"
#include "engine/gfx/Device.h"
#include "engine/gfx/SwapChainWindow.h"
#include "engine/gfx/Texture.h"
#include "engine/store/SteamGlobal.h"
#include "engine/text/GlyphTexture.h"
#include "game/app/AppContext.h"
#include "game/app/Analytics.h"
#include "engine/gfx/StockQuads.h"
#include "game/app/Transition.h"
#include "platform/Window.h"
#include "tests/game/app/AppFixture.h"
#include "tests/support/RealDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Gfx = Zentrel::Gfx;
using app_test::AppFixture;

namespace
{

// Each application here sees the fixture's 1920 x 1080 desktop with three 16:9 modes.
AppContext::Setup testSetup()
{
    AppContext::Setup setup;
    setup.adapter = app_test::makeAdapter();
    return setup;
}

// A UI node that counts its draws and covers the whole virtual screen in a colour.
struct CoverNode
{
    CoverNode(Zentrel::Ui::VisibleTree* tree, uint32_t colour)
        : colour(colour), node(tree->getRoot(), Zentrel::Delegate<>::bind<&CoverNode::draw>(this))
    {
    }
    void draw()
    {
        ++draws;
        const float centred[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
        // A quad the size of the virtual screen, with no texture, in the node's colour at alpha
        // 255.
        Gfx::drawTexturedQuad(centred, {AppContext::kVirtualWidth, AppContext::kVirtualHeight}, nullptr, colour, 255);
    }
    uint32_t colour;
    int draws = 0;
    // Declared last, so colour and draws are set before the node is registered with the tree and
    // can be drawn.
    Zentrel::Ui::Visible node;
};

// A process-list member that counts its runs.
struct CountingProcess
{
    explicit CountingProcess(Zentrel::Process* list)
        : node(list, Zentrel::Delegate<>::bind<&CountingProcess::run>(this))
    {
    }
    void run() { ++runs; }
    int runs = 0;
    // Registered with the given process list, with run bound as its delegate.
    Zentrel::Process::Node node;
};

class AppContextTest : public AppFixture
{
protected:
    // Resizes the window and lets the next frame take the new size in.
    void resize(AppContext& app, uint32_t width, uint32_t height)
    {
        // The window state takes the new size only through endFrame, so the size is checked after
        // it.
        app.getWindow().setWindowed(0, 0, width, height);
        app.endFrame();
        ASSERT_EQ(app.getWindow().state().width, width);
        ASSERT_EQ(app.getWindow().state().height, height);
    }

    // RGBA of the pixel the window shows at (x, y), rows from the top.
    uint32_t shownPixel(AppContext& app, uint32_t x, uint32_t y)
    {
        std::vector<uint8_t> pixels;
        // Reads a single pixel through the device. A read that does not give four bytes yields
        // 0xDEADBEEF, so any comparison fails.
        const Gfx::DeviceRef device;
        EXPECT_EQ(device->getDevice()->readWindowPixels(platform::getSdlWindow(app.getWindow().handle()), x, y, 1,
                                                        1, &pixels),
                  platform::gpu::kOk);
        if (pixels.size() != 4)
            return 0xDEADBEEF;
        // Packs the bytes as 0xRRGGBBAA, so opaque white is 0xFFFFFFFF.
        return uint32_t(pixels[0]) << 24 | uint32_t(pixels[1]) << 16 | uint32_t(pixels[2]) << 8 | pixels[3];
    }
};

} // namespace

TEST_F(AppContextTest, LivesAsTheCurrentApplicationAndWritesTheOptionsOnTheWayOut)
{
    EXPECT_EQ(AppContext::getCurrent(), nullptr);
    Zentrel::Text::GlyphSink* const sinkBefore = Zentrel::Text::getGlyphSink();
    {
        AppContext app(testSetup());
        EXPECT_EQ(AppContext::getCurrent(), &app);
        // Text drawn on this thread reaches the screen while the application lives.
        EXPECT_NE(Zentrel::Text::getGlyphSink(), sinkBefore);
        // Only the base layer exists at first, and visible objects go to it.
        ASSERT_EQ(app.getLayers().size(), 1u);
        EXPECT_EQ(app.getVisibleObjects(), app.getBaseLayer().getVisibleObjects());
        // The whole target until the first update.
        EXPECT_TRUE(app.isViewportWholeTarget());
        // 0.7 x 1920 x 1080 is nearest to 1366 x 768.
        EXPECT_EQ(app.getWindow().state().width, 1366u);
        EXPECT_FALSE(app.getWindow().state().fullscreen);
        EXPECT_FALSE(programDir.read("options.txt").size());
    }
    EXPECT_EQ(AppContext::getCurrent(), nullptr);
    EXPECT_EQ(Zentrel::Text::getGlyphSink(), sinkBefore);
    // Once the application is gone, the file holds the display and volume lines first and the key
    // bindings after them, each line ending in CRLF.
    const std::string options = readOptionsFile();
    EXPECT_EQ(options.substr(0, options.find("control_key_")),
              "fullScreenRes = 1920 x 1080\r\nwindowedRes = 1366 x 768\r\nwindowed = true\r\n"
              "musicVol = 100.0\r\nsfxVol = 100.0\r\n");
    EXPECT_NE(options.find("control_key_jump = X\r\n"), std::string::npos);
    EXPECT_NE(options.find("control_key_cancel = Tab\r\n"), std::string::npos);
}

TEST_F(AppContextTest, LetterboxKeepsTheVirtualScreenSixteenByNineAndCentred)
{
    AppContext app(testSetup());
    struct Case
    {
        uint32_t width, height;
        Gfx::PixelRect box;
    };
    // 2560 x 1080 is wider than 16:9, so the 1920 x 1080 picture gets 320-pixel bars left and
    // right. 1920 x 1200 is taller, so the bars are 60 pixels top and bottom. 1280 x 720 is 16:9
    // and fills the window.
    const Case cases[] = {
        {2560, 1080, {320, 0, 2240, 1080}},
        {1920, 1200, {0, 60, 1920, 1140}},
        {1280, 720, {0, 0, 1280, 720}},
    };
    for (const Case& c : cases)
    {
        resize(app, c.width, c.height);
        // The letterbox and the projection are worked out on update, not on resize.
        app.update();
        EXPECT_FALSE(app.isViewportWholeTarget());
        EXPECT_EQ(app.getLetterbox(), c.box) << c.width << " x " << c.height;

        // Window points (centred, y up) land on the virtual screen: the centre on the
        // origin, the picture's corner on the virtual screen's corner.
        Vec2 screen;
        app.windowToScreen(screen, {0.0f, 0.0f});
        EXPECT_FLOAT_EQ(screen.x, 0.0f);
        EXPECT_FLOAT_EQ(screen.y, 0.0f);
        // Half the box's size, taken from the window centre, reaches the picture's lower-right
        // corner, which must map to (960, -540) whatever the box.
        const float halfBoxWidth = float(c.box.right - c.box.left) / 2;
        const float halfBoxHeight = float(c.box.bottom - c.box.top) / 2;
        app.windowToScreen(screen, {halfBoxWidth, -halfBoxHeight});
        EXPECT_FLOAT_EQ(screen.x, 960.0f);
        EXPECT_FLOAT_EQ(screen.y, -540.0f);
    }
    // The drawing space is the virtual screen from the first update on.
    const Gfx::RenderTargetDesc& desc = *app.getRenderTargetDesc();
    // The projection is set by hand: x and y are scaled by 1/960 and 1/540, which maps the virtual
    // screen's half sizes to 1. The x offset is zero and both projections match.
    EXPECT_EQ(desc.automaticProjection, 0);
    EXPECT_FLOAT_EQ(desc.projection.m[0][0], 1.0f / 960.0f);
    EXPECT_FLOAT_EQ(desc.projection.m[1][1], 1.0f / 540.0f);
    EXPECT_EQ(desc.projection.m[3][0], 0.0f);
    EXPECT_EQ(desc.projection, desc.projection2);
}

TEST_F(AppContextTest, CursorFadesOutInASixthOfASecondOnceNoPointerScopeIsHeld)
{
    AppContext app(testSetup());
    {
        AppContext::PointerScope pointer(app);
        pointer.hold(); // a scope never counts twice
        EXPECT_EQ(app.getPointerModeCount(), 1);
        EXPECT_TRUE(app.isPointerActive());
        app.update();
        EXPECT_EQ(app.getCursorAlpha(), 1.0f);
        // A scope made with false holds nothing, so the count stays at 1.
        AppContext::PointerScope notHeld(app, false);
        EXPECT_EQ(app.getPointerModeCount(), 1);
    }
    // With no scope held, the alpha falls by a tenth on each update, which takes ten updates, a
    // sixth of a second at 60 frames a second.
    EXPECT_FALSE(app.isPointerActive());
    for (int frame = 1; frame <= 9; ++frame)
    {
        app.update();
        EXPECT_NEAR(app.getCursorAlpha(), 1.0f - frame / 10.0f, 1e-5f);
    }
    // After nine updates, 0.1 x 255 truncates to 25. The tenth update brings it below one 255th,
    // and the eleventh leaves exactly 0.
    EXPECT_GT(std::trunc(app.getCursorAlpha() * 255.0f), 0.0f);
    app.update();
    EXPECT_EQ(std::trunc(app.getCursorAlpha() * 255.0f), 0.0f);
    app.update();
    EXPECT_EQ(app.getCursorAlpha(), 0.0f);

    AppContext::PointerScope pointer(app);
    // snapCursorAlpha jumps straight to the target: 1 while a scope is held, 0 after release.
    app.snapCursorAlpha();
    EXPECT_EQ(app.getCursorAlpha(), 1.0f);
    pointer.release();
    app.snapCursorAlpha();
    EXPECT_EQ(app.getCursorAlpha(), 0.0f);
}

TEST_F(AppContextTest, StoreOverlayFreezesProcessesAndTheFadeButNotTheRest)
{
    // The store global lives for the whole test and is released explicitly at its end.
    Zentrel::Steam::Global store = Zentrel::Steam::Global::create(480);
    AppContext app(testSetup());
    CountingProcess process(app.getProcesses());
    Transition::fadeOut();
    AppContext::PointerScope pointer(app);
    // One update runs the process once and moves the fade, giving a level below 1 to compare
    // against later. The cursor is held at 1 up to this point.
    app.update();
    pointer.release();
    ASSERT_EQ(process.runs, 1);
    const float level = Transition::getLevel();
    ASSERT_LT(level, 1.0f);

    platform::store::simulateOverlay(true);
    app.endFrame(); // the store's callbacks arrive with the frame's message pump
    ASSERT_TRUE(app.isStoreOverlayActive());
    // While the overlay shows, updates neither run processes nor move the fade.
    for (int i = 0; i < 3; ++i)
        app.update();
    EXPECT_EQ(process.runs, 1);
    EXPECT_EQ(Transition::getLevel(), level);
    // The cursor still fades by a tenth on each update: three updates starting from 1 give 0.7.
    EXPECT_NEAR(app.getCursorAlpha(), 0.7f, 1e-5f);
    EXPECT_FALSE(app.isViewportWholeTarget());

    platform::store::simulateOverlay(false);
    app.endFrame();
    // Once the overlay is gone, the next update runs the process again and moves the fade on.
    app.update();
    EXPECT_EQ(process.runs, 2);
    EXPECT_LT(Transition::getLevel(), level);
    store.release();
}

// Reads back the pixels it drew.
class AppContextPixelTest : zentrel_test::RealDrawing, public AppContextTest
{
};

TEST_F(AppContextPixelTest, CoveredLayerIsDrawnFromItsDimmedCacheUntilItIsOnTopAgain)
{
    AppContext app(testSetup());
    // The base layer's node covers the screen in opaque white. At 1366 x 768 the centre pixel is
    // (683, 384).
    CoverNode screen(app.getVisibleObjects(), 0xFFFFFF);
    app.stepFrame();
    EXPECT_EQ(screen.draws, 1);
    EXPECT_EQ(shownPixel(app, 683, 384), 0xFFFFFFFFu);
    {
        // Pushing a layer makes it the top one, and getVisibleObjects now returns its tree.
        AppContext::ScreenLayer dialog(app);
        ASSERT_EQ(app.getLayers().back(), &dialog);
        EXPECT_EQ(app.getVisibleObjects(), dialog.getVisibleObjects());
        app.stepFrame();
        app.stepFrame();
        app.stepFrame();
        // Drawn once into the cache, which then stands in for it, dimmed.
        EXPECT_EQ(screen.draws, 2);
        ASSERT_NE(app.getBaseLayer().getCachedTarget(), nullptr);
        EXPECT_EQ(app.getBaseLayer().getCachedTarget()->getWidth(), 1366u);
        EXPECT_EQ(dialog.getCachedTarget(), nullptr);
        // The cached white is shown dimmed to 0x73 in each colour channel.
        EXPECT_EQ(shownPixel(app, 683, 384), 0x737373FFu);

        // A new back-buffer size makes the cache again.
        resize(app, 1280, 720);
        app.stepFrame();
        app.stepFrame();
        // The resize costs one more draw of the node, into a cache now 1280 wide.
        EXPECT_EQ(screen.draws, 3);
        EXPECT_EQ(app.getBaseLayer().getCachedTarget()->getWidth(), 1280u);
        EXPECT_EQ(shownPixel(app, 640, 360), 0x737373FFu);
    }
    // With the dialog gone, the base layer is on top again: it is drawn directly, its cache is
    // dropped and the white shows undimmed.
    ASSERT_EQ(app.getLayers().size(), 1u);
    app.stepFrame();
    EXPECT_EQ(screen.draws, 4);
    EXPECT_EQ(app.getBaseLayer().getCachedTarget(), nullptr);
    EXPECT_EQ(shownPixel(app, 640, 360), 0xFFFFFFFFu);
}

TEST_F(AppContextTest, FadeOutAndWaitRunsFramesOnlyUntilTheScreenIsCovered)
{
    AppContext app(testSetup());
    const uint32_t start = Gfx::getFrameNumber();
    // Runs frames until the fade covers the screen. The fixture's manual clock makes each frame
    // last one sixtieth of a second.
    EXPECT_TRUE(app.fadeOutAndWait());
    EXPECT_TRUE(Transition::isFadedOut());
    // Half a second of fade at 60 frames a second, and one more frame at 0.
    EXPECT_NEAR(double(Gfx::getFrameNumber() - start), 31.0, 1.0);
    EXPECT_FLOAT_EQ(AppContext::getLastFrameTime(), 1.0f / 60.0f);

    // With the screen already covered, a second call returns without running a frame.
    const uint32_t covered = Gfx::getFrameNumber();
    EXPECT_TRUE(app.fadeOutAndWait());
    EXPECT_EQ(Gfx::getFrameNumber(), covered);
}

TEST_F(AppContextTest, TheScreenOnTopIsReportedOnceItHasStayedTenFrames)
{
    AppContext app(testSetup());
    std::vector<std::string> screens;
    Analytics::setHitObserver([&](const Analytics::Hit& hit) {
        if (!hit.isEvent)
            screens.push_back(hit.screenOrCategory);
    });
    {
        // Ten frames with FileSelect on top send one screen hit; nine send none.
        AnalyticsScreen fileSelect("FileSelect");
        for (int frame = 0; frame < 9; ++frame)
            app.stepFrame();
        EXPECT_TRUE(screens.empty());
        app.stepFrame();
        EXPECT_EQ(screens, std::vector<std::string>{"FileSelect"});
    }
    // The observer is removed before screens, which it captures by reference, goes out of scope.
    Analytics::setHitObserver(nullptr);
}

TEST_F(AppContextTest, LeakReportCountsWhatIsStillRegistered)
{
    AppContext app(testSetup());
    EXPECT_EQ(app.findLeaks(), "");
    {
        CountingProcess process(app.getProcesses());
        // Registered in the UI tree with an empty delegate.
        Zentrel::Ui::Visible node(app.getUiVisibleObjects()->getRoot(), {});
        // With anything still registered, the report names all five lists with their counts, zeros
        // included. With nothing registered the report is empty.
        EXPECT_EQ(app.findLeaks(), "AppContext destructor found leaks:\n1 processes\n0 visibleObjects\n"
                                   "0 pause visible objects\n0 bottomVisibleObjects\n1 uiVisibleObjects");
    }
    EXPECT_EQ(app.findLeaks(), "");
}

TEST(InputStatistics, ReportsTheDominantDeviceOnlyWhenItChanges)
{
    InputStatistics stats;
    const char* report = nullptr;
    // Runs the given number of frames with fixed input and keeps the last report those frames
    // returned, or null.
    auto run = [&](uint32_t frames, bool controller, bool keyboard) {
        report = nullptr;
        for (uint32_t i = 0; i < frames; ++i)
            if (const char* r = stats.countFrame(controller, keyboard))
                report = r;
    };
    // Equal totals (nobody used anything) report nothing.
    run(InputStatistics::kReportInterval, false, false);
    EXPECT_EQ(report, nullptr);
    // The frame count since the last report goes back to 0 at each interval, even when nothing is
    // reported.
    EXPECT_EQ(stats.getFramesSinceReport(), 0u);

    // The totals checked at the end show the interval is 36000 frames: two keyboard intervals make
    // 72000 keyboard frames.
    run(InputStatistics::kReportInterval, false, true);
    EXPECT_STREQ(report, "Keyboard");
    run(InputStatistics::kReportInterval, false, true);
    EXPECT_EQ(report, nullptr); // the same device again
    // Totals since start decide: 72000 controller frames overtake 72000 keyboard ones
    // only at the report after that.
    run(InputStatistics::kReportInterval, true, false);
    // After one controller interval it stands 36000 against 72000, the keyboard still leads, and
    // no change is reported.
    EXPECT_EQ(report, nullptr);
    run(InputStatistics::kReportInterval, true, false);
    EXPECT_EQ(report, nullptr); // 72000 each: equal
    run(InputStatistics::kReportInterval, true, false);
    EXPECT_STREQ(report, "Controller");
    EXPECT_EQ(stats.getKeyboardFrames(), 72000u);
    EXPECT_EQ(stats.getControllerFrames(), 108000u);
}
