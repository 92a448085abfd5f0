/*
 * Builds the ten stock fonts from the shared 5 x 9 pixel design on first use, reads such font data
 * back into texels and quads, and lays text out as glyph entries. buildFont scales each design
 * into 4-bit coverage and adds an outline glyph grown by one pixel for each character. It then
 * packs all glyphs into a power-of-two texture and writes everything in the format described in
 * StockFonts.h. stockFontTable builds all ten fonts once, and getStockFont hands out pointers into
 * that table. parseStockFont checks each region's bounds before reading it, and layoutStockText
 * calls takeStockTextLine until the text ends, then places outline glyphs before character glyphs.
 */
#include "engine/gfx/StockFonts.h"

#include "engine/Core/ByteReader.h"
#include "engine/Core/Exception.h"
#include "engine/gfx/StockFontDesign.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace Zentrel::Gfx {

namespace {

struct FontSpec
{
    uint32_t family;
    int16_t ascent;
    int16_t descent;
    int16_t gap;
    uint8_t log2Width;
    uint8_t log2Height;
};

// One entry per font, indexed family * kStockFontSizes + size index, with fields in FontSpec
// order. The texture is 2^log2Width by 2^log2Height, so the first font must pack into 128 x 64.
const FontSpec kFontSpecs[kStockFontFamilies * kStockFontSizes] = {
    {0, 7, -2, 1, 7, 6},  {0, 8, -2, 3, 7, 7},  {0, 12, -3, 2, 8, 7},
    {0, 16, -4, 3, 8, 8}, {0, 23, -6, 6, 9, 8}, {1, 8, -2, 0, 7, 6},
    {1, 9, -2, 2, 7, 7},  {1, 12, -4, 1, 8, 7}, {1, 16, -5, 2, 8, 8},
    {1, 24, -7, 4, 9, 8},
};

// Sizes of the header, one character record and one glyph rectangle; buildFont writes and
// parseStockFont reads using these same values.
constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kCharRecordSize = 5;
constexpr uint32_t kRectSize = 8;

// A glyph's coverage, 0 to 15 per pixel.
struct Coverage
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> values;

    // Coordinates out of range read as zero coverage. Both the outline dilation and the odd-width
    // nibble packing rely on this.
    uint8_t at(int32_t x, int32_t y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return values[size_t(y) * width + x];
    }
};

struct BuiltGlyph
{
    Coverage pixels;
    StockGlyphRect rect;
};

// Reports whether design pixel (column, row) is inked. A design string shorter than the full 45
// characters leaves its missing rows blank. For bold, column 3 is inked when design column 3 or 2
// is, which is why a bold cell is one column wider.
bool designInked(const char* rows, bool bold, int column, int row)
{
    if (!rows || row < 0 || row >= kStockDesignRows)
        return false;
    const size_t length = std::strlen(rows);
    auto inked = [&](int c) {
        if (c < 0 || c >= kStockDesignWidth)
            return false;
        size_t index = size_t(row) * kStockDesignWidth + size_t(c);
        return index < length && rows[index] == '#';
    };
    // The bold family thickens every stroke one design pixel to the right.
    return inked(column) || (bold && inked(column - 1));
}

