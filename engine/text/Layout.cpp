/*
 * Breaks text into lines of glyph placements and collects the lines into a Format. Text enters a
 * GlyphQueue as items, either as plain UTF-8 through appendUtf8 or as markup through appendMarkup,
 * which picks fonts from a FontSet by style digit and bold or italic tags; each item packs its
 * glyph index, variant and line-break class bits. takeLine pulls one line at a time off the front
 * of the queue, choosing where to break from those bits and the width limit. Format::appendLine
 * then stacks the lines downward while growing the ink and layout bounds. layoutQueue runs this
 * loop and aligns the layout box at the end.
 */
#include "engine/text/Layout.h"

#include "engine/Core/Alloc.h"
#include "engine/Core/Hash.h"
#include "engine/Core/Sync.h"
#include "engine/Core/Utf.h"

#include <algorithm>
#include <cstring>

namespace Zentrel::Text
{

namespace
{

// Characters that may not begin a line: closing punctuation, small kana and
// prolonged sound marks.
constexpr uint32_t kNoBegin[] = {
    0x0021, 0x0025, 0x002C, 0x002E, 0x003F, 0x00B0, 0x2019, 0x201D, 0x2032, 0x2033, 0x2103, 0x3001,
    0x3002, 0x3003, 0x3005, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3041, 0x3043, 0x3045,
    0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x309B, 0x309C, 0x309D, 0x309E, 0x30A1,
    0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x30FC,
    0x30FD, 0x30FE, 0xFF01, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D};
// Characters that may not end a line: opening brackets, currency signs and spaces
// (so a run of spaces opens one opportunity, before its first space).
constexpr uint32_t kNoEnd[] = {0x0020, 0x00A0, 0x2018, 0x201C, 0x266F, 0x3008, 0x300A,
                               0x300C, 0x300E, 0x3010, 0x3012, 0x3014, 0xFF04, 0xFF08,
                               0xFF20, 0xFF3B, 0xFF5B, 0xFFE0, 0xFFE1, 0xFFE5};

// mayStartLine and mayEndLine binary-search these tables, so an entry added out of order fails to
// compile instead of breaking the search.
static_assert(std::size(kNoBegin) == 59 && std::size(kNoEnd) == 20);
static_assert(std::is_sorted(std::begin(kNoBegin), std::end(kNoBegin)));
static_assert(std::is_sorted(std::begin(kNoEnd), std::end(kNoEnd)));

// Positions are 32-bit; sums that leave the range wrap instead of overflowing.
int32_t wrap(int64_t value)
{
    // The low 32 bits are kept, so 0x80000000 becomes -2147483648.
    return int32_t(uint32_t(uint64_t(value)));
}

bool isLineSpace(uint32_t codePoint)
{
    // Only the space and the no-break space count here; these are what takeLine skips after a
    // break.
    return codePoint == 32 || codePoint == 160;
}

// Bytes of the text to read: up to byteLength (all when below 0) and the first 0.
size_t textLength(const char* text, int32_t byteLength)
{
    // A null text reads as empty. Otherwise reading stops at byteLength or at the first zero byte,
    // whichever comes first.
    if (!text) return 0;
    if (byteLength < 0) return std::strlen(text);
    const void* zero = std::memchr(text, 0, size_t(byteLength));
    return zero ? size_t(static_cast<const char*>(zero) - text) : size_t(byteLength);
}

} // namespace

bool mayStartLine(uint32_t codePoint)
{
    return !std::binary_search(std::begin(kNoBegin), std::end(kNoBegin), codePoint);
}

bool mayEndLine(uint32_t codePoint)
{
    return !std::binary_search(std::begin(kNoEnd), std::end(kNoEnd), codePoint);
}

// Space and every code point from U+3000 up allow a break before them; hyphen-minus and U+3000 up
// allow one after. takeLine breaks only where the neighbour also permits it. For example, 'a' gets
// only the may-start and may-end bits.
uint32_t lineBreakClasses(uint32_t codePoint)
{
    uint32_t bits = 0;
    if (mayStartLine(codePoint)) bits |= kMayStartLine;
    if (mayEndLine(codePoint)) bits |= kMayEndLine;
    if (codePoint == 0x20 || codePoint >= 0x3000) bits |= kBreakBefore;
    if (codePoint == 0x2D || codePoint >= 0x3000) bits |= kBreakAfter;
    return bits;
}

// --- GlyphQueue ---------------------------------------------------------------

GlyphQueue* GlyphQueue::create()
{
    sourceFileTag(__FILE__);
    return new GlyphQueue();
}

void GlyphQueue::addRef()
{
    atomicIncrement(m_refCount);
}

void GlyphQueue::release()
{
    if (atomicDecrement(m_refCount) == 0) delete this;
}

void GlyphQueue::appendUtf8(Font* font, uint32_t defaultGlyph, const char* text, int32_t byteLength,
                            int32_t charLimit, uint32_t variant)
{
    // charLimit counts code points, and a negative charLimit means no limit. A zero byteLength or
    // a null font adds nothing.
    if (byteLength == 0 || !font) return;
    const size_t length = textLength(text, byteLength);
    size_t at = 0;
    for (int64_t count = 0; at < length && (charLimit < 0 || count < charLimit); ++count)
    {
        uint32_t codePoint = 0;
        const size_t used = decodeUtf8(text + at, length - at, codePoint);
        // Stops at the first bytes decodeUtf8 cannot read; the items before them stay queued.
        if (used == 0) break;
        GlyphItem item;
        item.font = FontRef(font);
        item.codePoint = codePoint;
        item.hash = hashWord(codePoint);
        uint32_t glyph = font->findGlyphHashed(codePoint, item.hash, defaultGlyph);
        // A glyph index past the font's glyphs, including a default index past the end, becomes 0,
        // the empty glyph.
        if (glyph >= font->getGlyphLimit()) glyph = 0;
        // The glyph index, the low 8 bits of the variant and the break-class bits share one word.
        item.packed =
            (glyph & kGlyphIndexMask) | (variant & 0xFF) << kVariantShift | lineBreakClasses(codePoint);
        m_items.push_back(std::move(item));
        at += used;
    }
}

void GlyphQueue::appendMarkup(MarkupState& state, const FontSet& fontSet, const char* text,
                              int32_t byteLength, int32_t charLimit)
{
    if (byteLength == 0) return;
    // The part of the text within the limits; tags count against charLimit too.
    const size_t available = textLength(text, byteLength);
    // This first pass only measures. end becomes the byte length of the first charLimit code
    // points, and the bytes of tags count toward the limit. With charLimit 3, "<b>x" ends right
    // after "<b>" and adds no text.
    size_t end = 0;
    for (int64_t count = 0; end < available && (charLimit < 0 || count < charLimit); ++count)
    {
        uint32_t codePoint = 0;
        const size_t used = decodeUtf8(text + end, available - end, codePoint);
        if (used == 0) break;
        end += used;
    }

    size_t at = 0;
    while (at < end)
    {
        if (text[at] == '<')
        {
            const void* close = std::memchr(text + at, '>', end - at);
            const size_t runEnd = close ? size_t(static_cast<const char*>(close) - text) + 1 : end;
            const size_t inner = runEnd - at - 2;
            // A tag counts only when it is closed within the limit and 1 to 3 bytes long. Any '<'
            // run, recognised or not, including an unclosed one, is consumed without output.
            if (close && runEnd - at >= 3 && inner <= 3)
            {
                const std::string tag(text + at + 1, inner);
                // Bit 0 of slotFlags is bold and bit 1 is italic. Together they choose one of the
                // four fonts of the current style.
                if (tag == "b")
                    state.slotFlags |= 1;
                else if (tag == "i")
                    state.slotFlags |= 2;
                else if (tag == "bi")
                    state.slotFlags |= 3;
                else if (tag == "/b")
                    state.slotFlags &= ~1u;
                else if (tag == "/i")
                    state.slotFlags &= ~2u;
                else if (tag == "/bi")
                    state.slotFlags &= ~3u;
                else if (tag.size() == 1 && tag[0] >= '0' && tag[0] <= '9')
                    state.style = uint32_t(tag[0] - '0');
            }
            at = runEnd;
            continue;
        }
        const void* open = std::memchr(text + at, '<', end - at);
        const size_t runEnd = open ? size_t(static_cast<const char*>(open) - text) : end;
        uint32_t defaultGlyph = 0;
        Font* font = fontSet.getFont(state.style, state.slotFlags & 3, defaultGlyph);
        // Each run between tags is appended with the current font, default glyph and style
        // variant. The limit is -1 because end already applied charLimit.
        appendUtf8(font, defaultGlyph, text + at, int32_t(runEnd - at), -1, fontSet.getVariant(state.style));
        at = runEnd;
    }
}

void GlyphQueue::takeLine(int32_t maxWidth, int32_t lineAlign, GlyphLine& line)
{
    // A negative maxWidth read as unsigned, or any width of 0x7FFFFFFF and above, becomes
    // 0x7FFFFFFF, which acts as no limit.
    const int64_t limit = uint32_t(maxWidth) < 0x7FFFFFFFu ? maxWidth : 0x7FFFFFFF;
    line.width = 0;
    line.ascent = line.descent = line.lineGap = 0;
    line.placements.clear();

    // If no line end and no overflowing break is met, the whole queue becomes one line.
    size_t end = m_items.size(); // items [0, end) form the line
    size_t drop = 0;
    int64_t width = 0;
    bool haveBreak = false;
    size_t breakAt = 0, breakDrop = 0;
    int64_t breakWidth = 0;
    int64_t pen = 0;
    bool ended = false;

    for (size_t i = 0; i < m_items.size(); ++i)
    {
        GlyphItem& c = m_items[i];
        const Font& font = *c.font;
        // Metrics gather over every item read, including items that end up on the next line after
        // a break and the font of a line-ending character.
        if (i == 0)
        {
            line.ascent = font.getAscent();
            line.descent = font.getDescent();
            line.lineGap = font.getLineMetric();
        }
        else
        {
            line.ascent = std::max(line.ascent, font.getAscent());
            line.descent = std::min(line.descent, font.getDescent());
            line.lineGap = std::max(line.lineGap, font.getLineMetric());
        }

        // A CR, LF or CR LF ends the line. The break characters are dropped, and the width is the
        // pen so far.
        if (c.codePoint == 13 || c.codePoint == 10)
        {
            end = i;
            drop = c.codePoint == 13 && i + 1 < m_items.size() && m_items[i + 1].codePoint == 10 ? 2 : 1;
            width = pen;
            ended = true;
            break;
        }

        if (i > 0)
        {
            const GlyphItem& p = m_items[i - 1];
            if (((c.packed & kBreakBefore) && (p.packed & kMayEndLine)) ||
                ((p.packed & kBreakAfter) && (c.packed & kMayStartLine)))
            {
                // The spaces after the opportunity are dropped together with the break, and the
                // break counts only if what follows may start a line. In "a b", the break is at
                // the space, one item is dropped, and breakWidth is the pen after 'a'.
                size_t next = i;
                while (next < m_items.size() && isLineSpace(m_items[next].codePoint))
                    ++next;
                if (next >= m_items.size() || (m_items[next].packed & kMayStartLine))
                {
                    haveBreak = true;
                    breakAt = i;
                    breakDrop = next - i;
                    breakWidth = pen;
                }
            }
        }

        const GlyphRecord& record = font.getGlyph(c.glyph());
        int64_t x = 0;
        if (i > 0)
        {
            const GlyphItem& p = m_items[i - 1];
            // The pen advances by the previous glyph's right bearing, by kerning only between
            // items of the same font, and then by this glyph's left bearing. The first item sits
            // at x 0 without a bearing.
            pen += p.font->getGlyph(p.glyph()).rightBearing;
            if (p.font == c.font) pen += font.getKerning(p.hash + c.hash, p.glyph(), c.glyph());
            x = pen + record.leftBearing;
        }
        pen = x + record.width;

        // A line breaks only where an opportunity was seen. Without one, a glyph past the limit
        // stays on the line, so a long word overflows rather than splitting.
        if (pen > limit && haveBreak)
        {
            end = breakAt;
            drop = breakDrop;
            width = breakWidth;
            ended = true;
            break;
        }
        c.x = wrap(x);
    }
    if (!ended) width = pen;

    int64_t offset = 0;
    if (lineAlign == 1)
        offset = limit - width;
    else if (lineAlign == 2)
        offset = (limit - width) >> 1;
    line.width = width < 0 ? 0 : wrap(width);

    line.placements.reserve(end);
    for (size_t i = 0; i < end; ++i)
    {
        GlyphItem& item = m_items.front();
        GlyphPlacement placement;
        placement.glyph = item.glyph();
        placement.x = wrap(int64_t(item.x) + offset);
        // y is minus the glyph's depth, measured from the baseline.
        placement.y = -int32_t(item.font->getGlyph(item.glyph()).depth);
        placement.line = int32_t(m_lineNumber);
        placement.variant = uint8_t(item.variant());
        // The item's font reference moves into the placement before the item is popped.
        placement.font = std::move(item.font);
        line.placements.push_back(std::move(placement));
        m_items.pop_front();
    }
    // Each call removes at least one item, because a break never falls before item 1 and a line
    // end drops its break characters. This is what lets layoutQueue's loop finish.
    for (size_t i = 0; i < drop && !m_items.empty(); ++i)
        m_items.pop_front();
    ++m_lineNumber;
}

// --- Format -------------------------------------------------------------------

std::unique_ptr<Format> Format::create()
{
    sourceFileTag(__FILE__);
    return std::make_unique<Format>();
}

std::unique_ptr<Format> Format::clone(const Format& other)
{
    sourceFileTag(__FILE__);
    return std::make_unique<Format>(other);
}

int32_t Format::getInkWidth() const
{
    return wrap(int64_t(m_ink.maxX) - m_ink.minX);
}

void Format::appendLine(const GlyphLine& line, int32_t xOffset)
{
    // The pen moves down by the previous line's gap before the line's top is recorded in the
    // layout bounds, and then by the ascent to reach the baseline.
    m_penY = wrap(int64_t(m_penY) - m_previousGap);
    m_layout.maxY = std::max(m_layout.maxY, m_penY);
    m_penY = wrap(int64_t(m_penY) - line.ascent);

    for (const GlyphPlacement& source : line.placements)
    {
        GlyphPlacement placement = source;
        // Placements from takeLine are relative to the line. Here they move by xOffset, the pen's
        // x and the baseline's y.
        placement.x = wrap(int64_t(source.x) + xOffset + m_penX);
        placement.y = wrap(int64_t(source.y) + m_penY);
        placement.line = int32_t(m_lineCount);
        const GlyphRecord& record = placement.font->getGlyph(placement.glyph);
        m_ink.minX = std::min(m_ink.minX, placement.x);
        m_ink.minY = std::min(m_ink.minY, placement.y);
        // The ink bounds grow by each glyph's box, from its placement across its record's width
        // and height.
        m_ink.maxX = std::max(m_ink.maxX, wrap(int64_t(placement.x) + record.width));
        m_ink.maxY = std::max(m_ink.maxY, wrap(int64_t(placement.y) + record.height));
        m_placements.push_back(std::move(placement));
    }

    m_penY = wrap(int64_t(m_penY) + line.descent);
    m_layout.minY = std::min(m_layout.minY, m_penY);
    // The layout box takes its x range from the ink bounds; only its y range follows the line
    // metrics.
    m_layout.minX = m_ink.minX;
    m_layout.maxX = m_ink.maxX;
    ++m_lineCount;
    m_previousGap = line.lineGap;
}

void Format::translate(int32_t dx, int32_t dy)
{
    for (GlyphPlacement& placement : m_placements)
    {
        placement.x = wrap(int64_t(placement.x) + dx);
        placement.y = wrap(int64_t(placement.y) + dy);
    }
    // Empty bounds stay empty.
    for (TextBounds* bounds : {&m_ink, &m_layout})
    {
        // A box whose min exceeds its max is empty and is left untouched.
        if (bounds->minX <= bounds->maxX)
        {
            bounds->minX = wrap(int64_t(bounds->minX) + dx);
            bounds->maxX = wrap(int64_t(bounds->maxX) + dx);
        }
        if (bounds->minY <= bounds->maxY)
        {
            bounds->minY = wrap(int64_t(bounds->minY) + dy);
            bounds->maxY = wrap(int64_t(bounds->maxY) + dy);
        }
    }
    m_penX = wrap(int64_t(m_penX) + dx);
    m_penY = wrap(int64_t(m_penY) + dy);
}

void Format::shiftLines(int32_t delta)
{
    if (m_lineCount == 0) return;
    for (GlyphPlacement& placement : m_placements)
        placement.y = wrap(int64_t(placement.y) - int64_t(placement.line) * delta);
    const int64_t bottom = int64_t(m_lineCount - 1) * delta;
    if (m_ink.minY <= m_ink.maxY) m_ink.minY = wrap(m_ink.minY - bottom);
    if (m_layout.minY <= m_layout.maxY) m_layout.minY = wrap(m_layout.minY - bottom);
}

void Format::align(const TextBounds& bounds, uint32_t flags)
{
    int64_t x = 0, y = 0;
    if (bounds.minX <= bounds.maxX)
    {
        // Bits 0..1 pick the reference x: 1 for minX, 2 for maxX, anything else for the middle.
        // Bits 2..3 pick y the same way with 4 and 8. For x from -10 to 30 centred, the reference
        // is 10 and the text moves by -10.
        if ((flags & 3) == 1)
            x = bounds.minX;
        else if ((flags & 3) == 2)
            x = bounds.maxX;
        else
            x = bounds.minX + ((int64_t(bounds.maxX) - bounds.minX) >> 1);
    }
    if (bounds.minY <= bounds.maxY)
    {
        if ((flags & 12) == 4)
            y = bounds.minY;
        else if ((flags & 12) == 8)
            y = bounds.maxY;
        else
            y = bounds.minY + ((int64_t(bounds.maxY) - bounds.minY) >> 1);
    }
    // Moves the text so that the chosen reference point lands on the origin.
    translate(wrap(-x), wrap(-y));
}

void Format::alignInkBounds(uint32_t flags)
{
    align(TextBounds(m_ink), flags);
}

void Format::alignLayoutBounds(uint32_t flags)
{
    align(TextBounds(m_layout), flags);
}

// --- FontSet ------------------------------------------------------------------

void FontSet::setStyle(uint32_t style, Font* font0, Font* font1, Font* font2, Font* font3,
                       uint32_t defaultCodePoint, uint32_t variant)
{
    // A style at or past kStyleCount is ignored.
    if (style >= kStyleCount) return;
    Style& entry = m_styles[style];
    Font* fonts[4] = {font0, font1, font2, font3};
    for (int slot = 0; slot < 4; ++slot)
    {
        entry.fonts[slot] = FontRef(fonts[slot]);
        // Each slot gets its own default glyph for defaultCodePoint, or 0 when that font lacks it
        // or the slot is empty.
        entry.defaultGlyphs[slot] = fonts[slot] ? fonts[slot]->findGlyph(defaultCodePoint, 0) : 0;
    }
    entry.variant = variant;
}

Font* FontSet::getFont(uint32_t style, uint32_t slot, uint32_t& defaultGlyph) const
{
    if (style >= kStyleCount) style = 0;
    slot &= 3;
    const Style* entry = &m_styles[style];
    // An empty slot falls back to slot 0 of the same style, and an empty slot 0 falls back to slot
    // 0 of style 0. That font may still be null, and appendUtf8 then adds nothing.
    if (!entry->fonts[slot]) slot = 0;
    if (!entry->fonts[slot]) entry = &m_styles[0];
    defaultGlyph = entry->defaultGlyphs[slot];
    return entry->fonts[slot].get();
}

// --- Layout -------------------------------------------------------------------

void layoutQueue(GlyphQueue& queue, int32_t maxWidth, int32_t lineAlign, uint32_t boxAlign, Format& format)
{
    // Reserves room for every queued item, since each one can become at most one placement.
    format.reserve(format.getGlyphCount() + queue.size());
    GlyphLine line;
    while (!queue.isEmpty())
    {
        queue.takeLine(maxWidth, lineAlign, line);
        format.appendLine(line, 0);
    }
    // The layout box is aligned once, after every line has been appended.
    format.alignLayoutBounds(boxAlign);
}

namespace
{

struct QueueHolder
{
    // The holder creates the queue and releases it when it leaves scope, including when the scope
    // exits through an exception.
    GlyphQueue* queue = GlyphQueue::create();
    ~QueueHolder() { queue->release(); }
};

} // namespace

void layoutText(const char* text, int32_t byteLength, int32_t charLimit, Font* font, uint32_t defaultGlyph,
                int32_t maxWidth, int32_t lineAlign, uint32_t boxAlign, Format& format)
{
    QueueHolder holder;
    holder.queue->appendUtf8(font, defaultGlyph, text, byteLength, charLimit, 0);
    layoutQueue(*holder.queue, maxWidth, lineAlign, boxAlign, format);
}

void layoutMarkup(const char* text, int32_t byteLength, int32_t charLimit, const FontSet& fontSet,
                  int32_t maxWidth, int32_t lineAlign, uint32_t boxAlign, Format& format)
{
    QueueHolder holder;
    // A fresh state for each call, so tags and styles do not carry over from one call to the next.
    MarkupState state;
    holder.queue->appendMarkup(state, fontSet, text, byteLength, charLimit);
    layoutQueue(*holder.queue, maxWidth, lineAlign, boxAlign, format);
}

} // namespace Zentrel::Text
