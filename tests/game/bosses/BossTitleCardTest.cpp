// The boss title card: its two texts and four colours from "BossInfo.text", and how
// it draws them, read back from the glyphs that reach the thread's glyph sink.
#include "engine/text/Font.h"
#include "engine/text/GlyphTexture.h"
#include "engine/text/Layout.h"
#include "engine/text/TextSheet.h"
#include "game/app/AppContext.h"
#include "game/app/Global.h"
#include "game/bosses/BossTitleCard.h"
#include "tests/game/app/AppFixture.h"
#include "tests/game/frontend/FrontEndFixtures.h"
#include "tests/game/sound/FakeAudio.h"
#include "tests/support/GlyphRecorder.h"
#include "tools/datakit/TextSheetWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using zentrel_test::GlyphRecorder;


// Both fonts of the tests have the same glyphs.
std::string textOf(const std::vector<BossTitleCard::GlyphQuad>& quads)
{
    // Both fonts share glyphs, so the name font maps every quad's glyph index back to its code
    // point.
    const auto font = Zentrel::Text::FontRef::adopt(Zentrel::Text::Font::load(BossTitleCard::kNameFont));
    std::string text;
    for (const BossTitleCard::GlyphQuad& quad : quads)
        text += char(font->getGlyph(quad.fill->getGlyph()).codePoint);
    return text;
}

class BossTitleCardTest : public app_test::AppFixture
{
protected:
    void SetUp() override
    {
        datakit::TextSheetSource sheet;
        sheet.columns = {"English", "red", "green", "blue"};
        // The Spider rows carry odd colour cells: 300 and 99999999999 saturate to 255, and 12abc
        // reads as 12, giving 0xFFFF0C. In the stroke row, -1 keeps 0xFF, " 7" reads as 7 and an
        // empty cell as 0.
        sheet.rows = {
            {"Spider_Name", {"Web Queen", "255", "128", "0"}},
            {"Spider_NameStroke", {"", "16", "32", "48"}},
            {"Spider_Desc", {"Spinner of the Deep", "300", "99999999999", "12abc"}},
            {"Spider_DescStroke", {"", "-1", " 7", ""}},
            {"Mirror_Name", {"W", "1", "1", "1"}},
            {"Mirror_Desc", {"W", "1", "1", "1"}},
            {"Quiet_Name", {"Only a name", "1", "2", "3"}},
            {"Quiet_Desc", {"", "1", "2", "3"}},
        };
        const frontend_test::ResourceFiles files(resourceDir.path());
        files.write("BossInfo.text", datakit::writeTextSheet(sheet));
        files.font(BossTitleCard::kNameFont, 20);
        files.font(BossTitleCard::kDescFont, 20);
        // Global state is created before the AppContext that uses it.
        Global::create();
        AppContext::Setup setup;
        setup.adapter = app_test::makeAdapter();
        setup.sound.audio = &audio;
        setup.sound.mixTable = sound_test::makeMixTable({});
        app = std::make_unique<AppContext>(setup);
    }
    void TearDown() override { app.reset(); }

    sound_test::FakeAudio audio;
    std::unique_ptr<AppContext> app;
};

} // namespace

TEST_F(BossTitleCardTest, ReadsBothTextsAndTheFourColours)
{
    const BossTitleCard card("Spider");
    EXPECT_EQ(textOf(card.nameGlyphs), "Web Queen");
    EXPECT_EQ(textOf(card.descGlyphs), "Spinner of the Deep");
    // The row 255, 128, 0 packs red, green and blue into 0xFF8000.
    EXPECT_EQ(card.nameColour, 0xFF8000u);
    EXPECT_EQ(card.nameStrokeColour, 0x102030u);
    EXPECT_EQ(card.descColour, 0xFFFF0Cu) << "300 and a huge number give 255";
    EXPECT_EQ(card.descStrokeColour, 0xFF0700u) << "-1 keeps its low eight bits; an empty cell is 0";
    EXPECT_EQ(card.nameAlpha, 0.0f);
    EXPECT_EQ(card.descAlpha, 0.0f);

    const BossTitleCard quiet("Quiet");
    // An empty description cell gives no glyphs at all.
    EXPECT_TRUE(quiet.descGlyphs.empty());
}

