/*
 * Builds the GPU objects for drawing a textured rectangle and uses them to record draws on a
 * deferred context. PostResources holds the shaders, a unit quad, a sampler and fixed states,
 * shared by every Post on one device. Each Post owns its own small constant buffer. A Post needs a
 * context from frameStart before begin binds the shared state; execute then issues one four-vertex
 * draw per command, and end unbinds the quad.
 */
#include "engine/gfx/PostPass.h"

#include "engine/Core/Exception.h"
#include "engine/gfx/Device.h"
#include "engine/gfx/SharedResources.h"

#include <cstring>

namespace Zentrel::Gfx {

PostResources::PostResources(gpu::DevicePtr device) : m_device(std::move(device))
{
    gpu::Device& d = *m_device;
    const ShaderBlob vertex = getPostVertexShader();
    const ShaderBlob pixel = getPostPixelShader();
    createVertexShader(m_device, vertex.data, vertex.size, m_vertexShader);
    createPixelShader(m_device, pixel.data, pixel.size, m_pixelShader);
    // Each vertex is a single two-float position read from slot 0.
    const gpu::InputElement position{"POSITION", 0, gpu::Format::R32G32Float, 0, 0, false, 0};
    checkGpu(d.createInputLayout(&position, 1, m_vertexShader, &m_layout), "Post : ID3D11Device::CreateInputLayout() failed");
    // The corners (0,0), (1,0), (0,1) and (1,1) are in triangle-strip order, so four vertices draw
    // the unit square as two triangles.
    const float quad[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    checkGpu(d.createBuffer({sizeof quad, gpu::Usage::Immutable, gpu::kBindVertexBuffer, false}, quad, &m_quad),
             "Post : ID3D11Device::CreateBuffer() failed");
    gpu::SamplerDesc sampler;
    // Point filtering is used at every stage, so texels are copied without interpolating between
    // neighbours.
    sampler.minFilter = sampler.magFilter = sampler.mipFilter = gpu::Filter::Point;
    checkGpu(d.createSamplerState(sampler, &m_sampler), "Post : ID3D11Device::CreateSamplerState() failed");
    checkGpu(d.createRasterizerState({gpu::CullMode::None, false, true, false}, &m_rasterizer),
             "Post : ID3D11Device::CreateRasterizerState() failed");
    checkGpu(d.createDepthStencilState({false, false, gpu::CompareFunc::Less}, &m_depthState),
             "Post : CreateDepthStencilState() failed");
    checkGpu(d.createBlendState(gpu::BlendDesc{}, &m_blendState), "Post : ID3D11Device::CreateBlendState() failed");
}

std::shared_ptr<PostResources> PostResources::acquire(const gpu::DevicePtr& device)
{
    static SharedResources<PostResources, const gpu::Device*> shared;
    // The raw device pointer is the key, and the lambda builds a fresh set of resources tied to
    // that device.
    return shared.acquire(device.get(), [&] { return std::make_shared<PostResources>(device); });
}

Post::Post(std::shared_ptr<PostResources> resources) : m_resources(std::move(resources))
{
    const float zero[8] = {};
    // The buffer's 32 bytes hold the eight floats execute writes for each command, and it starts
    // zeroed.
    checkGpu(m_resources->m_device->createBuffer({32, gpu::Usage::Dynamic, gpu::kBindConstantBuffer, true}, zero,
                                                 &m_constants),
             "Post : ID3D11Device::CreateBuffer() failed");
}

void Post::begin()
{
    if (!m_context)
        throwException("Post : no device context outside a frame");
    const uint32_t stride = 8, offset = 0;
    m_context->setVertexBuffers(0, 1, &m_resources->m_quad, &stride, &offset);
    m_context->setRasterizerState(m_resources->m_rasterizer);
    m_context->setTopology(gpu::Topology::TriangleStrip);
    m_context->setDepthStencilState(m_resources->m_depthState, 0);
    m_context->setBlendState(m_resources->m_blendState);
    // Forgetting the variant makes the first command of the next execute bind the shaders, layout,
    // constant buffer and sampler again.
    m_variant = -1;
}

void Post::end()
{
    const gpu::BufferPtr none;
    const uint32_t stride = 0, offset = 0;
    m_context->setVertexBuffers(0, 1, &none, &stride, &offset);
}

void Post::execute(const PostCommand* records, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const PostCommand& record = records[i];
        if (record.variant != 0)
            continue; // there is only variant 0
        // Program state is bound only when the variant changes, so a run of commands binds it
        // once, while the texture and constants change with every command.
        if (m_variant != 0)
        {
            m_context->setVertexShader(m_resources->m_vertexShader);
            m_context->setVertexConstantBuffer(0, m_constants);
            m_context->setInputLayout(m_resources->m_layout);
            m_context->setPixelShader(m_resources->m_pixelShader);
            m_context->setPixelSampler(0, m_resources->m_sampler);
            m_variant = 0;
        }
        m_context->setPixelTexture(0, record.view);
        void* data = nullptr;
        // WriteDiscard gives a fresh buffer on each map, so every draw reads its own rectangle.
        checkGpu(m_context->map(m_constants, gpu::MapMode::WriteDiscard, &data), "Post : Map() failed");
        const float values[8] = {record.minX, record.minY, record.maxX, record.maxY, 0, 0, 1, 1};
        std::memcpy(data, values, sizeof values);
        m_context->unmap(m_constants);
        m_context->draw(4, 0);
    }
}

} // namespace Zentrel::Gfx
