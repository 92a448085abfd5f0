// Glyph drawing through the basic drawing module: a glyph texture's texels become
// a texture shard the first time any thread draws it (kept in the glyph texture's
// device slot, so every later draw shares it), and each glyph records one alpha-
// blended immediate quad into a basic-drawing sink (a thread's display-list
// handler or a plain recording).
#pragma once

#include "engine/gfx/BasicDraw.h"
#include "engine/gfx/Shards.h"
#include "engine/text/GlyphTexture.h"

namespace Zentrel::Gfx
{
class BasicDrawHandler;
}

namespace Zentrel::Ui
{

class GlyphDrawer final : public Text::GlyphSink
{
  public:
    // Installs itself as the calling thread's glyph sink until destroyed, when the
    // sink it replaced comes back.
    GlyphDrawer(Gfx::BasicDrawSink& sink, platform::gpu::DevicePtr device);
    explicit GlyphDrawer(Gfx::BasicDrawHandler& handler);
    ~GlyphDrawer();
    GlyphDrawer(const GlyphDrawer&) = delete;
    GlyphDrawer& operator=(const GlyphDrawer&) = delete;

    void drawGlyph(Text::GlyphTexture& texture, const Corner corners[4], bool depthTest,
                   uint32_t colourWord) override;
    // Keeps the glyph texture (and its shard) alive while the sink's commands are pending.
    void retain(Text::GlyphTexture& texture) override;

    // The shard holding the texture's texels, made and uploaded on first use.
    static Gfx::TextureShardPtr shardOf(Text::GlyphTexture& texture, const platform::gpu::DevicePtr& device);

  private:
    Gfx::BasicDrawSink& m_sink;
    platform::gpu::DevicePtr m_device;
    Text::GlyphSink* m_previous;
};

} // namespace Zentrel::Ui
