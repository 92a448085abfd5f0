/*
 * Runs the resource tool in process on files that the datakit text-sheet and font writers put in a
 * temporary directory. The tests check what the info, text and make-text commands print and the
 * status they return.
 */
#include "engine/Core/Format.h"
#include "engine/Core/Hash.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tools/datakit/FontWriter.h"
#include "tools/datakit/TextSheetWriter.h"
#include "tools/resource-tool/ResourceTool.h"

#include <gtest/gtest.h>

#include <sstream>

using resource_test::TempDir;

namespace
{

// Both strings are overwritten on every call, so a test sees only the latest run's output. The
// return value is the tool's exit status.
int runTool(const std::vector<std::string>& args, std::string& out, std::string& err)
{
    std::ostringstream o, e;
    const int status = resource_tool::run(args, o, e);
    out = o.str();
    err = e.str();
    return status;
}

} // namespace

TEST(ResourceToolText, InfoAndLookupOfASheet)
{
    TempDir dir;
    datakit::TextSheetSource source;
    source.columns = {"en", "Volume"};
    source.rows = {{"hello", {"Hello", "0.5"}}, {"bye", {"Bye", "1"}}};
    dir.write("Game.text", datakit::writeTextSheet(source));

    std::string out, err;
    ASSERT_EQ(runTool({"info", dir / "Game.text"}, out, err), 0) << err;
    EXPECT_NE(out.find("text sheet Game.text: 2 columns, 2 rows"), std::string::npos) << out;
    EXPECT_NE(out.find(Zentrel::format("0x%08x en", Zentrel::hashStringNoCase("en"))), std::string::npos)
        << out;
    EXPECT_NE(out.find(Zentrel::format("key 0x%08x", Zentrel::hashStringNoCase("bye"))), std::string::npos)
        << out;

    // Key and column lookups ignore letter case: HELLO and volume find the Volume cell of row
    // hello. A missing key or column still exits 0 and prints a placeholder line.
    ASSERT_EQ(runTool({"text", dir / "Game.text", "HELLO", "volume"}, out, err), 0) << err;
    EXPECT_EQ(out, "0.5\n");
    ASSERT_EQ(runTool({"text", dir / "Game.text", "nothing", "en"}, out, err), 0);
    EXPECT_EQ(out, "<String not found>\n");
    ASSERT_EQ(runTool({"text", dir / "Game.text", "hello", "fr"}, out, err), 0);
    EXPECT_EQ(out, "<Localization not found>\n");

    // Ten zero bytes do not form a valid sheet, so info exits 1 and names the file on the error
    // stream.
    dir.write("Broken.text", std::vector<uint8_t>(10, 0));
    EXPECT_EQ(runTool({"info", dir / "Broken.text"}, out, err), 1);
    EXPECT_NE(err.find("Broken.text"), std::string::npos) << err;
}

TEST(ResourceToolText, MakeTextFromATable)
{
    TempDir dir;
    // The table is tab-separated: a header row of Key followed by the column names, then one row
    // per key.
    dir.write("table.tsv", std::string("Key\ten\tde\nyes\tYes\tJa\n"));
    std::string out, err;
    ASSERT_EQ(runTool({"make-text", dir / "table.tsv", dir / "Out.text"}, out, err), 0) << err;
    ASSERT_EQ(runTool({"text", dir / "Out.text", "yes", "de"}, out, err), 0) << err;
    EXPECT_EQ(out, "Ja\n");
}

TEST(ResourceToolText, InfoOfAFont)
{
    TempDir dir;
    datakit::FontSource source;
    source.ascent = 11;
    source.descent = -3;
    source.lineGap = 2;
    source.variantCount = 1;
    for (uint32_t c : {'a', 'b', 'c'})
    {
        datakit::FontGlyph glyph;
        glyph.codePoint = c;
        glyph.image = {2, 2, 0, 0, {0, 15, 7, 0}};
        source.glyphs.push_back(glyph);
    }
    dir.write("UiNormal.font", datakit::writeFont(source));
    std::string out, err;
    ASSERT_EQ(runTool({"info", dir / "UiNormal.font"}, out, err), 0) << err;
    EXPECT_NE(out.find("font UiNormal.font: 3 glyphs, 1 variants"), std::string::npos) << out;
    // The line height 14 is ascent minus descent, 11 - (-3); the line gap of 2 is printed but not
    // added.
    EXPECT_NE(out.find("ascent 11, descent -3, line gap 2, line height 14"), std::string::npos) << out;
}
