/*
 * Builds the font's glyph list once from text-drawn tables, turns it into a scaled font source
 * with an outline variant, and lays out and paints UTF-8 text. Base glyphs come straight from
 * kBase; accented ones are made by compose from a base glyph already in the list plus two rows
 * from markRows. makeFontSource, measureText and drawText all read the one list from pixelGlyphs.
 * measureText and drawText share the layout loop placeGlyphs, so for the same text, scale and
 * spacing the measured width is the pen advance that drawing uses.
 */
#include "tools/make-sample-data/PixelFont.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace sample_data
{
namespace
{

// Base glyphs: rows separated by '|'. Seven rows stand on the baseline; an eighth
// and ninth hang below it.
const std::pair<uint32_t, const char*> kBase[] = {
    {'A', ".###.|#...#|#...#|#####|#...#|#...#|#...#"},
    {'B', "####.|#...#|#...#|####.|#...#|#...#|####."},
    {'C', ".###.|#...#|#....|#....|#....|#...#|.###."},
    {'D', "####.|#...#|#...#|#...#|#...#|#...#|####."},
    {'E', "#####|#....|#....|####.|#....|#....|#####"},
    {'F', "#####|#....|#....|####.|#....|#....|#...."},
    {'G', ".###.|#...#|#....|#.###|#...#|#...#|.####"},
    {'H', "#...#|#...#|#...#|#####|#...#|#...#|#...#"},
    {'I', "###|.#.|.#.|.#.|.#.|.#.|###"},
    {'J', "..###|...#.|...#.|...#.|#..#.|#..#.|.##.."},
    {'K', "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#"},
    {'L', "#....|#....|#....|#....|#....|#....|#####"},
    {'M', "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#"},
    {'N', "#...#|#...#|##..#|#.#.#|#..##|#...#|#...#"},
    {'O', ".###.|#...#|#...#|#...#|#...#|#...#|.###."},
    {'P', "####.|#...#|#...#|####.|#....|#....|#...."},
    {'Q', ".###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#"},
    {'R', "####.|#...#|#...#|####.|#.#..|#..#.|#...#"},
    {'S', ".####|#....|#....|.###.|....#|....#|####."},
    {'T', "#####|..#..|..#..|..#..|..#..|..#..|..#.."},
    {'U', "#...#|#...#|#...#|#...#|#...#|#...#|.###."},
    {'V', "#...#|#...#|#...#|#...#|#...#|.#.#.|..#.."},
    {'W', "#...#|#...#|#...#|#.#.#|#.#.#|#.#.#|.#.#."},
    {'X', "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#"},
    {'Y', "#...#|#...#|.#.#.|..#..|..#..|..#..|..#.."},
    {'Z', "#####|....#|...#.|..#..|.#...|#....|#####"},
    {'a', ".....|.....|.###.|....#|.####|#...#|.####"},
    {'b', "#....|#....|####.|#...#|#...#|#...#|####."},
    {'c', ".....|.....|.###.|#....|#....|#....|.###."},
    {'d', "....#|....#|.####|#...#|#...#|#...#|.####"},
    {'e', ".....|.....|.###.|#...#|#####|#....|.###."},
    {'f', "..##|.#..|####|.#..|.#..|.#..|.#.."},
    {'g', ".....|.....|.####|#...#|#...#|#...#|.####|....#|.###."},
    {'h', "#....|#....|####.|#...#|#...#|#...#|#...#"},
    {'i', ".#.|...|##.|.#.|.#.|.#.|###"},
    {'j', "...#|....|..##|...#|...#|...#|...#|#..#|.##."},
    {'k', "#...|#...|#..#|#.#.|##..|#.#.|#..#"},
    {'l', "##.|.#.|.#.|.#.|.#.|.#.|###"},
    {'m', ".....|.....|##.#.|#.#.#|#.#.#|#.#.#|#.#.#"},
    {'n', ".....|.....|####.|#...#|#...#|#...#|#...#"},
    {'o', ".....|.....|.###.|#...#|#...#|#...#|.###."},
    {'p', ".....|.....|####.|#...#|#...#|#...#|####.|#....|#...."},
    {'q', ".....|.....|.####|#...#|#...#|#...#|.####|....#|....#"},
    {'r', ".....|.....|#.##.|##..#|#....|#....|#...."},
    {'s', ".....|.....|.####|#....|.###.|....#|####."},
    {'t', ".#..|.#..|####|.#..|.#..|.#..|..##"},
    {'u', ".....|.....|#...#|#...#|#...#|#...#|.####"},
    {'v', ".....|.....|#...#|#...#|#...#|.#.#.|..#.."},
    {'w', ".....|.....|#...#|#...#|#.#.#|#.#.#|.#.#."},
    {'x', ".....|.....|#...#|.#.#.|..#..|.#.#.|#...#"},
    {'y', ".....|.....|#...#|#...#|#...#|#...#|.####|....#|.###."},
    {'z', ".....|.....|#####|...#.|..#..|.#...|#####"},
    {'0', ".###.|#...#|#..##|#.#.#|##..#|#...#|.###."},
    {'1', "..#..|.##..|..#..|..#..|..#..|..#..|.###."},
    {'2', ".###.|#...#|....#|...#.|..#..|.#...|#####"},
    {'3', "####.|....#|....#|.###.|....#|....#|####."},
    {'4', "...#.|..##.|.#.#.|#..#.|#####|...#.|...#."},
    {'5', "#####|#....|####.|....#|....#|#...#|.###."},
    {'6', ".###.|#....|#....|####.|#...#|#...#|.###."},
    {'7', "#####|....#|...#.|..#..|.#...|.#...|.#..."},
    {'8', ".###.|#...#|#...#|.###.|#...#|#...#|.###."},
    {'9', ".###.|#...#|#...#|.####|....#|....#|.###."},
    {'!', "#|#|#|#|#|.|#"},
    {'"', "#.#|#.#|...|...|...|...|..."},
    {'#', ".#.#.|.#.#.|#####|.#.#.|#####|.#.#.|.#.#."},
    {'$', "..#..|.####|#.#..|.###.|..#.#|####.|..#.."},
    {'%', "##..#|##..#|...#.|..#..|.#...|#..##|#..##"},
    {'&', ".##..|#..#.|#.#..|.#...|#.#.#|#..#.|.##.#"},
    {'\'', "#|#|.|.|.|.|."},
    {'(', "..#|.#.|#..|#..|#..|.#.|..#"},
    {')', "#..|.#.|..#|..#|..#|.#.|#.."},
    {'*', ".....|#.#.#|.###.|#####|.###.|#.#.#|....."},
    {'+', ".....|..#..|..#..|#####|..#..|..#..|....."},
    {',', "..|..|..|..|..|..|.#|#."},
    {'-', "....|....|....|####|....|....|...."},
    {'.', ".|.|.|.|.|.|#"},
    {'/', "....#|....#|...#.|..#..|.#...|#....|#...."},
    {':', ".|.|#|.|.|#|."},
    {';', "..|..|.#|..|..|.#|.#|#."},
    {'<', "...#|..#.|.#..|#...|.#..|..#.|...#"},
    {'=', "....|....|####|....|####|....|...."},
    {'>', "#...|.#..|..#.|...#|..#.|.#..|#..."},
    {'?', ".###.|#...#|....#|...#.|..#..|.....|..#.."},
    {'@', ".###.|#...#|#.###|#.#.#|#.###|#....|.###."},
    {'[', "###|#..|#..|#..|#..|#..|###"},
    {'\\', "#....|#....|.#...|..#..|...#.|....#|....#"},
    {']', "###|..#|..#|..#|..#|..#|###"},
    {'^', "..#..|.#.#.|#...#|.....|.....|.....|....."},
    {'_', ".....|.....|.....|.....|.....|.....|.....|#####"},
    {'`', "#.|.#|..|..|..|..|.."},
    {'{', "..#|.#.|.#.|#..|.#.|.#.|..#"},
    {'|', "#|#|#|#|#|#|#|#"},
    {'}', "#..|.#.|.#.|..#|.#.|.#.|#.."},
    {'~', ".....|.....|.#...|#.#.#|...#.|.....|....."},
    {0x00A1, ".|.|#|.|#|#|#|#|#"},                                   // ¡
    {0x00BF, ".....|.....|..#..|.....|..#..|.#...|#....|#...#|.###."}, // ¿
    {0x00AB, ".....|.....|..#.#|.#.#.|#.#..|.#.#.|..#.#"},             // «
    {0x00BB, ".....|.....|#.#..|.#.#.|..#.#|.#.#.|#.#.."},             // »
    {0x00B0, ".#.|#.#|.#.|...|...|...|..."},                           // °
    {0x00B7, ".|.|.|#|.|.|."},                                         // ·
    {0x2018, ".#|#.|##|..|..|..|.."},                                  // ‘
    {0x2019, "##|.#|#.|..|..|..|.."},                                  // ’
    {0x201C, ".#..#|#..#.|##.##|.....|.....|.....|....."},             // “
    {0x201D, "##.##|.#..#|#..#.|.....|.....|.....|....."},             // ”
    {0x2026, ".....|.....|.....|.....|.....|.....|#.#.#"},             // …
    {0x2013, ".....|.....|.....|#####|.....|.....|....."},             // –
    {0x2014, ".......|.......|.......|#######|.......|.......|......."}, // —
    {0x00DF, ".##..|#..#.|#..#.|#.#..|#..#.|#...#|#.##."},             // ß
    {0x00E6, ".....|.....|.#.#.|..#.#|.####|#.#..|.#.##"},             // æ
    {0x0153, ".....|.....|.#.#.|#.#.#|#.###|#.#..|.#.##"},             // œ
    {0x0152, ".####|#.#..|#.#..|#.###|#.#..|#.#..|.####"},             // Œ
};

// Tilde and Cedilla have rows only in the five-wide form; the three-wide switch gives them blank
// rows.
enum Mark
{
    Acute,
    Grave,
    Circumflex,
    Diaeresis,
    Tilde,
    Cedilla,
};

// Width 3, the 'i' and 'I' bases of kComposed, gets three-column rows; any other width gets the
// five-column ones. The empty string comes back only for a value outside the enum.
const char* markRows(Mark mark, int width)
{
    if (width == 3)
    {
        switch (mark)
        {
        case Acute: return "..#|.#.";
        case Grave: return "#..|.#.";
        case Circumflex: return ".#.|#.#";
        case Diaeresis: return "#.#|...";
        default: return "...|...";
        }
    }
    switch (mark)
    {
    case Acute: return "...#.|..#..";
    case Grave: return ".#...|..#..";
    case Circumflex: return "..#..|.#.#.";
    case Diaeresis: return ".#.#.|.....";
    case Tilde: return ".##.#|#.##.";
    case Cedilla: return "..#..|.##..";
    }
    return "";
}

// Accented letters: code point, base letter, mark.
const struct
{
    uint32_t codePoint;
    // Must be a key of kBase: buildGlyphs looks it up with map::at, which throws std::out_of_range
    // for a missing key.
    char base;
    Mark mark;
} kComposed[] = {
    {0xE0, 'a', Grave},      {0xE1, 'a', Acute},      {0xE2, 'a', Circumflex}, {0xE4, 'a', Diaeresis},
    {0xE8, 'e', Grave},      {0xE9, 'e', Acute},      {0xEA, 'e', Circumflex}, {0xEB, 'e', Diaeresis},
    {0xEC, 'i', Grave},      {0xED, 'i', Acute},      {0xEE, 'i', Circumflex}, {0xEF, 'i', Diaeresis},
    {0xF2, 'o', Grave},      {0xF3, 'o', Acute},      {0xF4, 'o', Circumflex}, {0xF6, 'o', Diaeresis},
    {0xF9, 'u', Grave},      {0xFA, 'u', Acute},      {0xFB, 'u', Circumflex}, {0xFC, 'u', Diaeresis},
    {0xF1, 'n', Tilde},      {0xFF, 'y', Diaeresis},  {0xE7, 'c', Cedilla},    {0xC7, 'C', Cedilla},
    {0xC0, 'A', Grave},      {0xC1, 'A', Acute},      {0xC2, 'A', Circumflex}, {0xC4, 'A', Diaeresis},
    {0xC8, 'E', Grave},      {0xC9, 'E', Acute},      {0xCA, 'E', Circumflex}, {0xCB, 'E', Diaeresis},
    {0xCC, 'I', Grave},      {0xCD, 'I', Acute},      {0xCE, 'I', Circumflex}, {0xCF, 'I', Diaeresis},
    {0xD2, 'O', Grave},      {0xD3, 'O', Acute},      {0xD4, 'O', Circumflex}, {0xD6, 'O', Diaeresis},
    {0xD9, 'U', Grave},      {0xDA, 'U', Acute},      {0xDB, 'U', Circumflex}, {0xDC, 'U', Diaeresis},
    {0xD1, 'N', Tilde},
};

// These are in font pixels, and makeFontSource multiplies each by the scale, so at scale 3 the
// ascent is 30 units and the descent -9.
constexpr int kAscent = 10;  // accented capitals: two rows of mark, one gap, seven of letter
constexpr int kDescent = -3; // two rows of descender and one below
constexpr int kLineGap = 1;
// The space has no rows, so its width() is 0; makeFontSource and placeGlyphs both use this value
// for it instead.
constexpr int kSpaceWidth = 3;

// getline yields nothing for an empty string, so "" gives no rows, while "#.|.#" gives {"#.",
// ".#"}.
std::vector<std::string> splitRows(const char* text)
{
    std::vector<std::string> rows;
    std::stringstream in(text);
    std::string row;
    while (std::getline(in, row, '|'))
        rows.push_back(row);
    return rows;
}

// Works on a copy of the base's rows and above, so the base glyph in the list is left unchanged.
PixelGlyph compose(uint32_t codePoint, const PixelGlyph& base, Mark mark)
{
    PixelGlyph glyph;
    glyph.codePoint = codePoint;
    glyph.rows = base.rows;
    glyph.above = base.above;
    const std::vector<std::string> markLines = splitRows(markRows(mark, base.width()));
    // Appended after the last row, so with 'c' (seven rows, above 7) the mark becomes rows 8 and 9
    // and hangs below the baseline like a descender; above stays 7.
    if (mark == Cedilla)
    {
        glyph.rows.insert(glyph.rows.end(), markLines.begin(), markLines.end());
        return glyph;
    }
    // The test is on the base's code point, so only ASCII 'a' to 'z' come here. Every lower-case
    // base in kComposed has its first two rows blank, except 'i'.
    if (base.codePoint >= 'a' && base.codePoint <= 'z')
    {
        // Lower case: the mark takes the two rows over the letter ('i' gives up its dot).
        glyph.rows[0] = markLines[0];
        glyph.rows[1] = markLines[1];
        return glyph;
    }
    // Capitals: the mark and a gap over the letter.
    glyph.rows.insert(glyph.rows.begin(), std::string(size_t(base.width()), '.'));
    glyph.rows.insert(glyph.rows.begin(), markLines.begin(), markLines.end());
    glyph.above += 3;
    return glyph;
}

// The space comes first, then kBase in table order, then kComposed. index records where each base
// glyph landed so that the composed pass can find it; composed glyphs are never bases themselves.
std::vector<PixelGlyph> buildGlyphs()
{
    std::vector<PixelGlyph> glyphs;
    glyphs.push_back({' ', {}, 7});
    std::map<uint32_t, size_t> index;
    for (const auto& [codePoint, rows] : kBase)
    {
        index[codePoint] = glyphs.size();
        glyphs.push_back({codePoint, splitRows(rows), 7});
    }
    for (const auto& c : kComposed)
    {
        const PixelGlyph base = glyphs[index.at(uint32_t(c.base))];
        glyphs.push_back(compose(c.codePoint, base, c.mark));
    }
    return glyphs;
}

// The ink rows of a glyph: first and one past the last; equal when it has none.
void inkRows(const PixelGlyph& glyph, int& first, int& end)
{
    first = 0;
    end = 0;
    for (int r = 0; r < int(glyph.rows.size()); ++r)
    {
        if (glyph.rows[size_t(r)].find('#') == std::string::npos)
            continue;
        // end stays 0 only until the first ink row, since it then becomes r + 1, so first is set
        // once. For 'a', with ink in rows 2 to 6, this gives first 2 and end 7.
        if (end == 0)
            first = r;
        end = r + 1;
    }
}

} // namespace

// A function-local static, which C++ initialises once on the first call, so every caller shares
// one list and the reference stays valid.
const std::vector<PixelGlyph>& pixelGlyphs()
{
    static const std::vector<PixelGlyph> glyphs = buildGlyphs();
    return glyphs;
}

const PixelGlyph* findPixelGlyph(uint32_t codePoint)
{
    for (const PixelGlyph& glyph : pixelGlyphs())
        if (glyph.codePoint == codePoint)
            return &glyph;
    return nullptr;
}

// Every glyph is scaled s units per font pixel down and `across` units across, and cropped to its
// ink rows. across falls back to s when scaleAcross is 0 or less. outline falls back to max(1, (s
// + 1) / 3), so scales 2 to 4 give 1 and scales 5 and 6 give 2.
datakit::FontSource makeFontSource(const FontStyle& style)
{
    const int s = style.scale;
    const int across = style.scaleAcross > 0 ? style.scaleAcross : s;
    const int outline = style.outline >= 0 ? style.outline : std::max(1, (s + 1) / 3);
    datakit::FontSource font;
    font.ascent = int16_t(kAscent * s);
    font.descent = int16_t(kDescent * s);
    font.lineGap = int16_t(kLineGap * s);
    font.variantCount = 1;
    for (const PixelGlyph& glyph : pixelGlyphs())
    {
        datakit::FontGlyph out;
        out.codePoint = glyph.codePoint;
        // The advance past the glyph runs horizontally, so it is scaled by across rather than by
        // s.
        out.rightBearing = int16_t((glyph.codePoint == ' ' ? kSpaceWidth : style.spacing) * across);
        int first = 0, end = 0;
        inkRows(glyph, first, end);
        // Only glyphs with ink get an image; the space and any other inkless glyph get an empty
        // variant. Either way each glyph carries one variant, matching variantCount.
        if (end > first)
        {
            const int w = glyph.width() * across;
            const int h = (end - first) * s;
            // How far the ink's bottom lies below the baseline: 'g' (ink to row 8, above 7) gives
            // 2·s, 'a' gives 0, and '"' (ink only in row 0) gives -6·s.
            out.depth = int16_t((end - glyph.above) * s);
            out.image.width = uint16_t(w);
            out.image.height = uint16_t(h);
            out.image.pixels.assign(size_t(w) * size_t(h), 0);
            // Each image pixel maps back to glyph row first + y / s and column x / across; ink is
            // stored as 15.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (glyph.rows[size_t(first + y / s)][size_t(x / across)] == '#')
                        out.image.pixels[size_t(y) * size_t(w) + size_t(x)] = 15;
            // The outline: the image spread by `outline` units every way.
            datakit::FontImage ring;
            // The ring is 2·outline larger each way and shifted by -outline, so ring pixel (x +
            // outline, y + outline) lies over image pixel (x, y).
            ring.width = uint16_t(w + 2 * outline);
            ring.height = uint16_t(h + 2 * outline);
            ring.x = int16_t(-outline);
            ring.y = int16_t(-outline);
            ring.pixels.assign(size_t(ring.width) * ring.height, 0);
            // Each ink pixel sets a (2·outline + 1)-square in the ring starting at (x, y), which
            // is centred on that pixel. With outline 1 a lone ink pixel becomes a 3 x 3 block, and
            // the furthest write, at column w - 1 + 2·outline, row h - 1 + 2·outline, stays inside
            // the ring.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (out.image.pixels[size_t(y) * size_t(w) + size_t(x)])
                        for (int dy = 0; dy <= 2 * outline; ++dy)
                            std::fill_n(ring.pixels.begin() + long(size_t(y + dy) * ring.width + size_t(x)),
                                        2 * outline + 1, uint8_t(15));
            out.variants.push_back(std::move(ring));
        }
        else
            out.variants.emplace_back();
        font.glyphs.push_back(std::move(out));
    }
    return font;
}

// The lead byte's high bits set the count of continuation bytes (0xF0 and up: 3, 0xE0: 2, 0xC0: 1,
// else 0), its low bits start the value, and six bits are shifted in from each following byte. "é"
// as C3 A9 gives 3 << 6 | 0x29 = 0xE9. A sequence cut off by the end of the text keeps what was
// read.
std::vector<uint32_t> decodeUtf8(const std::string& text)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();)
    {
        const uint8_t c = uint8_t(text[i]);
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        uint32_t cp = extra == 3 ? c & 7u : extra == 2 ? c & 15u : extra == 1 ? c & 31u : c;
        ++i;
        for (; extra > 0 && i < text.size(); --extra, ++i)
            cp = cp << 6 | (uint8_t(text[i]) & 63u);
        out.push_back(cp);
    }
    return out;
}

