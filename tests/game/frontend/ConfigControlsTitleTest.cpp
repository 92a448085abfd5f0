// The key binding menu on the sample data set: once the panel has slid in, its rows have
// unfolded and the bracket has reached the first row, the title's glyphs (their outline
// included) share no pixel of the window with any row's label or key box, nor with the
// bracket's corners, in every language of the sample texts and at the two smallest
// window sizes.
#include "engine/Core/Language.h"
#include "engine/render/Anim.h"
#include "engine/render/PictureDraw.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphTexture.h"
#include "game/frontend/ConfigControlsMenu.h"
#include "tests/game/frontend/SampleFrontEnd.h"
#include "tools/make-sample-data/SampleData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace config_title_test
{

// A rectangle of the 1920 x 1080 virtual screen, y up.
struct Area
{
    float minX = 1e9f;
    float minY = 1e9f;
    float maxX = -1e9f;
    float maxY = -1e9f;

    void add(float x, float y)
    {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
};

std::string describe(const Area& area)
{
    std::ostringstream out;
    out << "(" << area.minX << ", " << area.minY << ") to (" << area.maxX << ", " << area.maxY << ")";
    return out.str();
}

// The window's pixels that a virtual rectangle touches, through the letterbox.
struct Pixels
{
    int32_t left, top, right, bottom; // [left, right) x [top, bottom)

    Pixels(const Zentrel::Gfx::PixelRect& box, const Area& area)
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

// What one frame drew of the title (the glyphs of the title's font, outlines too) and of
// the bracket (its corner pictures). The mesh recorder keeps the pictures off the display.
class TitleAndBracketDraws : public Zentrel::Text::GlyphSink
{
public:
    explicit TitleAndBracketDraws(uint32_t titleFontKey)
        : m_titleFontKey(titleFontKey), m_bracket(Zentrel::Render::Image::load(SelectionBracket::kImageName).get()),
          m_previousSink(Zentrel::Text::setGlyphSink(this)),
          m_previousRecorder(Zentrel::Render::setMeshDrawRecorder({&TitleAndBracketDraws::picture, this}))
    {
    }
    ~TitleAndBracketDraws()
    {
        Zentrel::Render::setMeshDrawRecorder(m_previousRecorder);
        Zentrel::Text::setGlyphSink(m_previousSink);
    }
    TitleAndBracketDraws(const TitleAndBracketDraws&) = delete;
    TitleAndBracketDraws& operator=(const TitleAndBracketDraws&) = delete;

    void clear()
    {
        title.clear();
        corners.clear();
    }

    void drawGlyph(Zentrel::Text::GlyphTexture& texture, const Corner corners[4], bool depthTest,
                   uint32_t colourWord) override
    {
        if (texture.getFontKey() == m_titleFontKey)
        {
            Area area;
            for (int i = 0; i < 4; ++i)
                area.add(corners[i].x, corners[i].y);
            title.push_back(area);
        }
        if (m_previousSink)
            m_previousSink->drawGlyph(texture, corners, depthTest, colourWord);
    }
    void retain(Zentrel::Text::GlyphTexture& texture) override
    {
        if (m_previousSink)
            m_previousSink->retain(texture);
    }

    std::vector<Area> title;
    std::vector<Area> corners;

private:
    static void picture(void* context, const Zentrel::Render::MeshDrawCall& call)
    {
        auto* self = static_cast<TitleAndBracketDraws*>(context);
        if (call.owner != self->m_bracket || !call.mesh || call.alpha == 0)
            return;
        const float* m = call.matrix;
        Area area;
        for (const Zentrel::Render::MeshRangeData& range : call.mesh->ranges)
            for (size_t i = 0; i + 1 < range.positions.size(); i += 2)
                area.add(m[0] * range.positions[i] + m[3] * range.positions[i + 1] + m[9],
                         m[1] * range.positions[i] + m[4] * range.positions[i + 1] + m[10]);
        self->corners.push_back(area);
    }

    uint32_t m_titleFontKey;
    const void* m_bracket;
    Zentrel::Text::GlyphSink* m_previousSink;
    Zentrel::Render::MeshDrawRecorder m_previousRecorder;
};

// The drawn extent of a row's box: its frame's quads under the row's transform.
Area boxArea(const ControlButton& row, const WindowFrame& frame)
{
    Zentrel::Ui::Transform world;
    row.getVisible()->getWorldTransform(world);
    Area area;
    for (const Zentrel::Gfx::SourceVertex& vertex : frame.getVertices())
    {
        float x = 0.0f;
        float y = 0.0f;
        world.apply(vertex.x, vertex.y, x, y);
        area.add(x, y);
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
        TitleAndBracketDraws draws(bannerKey);
        for (int frame = 0; frame < 300 && !settled(*menu); ++frame)
        {
            draws.clear();
            app->stepFrame();
        }
        ASSERT_TRUE(settled(*menu));
        ASSERT_EQ(menu->getFocusId(), ConfigControlsDialog::kFirstRowId);
        const Zentrel::Gfx::PixelRect& letterbox = app->getLetterbox();
        ASSERT_EQ(letterbox.right - letterbox.left, GetParam().width);
        ASSERT_FALSE(draws.title.empty()) << "no title drawn";
        ASSERT_EQ(draws.corners.size(), 4u);

        std::vector<std::pair<std::string, Area>> others;
        for (int row = 0; row < ConfigControlsDialog::kRowCount; ++row)
        {
            const ControlButton& button = menu->getRow(row);
            others.emplace_back("row " + std::to_string(row) + "'s label box", boxArea(button, button.getLabelFrame()));
            others.emplace_back("row " + std::to_string(row) + "'s key box", boxArea(button, button.getKeyFrame()));
        }
        for (const Area& corner : draws.corners)
            others.emplace_back("the bracket's corner", corner);
        for (const auto& [what, area] : others)
        {
            const Pixels covered(letterbox, area);
            for (const Area& glyph : draws.title)
                if (Pixels(letterbox, glyph).shares(covered))
                {
                    ADD_FAILURE() << "the title's glyph at " << describe(glyph) << " meets " << what << " at "
                                  << describe(area);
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
