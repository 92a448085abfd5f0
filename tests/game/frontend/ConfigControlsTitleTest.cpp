// The key binding menu on the sample data set: once the panel has slid in, its rows have
// unfolded and the bracket has reached the first row, the title's glyphs (their outline
// included) share no pixel of the window with any row's label or key box, nor with the
// bracket's corners, in every language of the sample texts and at the two smallest
// window sizes.
#include "engine/Core/Language.h"
#include "engine/text/Font.h"
#include "game/frontend/ConfigControlsMenu.h"
#include "tests/game/frontend/SampleFrontEnd.h"
#include "tests/game/frontend/ScreenDraws.h"
#include "tools/make-sample-data/SampleData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace config_title_test
{

// The window's pixels that a virtual rectangle touches, through the letterbox.
struct Pixels
{
    int32_t left, top, right, bottom; // [left, right) x [top, bottom)

    Pixels(const Zentrel::Gfx::PixelRect& box, const frontend_test::ScreenRect& area)
    {
        const float sx = float(box.right - box.left) / 1920.0f;
        const float sy = float(box.bottom - box.top) / 1080.0f;
        left = box.left + int32_t(std::floor((area.minX + 960.0f) * sx));
        right = box.left + int32_t(std::ceil((area.maxX + 960.0f) * sx));
        top = box.top + int32_t(std::floor((540.0f - area.maxY) * sy));
        bottom = box.top + int32_t(std::ceil((540.0f - area.minY) * sy));
    }
    bool shares(const Pixels& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// The drawn extent of a row's box: its frame's quads under the row's transform.
frontend_test::ScreenRect boxArea(const ControlButton& row, const WindowFrame& frame)
{
    Zentrel::Ui::Transform world;
    row.getVisible()->getWorldTransform(world);
    frontend_test::ScreenRect area = frontend_test::ScreenRect::empty();
    for (const Zentrel::Gfx::SourceVertex& vertex : frame.getVertices())
    {
        float x = 0.0f;
        float y = 0.0f;
        world.apply(vertex.x, vertex.y, x, y);
        area.takeIn(x, y);
    }
    return area;
}

struct WindowSize
{
    int32_t width;
    int32_t height;
};

class ConfigControlsTitleTest : public frontend_test::SampleFrontEndTest,
                                public ::testing::WithParamInterface<WindowSize>
{
protected:
    ConfigControlsTitleTest()
    {
        smallWindow = false;
        programDir.write("options.txt", "windowedRes = " + std::to_string(GetParam().width) + " x " +
                                            std::to_string(GetParam().height) + "\r\nwindowed = true\r\n");
    }
    void TearDown() override
    {
        Zentrel::Language::setLanguage(Zentrel::languageCode("en"));
        SampleFrontEndTest::TearDown();
    }

    // The menu slid in, every row unfolded and the bracket on the first row.
    static bool settled(const ConfigControlsDialog& menu)
    {
        for (int row = 0; row < ConfigControlsDialog::kRowCount; ++row)
            if (menu.getRow(row).getOpen() < 0.999f)
                return false;
        const Spring2& bracket = menu.getBracket().getPosition();
        return menu.getSlide() < 1e-4f && std::fabs(bracket.x - bracket.targetX) < 0.01f &&
               std::fabs(bracket.y - bracket.targetY) < 0.01f;
    }
};

TEST_P(ConfigControlsTitleTest, TheTitleStandsClearOfTheRowsAndTheBracketInEveryLanguage)
{
    std::vector<uint32_t> codes;
    for (const sample_data::Language& language : sample_data::kLanguages)
        codes.push_back(Zentrel::languageCode(language.code));
    Zentrel::Language::setSupported(codes);
    Zentrel::Text::Font* banner = Zentrel::Text::Font::load("FileSelectBanner.font");
    const uint32_t bannerKey = banner->getKey();
    banner->release();

    for (const sample_data::Language& language : sample_data::kLanguages)
    {
        SCOPED_TRACE(std::string(language.column) + " at " + std::to_string(GetParam().width) + " x " +
                     std::to_string(GetParam().height));
        Zentrel::Language::setLanguage(Zentrel::languageCode(language.code));
        auto menu = std::make_shared<ConfigControlsDialog>(*app);
        frontend_test::PictureDraws pictures;
        frontend_test::GlyphDraws glyphs;
        for (int frame = 0; frame < 300 && !settled(*menu); ++frame)
        {
            pictures.nextFrame();
            glyphs.nextFrame();
            app->stepFrame();
        }
        pictures.nextFrame();
        glyphs.nextFrame();
        ASSERT_TRUE(settled(*menu));
        ASSERT_EQ(menu->getFocusId(), ConfigControlsDialog::kFirstRowId);
        const Zentrel::Gfx::PixelRect& letterbox = app->getLetterbox();
        ASSERT_EQ(letterbox.right - letterbox.left, GetParam().width);
        // The title's glyphs, outlines too: the glyphs of its font.
        std::vector<frontend_test::ScreenRect> title;
        for (const frontend_test::GlyphDraws::Draw& glyph : glyphs.lastFrame)
            if (glyph.texture->getFontKey() == bannerKey)
                title.push_back(glyph.rect);
        const std::vector<frontend_test::ScreenRect> corners = pictures.of(SelectionBracket::kImageName);
        ASSERT_FALSE(title.empty()) << "no title drawn";
        ASSERT_EQ(corners.size(), 4u);

        std::vector<std::pair<std::string, frontend_test::ScreenRect>> others;
        for (int row = 0; row < ConfigControlsDialog::kRowCount; ++row)
        {
            const ControlButton& button = menu->getRow(row);
            others.emplace_back("row " + std::to_string(row) + "'s label box", boxArea(button, button.getLabelFrame()));
            others.emplace_back("row " + std::to_string(row) + "'s key box", boxArea(button, button.getKeyFrame()));
        }
        for (const frontend_test::ScreenRect& corner : corners)
            others.emplace_back("the bracket's corner", corner);
        for (const auto& [what, area] : others)
        {
            const Pixels covered(letterbox, area);
            for (const frontend_test::ScreenRect& glyph : title)
                if (Pixels(letterbox, glyph).shares(covered))
                {
                    ADD_FAILURE() << "the title's glyph at " << frontend_test::describe(glyph) << " meets " << what
                                  << " at " << frontend_test::describe(area);
                    break;
                }
        }
        menu.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(SmallestWindows, ConfigControlsTitleTest,
                         ::testing::Values(WindowSize{960, 540}, WindowSize{800, 450}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace config_title_test