namespace
{

// Calls place(glyph, left edge) for each glyph of the text; returns the text's width.
template <typename Place>
int placeGlyphs(const std::string& text, int scale, int spacing, Place place)
{
    int pen = 0;
    bool first = true;
    for (uint32_t cp : decodeUtf8(text))
    {
        const PixelGlyph* glyph = findPixelGlyph(cp);
        if (!glyph)
            continue;
        if (!first)
            pen += spacing * scale;
        first = false;
        place(*glyph, pen);
        pen += (cp == ' ' ? kSpaceWidth : glyph->width()) * scale;
    }
    return pen;
}

} // namespace

// With a no-op placer, only the pen's final position is left.
int measureText(const std::string& text, int scale, int spacing)
{
    return placeGlyphs(text, scale, spacing, [](const PixelGlyph&, int) {});
}

// Each ink cell becomes a scale x scale square, and a glyph's top lies `above` rows over the
// baseline, so rows past `above` land under it. Unlike makeFontSource, neither an across scale nor
// an outline is applied.
void drawText(Canvas& canvas, const std::string& text, int x, int baseline, int scale, Rgba colour, int spacing)
{
    placeGlyphs(text, scale, spacing,
                [&](const PixelGlyph& glyph, int left)
                {
                    const int top = baseline - glyph.above * scale;
                    for (size_t r = 0; r < glyph.rows.size(); ++r)
                        for (size_t c = 0; c < glyph.rows[r].size(); ++c)
                            if (glyph.rows[r][c] == '#')
                                canvas.fillRect(x + left + int(c) * scale, top + int(r) * scale, scale, scale, colour);
                });
}

} // namespace sample_data
