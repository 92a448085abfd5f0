/*
 * Draws quads through a per-thread mesh set that is rebuilt whenever the built graphics context
 * changes. The thread-local cache holds a thread reference on the context plus meshes made for its
 * device. drawScreenQuad fetches the cache lazily, and reset drops both parts, called from
 * releaseScreenQuads or at thread exit.
 */
#include "game/app/ScreenQuad.h"

#include "engine/gfx/Context.h"
#include "engine/gfx/StockQuads.h"
#include "engine/render/PictureDraw.h"

#include <memory>

namespace
{

// The unit quads of the thread, made for the device of the context they draw into.
struct ThreadQuads
{
    Zentrel::Gfx::Context* context = nullptr;
    std::unique_ptr<Zentrel::Gfx::StockMeshSet> meshes;

    void reset()
    {
        if (!context)
            return;
        // The meshes are dropped first, while the context reference is still held.
        meshes.reset();
        context = nullptr;
        Zentrel::Gfx::Context::releaseThreadReference();
    }
    ~ThreadQuads() { reset(); }
};

thread_local ThreadQuads t_quads;

const Zentrel::Gfx::StockMeshSet* threadMeshes()
{
    Zentrel::Gfx::Context* context = Zentrel::Gfx::Context::getIfBuilt();
    if (!context)
        return nullptr;
    // If the context differs or none is cached yet, the old pair is released before a new
    // reference is taken and meshes are built on the new device.
    if (t_quads.context != context)
    {
        t_quads.reset();
        t_quads.context = Zentrel::Gfx::Context::addThreadReference();
        auto resources = std::make_shared<Zentrel::Gfx::BasicDrawResources>(context->getDeviceGlobal().getDevice());
        t_quads.meshes = std::make_unique<Zentrel::Gfx::StockMeshSet>(resources);
    }
    return t_quads.meshes.get();
}

} // namespace

void drawScreenQuad(const platform::gpu::ShaderResourceViewPtr& texture, bool textureOpaque, float width,
                    float height, float x, float y, uint32_t colour, uint32_t alpha)
{
    const Zentrel::Gfx::StockMeshSet* meshes = threadMeshes();
    Zentrel::Gfx::BasicDrawSink* sink = meshes ? Zentrel::Render::getThreadBasicDraw() : nullptr;
    if (!sink)
        return;
    // An identity 2x2 part with translation (x, y) moves the quad to x, y without scaling or
    // rotation.
    const float placement[6] = {1.0f, 0.0f, 0.0f, 1.0f, x, y};
    Zentrel::Gfx::drawTexturedQuad(*sink, *meshes, placement, {width, height}, texture, textureOpaque, colour, alpha);
}

void releaseScreenQuads()
{
    t_quads.reset();
}
