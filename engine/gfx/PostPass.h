// The post module: copies a texture onto an axis-aligned rectangle of the
// current render target with a textured quad, without blending or depth.
#pragma once

#include "engine/gfx/BasicDraw.h"

#include <memory>

namespace Zentrel::Gfx {

class PostResources
{
public:
    explicit PostResources(gpu::DevicePtr device);
    // The resources every post module of the device shares, made on first use.
    static std::shared_ptr<PostResources> acquire(const gpu::DevicePtr& device);

    gpu::DevicePtr m_device;
    gpu::VertexShaderPtr m_vertexShader;
    gpu::PixelShaderPtr m_pixelShader;
    gpu::InputLayoutPtr m_layout;
    gpu::BufferPtr m_quad;
    gpu::SamplerStatePtr m_sampler;
    gpu::RasterizerStatePtr m_rasterizer;
    gpu::DepthStencilStatePtr m_depthState;
    gpu::BlendStatePtr m_blendState;
};

// A post command: the texture and the destination in clip coordinates (-1 to 1).
struct PostCommand
{
    uint32_t variant = 0;
    gpu::ShaderResourceViewPtr view;
    float minX = -1.0f;
    float minY = -1.0f;
    float maxX = 1.0f;
    float maxY = 1.0f;
};

class Post
{
public:
    explicit Post(std::shared_ptr<PostResources> resources);

    void frameStart(gpu::DeferredContextPtr context) { m_context = std::move(context); }
    void frameEnd() { m_context.reset(); }

    void begin();
    void end();
    // Every command binds its own texture.
    void execute(const PostCommand* records, size_t count);

private:
    std::shared_ptr<PostResources> m_resources;
    gpu::DeferredContextPtr m_context;
    gpu::BufferPtr m_constants;
    int32_t m_variant = -1;
};

} // namespace Zentrel::Gfx
