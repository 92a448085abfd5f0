/*
 * Encodes a FontSource as a binary font: a 44-byte head, a 16-bit glyph bucket table, a kerning
 * block, fixed-size glyph and variant records, and then run-length images appended as the records
 * are filled. Glyphs are ordered by the bucket of hashWord(codePoint), and that order is also the
 * 1-based index that kerning records refer to, so writeFont and fontGlyphIndexOf both go through
 * glyphOrder. Kerning pairs are bucketed by the sum of the two code points' hashes.
 */
#include "tools/datakit/FontWriter.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Hash.h"
#include "tools/datakit/Buckets.h"

#include <algorithm>

namespace datakit
{

namespace
{

// Packs 4-bit units two per byte, the first unit in the low half. put(3) then put(10) gives 0xA3,
// and an odd count leaves the last byte's high half zero.
class UnitWriter
{
  public:
    void put(uint8_t unit)
    {
        if (m_half)
            m_bytes.back() = uint8_t(m_bytes.back() | (unit & 15) << 4);
        else
            m_bytes.push_back(uint8_t(unit & 15));
        m_half = !m_half;
    }
    Bytes take() { return std::move(m_bytes); }

  private:
    Bytes m_bytes;
    bool m_half = false;
};

int glyphBits(const FontSource& source)
{
    // By default this picks enough buckets for half the glyphs, capped at 15 bits. With 10 glyphs,
    // bucketBitsFor(6, 15) returns 3, which gives 8 buckets.
    return source.glyphBucketBits >= 0 ? source.glyphBucketBits : bucketBitsFor(source.glyphs.size() / 2 + 1, 15);
}

// Glyph positions in bucket order.
std::vector<size_t> glyphOrder(const FontSource& source)
{
    return orderByBucket(source.glyphs.size(), 1u << glyphBits(source),
                         [&](size_t i) { return Zentrel::hashWord(source.glyphs[i].codePoint); });
}

} // namespace

// The do-while makes a length of 0 produce a single unit 0. Example: 20 splits into groups 4 and
// 2, which are reversed to 2, 4, and the first is marked, giving units 10 and 4.
std::vector<uint8_t> runLengthUnits(uint32_t length)
{
    std::vector<uint8_t> groups;
    do
    {
        groups.push_back(uint8_t(length & 7));
        length >>= 3;
    } while (length);
    std::reverse(groups.begin(), groups.end());
    for (size_t i = 0; i + 1 < groups.size(); ++i)
        groups[i] |= 8;
    return groups;
}

// Every phase writes its length, even a length of 0, so the decoder can keep the phases in step.
// Example: pixels 0, 0, 7, 15 give units 2; 1, 7; 1, which pack into bytes 0x12 and 0x17. Empty
// pixels give no bytes.
Bytes encodeGlyphImage(const std::vector<uint8_t>& pixels)
{
    UnitWriter writer;
    size_t at = 0;
    int phase = 0;
    while (at < pixels.size())
    {
        // Phases 0 and 2 are runs of 0 and 15; 1 and 3 carry other values literally.
        size_t end = at;
        if (phase == 0)
            while (end < pixels.size() && pixels[end] == 0)
                ++end;
        else if (phase == 2)
            while (end < pixels.size() && pixels[end] == 15)
                ++end;
        else
            while (end < pixels.size() && pixels[end] != 0 && pixels[end] != 15)
                ++end;
        for (uint8_t unit : runLengthUnits(uint32_t(end - at)))
            writer.put(unit);
        if (phase == 1 || phase == 3)
            for (size_t i = at; i < end; ++i)
                writer.put(pixels[i]);
        at = end;
        phase = (phase + 1) & 3;
    }
    return writer.take();
}

// The glyph order is recomputed on each call, and 0 means no glyph has that code point. With
// duplicate code points, the first one in bucket order is found.
uint32_t fontGlyphIndexOf(const FontSource& source, uint32_t codePoint)
{
    const std::vector<size_t> order = glyphOrder(source);
    for (size_t i = 0; i < order.size(); ++i)
        if (source.glyphs[order[i]].codePoint == codePoint) return uint32_t(i + 1);
    return 0;
}

Bytes writeFont(const FontSource& source)
{
    const size_t glyphCount = source.glyphs.size();
    // The glyph count is stored in 16 bits, and so are the bucket starts.
    if (glyphCount > 0xFFFF) Zentrel::throwException("Font: too many glyphs");
    const int gBits = glyphBits(source);
    const int pBits = source.kerningBucketBits >= 0 ? source.kerningBucketBits
                                                    : bucketBitsFor(source.kerning.size() / 2 + 1, 15);
    const uint32_t glyphBuckets = 1u << gBits;
    const uint32_t kerningBuckets = 1u << pBits;
    const std::vector<size_t> order = glyphOrder(source);

    // The head starts zeroed, and each section's offset is written into it as the section is laid
    // out: 12, 16, 20 and 40.
    Bytes out(44, 0);
    putU16(out, 6, uint16_t(glyphCount));
    putU8(out, 10, uint8_t(gBits));
    putU8(out, 11, uint8_t(pBits));
    putU16(out, 28, uint16_t(source.ascent));
    putU16(out, 30, uint16_t(source.descent));
    putU16(out, 32, uint16_t(source.lineGap));
    putU8(out, 34, source.variantCount);

    // Glyph buckets.
    const size_t glyphTable = out.size();
    putU32(out, 12, uint32_t(glyphTable));
    const std::vector<uint32_t> glyphStarts = bucketStarts(
        order.size(), glyphBuckets, [&](size_t i) { return Zentrel::hashWord(source.glyphs[order[i]].codePoint); });
    for (uint32_t bucket = 0; bucket <= glyphBuckets; ++bucket)
        putU16(out, glyphTable + 2 * bucket, uint16_t(glyphStarts[bucket]));
    while (out.size() % 4)
        out.push_back(0);

    // Kerning block: bucket table, padding to whole 6-byte units, records.
    std::vector<uint32_t> pairHashes;
    for (const FontKerning& pair : source.kerning)
        pairHashes.push_back(Zentrel::hashWord(pair.first) + Zentrel::hashWord(pair.second));
    const std::vector<size_t> kerningOrder =
        orderByBucket(pairHashes.size(), kerningBuckets, [&](size_t i) { return pairHashes[i]; });
    const size_t kerningBlock = out.size();
    putU32(out, 16, uint32_t(kerningBlock));
    // The bucket table's size is rounded up to whole 6-byte records, and the starts count records
    // from the block's start. Example: 4 buckets take 10 bytes, which round up to 2 records, so
    // bucket b starts at 2 + kerningStarts[b].
    const uint32_t firstRecord = uint32_t(((kerningBuckets + 1) * 2 + 5) / 6);
    const std::vector<uint32_t> kerningStarts =
        bucketStarts(kerningOrder.size(), kerningBuckets, [&](size_t i) { return pairHashes[kerningOrder[i]]; });
    for (uint32_t bucket = 0; bucket <= kerningBuckets; ++bucket)
        putU16(out, kerningBlock + 2 * bucket, uint16_t(firstRecord + kerningStarts[bucket]));
    out.resize(kerningBlock + size_t(firstRecord) * 6);
    for (size_t k : kerningOrder)
    {
        const FontKerning& pair = source.kerning[k];
        const uint32_t first = fontGlyphIndexOf(source, pair.first);
        const uint32_t second = fontGlyphIndexOf(source, pair.second);
        if (first == 0 || second == 0)
            Zentrel::throwException("Font: a kerning pair names a code point without a glyph");
        const size_t at = out.size();
        // Kerning records store 0-based glyph indexes, while fontGlyphIndexOf returns 1-based
        // ones, with 0 meaning a missing glyph.
        putU16(out, at, uint16_t(first - 1));
        putU16(out, at + 2, uint16_t(second - 1));
        putU16(out, at + 4, uint16_t(pair.adjustment));
    }
    while (out.size() % 4)
        out.push_back(0);

    // Glyph records, then variant records; image data follows them.
    const size_t glyphRecords = out.size();
    putU32(out, 20, uint32_t(glyphRecords));
    // Records are reserved zeroed and filled below. Variant records are grouped by variant, so
    // variant v of glyph g sits at 12 * (glyphCount * v + g).
    out.resize(glyphRecords + 20 * glyphCount);
    const size_t variantRecords = out.size();
    putU32(out, 40, uint32_t(variantRecords));
    out.resize(variantRecords + 12 * glyphCount * source.variantCount);

    // This checks the pixel count, appends the encoded image at the end and returns its offset
    // from the start of the file.
    auto storeImage = [&](const FontImage& image)
    {
        if (image.pixels.size() != size_t(image.width) * image.height)
            Zentrel::throwException("Font: an image's pixel count differs from its size");
        const uint32_t offset = uint32_t(out.size());
        append(out, encodeGlyphImage(image.pixels));
        return offset;
    };
    for (size_t g = 0; g < order.size(); ++g)
    {
        const FontGlyph& glyph = source.glyphs[order[g]];
        const size_t at = glyphRecords + 20 * g;
        putU32(out, at, glyph.codePoint);
        putU16(out, at + 4, glyph.image.width);
        putU16(out, at + 6, glyph.image.height);
        putU16(out, at + 8, uint16_t(glyph.leftBearing));
        putU16(out, at + 10, uint16_t(glyph.rightBearing));
        putU16(out, at + 12, uint16_t(glyph.depth));
        putU32(out, at + 16, storeImage(glyph.image));
        for (size_t v = 0; v < source.variantCount; ++v)
        {
            const FontImage empty;
            // A missing variant is written as a 0 x 0 image with no encoded bytes, but it still
            // gets the current end as its offset.
            const FontImage& image = v < glyph.variants.size() ? glyph.variants[v] : empty;
            const size_t record = variantRecords + 12 * (glyphCount * v + g);
            putU16(out, record, image.width);
            putU16(out, record + 2, image.height);
            putU16(out, record + 4, uint16_t(image.x));
            putU16(out, record + 6, uint16_t(image.y));
            putU32(out, record + 8, storeImage(image));
        }
    }
    return out;
}

} // namespace datakit
