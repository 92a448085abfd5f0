// Drawing ASCII text with the stock fonts. Three fonts are loaded once for the
// process into texture shards with ready-made glyph quads; a StockText module
// per drawing thread holds the current font, the colours and the outline switch.
#pragma once

#include "engine/gfx/BasicDraw.h"
#include "engine/gfx/Frame.h"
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
    // The fonts every module of the device shares, loaded on first use.
    static std::shared_ptr<StockFontResources> acquire(const gpu::DevicePtr& device);
    const LoadedStockFont& font(uint32_t slot) const { return m_fonts[slot < 3 ? slot : 0]; }

private:
    gpu::DevicePtr m_device;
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
    const LoadedStockFont& currentFont() const { return *m_font; }
    bool isOutlined() const { return m_outline; }
    void setColours(uint32_t mainColour, uint32_t outlineColour)
    {
        m_mainColour = mainColour;
        m_outlineColour = outlineColour;
    }

    // Records text with a 2 x 3 transform {a, b, c, d, x, y}; see layoutStockText
    // for length, maximum width, alignment and flags.
    void draw(BasicDrawSink& recording, const float affine[6], const char* text, int32_t length,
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

// The stock text of a thread's graphics context (Context::getStockText): its settings
// return to the defaults at the start of every frame.
class StockTextModule
{
public:
    StockTextModule(Context& context, std::shared_ptr<StockFontResources> resources);
    StockTextModule(const StockTextModule&) = delete;
    StockTextModule& operator=(const StockTextModule&) = delete;

    StockText& text() { return m_text; }

private:
    static void frameStart(void* user);

    StockText m_text;
    FrameCallback m_frame;
};

// Records text in the calling thread's display list with its stock text settings; a
// 2 x 3 transform {a, b, c, d, x, y}, pixels with y up. Length -1: up to the zero;
// maximum width -1: no wrapping; alignment 0 left, 1 centre, else right; flags as
// for layoutStockText.
void drawStockText(const float affine[6], const char* text, int32_t length = -1, int32_t maxWidth = -1,
                   int32_t alignment = 0, uint32_t flags = 0);

} // namespace Zentrel::Gfx
