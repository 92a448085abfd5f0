// Drawing ASCII text with the stock fonts. Three fonts are loaded once for the
// process into texture shards with ready-made glyph quads; a StockText module
// per drawing thread holds the current font, the colours and the outline switch.
#pragma once

#include "engine/gfx/BasicDraw.h"
#include "engine/gfx/Shards.h"
#include "engine/gfx/StockFonts.h"

#include <array>
#include <memory>

namespace Zentrel::Gfx {

struct LoadedStockFont
{
    StockFont font;
    TextureShardPtr shard;
    // The glyph quads with texture coordinates of the shard's pool.
    std::array<std::array<StockGlyphVertex, 4>, 256> quads{};
};

// Slot 0 holds family 1 size 2, slot 1 family 0 size 1, slot 2 family 0 size 0.
class StockFontResources
{
public:
    explicit StockFontResources(const gpu::DevicePtr& device);
    const LoadedStockFont& font(uint32_t slot) const { return m_fonts[slot < 3 ? slot : 0]; }

private:
    std::array<LoadedStockFont, 3> m_fonts;
};

class StockText
{
public:
    explicit StockText(std::shared_ptr<StockFontResources> resources);

    // Font slot 0, white text, black outline, outline off; also at every frame start.
    void reset();
    void selectFont(uint32_t slot);
    void setOutline(bool on) { m_outline = on; }
    void setColours(uint32_t mainColour, uint32_t outlineColour)
    {
        m_mainColour = mainColour;
        m_outlineColour = outlineColour;
    }

    // Records text with a 2 x 3 transform {a, b, c, d, x, y}; see layoutStockText
    // for length, maximum width, alignment and flags.
    void draw(BasicDrawRecording& recording, const float affine[6], const char* text, int32_t length,
              int32_t maxWidth, int32_t alignment, uint32_t flags);

    // The fill callback of stock text commands.
    static void fill(const void* payload, const BasicDrawCommand& command, BasicDraw& module);

private:
    std::shared_ptr<StockFontResources> m_resources;
    const LoadedStockFont* m_font = nullptr;
    uint32_t m_mainColour = 0xFFFFFFFFu;
    uint32_t m_outlineColour = 0xFF000000u;
    bool m_outline = false;
};

} // namespace Zentrel::Gfx
