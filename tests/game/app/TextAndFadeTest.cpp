/*
 * Checks two things against a real application fixture. The first is how the three text sheets
 * load, are looked up in the current language and fail when one is missing. The second is how a
 * fade covers a white scene, judged by reading back the window's centre pixel. Language and the
 * fade are process-wide, so each test puts back what it changed: the fixture destructor resets
 * English, and the fade test ends by recreating the transition.
 */
#include "engine/Core/Delegate.h"
#include "engine/Core/Exception.h"
#include "engine/Core/Language.h"
#include "engine/Ui/Visible.h"
#include "engine/gfx/Device.h"
#include "engine/gfx/SwapChainWindow.h"
#include "game/app/AppContext.h"
#include "engine/gfx/StockQuads.h"
#include "game/app/Text.h"
#include "game/app/Transition.h"
#include "platform/Window.h"
#include "tests/game/app/AppFixture.h"
#include "tests/support/RealDrawing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using app_test::AppFixture;

namespace
{

// Builds the bytes of a sheet with an English and a French column and a single row for the key.
std::vector<uint8_t> twoLanguageSheet(const std::string& key, const std::string& english, const std::string& french)
{
    datakit::TextSheetSource source;
    source.columns = {"English", "French"};
    source.rows.push_back({key, {english, french}});
    return datakit::writeTextSheet(source);
}

class TextTest : public AppFixture
{
protected:
    TextTest()
    {
        // One file for each sheet that the load reads; the missing-sheet test deletes pc.text
        // again after the constructor has written it.
        resourceDir.write("TavessaMoorn.text", twoLanguageSheet("yes", "Yes", "Oui"));
        resourceDir.write("pc.text", twoLanguageSheet("save_write", "Saving...", "Sauvegarde..."));
        resourceDir.write("Desktop.text", twoLanguageSheet("window_title", "Tavessa Moorn", "Tavessa Moorn (FR)"));
    }
    ~TextTest() override
    {
        // The current language outlives the test, so it goes back to English; otherwise a French
        // run would leak into later tests.
        Zentrel::Language::setLanguage(Zentrel::languageCode("en"));
    }
};

} // namespace

TEST_F(TextTest, StringsOfTheThreeSheetsInTheCurrentLanguage)
{
    // Unloads first so the sheets start unloaded; in that state desktop lookups give an empty
    // string while the main sheet's lookup throws.
    Text::unload();
    EXPECT_STREQ(Text::getDesktopString("window_title"), "");
    EXPECT_THROW(Text::getString("yes"), Zentrel::Exception);

    // The supported list is set before the language is chosen from it.
    Zentrel::Language::setSupported({Zentrel::languageCode("en"), Zentrel::languageCode("fr")});
    Zentrel::Language::setLanguage(Zentrel::languageCode("en"));
    Text::load();
    EXPECT_STREQ(Text::getString("YES"), "Yes"); // keys in any case
    EXPECT_STREQ(Text::getPcString("save_write"), "Saving...");
    EXPECT_STREQ(Text::getDesktopString("window_title"), "Tavessa Moorn");
    EXPECT_STREQ(Text::getString("save_write"), "<String not found>"); // each sheet its own keys

    Zentrel::Language::setLanguage(Zentrel::languageCode("fr"));
    EXPECT_STREQ(Text::getString("yes"), "Oui");
    EXPECT_STREQ(Text::getPcString("save_write"), "Sauvegarde...");
    std::string name;
    // The localized name is the language code, an underscore, then the name.
    EXPECT_EQ(Text::getLocalizedName(name, "Title.image"), "fr_Title.image");
    char buffer[8];
    // The buffer of 8 holds seven characters and the terminator, so the name is cut to seven:
    // "fr_Titl".
    Text::buildLocalizedName("Title.image", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "fr_Titl");
}

TEST_F(TextTest, AMissingSheetFailsTheLoadNamingIt)
{
    Text::unload();
    // Deletes the sheet on disk so that the load finds only the other two.
    std::remove((resourceDir / "pc.text").c_str());
    try
    {
        Text::load();
        FAIL() << "a missing sheet must fail the load";
    }
    catch (const Zentrel::Exception& failure)
    {
        // The failure's message has to name the file that was missing.
        EXPECT_NE(std::string(failure.what()).find("pc.text"), std::string::npos) << failure.what();
    }
    // A failed load leaves nothing served, not even the desktop sheet that may have been read
    // before the failure.
    EXPECT_FALSE(Text::isLoaded());
    EXPECT_STREQ(Text::getDesktopString("window_title"), "");
}

namespace
{

// The whole virtual screen in white, under the fade.
struct WhiteScene
{
    // The node's delegate holds this scene's address, so the scene must stay where it is while the
    // node is attached under the root.
    explicit WhiteScene(AppContext& app)
        : node(app.getVisibleObjects()->getRoot(), Zentrel::Delegate<>::bind<&WhiteScene::draw>(this))
    {
    }
    void draw()
    {
        const float centred[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
        Zentrel::Gfx::drawTexturedQuad(centred, {1920.0f, 1080.0f}, nullptr, 0xFFFFFF, 255);
    }
    Zentrel::Ui::Visible node;
};

uint32_t centrePixel(AppContext& app)
{
    const Zentrel::Gfx::WindowState& state = app.getWindow().state();
    std::vector<uint8_t> pixels;
    const Zentrel::Gfx::DeviceRef device;
    // Reads one pixel at the window's centre into the vector.
    device->getDevice()->readWindowPixels(platform::getSdlWindow(app.getWindow().handle()), state.width / 2,
                                          state.height / 2, 1, 1, &pixels);
    // Packs the first three bytes as 0xRRGGBB; if the read did not give four bytes, a fixed value
    // stands in for a colour.
    return pixels.size() == 4 ? uint32_t(pixels[0]) << 16 | uint32_t(pixels[1]) << 8 | pixels[2] : 0xDEADBEEF;
}

// Two colours are near when each of their low three bytes differs by at most 1; the top byte is
// ignored, so 0x7F7F7F matches 0x808080.
bool near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1)
            return false;
    return true;
}

} // namespace

// Reads back the pixels it drew.
class FadePixelTest : zentrel_test::RealDrawing, public AppFixture
{
};

TEST_F(FadePixelTest, FadeCoversTheSceneWithItsColourAtTheLevelsOpacity)
{
    AppContext::Setup setup;
    setup.adapter = app_test::makeAdapter();
    AppContext app(setup);
    WhiteScene scene(app);
    struct Case
    {
        float level;
        uint32_t colour;
        uint32_t shown;
    };
    const Case cases[] = {
        {1.0f, 0xFF0000, 0xFFFFFF}, // fully visible: nothing drawn, whatever the colour
        {0.5f, 0x000000, 0x808080}, // alpha 127 of black over white
        {0.5f, 0xFF0000, 0xFF8080},
        {0.0f, 0x0000FF, 0x0000FF},
    };
    for (const Case& c : cases)
    {
        // Level 1 covers nothing, level 0 covers fully with the colour, and 0.5 gives alpha 127:
        // black over white is 255 - 127 = 128 per channel, which is 0x80.
        Transition::set(c.level, c.level);
        Transition::setColour(c.colour);
        app.stepFrame();
        app.stepFrame(); // a fade that has reached its target stays there
        EXPECT_EQ(Transition::getLevel(), c.level);
        const uint32_t shown = centrePixel(app);
        EXPECT_TRUE(near(shown, c.shown)) << std::hex << shown << " for level " << c.level;
    }
    // Puts the shared fade back into its created, fully visible state so that later tests don't
    // start at level 0.
    Transition::create();
}
