/*
 * Draws glyphs for the text layer by turning each glyph texture into a GPU texture shard and
 * recording one immediate quad per glyph into a basic-drawing sink. A GlyphDrawer puts itself in
 * as the glyph sink when built and puts the previous sink back when destroyed, so drawers can
 * nest. shardOf makes the shard under a lock shared by all threads and caches it in the texture's
 * device slot. drawGlyph remaps the corner UVs into the shard and packs them with the colour into
 * a payload that fillGlyphQuad expands later. It then retains the texture until the sink is done
 * with it.
 */
#include "engine/Ui/GlyphDraw.h"

#include "engine/gfx/BasicDrawHandler.h"

#include <cstring>
#include <mutex>

namespace Zentrel::Ui
{

namespace
{

// Guards the device slots of glyph textures, which any drawing thread may fill.
std::mutex s_slotLock;

struct GlyphQuad
{
    Text::GlyphSink::Corner corners[4];
    uint32_t colourWord;
};

// Runs when the sink replays the immediate command. It copies the payload out and emits four
// vertices and six indices, which form the two triangles 0-1-2 and 2-1-3, each index offset by the
// allocation's base vertex.
void fillGlyphQuad(const void* payload, const Gfx::BasicDrawCommand&, Gfx::BasicDraw& module)
{
    GlyphQuad quad;
    std::memcpy(&quad, payload, sizeof quad);
    Gfx::BasicDraw::Allocation a = module.allocate(4, 6);
    for (int i = 0; i < 4; ++i)
    {
        const Text::GlyphSink::Corner& c = quad.corners[i];
        a.vertices[i] = {c.x, c.y, c.z, c.u, c.v, quad.colourWord};
    }
    const uint16_t order[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i)
        a.indices[i] = uint16_t(a.baseVertex + order[i]);
}

// Takes a reference now and gives it back when the last copy of the returned pointer dies, so the
// texture lives as long as whatever holds that pointer.
std::shared_ptr<const void> glyphReference(Text::GlyphTexture& texture)
{
    texture.addRef();
    return std::shared_ptr<const void>(
        &texture, [](const void* p)
        { const_cast<Text::GlyphTexture*>(static_cast<const Text::GlyphTexture*>(p))->release(); });
}

} // namespace

GlyphDrawer::GlyphDrawer(Gfx::BasicDrawSink& sink, platform::gpu::DevicePtr device)
    : m_sink(sink), m_device(std::move(device)), m_previous(Text::setGlyphSink(this))
{
}

GlyphDrawer::GlyphDrawer(Gfx::BasicDrawHandler& handler)
    : GlyphDrawer(handler, handler.module().resources()->device())
{
}

GlyphDrawer::~GlyphDrawer()
{
    Text::setGlyphSink(m_previous);
}

Gfx::TextureShardPtr GlyphDrawer::shardOf(Text::GlyphTexture& texture, const platform::gpu::DevicePtr& device)
{
    std::lock_guard<std::mutex> lock(s_slotLock);
    // A shard cached by any earlier draw, on any thread, is reused, so each texture's texels are
    // uploaded once.
    if (const std::shared_ptr<void>& slot = texture.getDeviceTexture())
        return std::static_pointer_cast<Gfx::TextureShard>(slot);
    const Text::GlyphTexels& texels = texture.getTexels();
    Gfx::TextureShardPtr shard = Gfx::TextureShard::create(device, platform::gpu::Format::R8G8B8A8Unorm,
                                                           texels.widthLog2, texels.heightLog2);
    shard->upload(texels.texels.data());
    texture.setDeviceTexture(shard);
    return shard;
}

void GlyphDrawer::drawGlyph(Text::GlyphTexture& texture, const Corner corners[4], bool depthTest,
                            uint32_t colourWord)
{
    const Gfx::TextureShardPtr shard = shardOf(texture, m_device);
    Gfx::DrawState state;
    state.blend = 1;
    state.depth = depthTest ? 1 : 0;
    state.view = shard->getView();
    GlyphQuad quad;
    for (int i = 0; i < 4; ++i)
    {
        quad.corners[i] = corners[i];
        // Glyph UVs address the whole glyph texture; mapU and mapV turn them into coordinates
        // within the shard.
        quad.corners[i].u = shard->mapU(corners[i].u);
        quad.corners[i].v = shard->mapV(corners[i].v);
    }
    quad.colourWord = colourWord;
    std::memcpy(m_sink.addImmediate(state, Gfx::InstanceData{}, fillGlyphQuad, sizeof quad), &quad,
                sizeof quad);
    m_sink.retain(glyphReference(texture));
}

void GlyphDrawer::retain(Text::GlyphTexture& texture)
{
    m_sink.retain(glyphReference(texture));
}

} // namespace Zentrel::Ui
