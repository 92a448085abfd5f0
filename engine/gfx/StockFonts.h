// The stock bitmap fonts: ten small ASCII fonts (two families of five sizes)
// carried in the program itself, their parsing into glyph pixels and quads,
// and the layout of stock text into positioned glyphs.
//
// Font data, little-endian, offsets from the start of the font:
//   0  magic bytes CD 53 4C 70        4  u32 0
//   8  u32 offset of 128 five-byte character records
//      {i8 left bearing, right bearing, baseline drop, outline x, outline y}
//   12 u32 offset of 256 glyph rectangles {u16 width, height, x, y}; glyph c is
//      character c and glyph 128 + c its outline; width 0 means no glyph
//   16 u32 offset of 256 u32 glyph pixel offsets
//   20 i16 ascent   22 i16 descent (negative)   24 i16 line gap
//   26 u8 log2 texture width   27 u8 log2 texture height   28..31 unused
// Glyph pixels are 4 bits each, rows of ceil(width / 2) bytes, low nibble first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zentrel::Gfx {

constexpr uint32_t kStockFontFamilies = 2;
constexpr uint32_t kStockFontSizes = 5;

struct StockFontBytes
{
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// The data of one stock font (family 0 or 1, size index 0 to 4); throws for
// anything else. The data lives as long as the program.
StockFontBytes getStockFont(uint32_t family, uint32_t sizeIndex);

struct StockCharRecord
{
    int8_t leftBearing = 0;
    int8_t rightBearing = 0;
    int8_t baselineDrop = 0;
    int8_t outlineX = 0;
    int8_t outlineY = 0;
};

struct StockGlyphRect
{
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t x = 0;
    uint16_t y = 0;
};

struct StockGlyphVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
};

// A font read from its data: metrics, records, the texels of its texture
// (white with the glyphs' coverage as alpha, rows from the top) and the glyph
// quads with texture coordinates of that texture (0 to 1).
struct StockFont
{
    int16_t ascent = 0;
    int16_t descent = 0;
    int16_t lineGap = 0;
    uint8_t log2Width = 0;
    uint8_t log2Height = 0;
    std::array<StockCharRecord, 128> chars{};
    std::array<StockGlyphRect, 256> rects{};
    std::array<std::array<StockGlyphVertex, 4>, 256> quads{};
    std::vector<uint32_t> texels;

    uint32_t textureWidth() const { return 1u << log2Width; }
    uint32_t textureHeight() const { return 1u << log2Height; }
    bool hasGlyph(uint32_t glyph) const { return rects[glyph & 255].width != 0; }
};

// Parses font data; a truncated or inconsistent font throws Zentrel::Exception.
StockFont parseStockFont(const uint8_t* data, size_t size);

// One glyph to draw: its glyph number and where its quad's origin goes.
struct StockGlyphEntry
{
    int32_t x = 0;
    int32_t y = 0;
    uint32_t glyph = 0;

    bool operator==(const StockGlyphEntry&) const = default;
};

struct StockTextLine
{
    uint32_t start = 0; // byte offset of the line in the text
    uint16_t count = 0;
    uint16_t width = 0;
};

// Layout flags of stock text (y grows upwards).
enum StockTextFlags : uint32_t
{
    kStockTextLeftAtZero = 1,   // the block starts at x = 0
    kStockTextRightAtZero = 2,  // else it ends at x = 0 (else centred)
    kStockTextBottomAtZero = 4, // the block's bottom at y = 0 (unless top)
    kStockTextTopAtZero = 8,    // its top at y = 0 (else centred)
};

struct StockTextLayout
{
    std::vector<StockTextLine> lines;
    int32_t widest = 0;
    int32_t totalHeight = 0;
    uint32_t outlineCount = 0;
    uint32_t glyphCount = 0;
    // The outline glyphs (when asked for) first, then the glyphs.
    std::vector<StockGlyphEntry> entries;
};

// Takes one line from text[*position .. length) (stopping at a zero byte):
// line ends are consumed and not counted; a line wider than maxWidth breaks at
// its last space. `skipSpaces` is in: the previous line was wrapped (its
// leading spaces are dropped), and out: this line was wrapped.
StockTextLine takeStockTextLine(const StockFont& font, const char* text, uint32_t length, uint32_t* position,
                                int32_t maxWidth, bool* skipSpaces);

// Lays text out. length -1 reads up to the terminating zero; maxWidth -1 is no
// limit; alignment 0 left, 1 centre, other right.
StockTextLayout layoutStockText(const StockFont& font, const char* text, int32_t length, int32_t maxWidth,
                                int32_t alignment, uint32_t flags, bool outline);

} // namespace Zentrel::Gfx
