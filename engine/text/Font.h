// Bitmap fonts (".font"): glyph records found by hashed code point, line metrics,
// kerning pairs, and run-length-coded 4-bit glyph images with optional variant
// images (an outline under the text, for example). Fonts are cached by file name
// in the text resource global.
#pragma once

#include "engine/text/TextResources.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zentrel::Text
{

struct GlyphRecord
{
    uint32_t codePoint = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    int16_t leftBearing = 0;
    int16_t rightBearing = 0;
    int16_t depth = 0;
    uint32_t imageOffset = 0;
};

struct VariantRecord
{
    uint16_t width = 0;
    uint16_t height = 0;
    int16_t x = 0;
    int16_t y = 0;
    uint32_t imageOffset = 0;
};

// Decodes a run-length-coded 4-bit image of `pixelCount` pixels starting at `offset`
// into one byte (0..15) per pixel; `out` may be null to check the stream only.
// False when the stream runs past the end of the bytes.
bool decodeGlyphImage(const uint8_t* data, size_t size, uint64_t offset, size_t pixelCount, uint8_t* out);

class Font : public CacheLink<Font>
{
  public:
    // Glyph images larger than this on either side are refused as damage.
    static constexpr uint32_t kMaxImageSide = 2047;

    // The cached font of that file name, or a new one read through File::open; the
    // caller owns one reference. A damaged file raises a Zentrel::Exception.
    static Font* load(const char* name);
    // A font over bytes already in memory, outside the cache (tools and tests); the
    // caller owns one reference. Its key is the name's case-insensitive hash.
    static Font* fromBytes(const std::string& name, std::vector<uint8_t> bytes);

    static void release(Font* font) { font->release(); }
    void addRef();
    void release();
    int32_t getRefCount() const;

    int32_t getAscent() const { return m_ascent; }
    int32_t getDescent() const { return m_descent; }
    int32_t getLineMetric() const { return m_lineGap; }
    uint32_t getVariantCount() const { return m_variantCount; }
    int32_t getLineHeight() const { return m_lineHeight; }
    uint32_t getGlyphLimit() const { return m_glyphLimit; }
    uint32_t getGlyphCount() const { return m_glyphLimit - 1; }
    uint32_t getKey() const { return cacheKey; }
    const std::string& getName() const { return m_name; }

    // The 1-based index of the code point's glyph, or defaultIndex.
    uint32_t findGlyph(uint32_t codePoint, uint32_t defaultIndex) const;
    uint32_t findGlyphHashed(uint32_t codePoint, uint32_t codePointHash, uint32_t defaultIndex) const;
    // The adjustment between two glyphs; pairHash is the sum of the code points'
    // word hashes. 0 when either glyph is the default glyph or no pair matches.
    int32_t getKerning(uint32_t pairHash, uint32_t firstGlyph, uint32_t secondGlyph) const;

    // The record of glyph index g (the all-zero record for 0 and out-of-range
    // indices) and of variant v of glyph g (likewise).
    const GlyphRecord& getGlyph(uint32_t glyph) const;
    const VariantRecord& getVariant(uint32_t glyph, uint32_t variant) const;

    // Decodes the image of glyph g (variant -1) or of its variant v, one byte per
    // pixel, rows from the top; returns false for an empty image.
    bool decodeImage(uint32_t glyph, int32_t variant, std::vector<uint8_t>& pixels) const;
    // The same into a buffer of `capacity` bytes, which must hold the image.
    bool decodeImage(uint32_t glyph, int32_t variant, uint8_t* pixels, size_t capacity) const;

  private:
    Font(std::string name, const uint8_t* data, size_t size, std::shared_ptr<const void> owner);
    ~Font() = default;
    static void destroy(Font* font);

    int32_t m_refCount = 0;
    TextResourcesRef m_resources;
    std::shared_ptr<const void> m_owner;
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    bool m_cached = false;
    std::string m_name;

    int32_t m_ascent = 0;
    int32_t m_descent = 0;
    int32_t m_lineGap = 0;
    int32_t m_lineHeight = 0;
    uint32_t m_variantCount = 0;
    uint32_t m_glyphLimit = 1;
    std::vector<uint16_t> m_glyphBuckets;
    std::vector<GlyphRecord> m_glyphs;
    std::vector<VariantRecord> m_variants;
    struct KerningRecord
    {
        uint16_t first;
        uint16_t second;
        int16_t adjustment;
    };
    std::vector<uint16_t> m_kerningBuckets;
    std::vector<KerningRecord> m_kerning; // record number m_kerningBuckets[0] is entry 0
    GlyphRecord m_defaultGlyph;
    VariantRecord m_defaultVariant;
    uint32_t m_glyphMask = 0;
    uint32_t m_kerningMask = 0;
};

} // namespace Zentrel::Text
