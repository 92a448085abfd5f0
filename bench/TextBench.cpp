// Text sheet lookups, glyph image decoding and text layout.
#include "engine/text/Layout.h"
#include "engine/text/TextSheet.h"
#include "tools/datakit/FontWriter.h"
#include "tools/datakit/TextSheetWriter.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Zentrel::Text;

namespace
{

// Builds a font covering the 95 printable ASCII code points. Each glyph is a 12 by 20 image (240
// pixels), so every character in the layout text has a glyph.
datakit::FontSource benchFont()
{
    datakit::FontSource source;
    source.ascent = 20;
    source.descent = -6;
    source.lineGap = 2;
    for (uint32_t c = 0x20; c < 0x7F; ++c)
    {
        datakit::FontGlyph glyph;
        glyph.codePoint = c;
        glyph.image.width = 12;
        glyph.image.height = 20;
        for (int i = 0; i < 240; ++i)
            glyph.image.pixels.push_back(uint8_t(i % 9 == 0 ? 15 : i % 5 == 0 ? 7 : 0));
        glyph.rightBearing = 1;
        source.glyphs.push_back(glyph);
    }
    // The layout paragraph contains all three kerning pairs ("AVATAR", "Toward", "Wasteland"), so
    // the kerning lookup is exercised.
    source.kerning = {{'A', 'V', -2}, {'T', 'o', -2}, {'W', 'a', -1}};
    return source;
}

void BM_TextSheetLookup(benchmark::State& state)
{
    datakit::TextSheetSource source;
    source.columns = {"en", "fr", "es", "de", "it"};
    for (int i = 0; i < 2000; ++i)
        source.rows.push_back({"key" + std::to_string(i), {"a", "b", "c", "d", "e"}});
    TextSheet* sheet = TextSheet::fromBytes("Bench.text", datakit::writeTextSheet(source));
    int i = 0;
    for (auto _ : state)
    {
        // Keys cycle through all 2000 rows, so every lookup finds a row. Building the key string
        // is inside the timed loop and counts toward the measured time.
        const std::string key = "key" + std::to_string(i++ % 2000);
        benchmark::DoNotOptimize(sheet->getString(key.c_str(), "de"));
    }
    sheet->release();
}
BENCHMARK(BM_TextSheetLookup);

void BM_GlyphImageDecode(benchmark::State& state)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 32 * 32; ++i)
        pixels.push_back(uint8_t(i % 11 == 0 ? 15 : i % 7 == 0 ? 9 : 0));
    const datakit::Bytes coded = datakit::encodeGlyphImage(pixels);
    uint8_t out[32 * 32];
    for (auto _ : state)
    {
        decodeGlyphImage(coded.data(), coded.size(), 0, sizeof out, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_GlyphImageDecode);

void BM_LayoutParagraph(benchmark::State& state)
{
    Font* font = Font::fromBytes("Bench.font", datakit::writeFont(benchFont()));
    const std::string text = "The quick brown fox jumps over the lazy dog. AVATAR Toward Wasteland - "
                             "a line that has to be broken several times to fit its box.";
    for (auto _ : state)
    {
        // A fresh Format on each iteration, so layout always starts from empty output.
        Format format;
        layoutText(text.c_str(), -1, -1, font, 0, 400, 2, 0, format);
        benchmark::DoNotOptimize(format.getGlyphCount());
    }
    font->release();
}
BENCHMARK(BM_LayoutParagraph);

} // namespace
