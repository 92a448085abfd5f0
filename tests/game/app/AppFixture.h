// Surroundings of an application under test: a resource directory of the test's own
// (with the files the application context opens), the program's directory (where
// "options.txt" goes), a store directory, a manual clock that each zero-length sleep
// of the frame pacing moves on, the headless display and the thread's graphics context.
#pragma once

#include "engine/Core/Environment.h"
#include "engine/Core/SystemTime.h"
#include "engine/gfx/Context.h"
#include "engine/gfx/Display.h"
#include "engine/gfx/Frame.h"
#include "game/app/GameControls.h"
#include "game/app/Text.h"
#include "game/sound/Snd.h"
#include "platform/Store.h"
#include "platform/gpu/Gpu.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tools/datakit/ImageWriter.h"
#include "tools/datakit/TextSheetWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace app_test
{

constexpr int64_t kSecond = 1000000000;

// One output of the given desktop size offering the given modes.
class TestAdapter : public Zentrel::Gfx::Adapter
{
public:
    TestAdapter(int32_t width, int32_t height, std::vector<Zentrel::Gfx::DisplayMode> modes)
        : m_output(std::make_shared<Zentrel::Gfx::FixedOutput>("Test screen", width, height, std::move(modes)))
    {
    }
    std::shared_ptr<Zentrel::Gfx::Output> enumOutputs(uint32_t index) override
    {
        return index == 0 ? m_output : nullptr;
    }

private:
    std::shared_ptr<Zentrel::Gfx::Output> m_output;
};

inline Zentrel::Gfx::DisplayMode mode60(uint32_t width, uint32_t height)
{
    return Zentrel::Gfx::DisplayMode::make(width, height, 60, 1);
}

// A 1920 x 1080 desktop with three 16:9 modes.
inline std::shared_ptr<TestAdapter> makeAdapter()
{
    return std::make_shared<TestAdapter>(1920, 1080,
                                         std::vector{mode60(1280, 720), mode60(1600, 900), mode60(1920, 1080)});
}

// A small text sheet with one column per language name.
inline std::vector<uint8_t> textSheet(const std::vector<std::pair<std::string, std::string>>& rows,
                                      const std::string& column = "English")
{
    datakit::TextSheetSource source;
    source.columns = {column};
    for (const auto& [key, text] : rows)
        source.rows.push_back({key, {text}});
    return datakit::writeTextSheet(source);
}

// The start button (Enter) is pressed in every frame while `pressing` is set.
class StartButton : public InputSource
{
public:
    explicit StartButton(bool pressing = false) : pressing(pressing) {}
    bool isKeyDown(uint32_t key) const override { return pressing && key == GameControls::kKeyEnter; }
    bool wasKeyPressed(uint32_t key) const override { return isKeyDown(key); }
    bool wasKeyReleased(uint32_t) const override { return false; }
    bool isKeyRepeated(uint32_t, uint32_t, uint32_t) override { return false; }
    uint32_t padDown() const override { return 0; }
    uint32_t padPressed() const override { return 0; }
    uint32_t padReleased() const override { return 0; }
    uint32_t padRepeated(uint32_t, uint32_t) override { return 0; }
    Vec2 leftStick() const override { return {}; }
    uint32_t mouseDown() const override { return 0; }
    uint32_t mousePressed() const override { return 0; }
    uint32_t mouseReleased() const override { return 0; }
    Vec2 mousePosition() const override { return {}; }
    int32_t mouseWheel() const override { return 0; }

    bool pressing;
};

class AppFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { platform::gpu::selectHeadlessDisplay(); }

    AppFixture()
    {
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", resourceDir.path().c_str());
        Zentrel::setEnvironmentVariable(platform::store::kDirectoryVariable, storeDir.path().c_str());
        platform::setExecutablePathOverride(programDir / "TavessaMoorn");
        resourceDir.write("MouseCursor.image",
                          datakit::writeImage(datakit::pageImage(2, std::vector<datakit::Rgba>(16), 4, 4)));
        resourceDir.write("SoundMix.text", textSheet({{"Dummy", "1"}}, "Volume"));

        Zentrel::Gfx::FrameHooks hooks;
        hooks.sleepZero = [](void* user) { static_cast<AppFixture*>(user)->clock.advance(kSecond / 10000); };
        hooks.foregroundIsCurrentThread = [](void*) { return true; };
        hooks.user = this;
        Zentrel::Gfx::setFrameHooks(hooks);
    }
    ~AppFixture() override
    {
        // Nothing may keep the resource files of this test open for the next one.
        Snd::shutdown();
        ::Text::unload(); // the game's, also where a test uses namespace Zentrel
        Zentrel::Gfx::setFrameHooks({});
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr);
        Zentrel::setEnvironmentVariable(platform::store::kDirectoryVariable, nullptr);
    }

    std::string readOptionsFile() const
    {
        const std::vector<uint8_t> bytes = programDir.read("options.txt");
        return std::string(bytes.begin(), bytes.end());
    }

    resource_test::TempDir resourceDir;
    resource_test::TempDir programDir;
    resource_test::TempDir storeDir;
    resource_test::ExeResourcesScope exeResources;
    Zentrel::ScopedTestClock clock{5 * kSecond};
    // Created after the clock, so the frame clock starts on it.
    Zentrel::Gfx::Context::Ref context;
};

} // namespace app_test
