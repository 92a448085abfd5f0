/*
 * Builds text sheets in memory with the data kit's writer and checks TextSheet lookups:
 * case-insensitive keys and columns, fallback texts, every bucket size, rejection of damaged byte
 * images with the file name in the error, and the tab-separated source parser. SheetHandle ties
 * each sheet's one reference to a scope.
 */
#include "engine/text/TextSheet.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Hash.h"
#include "tools/datakit/Bytes.h"
#include "tools/datakit/TextSheetWriter.h"

#include <gtest/gtest.h>

#include <string>

using namespace Zentrel;
using Zentrel::Text::TextSheet;

namespace
{

datakit::TextSheetSource gameText()
{
    datakit::TextSheetSource source;
    source.columns = {"en", "fr", "de"};
    source.rows = {{"save_fatal", {"Saving failed.", "La sauvegarde a échoué.", "Speichern fehlgeschlagen."}},
                   {"yes", {"Yes", "Oui", "Ja"}},
                   {"blank", {"", "", ""}},
                   {"no", {"No", "Non", "Nein"}}};
    return source;
}

// Releases its sheet when it leaves scope; sheetOf returns it as a prvalue, so under C++17 no copy
// is made and the release runs once.
struct SheetHandle
{
    TextSheet* sheet;
    explicit SheetHandle(TextSheet* s) : sheet(s) {}
    ~SheetHandle() { sheet->release(); }
    TextSheet* operator->() const { return sheet; }
};

SheetHandle sheetOf(const datakit::TextSheetSource& source, const std::string& name = "Game.text")
{
    return SheetHandle(TextSheet::fromBytes(name, datakit::writeTextSheet(source)));
}

} // namespace

TEST(TextSheet, LooksUpKeysAndColumnsCaseInsensitively)
{
    SheetHandle sheet = sheetOf(gameText());
    EXPECT_STREQ(sheet->getString("yes", "fr"), "Oui");
    EXPECT_STREQ(sheet->getString("YES", "FR"), "Oui");
    EXPECT_STREQ(sheet->getString("save_fatal", "fr"), "La sauvegarde a échoué.");
    EXPECT_STREQ(sheet->getString("No", "De"), "Nein");
    EXPECT_STREQ(sheet->getStringByHash(hashStringNoCase("no"), hashStringNoCase("en")), "No");
}

TEST(TextSheet, MissingColumnAndMissingKeyGiveTheirTexts)
{
    SheetHandle sheet = sheetOf(gameText());
    EXPECT_STREQ(sheet->getString("yes", "it"), "<Localization not found>");
    // A missing column wins over a missing key: both this and the line above give the localization
    // text, and only a known column with an unknown key gives the string text.
    EXPECT_STREQ(sheet->getString("nothing", "it"), "<Localization not found>");
    EXPECT_STREQ(sheet->getString("nothing", "en"), "<String not found>");
    EXPECT_TRUE(sheet->hasKey("blank"));
    EXPECT_STREQ(sheet->getString("blank", "de"), "");
    EXPECT_FALSE(sheet->hasKey("nothing"));
}

TEST(TextSheet, AnyColumnNamesAndBucketSizes)
{
    // Data tables name their columns freely; every bucket size must find every row.
    for (int bits : {0, 1, 3, 6})
    {
        datakit::TextSheetSource source;
        source.columns = {"Volume", "PitchVariance", "HudFrameName"};
        // Bucket counts are 1 << bits, so 0 puts all 40 rows in one bucket and 6 spreads them over
        // 64.
        source.columnBucketBits = bits;
        source.keyBucketBits = bits;
        for (int i = 0; i < 40; ++i)
            source.rows.push_back({"sound" + std::to_string(i), {std::to_string(i), std::to_string(i * 2)}});
        SheetHandle sheet = sheetOf(source);
        EXPECT_EQ(sheet->getRowCount(), 40u);
        EXPECT_EQ(sheet->getColumnCount(), 3u);
        for (int i = 0; i < 40; ++i)
        {
            const std::string key = "sound" + std::to_string(i);
            EXPECT_EQ(std::string(sheet->getString(key.c_str(), "volume")), std::to_string(i)) << bits;
            EXPECT_EQ(std::string(sheet->getString(key.c_str(), "PitchVariance")), std::to_string(i * 2))
                << bits;
            EXPECT_STREQ(sheet->getString(key.c_str(), "HudFrameName"), "") << bits;
        }
    }
}