// Renders one font and returns its data. For {0, 12, -3, ...}: scale is min(12/7, 3/2) = 1.5, cell
// width is ceil(5 * 1.5 - 0.01) = 8, spacing is int(1.5 + 0.5) = 2 and rows are 12 + 3 = 15.
std::vector<uint8_t> buildFont(const FontSpec& spec)
{
    // The second family is a bold face; its smallest size has no room for
    // thicker strokes in its texture and keeps the plain ones.
    const bool bold = spec.family == 1 && spec.log2Height > 6;
    const int designWidth = kStockDesignWidth + (bold ? 1 : 0);
    const int ascent = spec.ascent;
    const int below = -spec.descent;
    // One scale for both axes, as large as the font's ascent and descent allow.
    const float scale = std::min(float(ascent) / kStockDesignAscent, float(below) / kStockDesignDescent);
    // The 0.01 stops a product that lands a hair above a whole number from gaining a whole extra
    // column. With scale 1, a plain cell is 5 wide and a bold one 6.
    const int cellWidth = int(std::ceil(designWidth * scale - 0.01f));
    // Gap added after each glyph: the scale rounded to nearest, at least one pixel.
    const int spacing = std::max(1, int(scale + 0.5f));
    const int rows = ascent + below;

    std::array<StockCharRecord, 128> records{};
    std::vector<BuiltGlyph> glyphs(256);
    for (int c = 0; c < 128; ++c)
    {
        const char* design = getStockGlyphDesign(static_cast<unsigned char>(c));
        if (!design)
        {
            // Space has no design and no glyph, so its advance comes from its right bearing alone:
            // a blank cell plus spacing.
            if (c == ' ')
                records[c].rightBearing = static_cast<int8_t>(cellWidth + spacing);
            continue;
        }
        // Coverage of the scaled design, sampled 4 x 4 per pixel.
        Coverage cell;
        cell.width = cellWidth;
        cell.height = rows;
        cell.values.assign(size_t(cellWidth) * rows, 0);
        for (int y = 0; y < rows; ++y)
        {
            for (int x = 0; x < cellWidth; ++x)
            {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                {
                    for (int sx = 0; sx < 4; ++sx)
                    {
                        // Maps the sample's centre back into design coordinates. y counts pixel
                        // rows from the top, so a sample at the baseline (above = 0) lands on
                        // design row 7, the first row below it.
                        const float above = float(ascent) - (float(y) + (float(sy) + 0.5f) / 4.0f);
                        const float designRow = float(kStockDesignAscent) - above / scale;
                        const float designColumn = (float(x) + (float(sx) + 0.5f) / 4.0f) / scale;
                        // Negative coordinates are rejected here because int() truncates toward
                        // zero and would fold -0.5 onto row or column 0.
                        if (designRow >= 0.0f && designColumn >= 0.0f &&
                            designInked(design, bold, int(designColumn), int(designRow)))
                            ++hits;
                    }
                }
                // Maps 16 samples onto 0..15 with rounding: 16 hits give 15, 8 give 8 and 1 gives
                // 1.
                cell.values[size_t(y) * cellWidth + x] = static_cast<uint8_t>((hits * 15 + 8) / 16);
            }
        }
        // Bounding box of the inked pixels. Only this box is stored, and the bearings record where
        // it sat in the cell.
        int left = cellWidth, right = -1, top = rows, bottom = -1;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cellWidth; ++x)
                if (cell.at(x, y))
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // A design whose samples all miss stays glyphless, with width 0 and zero records, like a
        // control character.
        if (right < 0)
            continue;
        Coverage& ink = glyphs[c].pixels;
        ink.width = right - left + 1;
        ink.height = bottom - top + 1;
        ink.values.resize(size_t(ink.width) * ink.height);
        for (int y = 0; y < ink.height; ++y)
            for (int x = 0; x < ink.width; ++x)
                ink.values[size_t(y) * ink.width + x] = cell.at(left + x, top + y);
        // The outline: the glyph grown by one pixel all round.
        Coverage& outline = glyphs[128 + c].pixels;
        outline.width = ink.width + 2;
        outline.height = ink.height + 2;
        outline.values.resize(size_t(outline.width) * outline.height);
        for (int y = 0; y < outline.height; ++y)
            for (int x = 0; x < outline.width; ++x)
            {
                uint8_t value = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        value = std::max(value, ink.at(x - 1 + dx, y - 1 + dy));
                outline.values[size_t(y) * outline.width + x] = value;
            }
        // In pixels: leftBearing is the blank columns before the ink, and rightBearing the blank
        // columns after it plus spacing. baselineDrop is how far the ink reaches below the
        // baseline: 0 when the ink ends on the baseline, 2 when a glyph with ascent 7 reaches row
        // 8.
        records[c].leftBearing = static_cast<int8_t>(left);
        records[c].rightBearing = static_cast<int8_t>(cellWidth - (right + 1) + spacing);
        records[c].baselineDrop = static_cast<int8_t>(bottom + 1 - ascent);
        // The outline starts one pixel left of and below the ink. parseStockFont offsets the
        // outline's quad by these values so the two line up.
        records[c].outlineX = -1;
        records[c].outlineY = -1;
    }

    // Skyline packing, tallest (then widest) glyphs first, each at the lowest place it fits.
    std::vector<int> order;
    for (int g = 0; g < 256; ++g)
        if (glyphs[g].pixels.width > 0)
            order.push_back(g);
    // stable_sort keeps equal glyphs in glyph-number order, so the packing comes out the same on
    // every build.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (glyphs[a].pixels.height != glyphs[b].pixels.height)
            return glyphs[a].pixels.height > glyphs[b].pixels.height;
        return glyphs[a].pixels.width > glyphs[b].pixels.width;
    });
    const int textureWidth = 1 << spec.log2Width;
    const int textureHeight = 1 << spec.log2Height;
    std::vector<int> skyline(size_t(textureWidth), 0);
    for (int g : order)
    {
        BuiltGlyph& glyph = glyphs[g];
        const int w = glyph.pixels.width;
        int bestX = -1, bestY = textureHeight;
        // Tries every column; y is the height the glyph would rest on there. The strict < keeps
        // the leftmost of equally low places.
        for (int x = 0; x + w <= textureWidth; ++x)
        {
            const int y = *std::max_element(skyline.begin() + x, skyline.begin() + x + w);
            if (y < bestY)
            {
                bestY = y;
                bestX = x;
            }
        }
        // bestX stays -1 only when the glyph is wider than the texture.
        if (bestX < 0 || bestY + glyph.pixels.height > textureHeight)
            fatalf("Stock font %u/%d does not fit its %d x %d texture", spec.family, spec.ascent, textureWidth,
                   textureHeight);
        glyph.rect = {static_cast<uint16_t>(w), static_cast<uint16_t>(glyph.pixels.height),
                      static_cast<uint16_t>(bestX), static_cast<uint16_t>(bestY)};
        // The placed glyph raises the skyline across its columns to its top, so later glyphs stack
        // on it and any lower gaps beneath are left unused.
        std::fill(skyline.begin() + bestX, skyline.begin() + bestX + w, bestY + glyph.pixels.height);
    }

    // Regions follow in a fixed order: records at 32, rectangles at 672, pixel offsets at 2720,
    // and glyph pixels appended from 3744 onward.
    const uint32_t charsAt = kHeaderSize;
    const uint32_t rectsAt = charsAt + 128 * kCharRecordSize;
    const uint32_t offsetsAt = rectsAt + 256 * kRectSize;
    uint32_t pixelsAt = offsetsAt + 256 * 4;
    // The buffer is zero-filled, so bytes 4 to 7 and 28 to 31 stay 0, as do the offsets of glyphs
    // without pixels.
    std::vector<uint8_t> out(pixelsAt, 0);
    out[0] = 0xCD;
    out[1] = 0x53;
    out[2] = 0x4C;
    out[3] = 0x70;
    storeLE32(out.data() + 8, charsAt);
    storeLE32(out.data() + 12, rectsAt);
    storeLE32(out.data() + 16, offsetsAt);
    storeLE16(out.data() + 20, static_cast<uint16_t>(spec.ascent));
    storeLE16(out.data() + 22, static_cast<uint16_t>(spec.descent));
    storeLE16(out.data() + 24, static_cast<uint16_t>(spec.gap));
    out[26] = spec.log2Width;
    out[27] = spec.log2Height;
    for (int c = 0; c < 128; ++c)
    {
        const StockCharRecord& r = records[c];
        const int8_t bytes[5] = {r.leftBearing, r.rightBearing, r.baselineDrop, r.outlineX, r.outlineY};
        std::memcpy(&out[charsAt + c * kCharRecordSize], bytes, 5);
    }
    for (int g = 0; g < 256; ++g)
    {
        const BuiltGlyph& glyph = glyphs[g];
        const size_t at = rectsAt + size_t(g) * kRectSize;
        storeLE16(out.data() + at, glyph.rect.width);
        storeLE16(out.data() + at + 2, glyph.rect.height);
        storeLE16(out.data() + at + 4, glyph.rect.x);
        storeLE16(out.data() + at + 6, glyph.rect.y);
        if (glyph.rect.width == 0)
            continue;
        // The glyph's pixels start at the current end of the data, which grows with each push_back
        // below.
        storeLE32(out.data() + offsetsAt + size_t(g) * 4, static_cast<uint32_t>(out.size()));
        const int rowBytes = (glyph.pixels.width + 1) / 2;
        for (int y = 0; y < glyph.pixels.height; ++y)
            for (int b = 0; b < rowBytes; ++b)
            {
                // For an odd width, the last high nibble reads past the ink and gets 0 from
                // Coverage::at.
                uint8_t low = glyph.pixels.at(b * 2, y);
                uint8_t high = glyph.pixels.at(b * 2 + 1, y);
                out.push_back(static_cast<uint8_t>(low | (high << 4)));
            }
    }
    return out;
}

