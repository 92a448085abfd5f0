/*
 * Loads the three stock fonts once per device and records text as immediate draw commands that are
 * expanded into glyph quads later. loadFont parses each font's bytes, uploads its texels into a
 * texture shard and rewrites every present glyph's quad texture coordinates into the shard's pool.
 * StockText::draw lays the text out at record time and copies a header plus the glyph entries into
 * the command payload. StockText::fill reads that payload back and writes four vertices and six
 * indices per glyph, in chunks that each take one colour. StockTextModule puts its StockText back
 * to the defaults at every frame start.
 */
#include "engine/gfx/StockText.h"

#include "engine/gfx/BasicDrawHandler.h"
#include "engine/gfx/Context.h"
#include "engine/gfx/SharedResources.h"

#include <algorithm>
#include <cstring>

namespace Zentrel::Gfx {

namespace {

// Sits byte-wise at the front of each payload, followed by outlineCount + glyphCount glyph
// entries. The font pointer points into the StockFontResources that draw hands to
// recording.retain.
struct TextPayloadHeader
{
    const LoadedStockFont* font;
    uint32_t outlineCount;
    uint32_t glyphCount;
    uint32_t outlineColour;
    uint32_t mainColour;
};

// Cap on glyphs per allocation: 4096 glyphs take 16384 vertices and 24576 indices.
constexpr uint32_t kGlyphsPerChunk = 4096;

// Glyphs without hasGlyph keep the zero-initialised quad of LoadedStockFont; the rest have their u
// and v passed through mapU and mapV, so their coordinates address the shard's place in its pool.
LoadedStockFont loadFont(const gpu::DevicePtr& device, uint32_t family, uint32_t size)
{
    LoadedStockFont loaded;
    const StockFontBytes bytes = getStockFont(family, size);
    loaded.font = parseStockFont(bytes.data, bytes.size);
    loaded.shard = TextureShard::create(device, gpu::Format::R8G8B8A8Unorm, loaded.font.log2Width, loaded.font.log2Height);
    loaded.shard->upload(loaded.font.texels.data());
    // Covers every byte value, matching the entry.glyph & 255 lookup in fill.
    for (uint32_t g = 0; g < 256; ++g)
    {
        if (!loaded.font.hasGlyph(g))
            continue;
        for (int i = 0; i < 4; ++i)
        {
            StockGlyphVertex v = loaded.font.quads[g][i];
            v.u = loaded.shard->mapU(v.u);
            v.v = loaded.shard->mapV(v.v);
            loaded.quads[g][i] = v;
        }
    }
    return loaded;
}

} // namespace

StockFontResources::StockFontResources(const gpu::DevicePtr& device) : m_device(device)
{
    m_fonts[0] = loadFont(device, 1, 2);
    m_fonts[1] = loadFont(device, 0, 1);
    m_fonts[2] = loadFont(device, 0, 0);
}

std::shared_ptr<StockFontResources> StockFontResources::acquire(const gpu::DevicePtr& device)
{
    // One function-local set, keyed by the device's raw pointer, so every caller with the same
    // device gets the same fonts.
    static SharedResources<StockFontResources, const gpu::Device*> shared;
    return shared.acquire(device.get(), [&] { return std::make_shared<StockFontResources>(device); });
}

StockText::StockText(std::shared_ptr<StockFontResources> resources) : m_resources(std::move(resources))
{
    // Also selects slot 0, so m_font is set before any draw.
    reset();
}

void StockText::reset()
{
    m_font = &m_resources->font(0);
    m_mainColour = 0xFFFFFFFFu;
    m_outlineColour = 0xFF000000u;
    m_outline = false;
}

void StockText::selectFont(uint32_t slot)
{
    m_font = &m_resources->font(slot);
}

void StockText::draw(BasicDrawSink& recording, const float affine[6], const char* text, int32_t length,
                     int32_t maxWidth, int32_t alignment, uint32_t flags)
{
    // Layout happens now and its entries are copied into the payload, so the text buffer need not
    // outlive this call.
    const StockTextLayout layout = layoutStockText(m_font->font, text, length, maxWidth, alignment, flags, m_outline);
    recording.retain(m_resources);
    DrawState state;
    state.blend = 1;
    state.depth = 0;
    state.pixelShader = 0;
    state.view = m_font->shard->getView();
    // The instance colour is white; each vertex carries its own colour from the header.
    const InstanceData instance = instanceFromAffine(affine, 0xFFFFFFFFu);
    const TextPayloadHeader header{m_font, layout.outlineCount, layout.glyphCount, m_outlineColour, m_mainColour};
    const size_t entryBytes = layout.entries.size() * sizeof(StockGlyphEntry);
    // The payload is the header plus the entries: 10 entries take sizeof header + 10 *
    // sizeof(StockGlyphEntry) bytes.
    auto* payload = static_cast<uint8_t*>(recording.addImmediate(state, instance, &StockText::fill, sizeof header + entryBytes));
    std::memcpy(payload, &header, sizeof header);
    // Empty layouts skip the copy, because memcpy from a null data() pointer is undefined even for
    // zero bytes.
    if (entryBytes)
        std::memcpy(payload + sizeof header, layout.entries.data(), entryBytes);
}

void StockText::fill(const void* data, const BasicDrawCommand& command, BasicDraw& module)
{
    TextPayloadHeader header;
    // Fields are copied out rather than cast in place, so the payload needs no particular
    // alignment.
    std::memcpy(&header, data, sizeof header);
    const auto* entries = static_cast<const uint8_t*>(data) + sizeof header;
    // Only m[0], m[1], m[3], m[4], m[9] and m[10] are used: x' = x*m[0] + y*m[3] + m[9], y' =
    // x*m[1] + y*m[4] + m[10].
    const float* m = command.instance.transform;
    const uint32_t total = header.outlineCount + header.glyphCount;
    for (uint32_t first = 0; first < total;)
    {
        // Chunks never mix outline and main glyphs, so each has one colour.
        const uint32_t groupEnd = first < header.outlineCount ? header.outlineCount : total;
        // With 5000 outline and 100 main glyphs the chunks hold 4096 outline, then 904 outline,
        // then 100 main glyphs.
        const uint32_t count = std::min(kGlyphsPerChunk, groupEnd - first);
        const uint32_t colour = first < header.outlineCount ? header.outlineColour : header.mainColour;
        BasicDraw::Allocation a = module.allocate(count * 4, count * 6);
        for (uint32_t i = 0; i < count; ++i)
        {
            StockGlyphEntry entry;
            std::memcpy(&entry, entries + size_t(first + i) * sizeof entry, sizeof entry);
            // The glyph's layout offset is added to its quad corners before the transform.
            const auto& quad = header.font->quads[entry.glyph & 255];
            for (int k = 0; k < 4; ++k)
            {
                const float x = quad[k].x + float(entry.x);
                const float y = quad[k].y + float(entry.y);
                a.vertices[i * 4 + k] = {x * m[0] + y * m[3] + m[9], x * m[1] + y * m[4] + m[10], 0.0f, quad[k].u,
                                         quad[k].v, colour};
            }
            // Vertex numbers are 16-bit: the allocation's base plus four per glyph.
            const uint16_t b = static_cast<uint16_t>(a.baseVertex + i * 4);
            // Two triangles, 0-1-2 and 2-1-3, sharing the edge from corner 1 to corner 2.
            const uint16_t order[6] = {0, 1, 2, 2, 1, 3};
            for (int k = 0; k < 6; ++k)
                a.indices[i * 6 + k] = static_cast<uint16_t>(b + order[k]);
        }
        first += count;
    }
}

StockTextModule::StockTextModule(Context& context, std::shared_ptr<StockFontResources> resources)
    : m_text(std::move(resources))
{
    // Passes this as the user pointer; the module cannot be copied, so that pointer stays this
    // object for its lifetime.
    m_frame.set(&context, &StockTextModule::frameStart, nullptr, this);
}

void StockTextModule::frameStart(void* user)
{
    static_cast<StockTextModule*>(user)->m_text.reset();
}

void drawStockText(const float affine[6], const char* text, int32_t length, int32_t maxWidth, int32_t alignment,
                   uint32_t flags)
{
    Context::Ref context;
    context->getStockText().draw(context->getBasicDraw(), affine, text, length, maxWidth, alignment, flags);
}

} // namespace Zentrel::Gfx
