/*
 * Gives "info" for text sheets and fonts, looks up one string in a sheet, and compiles a text
 * table into a sheet file. Input files are read whole and passed to the engine's loaders. The
 * loaded objects are given back through release(), which Held calls when it leaves scope.
 * runTextCommand sets `handled` at the start, returns from the branch that matches, and clears it
 * only when no branch does.
 */
#include "tools/resource-tool/TextCommands.h"

#include "engine/Core/Format.h"
#include "engine/Core/Hash.h"
#include "engine/text/Font.h"
#include "engine/text/TextSheet.h"
#include "tools/datakit/Bytes.h"
#include "tools/datakit/TextSheetWriter.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace resource_tool
{

const char* const kTextUsage = "       resource-tool info FILE.text|FILE.font\n"
                               "       resource-tool text FILE.text KEY COLUMN\n"
                               "       resource-tool make-text TABLE FILE.text\n";

namespace
{

// Column names the game's sheets use; a column whose hash matches one is shown by name.
const char* const kKnownColumns[] = {"en",          "fr", "es", "de", "it", "ja",     "ko",
                                     "zh",          "ru", "pt", "pl", "nl", "Volume", "PitchVariance",
                                     "HudFrameName"};

std::vector<uint8_t> readWhole(const std::string& path)
{
    datakit::Bytes bytes;
    // Throws with the path in the message, which run prints.
    if (!datakit::readFileBytes(path, bytes)) throw std::runtime_error("cannot read " + path);
    return bytes;
}

std::string baseName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The match ignores case, so "A.TEXT" ends with ".text", and a text shorter than the suffix never
// matches.
bool endsWithNoCase(const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - std::ptrdiff_t(suffix.size()),
                      [](char a, char b) {
                          // The chars are cast to unsigned char, because std::tolower is undefined
                          // for negative values other than EOF.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// Held is used only as a local, so each loaded object is released exactly once when it goes out of
// scope, even if a later step throws.
template <typename T> struct Held
{
    T* object;
    ~Held() { object->release(); }
};

int sheetInfo(const std::string& path, std::ostream& out)
{
    Held<Zentrel::Text::TextSheet> sheet{
        Zentrel::Text::TextSheet::fromBytes(baseName(path), readWhole(path))};
    out << Zentrel::format("text sheet %s: %u columns, %u rows\n", baseName(path).c_str(),
                           sheet.object->getColumnCount(), sheet.object->getRowCount());
    for (uint32_t c = 0; c < sheet.object->getColumnCount(); ++c)
    {
        const uint32_t hash = sheet.object->getColumnHash(c);
        std::string name;
        // Matching uses hashStringNoCase, so the case of the column name doesn't matter. The loop
        // doesn't stop at a match, so the last matching name in the list wins.
        for (const char* known : kKnownColumns)
            if (Zentrel::hashStringNoCase(known) == hash) name = known;
        // Without a known name, nothing follows the hash, not even a space.
        out << Zentrel::format("column %u: 0x%08x%s%s\n", c, hash, name.empty() ? "" : " ", name.c_str());
    }
    for (uint32_t r = 0; r < sheet.object->getRowCount(); ++r)
        out << Zentrel::format("row %u: key 0x%08x\n", r, sheet.object->getRowKeyHash(r));
    return 0;
}

int fontInfo(const std::string& path, std::ostream& out)
{
    Held<Zentrel::Text::Font> font{Zentrel::Text::Font::fromBytes(baseName(path), readWhole(path))};
    const Zentrel::Text::Font& f = *font.object;
    out << Zentrel::format("font %s: %u glyphs, %u variants\n", baseName(path).c_str(), f.getGlyphCount(),
                           f.getVariantCount());
    // The "line gap" printed here is the value of getLineMetric.
    out << Zentrel::format("ascent %d, descent %d, line gap %d, line height %d\n", f.getAscent(),
                           f.getDescent(), f.getLineMetric(), f.getLineHeight());
    return 0;
}

} // namespace

int runTextCommand(const std::vector<std::string>& args, std::ostream& out, bool& handled)
{
    // Set at the start, so any matched branch that throws leaves the command claimed.
    handled = true;
    // "x.texture" doesn't end with ".text", so texture files fall through to the picture command.
    if (args.size() == 2 && args[0] == "info" && endsWithNoCase(args[1], ".text"))
        return sheetInfo(args[1], out);
    if (args.size() == 2 && args[0] == "info" && endsWithNoCase(args[1], ".font"))
        return fontInfo(args[1], out);
    if (args.size() == 4 && args[0] == "text")
    {
        Held<Zentrel::Text::TextSheet> sheet{
            Zentrel::Text::TextSheet::fromBytes(baseName(args[1]), readWhole(args[1]))};
        // The key and the column are passed to the sheet as the user typed them.
        out << sheet.object->getString(args[2].c_str(), args[3].c_str()) << "\n";
        return 0;
    }
    if (args.size() == 3 && args[0] == "make-text")
    {
        std::ifstream in(args[1], std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + args[1]);
        std::ostringstream text;
        // The whole file is copied through its stream buffer, and the binary mode keeps its bytes
        // as they are.
        text << in.rdbuf();
        // The table is parsed first, then written out as a sheet.
        if (!datakit::writeFileBytes(args[2], datakit::writeTextSheet(datakit::parseTextTable(text.str()))))
            throw std::runtime_error("cannot write " + args[2]);
        return 0;
    }
    handled = false;
    // When `handled` is false, run ignores this status.
    return 2;
}

} // namespace resource_tool