struct StockFontTable
{
    std::vector<uint8_t> fonts[kStockFontFamilies * kStockFontSizes];
};

const StockFontTable& stockFontTable()
{
    // A function-local static is initialised once, even with several threads calling. Every later
    // call, and every pointer getStockFont returns, shares these vectors for the rest of the
    // program.
    static const StockFontTable table = [] {
        StockFontTable built;
        for (uint32_t i = 0; i < kStockFontFamilies * kStockFontSizes; ++i)
            built.fonts[i] = buildFont(kFontSpecs[i]);
        return built;
    }();
    return table;
}


} // namespace

StockFontBytes getStockFont(uint32_t family, uint32_t sizeIndex)
{
    // Index order matches kFontSpecs: family 1 at size 2 is entry 7.
    if (family >= kStockFontFamilies || sizeIndex >= kStockFontSizes)
        throwExceptionf("There is no stock font of family %u and size %u", family, sizeIndex);
    const std::vector<uint8_t>& font = stockFontTable().fonts[family * kStockFontSizes + sizeIndex];
    return {font.data(), font.size()};
}

StockFont parseStockFont(const uint8_t* data, size_t size)
{
    // Each require and read through in names its region for the error message. data[26] and
    // data[27] are read directly once the header is covered.
    const ByteReader in(data, size, "Stock font", "built in");
    in.require(0, kHeaderSize, "the header");
    StockFont font;
    const uint32_t charsAt = in.u32(8, "the header");
    const uint32_t rectsAt = in.u32(12, "the header");
    const uint32_t offsetsAt = in.u32(16, "the header");
    font.ascent = in.i16(20, "the header");
    font.descent = in.i16(22, "the header");
    font.lineGap = in.i16(24, "the header");
    font.log2Width = data[26];
    font.log2Height = data[27];
    // Exponents above 11 are rejected before the shift, which caps the texture at 2048 x 2048
    // texels.
    if (font.log2Width > 11 || font.log2Height > 11)
        throwExceptionf("Stock font : texture of 2^%u x 2^%u is too large", font.log2Width, font.log2Height);
    in.require(charsAt, 128 * kCharRecordSize, "the character records");
    in.require(rectsAt, 256 * kRectSize, "the glyph rectangles");
    in.require(offsetsAt, 256 * 4, "the glyph pixel offsets");
    for (uint32_t c = 0; c < 128; ++c)
    {
        const uint8_t* r = data + charsAt + c * kCharRecordSize;
        font.chars[c] = {static_cast<int8_t>(r[0]), static_cast<int8_t>(r[1]), static_cast<int8_t>(r[2]),
                         static_cast<int8_t>(r[3]), static_cast<int8_t>(r[4])};
    }
    const uint32_t width = font.textureWidth();
    const uint32_t height = font.textureHeight();
    // Every texel starts white with zero alpha, so texture space that no glyph covers draws
    // nothing.
    font.texels.assign(size_t(width) * height, 0x00FFFFFFu);
    for (uint32_t g = 0; g < 256; ++g)
    {
        const size_t at = rectsAt + size_t(g) * kRectSize;
        StockGlyphRect rect{in.u16(at, "a glyph rectangle"), in.u16(at + 2, "a glyph rectangle"),
                            in.u16(at + 4, "a glyph rectangle"), in.u16(at + 6, "a glyph rectangle")};
        font.rects[g] = rect;
        if (rect.width == 0)
            continue;
        // Widening to uint32_t keeps x + width from wrapping around in 16 bits.
        if (uint32_t(rect.x) + rect.width > width || uint32_t(rect.y) + rect.height > height)
            throwExceptionf("Stock font : glyph %u (%u x %u at %u, %u) lies outside the %u x %u texture", g,
                            rect.width, rect.height, rect.x, rect.y, width, height);
        const uint32_t pixelsAt = in.u32(offsetsAt + size_t(g) * 4, "a glyph pixel offset");
        const size_t rowBytes = (size_t(rect.width) + 1) / 2;
        // rowBytes rounds up as in buildFont, so a 5-wide glyph uses 3 bytes per row.
        in.require(pixelsAt, rowBytes * rect.height, "glyph pixels");
        for (uint32_t row = 0; row < rect.height; ++row)
            for (uint32_t column = 0; column < rect.width; ++column)
            {
                const uint8_t byte = data[pixelsAt + row * rowBytes + column / 2];
                const uint32_t nibble = (column & 1) ? byte >> 4 : byte & 15u;
                // Coverage becomes alpha in the top byte above white: 15 gives 255 and 8 gives
                // 136.
                font.texels[size_t(rect.y + row) * width + rect.x + column] =
                    ((nibble * 255 / 15) << 24) | 0x00FFFFFFu;
            }
        int32_t ox = 0, oy = 0;
        // Only outline glyphs take the record's offsets. With the -1 values buildFont writes, the
        // outline sits one pixel left of and below the character's quad.
        if (g >= 128)
        {
            ox = font.chars[g - 128].outlineX;
            oy = font.chars[g - 128].outlineY;
        }
        // The quad spans the glyph's pixel size from its offset. Its texture coordinates cover the
        // glyph's rectangle as fractions of the texture.
        const float x0 = float(ox), x1 = float(rect.width + ox);
        const float y0 = float(oy), y1 = float(rect.height + oy);
        const float u0 = float(rect.x) / float(width), u1 = u0 + float(rect.width) / float(width);
        const float v0 = float(rect.y) / float(height), v1 = v0 + float(rect.height) / float(height);
        // The glyph's top row is at y1.
        font.quads[g] = {{{x0, y0, u0, v1}, {x0, y1, u0, v0}, {x1, y0, u1, v1}, {x1, y1, u1, v0}}};
    }
    return font;
}