TEST(TextSheet, DamagedFilesRaiseNamingTheFile)
{
    const datakit::Bytes good = datakit::writeTextSheet(gameText());
    struct Case
    {
        const char* what;
        datakit::Bytes bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"header only", datakit::Bytes(good.begin(), good.begin() + 20)});
    cases.push_back({"cut in the strings", datakit::Bytes(good.begin(), good.end() - 3)});
    datakit::Bytes rowsOut = good;
    // Bytes 24-27 are read below as the rows' offset; setting it near 4 GiB puts the rows outside
    // the file.
    datakit::putU32(rowsOut, 24, 0xFFFFFFF0u);
    cases.push_back({"rows outside", rowsOut});
    datakit::Bytes hugeBuckets = good;
    // Byte 9 is the key bucket bits, read below as 1 << byte 9 buckets; 200 asks for a table far
    // past any file.
    datakit::putU8(hugeBuckets, 9, 200);
    cases.push_back({"huge key buckets", hugeBuckets});
    datakit::Bytes disorder = good;
    // Bytes 16-17 are read little-endian as the offset where the first column bucket is written.
    datakit::putU16(disorder, disorder[16] | disorder[17] << 8, 3); // first column bucket past the count
    cases.push_back({"column buckets out of order", disorder});
    datakit::Bytes manyRows = good;
    const uint32_t keyTable =
        manyRows[28] | manyRows[29] << 8 | manyRows[30] << 16 | uint32_t(manyRows[31]) << 24;
    const uint32_t buckets = 1u << manyRows[9];
    // The u32 just after the key table's 4-byte bucket entries is set to 0x10000000, a row count
    // no file of this size can hold.
    datakit::putU32(manyRows, keyTable + 4 * buckets, 0x10000000u);
    cases.push_back({"too many rows", manyRows});
    datakit::Bytes unterminated = good;
    const uint32_t rows = good[24] | good[25] << 8 | good[26] << 16 | uint32_t(good[27]) << 24;
    // Points the field four bytes into the rows at the old end of the file, where the appended
    // "abc" has no terminating zero.
    datakit::putU32(unterminated, rows + 4, uint32_t(good.size()));
    unterminated.insert(unterminated.end(), {'a', 'b', 'c'});
    cases.push_back({"string after the last terminator", unterminated});

    for (const Case& c : cases)
    {
        try
        {
            TextSheet* sheet = TextSheet::fromBytes("Broken.text", c.bytes);
            sheet->release();
            ADD_FAILURE() << c.what << " was accepted";
        }
        catch (const Exception& e)
        {
            EXPECT_NE(std::string(e.what()).find("Broken.text"), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

TEST(TextTable, ParsesTabSeparatedSources)
{
    const datakit::TextSheetSource source =
        datakit::parseTextTable("Key\ten\tfr\r\nhello\tHello\\nthere\tBonjour\n\nbye\tBye\n");
    ASSERT_EQ(source.columns, (std::vector<std::string>{"en", "fr"}));
    ASSERT_EQ(source.rows.size(), 2u);
    SheetHandle sheet = sheetOf(source);
    EXPECT_STREQ(sheet->getString("hello", "en"), "Hello\nthere");
    EXPECT_STREQ(sheet->getString("bye", "fr"), "");
    // A row with more cells than the header has columns is refused.
    EXPECT_THROW(datakit::parseTextTable("Key\ten\nrow\ta\tb\n"), Exception);
}