TEST_F(BossTitleCardTest, MissingRowsShowTheMarkerTextInBlack)
{
    BossTitleCard card("Nobody");
    EXPECT_EQ(textOf(card.nameGlyphs), "<String not found>");
    EXPECT_EQ(textOf(card.descGlyphs), "<String not found>");
    EXPECT_EQ(card.nameColour, 0u);
    EXPECT_EQ(card.descStrokeColour, 0u);

    GlyphRecorder sink;
    // With the name alpha at 1, draw emits the marker glyphs, and every one is black.
    card.nameAlpha = 1.0f;
    card.draw();
    ASSERT_FALSE(sink.glyphs.empty());
    for (const GlyphRecorder::Glyph& glyph : sink.glyphs)
        EXPECT_EQ(glyph.colour, 0u);
}

TEST_F(BossTitleCardTest, TheNameSits80AboveTheDescriptionBothCentredWithOutlinesFirst)
{
    // Mirror has one W in each text, so each draws one outline and one fill.
    BossTitleCard card("Mirror");
    ASSERT_EQ(card.nameGlyphs.size(), 1u);
    ASSERT_EQ(card.descGlyphs.size(), 1u);
    EXPECT_FLOAT_EQ(card.nameGlyphs[0].x, card.descGlyphs[0].x);
    EXPECT_FLOAT_EQ(card.nameGlyphs[0].x, -10.0f) << "a 20-unit glyph centred on the origin";
    card.nameAlpha = 1.0f;
    // A description alpha of 0.5 draws at 127, because 0.5 × 255 = 127.5 is cut down.
    card.descAlpha = 0.5f;
    card.nameStrokeColour = 0x111111;
    card.descStrokeColour = 0x222222;

    GlyphRecorder sink;
    card.draw();
    // Draw order: name outline, name fill, description outline, description fill.
    ASSERT_EQ(sink.glyphs.size(), 4u);
    const GlyphRecorder::Glyph& nameOutline = sink.glyphs[0];
    const GlyphRecorder::Glyph& nameFill = sink.glyphs[1];
    const GlyphRecorder::Glyph& descOutline = sink.glyphs[2];
    const GlyphRecorder::Glyph& descFill = sink.glyphs[3];
    EXPECT_TRUE(nameOutline.outline);
    EXPECT_FALSE(nameFill.outline);
    EXPECT_EQ(nameOutline.colour, 0x111111u);
    // The fill uses the sheet colour 1, 1, 1, which packs to 0x010101.
    EXPECT_EQ(nameFill.colour, 0x010101u);
    EXPECT_EQ(nameFill.alpha, 255u);
    EXPECT_EQ(descOutline.colour, 0x222222u);
    EXPECT_EQ(descFill.alpha, 127u);
    EXPECT_FLOAT_EQ(nameFill.y - descFill.y, BossTitleCard::kNameY - BossTitleCard::kDescY);
    EXPECT_FLOAT_EQ(nameFill.x, descFill.x);
    // Relative to their laid-out positions, draw puts the name 80 further up than the description.
    EXPECT_FLOAT_EQ(nameFill.y - card.nameGlyphs[0].y, descFill.y - card.descGlyphs[0].y + 80.0f);
}

TEST(BossTitleCardColour, ChannelsSaturateAt255)
{
    datakit::TextSheetSource source;
    source.columns = {"red", "green", "blue"};
    // Row a: 300 gives FF. Row b: 256 and 2147483648 give FF. Row c: x and an empty cell give 0,
    // and -2 keeps its low eight bits, FE.
    source.rows = {{"a", {"300", "128", "0"}}, {"b", {"255", "256", "2147483648"}}, {"c", {"x", "", "-2"}}};
    const auto sheet = Zentrel::IntrusivePtr<Zentrel::Text::TextSheet>::adopt(
        Zentrel::Text::TextSheet::fromBytes("colours.text", datakit::writeTextSheet(source)));
    EXPECT_EQ(BossTitleCard::readColour(*sheet, "a"), 0xFF8000u);
    EXPECT_EQ(BossTitleCard::readColour(*sheet, "b"), 0xFFFFFFu);
    EXPECT_EQ(BossTitleCard::readColour(*sheet, "c"), 0x0000FEu);
    // A missing row gives black.
    EXPECT_EQ(BossTitleCard::readColour(*sheet, "missing"), 0u);
}
