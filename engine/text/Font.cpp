/*
 * Parses a font resource in place. The constructor checks and copies the header, the glyph hash
 * buckets, the glyph and variant records and the kerning buckets and records, and it decodes every
 * glyph image once without output to prove its data lies inside the bytes. Lookups return 1-based
 * glyph indices, with 0 meaning none, and getGlyph, getVariant and getKerning take these indices.
 * Glyph images stay run-length coded in the kept bytes, and decodeImage unpacks one on request.
 * Fonts are reference counted, and destroy removes a cached font from the font cache before
 * deleting it.
 */
#include "engine/text/Font.h"

#include "engine/Core/Alloc.h"
#include "engine/Core/Exception.h"
#include "engine/Core/Hash.h"
#include "engine/Core/ByteReader.h"

namespace Zentrel::Text
{

namespace
{

// Caps both bucket tables at 2^16 + 1 entries.
constexpr unsigned kMaxBucketBits = 16;

class UnitReader
{
  public:
    UnitReader(const uint8_t* data, size_t size, uint64_t offset) : m_data(data), m_size(size), m_byte(offset)
    {
    }

    // Yields 4-bit units: the low nibble of a byte, then its high nibble, then the next byte. It
    // returns false once the bytes run out.
    bool next(uint8_t& unit)
    {
        if (m_byte >= m_size) return false;
        unit = m_high ? uint8_t(m_data[m_byte] >> 4) : uint8_t(m_data[m_byte] & 15);
        if (m_high) ++m_byte;
        m_high = !m_high;
        return true;
    }

