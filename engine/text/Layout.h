// Text layout: UTF-8 text (plain, or marked up with style and bold/italic tags)
// turned into lines of glyph placements, broken at line ends, spaces, hyphens and
// between East Asian characters, with the rules on characters that may not begin
// or end a line. Coordinates are integer glyph units with y up: the first line lies
// just below y = 0 and later lines further down.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/text/Font.h"
#include "engine/text/Transform.h"

#include <climits>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace Zentrel::Text
{

using FontRef = IntrusivePtr<Font>;

// Bits of a glyph item's packed word.
inline constexpr uint32_t kGlyphIndexMask = 0xFFFFF;
inline constexpr uint32_t kVariantShift = 20;
inline constexpr uint32_t kMayStartLine = 1u << 28;
inline constexpr uint32_t kMayEndLine = 1u << 29;
inline constexpr uint32_t kBreakBefore = 1u << 30;
inline constexpr uint32_t kBreakAfter = 1u << 31;

// Whether the code point may begin / end a line.
bool mayStartLine(uint32_t codePoint);
bool mayEndLine(uint32_t codePoint);
// The four class bits of the code point.
uint32_t lineBreakClasses(uint32_t codePoint);

struct GlyphItem
{
    FontRef font;
    uint32_t codePoint = 0;
    uint32_t hash = 0;
    uint32_t packed = 0;
    int32_t x = 0;

    uint32_t glyph() const { return packed & kGlyphIndexMask; }
    uint32_t variant() const { return (packed >> kVariantShift) & 0xFF; }
};

struct GlyphPlacement
{
    FontRef font;
    uint32_t glyph = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t line = 0;
    uint8_t variant = 0;
};

struct GlyphLine
{
    int32_t width = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t lineGap = 0;
    std::vector<GlyphPlacement> placements;
};

// Four numbers; empty while min > max.
struct TextBounds
{
    int32_t minX = INT_MAX;
    int32_t minY = INT_MAX;
    int32_t maxX = INT_MIN;
    int32_t maxY = INT_MIN;

    friend bool operator==(const TextBounds&, const TextBounds&) = default;
};

class FontSet;

struct MarkupState
{
    uint32_t style = 0;
    uint32_t slotFlags = 0; // bit 0 bold, bit 1 italic
};

class GlyphQueue
{
  public:
    // A new empty queue holding one reference.
    static GlyphQueue* create();
    void addRef();
    void release();

    // One item per decoded code point. A byte length or character limit below 0
    // means none; the text also ends at a 0 byte or an incomplete sequence.
    void appendUtf8(Font* font, uint32_t defaultGlyph, const char* text, int32_t byteLength,
                    int32_t charLimit, uint32_t variant);
    // The text runs of marked-up text: "<b>", "<i>", "<bi>" and their closing forms
    // switch bold and italic, "<0>".."<9>" select a style; other tags are dropped.
    void appendMarkup(MarkupState& state, const FontSet& fontSet, const char* text, int32_t byteLength,
                      int32_t charLimit);
    // Removes the next line; maxWidth below 0 means no limit. lineAlign 0 left,
    // 1 right, 2 centre.
    void takeLine(int32_t maxWidth, int32_t lineAlign, GlyphLine& line);

    bool isEmpty() const { return m_items.empty(); }
    size_t size() const { return m_items.size(); }
    const GlyphItem& item(size_t i) const { return m_items[i]; }
    uint32_t getLineNumber() const { return m_lineNumber; }

  private:
    GlyphQueue() = default;
    ~GlyphQueue() = default;

    uint32_t m_refCount = 1;
    std::deque<GlyphItem> m_items;
    uint32_t m_lineNumber = 0;
};

class Format
{
  public:
    static std::unique_ptr<Format> create();
    static std::unique_ptr<Format> clone(const Format& other);
    void assign(const Format& other) { *this = other; }
    static void destroy(std::unique_ptr<Format>& format) { format.reset(); }
    void clear() { *this = Format(); }

    // Places a taken line below the previous ones.
    void appendLine(const GlyphLine& line, int32_t xOffset);

    const GlyphPlacement& getGlyph(size_t i) const { return m_placements[i]; }
    size_t getGlyphCount() const { return m_placements.size(); }
    uint32_t getLineCount() const { return m_lineCount; }
    int32_t getInkWidth() const;
    const TextBounds* getInkBounds() const { return &m_ink; }
    const TextBounds* getLayoutBounds() const { return &m_layout; }
    int32_t getPenX() const { return m_penX; }
    int32_t getPenY() const { return m_penY; }
    void reserve(size_t count) { m_placements.reserve(count); }

    void translate(int32_t dx, int32_t dy);
    // Moves line i down by i x delta and both bounds' bottoms by (lines - 1) x delta.
    void shiftLines(int32_t delta);
    // Moves the text so that a point of the bounds lands on (0, 0): flags & 3 picks
    // 1 left, 2 right, else the centre; flags & 12 picks 4 bottom, 8 top, else the
    // middle.
    void alignInkBounds(uint32_t flags);
    void alignLayoutBounds(uint32_t flags);

    // Draws the first glyphLimit placements (-1 for all): variant B in colour B
    // under variant A in colour A under the plain glyphs; a variant below 0 is
    // skipped. Colours are 0xRRGGBB, alpha 0..255.
    static void draw(const Transform2x3& transform, const Format& format, int32_t glyphLimit,
                     int32_t variantA, int32_t variantB, uint32_t colour, uint32_t colourA, uint32_t colourB,
                     uint32_t alpha);
    static void drawPlain(const Transform2x3& transform, const Format& format, int32_t glyphLimit,
                          uint32_t colour, uint32_t alpha);

  private:
    void align(const TextBounds& bounds, uint32_t flags);

    std::vector<GlyphPlacement> m_placements;
    uint32_t m_lineCount = 0;
    TextBounds m_ink;
    TextBounds m_layout;
    int32_t m_penX = 0;
    int32_t m_penY = 0;
    int32_t m_previousGap = 0;
};

class FontSet
{
  public:
    static constexpr uint32_t kStyleCount = 10;

    // Stores the four fonts of a style (slots 0 regular, 1 bold, 2 italic, 3 bold
    // italic; any may be null), each slot's default glyph being the font's glyph
    // for defaultCodePoint, and the style's image variant.
    void setStyle(uint32_t style, Font* font0, Font* font1, Font* font2, Font* font3,
                  uint32_t defaultCodePoint, uint32_t variant);
    // The font of the slot with its default glyph: an empty slot falls back to the
    // style's slot 0, an empty slot 0 to style 0's slot 0. Null when that is empty too.
    Font* getFont(uint32_t style, uint32_t slot, uint32_t& defaultGlyph) const;
    uint32_t getVariant(uint32_t style) const { return style < kStyleCount ? m_styles[style].variant : 0; }

  private:
    struct Style
    {
        FontRef fonts[4];
        uint32_t defaultGlyphs[4] = {};
        uint32_t variant = 0;
    };
    Style m_styles[kStyleCount];
};

// Lays out text in one font into the Format (appending to what it holds).
void layoutText(const char* text, int32_t byteLength, int32_t charLimit, Font* font, uint32_t defaultGlyph,
                int32_t maxWidth, int32_t lineAlign, uint32_t boxAlign, Format& format);
// The same for marked-up text in a font set, from a fresh markup state.
void layoutMarkup(const char* text, int32_t byteLength, int32_t charLimit, const FontSet& fontSet,
                  int32_t maxWidth, int32_t lineAlign, uint32_t boxAlign, Format& format);
// Takes every line of the queue into the Format, then aligns its layout bounds.
void layoutQueue(GlyphQueue& queue, int32_t maxWidth, int32_t lineAlign, uint32_t boxAlign, Format& format);

} // namespace Zentrel::Text
