// The sample fonts against the places the screens give their titles, in every
// language: the pause menu's and the options menu's titles stand on their anchors
// below the screen's top edge (y 540), and the sub-screen's page titles hang inside
// the banner at the screen's top.
#include "engine/text/Font.h"
#include "engine/text/Layout.h"
#include "engine/text/TextSheet.h"
#include "engine/Core/Hash.h"
#include "tools/make-sample-data/SampleData.h"
#include "tests/support/sample/BuiltSample.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr int32_t kScreenTop = 540;

Zentrel::Text::Font* sampleFont(const std::string& name)
{
    for (const sample_data::SampleVolume& volume : sample_data::sampleVolumes())
        for (const sample_data::SampleFile& file : volume.files)
            if (file.name == name)
                return Zentrel::Text::Font::fromBytes(name, sample_test::bytesOf(volume.name, file));
    ADD_FAILURE() << "no sample font " << name;
    return nullptr;
}

// The texts of a key of the game's sheet, one per language.
std::vector<std::string> gameTexts(const std::string& key)
{
    for (const sample_data::TextSheet& sheet : sample_data::languageSheets())
        if (sheet.name == "TavessaMoorn.text")
            for (const sample_data::TextEntry& row : sheet.rows)
                if (row.key == key)
                    return {std::begin(row.text), std::end(row.text)};
    ADD_FAILURE() << "no text " << key;
    return {};
}

struct Title
{
    const char* font;
    const char* key;
    uint32_t boxAlign; // of the layout bounds; 0 with an ink alignment
    uint32_t inkAlign;
    int32_t y;         // the anchor
    int32_t lowest;    // the least y the text may reach
};

} // namespace

TEST(SampleTextFit, TitlesLieInsideTheScreenAndTheirBannerInEveryLanguage)
{
    const Title titles[] = {
        {"BossName.font", "pause_paused", 4, 0, 480, 480},         // its bottom on (0, 480)
        {"FileSelectBanner.font", "options", 1 | 4, 0, 500, 500},  // its bottom on (-900, 500)
        // Hanging 16 below the banner's anchor (-960, 540) inside its 80 units.
        {"HudBanner.font", "inventory", 0, 1 | 8, 524, 460},
        {"HudBanner.font", "key_items", 0, 1 | 8, 524, 460},
        {"HudBanner.font", "map", 0, 1 | 8, 524, 460},
    };
    for (const Title& title : titles)
    {
        Zentrel::Text::Font* font = sampleFont(title.font);
        ASSERT_NE(font, nullptr);
        for (const std::string& text : gameTexts(title.key))
        {
            SCOPED_TRACE(std::string(title.key) + ": " + text);
            Zentrel::Text::Format format;
            Zentrel::Text::layoutText(text.c_str(), -1, -1, font, 0, -1, 0, title.boxAlign, format);
            if (title.inkAlign != 0)
                format.alignInkBounds(title.inkAlign);
            const Zentrel::Text::TextBounds& ink = *format.getInkBounds();
            EXPECT_LE(title.y + ink.maxY, kScreenTop);
            EXPECT_GE(title.y + ink.minY, title.lowest);
        }
        font->release();
    }
}

TEST(SampleTextFit, UnlockMessagesHangAboveTheScreensBottomInEveryLanguage)
{
    // The unlock box's bare layout hangs the message's ink from y -475, in the unlock
    // font or, past one line, the small one, wrapped at the box's 1400 units.
    constexpr int32_t kTop = -475;
    constexpr int32_t kScreenBottom = -540;
    constexpr int32_t kWrapWidth = 1400;
    Zentrel::Text::Font* large = sampleFont("UiUnlock.font");
    Zentrel::Text::Font* small = sampleFont("UiUnlockSmall.font");
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    for (const char* key : {"UnlockScreen_Items", "UnlockScreen_Time", "UnlockScreen_Master", "UnlockScreen_GamePlus",
                            "UnlockScreen_GameClear"})
        for (const std::string& text : gameTexts(key))
        {
            SCOPED_TRACE(std::string(key) + ": " + text);
            Zentrel::Text::Format format;
            Zentrel::Text::layoutText(text.c_str(), -1, -1, large, 0, kWrapWidth, 2, 0, format);
            if (format.getLineCount() > 1)
            {
                format.clear();
                Zentrel::Text::layoutText(text.c_str(), -1, -1, small, 0, kWrapWidth, 2, 0, format);
            }
            const Zentrel::Text::TextBounds& ink = *format.getInkBounds();
            EXPECT_GE(kTop - (ink.maxY - ink.minY), kScreenBottom);
        }
    large->release();
    small->release();
}

TEST(SampleTextFit, ShopTextsTakeOneLineOfTheMessageInEveryLanguage)
{
    // The shop's message hangs one line above the lower panel's answers, 1120 units wide at
    // the least: a second line would climb out of the panel. The rows' names take the same
    // font and no more room.
    constexpr int32_t kMessageWidth = 1120;
    Zentrel::Text::Font* font = sampleFont("UISmall.font");
    ASSERT_NE(font, nullptr);
    Zentrel::Text::TextSheet* sheet = nullptr;
    for (const sample_data::SampleVolume& volume : sample_data::sampleVolumes())
        for (const sample_data::SampleFile& file : volume.files)
            if (file.name == "ShopText.text")
                sheet = Zentrel::Text::TextSheet::fromBytes(file.name, sample_test::bytesOf(volume.name, file));
    ASSERT_NE(sheet, nullptr);
    const uint32_t soldOut = Zentrel::hashStringNoCase("Shop_Sold_Out");
    for (uint32_t row = 0; row < sheet->getRowCount(); ++row)
        for (uint32_t column = 0; column < sheet->getColumnCount() && sheet->getRowKeyHash(row) != soldOut; ++column)
        {
            const char* text = sheet->getStringAt(row, column);
            SCOPED_TRACE(text);
            Zentrel::Text::Format format;
            Zentrel::Text::layoutText(text, -1, -1, font, 0, kMessageWidth, 0, 1 | 4, format);
            EXPECT_EQ(format.getLineCount(), 1u);
        }
    Zentrel::Text::TextSheet::release(sheet);
    font->release();
}