  private:
    const uint8_t* m_data;
    size_t m_size;
    uint64_t m_byte;
    bool m_high = false;
};

} // namespace

bool decodeGlyphImage(const uint8_t* data, size_t size, uint64_t offset, size_t pixelCount, uint8_t* out)
{
    UnitReader reader(data, size, offset);
    size_t produced = 0;
    unsigned phase = 0;
    // Runs follow a cycle of four phases: a run of 0 pixels, a run of pixels given as units, a run
    // of 15 pixels, and another run of given units.
    while (produced < pixelCount)
    {
        uint64_t run = 0;
        uint8_t unit = 0;
        // A length is a series of base-8 digits, most significant first, held in units whose bit 8
        // says another digit follows: the units 0xA then 0x3 give 2 * 8 + 3 = 19.
        do
        {
            if (!reader.next(unit)) return false;
            // Longer runs than the image holds are cut anyway; stop the count growing.
            if (run <= pixelCount) run = run * 8 + (unit & 7);
        } while (unit & 8);
        // A run that goes past the image's end is clipped to the pixels still needed.
        const size_t count = size_t(std::min<uint64_t>(run, pixelCount - produced));
        for (size_t i = 0; i < count; ++i)
        {
            uint8_t pixel = phase == 0 ? 0 : 15;
            if (phase == 1 || phase == 3)
                if (!reader.next(pixel)) return false;
            // With a null out the image is only checked, which is how the constructor uses it.
            if (out) out[produced] = pixel;
            ++produced;
        }
        phase = (phase + 1) & 3;
    }
    return true;
}

Font::Font(std::string name, const uint8_t* data, size_t size, std::shared_ptr<const void> owner)
    : m_owner(std::move(owner)), m_data(data), m_size(size), m_name(std::move(name))
{
    const ByteReader file(data, size, "Font", m_name);
    // Every header field shares one message, so a file shorter than 44 bytes fails at the first
    // field past its end.
    const uint32_t glyphCount = file.u16(6, "header cut short");
    const unsigned glyphBits = file.u8(10, "header cut short");
    const unsigned kerningBits = file.u8(11, "header cut short");
    const uint32_t glyphBuckets = file.u32(12, "header cut short");
    const uint32_t kerningBlock = file.u32(16, "header cut short");
    const uint32_t glyphRecords = file.u32(20, "header cut short");
    m_ascent = file.i16(28, "header cut short");
    m_descent = file.i16(30, "header cut short");
    m_lineGap = file.i16(32, "header cut short");
    m_variantCount = file.u8(34, "header cut short");
    const uint32_t variantRecords = file.u32(40, "header cut short");
    // Capping the bits keeps the shifts below within 32 bits and the tables small.
    if (glyphBits > kMaxBucketBits || kerningBits > kMaxBucketBits) file.fail("bucket table too large");

    m_lineHeight = m_ascent - m_descent;
    // Glyph indices start at 1, so the valid ones lie below glyphCount + 1.
    m_glyphLimit = glyphCount + 1;
    m_glyphMask = (1u << glyphBits) - 1;
    m_kerningMask = (1u << kerningBits) - 1;

    // A mask of m needs m + 2 entries, since bucket b spans records [buckets[b], buckets[b + 1]):
    // with glyphBits 3 the mask is 7 and 9 entries are read.
    file.require(glyphBuckets, (uint64_t(m_glyphMask) + 2) * 2, "glyph buckets outside the file");
    m_glyphBuckets.resize(size_t(m_glyphMask) + 2);
    for (size_t b = 0; b < m_glyphBuckets.size(); ++b)
    {
        m_glyphBuckets[b] = file.u16(glyphBuckets + 2 * b, "glyph buckets outside the file");
        // Entries may not decrease and may not exceed glyphCount, which keeps the scan in
        // findGlyphHashed inside m_glyphs.
        if (m_glyphBuckets[b] > glyphCount || (b > 0 && m_glyphBuckets[b] < m_glyphBuckets[b - 1]))
            file.fail("glyph buckets out of order");
    }

    auto checkImage = [&](uint32_t width, uint32_t height, uint32_t offset)
    {
        if (width > kMaxImageSide || height > kMaxImageSide) file.fail("glyph image too large");
        if (!decodeGlyphImage(data, size, offset, size_t(width) * height, nullptr))
            file.fail("glyph image data outside the file");
    };

    // Each record is 20 bytes, and bytes 14 and 15 of each are not read.
    file.require(glyphRecords, uint64_t(glyphCount) * 20, "glyph records outside the file");
    m_glyphs.resize(glyphCount);
    for (uint32_t g = 0; g < glyphCount; ++g)
    {
        const uint64_t at = glyphRecords + uint64_t(g) * 20;
        GlyphRecord& record = m_glyphs[g];
        record.codePoint = file.u32(at, "glyph records outside the file");
        record.width = file.u16(at + 4, "glyph records outside the file");
        record.height = file.u16(at + 6, "glyph records outside the file");
        record.leftBearing = file.i16(at + 8, "glyph records outside the file");
        record.rightBearing = file.i16(at + 10, "glyph records outside the file");
        record.depth = file.i16(at + 12, "glyph records outside the file");
        record.imageOffset = file.u32(at + 16, "glyph records outside the file");
        checkImage(record.width, record.height, record.imageOffset);
    }

    // There is one record per glyph for each variant, 12 bytes each, grouped by variant: variant v
    // of glyph g is record v * glyphCount + g.
    const uint64_t variantCount = uint64_t(glyphCount) * m_variantCount;
    file.require(variantRecords, variantCount * 12, "variant records outside the file");
    m_variants.resize(variantCount);
    for (uint64_t v = 0; v < variantCount; ++v)
    {
        const uint64_t at = variantRecords + v * 12;
        VariantRecord& record = m_variants[v];
        record.width = file.u16(at, "variant records outside the file");
        record.height = file.u16(at + 2, "variant records outside the file");
        record.x = file.i16(at + 4, "variant records outside the file");
        record.y = file.i16(at + 6, "variant records outside the file");
        record.imageOffset = file.u32(at + 8, "variant records outside the file");
        checkImage(record.width, record.height, record.imageOffset);
    }

    file.require(kerningBlock, (uint64_t(m_kerningMask) + 2) * 2, "kerning buckets outside the file");
    m_kerningBuckets.resize(size_t(m_kerningMask) + 2);
    for (size_t b = 0; b < m_kerningBuckets.size(); ++b)
    {
        m_kerningBuckets[b] = file.u16(kerningBlock + 2 * b, "kerning buckets outside the file");
        if (b > 0 && m_kerningBuckets[b] < m_kerningBuckets[b - 1]) file.fail("kerning buckets out of order");
    }
    // Kerning bucket entries are record numbers counted from kerningBlock itself, so the records
    // begin at the first entry's number. Only [front, back) is kept, shifted down by front.
    const uint32_t firstRecord = m_kerningBuckets.front();
    const uint32_t recordEnd = m_kerningBuckets.back();
    file.require(kerningBlock + uint64_t(firstRecord) * 6, uint64_t(recordEnd - firstRecord) * 6,
                 "kerning records outside the file");
    m_kerning.resize(recordEnd - firstRecord);
    for (uint32_t r = firstRecord; r < recordEnd; ++r)
    {
        const uint64_t at = kerningBlock + uint64_t(r) * 6;
        // Each record holds two 0-based glyph indices and a signed adjustment.
        m_kerning[r - firstRecord] = {file.u16(at, "kerning records outside the file"),
                                      file.u16(at + 2, "kerning records outside the file"),
                                      file.i16(at + 4, "kerning records outside the file")};
    }
}

Font* Font::fromBytes(const std::string& name, std::vector<uint8_t> bytes)
{
    sourceFileTag(__FILE__);
    // The shared pointer keeps the bytes alive for as long as the font, because m_data points into
    // them.
    auto owned = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    Font* font = new Font(name, owned->data(), owned->size(), owned);
    // The cache key ignores the case of the name.
    font->cacheKey = hashStringNoCase(name.c_str());
    // The caller owns the single reference.
    font->m_refCount = 1;
    return font;
}

void Font::addRef()
{
    atomicIncrement(m_refCount);
}

void Font::release()
{
    // The release that takes the count to 0 or below destroys the font.
    if (atomicDecrement(m_refCount) <= 0) destroy(this);
}

int32_t Font::getRefCount() const
{
    return atomicLoad(m_refCount);
}

void Font::destroy(Font* font)
{
    // A cached font is unlinked under the cache's lock, so the cache drops it before it is freed.
    if (font->m_cached)
    {
        TextResources& resources = *font->m_resources.get();
        CriticalSectionLock lock(resources.fonts.lock);
        resources.fonts.unlink(font);
    }
    delete font;
}

uint32_t Font::findGlyphHashed(uint32_t codePoint, uint32_t codePointHash, uint32_t defaultIndex) const
{
    const uint32_t bucket = codePointHash & m_glyphMask;
    // Only the hash's bucket is scanned. The result is the record index plus 1, or defaultIndex
    // when the code point is absent.
    for (uint32_t r = m_glyphBuckets[bucket]; r < m_glyphBuckets[bucket + 1]; ++r)
        if (m_glyphs[r].codePoint == codePoint) return r + 1;
    return defaultIndex;
}

uint32_t Font::findGlyph(uint32_t codePoint, uint32_t defaultIndex) const
{
    return findGlyphHashed(codePoint, hashWord(codePoint), defaultIndex);
}

int32_t Font::getKerning(uint32_t pairHash, uint32_t firstGlyph, uint32_t secondGlyph) const
{
    // Index 0 means no glyph and never kerns.
    if (firstGlyph == 0 || secondGlyph == 0) return 0;
    const uint32_t bucket = pairHash & m_kerningMask;
    const uint32_t base = m_kerningBuckets.front();
    for (uint32_t r = m_kerningBuckets[bucket]; r < m_kerningBuckets[bucket + 1]; ++r)
    {
        const KerningRecord& record = m_kerning[r - base];
        // Records store 0-based indices, hence the minus 1 on the 1-based arguments.
        if (record.first == firstGlyph - 1 && record.second == secondGlyph - 1) return record.adjustment;
    }
    return 0;
}

const GlyphRecord& Font::getGlyph(uint32_t glyph) const
{
    // Index 0, or any index past the last glyph, gives the default record instead of reading
    // outside the vector.
    return glyph >= 1 && glyph < m_glyphLimit ? m_glyphs[glyph - 1] : m_defaultGlyph;
}

const VariantRecord& Font::getVariant(uint32_t glyph, uint32_t variant) const
{
    if (glyph < 1 || glyph >= m_glyphLimit || variant >= m_variantCount) return m_defaultVariant;
    // m_glyphLimit - 1 is the glyph count, which matches the variant-grouped layout the
    // constructor read.
    return m_variants[size_t(m_glyphLimit - 1) * variant + glyph - 1];
}

bool Font::decodeImage(uint32_t glyph, int32_t variant, uint8_t* pixels, size_t capacity) const
{
    uint32_t width = 0, height = 0, offset = 0;
    // A negative variant selects the glyph's own image.
    if (variant < 0)
    {
        const GlyphRecord& record = getGlyph(glyph);
        width = record.width, height = record.height, offset = record.imageOffset;
    }
    else
    {
        const VariantRecord& record = getVariant(glyph, uint32_t(variant));
        width = record.width, height = record.height, offset = record.imageOffset;
    }
    const size_t count = size_t(width) * height;
    // An empty image decodes nothing and reports false.
    if (count == 0) return false;
    if (count > capacity)
        throwExceptionf("Font \"%s\": a glyph image of %u pixels does not fit %u bytes", m_name.c_str(),
                        uint32_t(count), uint32_t(capacity));
    // A decode that runs out of bytes raises the same damaged-font error as the constructor.
    if (!decodeGlyphImage(m_data, m_size, offset, count, pixels))
        ByteReader(m_data, m_size, "Font", m_name).fail("glyph image data outside the file");
    return true;
}

bool Font::decodeImage(uint32_t glyph, int32_t variant, std::vector<uint8_t>& pixels) const
{
    uint32_t width = 0, height = 0;
    if (variant < 0)
        width = getGlyph(glyph).width, height = getGlyph(glyph).height;
    else
        width = getVariant(glyph, uint32_t(variant)).width,
        height = getVariant(glyph, uint32_t(variant)).height;
    // The buffer is sized to exactly the image's pixel count, so the capacity check in the other
    // overload always passes.
    pixels.assign(size_t(width) * height, 0);
    return decodeImage(glyph, variant, pixels.data(), pixels.size());
}

} // namespace Zentrel::Text