// Width adds up the rectangle widths plus, between neighbours, the previous character's right
// bearing and the next one's left bearing. This is the same advance layoutStockText uses.
StockTextLine takeStockTextLine(const StockFont& font, const char* text, uint32_t length, uint32_t* position,
                                int32_t maxWidth, bool* skipSpaces)
{
    uint32_t p = *position;
    if (*skipSpaces)
    {
        // Bytes 32 and 160 both count as spaces here. In the loop below, masking to 7 bits also
        // turns 160 into 32, so it becomes a break point too.
        while (p < length && (static_cast<uint8_t>(text[p]) == 32 || static_cast<uint8_t>(text[p]) == 160))
            ++p;
    }
    // A negative maxWidth becomes the largest int32 value, so no line ever wraps.
    const int64_t limit = maxWidth < 0 ? int64_t(0x7FFFFFFF) : int64_t(maxWidth);
    StockTextLine line;
    line.start = p;
    uint32_t count = 0;
    int64_t width = 0;
    bool haveBreak = false, wrapped = false;
    uint32_t breakCount = 0, breakPosition = 0;
    int64_t breakWidth = 0;
    uint32_t previous = 0;
    while (p < length && text[p] != 0)
    {
        const uint32_t c = static_cast<uint8_t>(text[p]) & 127u;
        // CR, CR LF and LF each end the line and are consumed without adding to count or width.
        if (c == 13)
        {
            ++p;
            if (p < length && text[p] == 10)
                ++p;
            break;
        }
        if (c == 10)
        {
            ++p;
            break;
        }
        // The break is recorded before the space is added. On wrapping, the line stops before the
        // space and p returns to it, and the next call's skipSpaces drops it.
        if (c == 32)
        {
            haveBreak = true;
            breakCount = count;
            breakWidth = width;
            breakPosition = p;
        }
        int64_t grown = width;
        if (count > 0)
            grown += font.chars[c].leftBearing + font.chars[previous].rightBearing;
        grown += font.rects[c].width;
        // With no space seen yet, the line keeps growing past the limit, so a single long word is
        // never split.
        if (grown > limit && haveBreak)
        {
            count = breakCount;
            width = breakWidth;
            p = breakPosition;
            wrapped = true;
            break;
        }
        width = grown;
        ++count;
        previous = c;
        ++p;
    }
    // A line that consumed nothing would be taken forever: step over one byte.
    if (p == *position && p < length && text[p] != 0)
        ++p;
    // Clamped to fit the 16-bit fields.
    line.count = static_cast<uint16_t>(std::min<uint32_t>(count, 0xFFFF));
    line.width = static_cast<uint16_t>(std::clamp<int64_t>(width, 0, 0xFFFF));
    *position = p;
    *skipSpaces = wrapped;
    return line;
}

// Lines are taken until the text ends or reaches a zero byte; a null text gives an empty layout. y
// grows upward: the first baseline sits ascent below yOrigin, and each later line sits pitch
// lower.
StockTextLayout layoutStockText(const StockFont& font, const char* text, int32_t length, int32_t maxWidth,
                                int32_t alignment, uint32_t flags, bool outline)
{
    StockTextLayout layout;
    uint32_t size = 0;
    if (text)
        size = length < 0 ? static_cast<uint32_t>(std::strlen(text)) : static_cast<uint32_t>(length);
    uint32_t position = 0;
    bool skip = false;
    while (position < size && text[position] != 0)
    {
        StockTextLine line = takeStockTextLine(font, text, size, &position, maxWidth, &skip);
        layout.widest = std::max<int32_t>(layout.widest, line.width);
        layout.lines.push_back(line);
    }
    const int32_t lines = static_cast<int32_t>(layout.lines.size());
    const int32_t lineHeight = font.ascent - font.descent;
    const int32_t pitch = lineHeight + font.lineGap;
    // For ascent 7, descent -2 and gap 1: lineHeight is 9 and pitch 10, so three lines stand 9 * 3
    // + 1 * 2 = 29 tall, with gaps only between lines.
    layout.totalHeight = lines > 0 ? lineHeight * lines + font.lineGap * (lines - 1) : 0;

    // Left wins over right and top over bottom when both flags are set. With neither, the block is
    // centred on zero: widest 21 gives xOrigin -10.
    int32_t xOrigin = -(layout.widest / 2);
    if (flags & kStockTextLeftAtZero)
        xOrigin = 0;
    else if (flags & kStockTextRightAtZero)
        xOrigin = -layout.widest;
    int32_t yOrigin = layout.totalHeight / 2;
    if (flags & kStockTextTopAtZero)
        yOrigin = 0;
    else if (flags & kStockTextBottomAtZero)
        yOrigin = layout.totalHeight;
    // The shift picks each line's share of the spare width: >> 31 turns any non-negative
    // difference into 0 (left), >> 1 halves it (centre), >> 0 keeps it all (right). A 30-wide line
    // in a 40-wide block starts 0, 5 or 10 past xOrigin.
    const int32_t shift = alignment == 0 ? 31 : alignment == 1 ? 1 : 0;

    auto place = [&](uint32_t glyphBase, uint32_t* counted) {
        int32_t y = yOrigin - font.ascent;
        for (const StockTextLine& line : layout.lines)
        {
            int32_t x = ((layout.widest - line.width) >> shift) + xOrigin;
            for (uint32_t i = 0; i < line.count; ++i)
            {
                const uint32_t c = static_cast<uint8_t>(text[line.start + i]) & 127u;
                // Characters without a glyph, such as space, add no entry but still advance x.
                if (font.hasGlyph(glyphBase + c))
                {
                    // The entry's y is the baseline minus the drop, so a glyph reaching two rows
                    // below the baseline has its quad's bottom two lower.
                    layout.entries.push_back({x, y - font.chars[c].baselineDrop, glyphBase + c});
                    ++*counted;
                }
                // The advance uses the character glyph's width in both passes, so each outline
                // entry shares its character's x and the quad offsets do the rest.
                int32_t advance = font.rects[c].width + font.chars[c].rightBearing;
                if (i + 1 < line.count)
                    advance += font.chars[static_cast<uint8_t>(text[line.start + i + 1]) & 127u].leftBearing;
                x += advance;
            }
            y -= pitch;
        }
    };
    // Both passes walk the same lines from the same origins. Outlines are placed first, and each
    // pass counts its own entries.
    if (outline)
        place(128, &layout.outlineCount);
    place(0, &layout.glyphCount);
    return layout;
}

} // namespace Zentrel::Gfx
