// Sprites per second through the basic drawing module's instanced path, against
// the same count of instanced quads recorded straight onto the device (one
// instance buffer, the fewest calls the device allows) in the same run.
#include "engine/gfx/BasicDraw.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

namespace gpu = platform::gpu;
using namespace Zentrel::Gfx;

struct SpriteVertex
{
    float x, y, z, u, v;
    float r, g, b, a;
};

struct Scene
{
    gpu::DevicePtr device;
    std::shared_ptr<BasicDrawResources> resources;
    gpu::Texture2DPtr target;
    gpu::RenderTargetViewPtr targetView;
    gpu::BufferPtr quad;
    gpu::BufferPtr quadIndices;
    gpu::InputLayoutPtr layout;
    gpu::BufferPtr rawInstances;
    gpu::BufferPtr rawConstants;

    static Scene& get()
    {
        static Scene* scene = [] {
            auto* s = new Scene();
            gpu::selectHeadlessDisplay();
            if (gpu::Device::create(&s->device) != gpu::kOk)
                return s;
            s->resources = std::make_shared<BasicDrawResources>(s->device);
            s->device->createTexture2D({256, 256, 1, gpu::Format::R8G8B8A8Unorm, gpu::Usage::Default,
                                        gpu::kBindRenderTarget | gpu::kBindShaderResource},
                                       nullptr, &s->target);
            s->device->createRenderTargetView(s->target, &s->targetView);
            const SpriteVertex vertices[4] = {{0, 0, 0, 0, 1, 1, 1, 1, 1}, {0, 1, 0, 0, 0, 1, 1, 1, 1},
                                              {1, 0, 0, 1, 1, 1, 1, 1, 1}, {1, 1, 0, 1, 0, 1, 1, 1, 1}};
            const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
            s->device->createBuffer({sizeof vertices, gpu::Usage::Immutable, gpu::kBindVertexBuffer, false}, vertices,
                                    &s->quad);
            s->device->createBuffer({sizeof indices, gpu::Usage::Immutable, gpu::kBindIndexBuffer, false}, indices,
                                    &s->quadIndices);
            const gpu::InputElement elements[3] = {
                {"POSITION", 0, gpu::Format::R32G32B32Float, 0, 0, false, 0},
                {"TEXCOORD", 0, gpu::Format::R32G32Float, 0, 12, false, 0},
                {"COLOR", 0, gpu::Format::R32G32B32A32Float, 0, 20, false, 0},
            };
            s->layout = s->resources->createInputLayout(elements, 3);
            return s;
        }();
        return *scene;
    }

    gpu::DeferredContextPtr frame()
    {
        gpu::DeferredContextPtr context;
        device->createDeferredContext(&context);
        static const float black[4] = {0, 0, 0, 1};
        context->setRenderTargets(targetView, nullptr);
        context->setViewport({0, 0, 256, 256, 0, 1});
        context->clearRenderTarget(targetView, black);
        return context;
    }

    void submit(const gpu::DeferredContextPtr& context)
    {
        gpu::CommandListPtr list;
        context->finishCommandList(&list);
        device->executeCommandList(*list);
        // Reading a pixel waits for the drawing to finish.
        std::vector<uint8_t> pixel;
        device->readPixels(target, 0, 0, 1, 1, &pixel);
    }
};

InstanceData sprite(int64_t i)
{
    const float x = float(i % 100) / 50.0f - 1.0f;
    const float y = float((i / 100) % 100) / 50.0f - 1.0f;
    const float affine[6] = {0.02f, 0, 0, 0.02f, x, y};
    return instanceFromAffine(affine, instanceColour(0x80FF80, 255));
}

void BM_SpritesThroughBasicDraw(benchmark::State& state)
{
    Scene& scene = Scene::get();
    if (!scene.device)
    {
        state.SkipWithError("no graphics device");
        return;
    }
    const int64_t count = state.range(0);
    BasicDraw module(scene.resources);
    BasicDrawRecording recording;
    DrawState drawState;
    drawState.layout = scene.layout;
    drawState.vertexBuffer = scene.quad;
    drawState.indexBuffer = scene.quadIndices;
    for (auto _ : state)
    {
        gpu::DeferredContextPtr context = scene.frame();
        module.frameStart(context);
        for (int64_t i = 0; i < count; ++i)
            recording.addInstanced(drawState, sprite(i), sizeof(SpriteVertex), 6);
        recording.run(module);
        module.frameEnd();
        scene.submit(context);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The same quads with the same shaders and instance records, written into one
// instance buffer and drawn 2048 at a time with no state tracking at all.
void BM_RawInstancedQuads(benchmark::State& state)
{
    Scene& scene = Scene::get();
    if (!scene.device)
    {
        state.SkipWithError("no graphics device");
        return;
    }
    const int64_t count = state.range(0);
    gpu::BufferPtr instances;
    scene.device->createBuffer({static_cast<uint32_t>(count * 56), gpu::Usage::Dynamic, gpu::kBindVertexBuffer, true},
                               nullptr, &instances);
    const float identity[28] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    gpu::BufferPtr constants;
    scene.device->createBuffer({112, gpu::Usage::Immutable, gpu::kBindConstantBuffer, false}, identity, &constants);
    const BasicDrawResources& r = *scene.resources;
    for (auto _ : state)
    {
        gpu::DeferredContextPtr context = scene.frame();
        context->setVertexShader(r.m_vertexShader);
        context->setPixelShader(r.m_pixelShaders[0]);
        context->setVertexConstantBuffer(0, constants);
        context->setPixelTexture(0, r.m_whiteView);
        context->setPixelSampler(0, r.m_sampler);
        context->setRasterizerState(r.m_rasterizer);
        context->setDepthStencilState(r.m_depthStates[0], 0);
        context->setBlendState(r.m_blendStates[0]);
        context->setTopology(gpu::Topology::TriangleList);
        context->setInputLayout(scene.layout);
        context->setIndexBuffer(scene.quadIndices, gpu::Format::R16Uint, 0);
        void* data = nullptr;
        context->map(instances, gpu::MapMode::WriteDiscard, &data);
        auto* out = static_cast<float*>(data);
        for (int64_t i = 0; i < count; ++i)
        {
            const InstanceData instance = sprite(i);
            float* record = out + i * 14;
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 4; ++column)
                    record[row * 4 + column] = instance.transform[column * 3 + row];
            record[12] = instance.textureSlice;
            std::memcpy(&record[13], &instance.colour, 4);
        }
        context->unmap(instances);
        for (int64_t first = 0; first < count; first += 2048)
        {
            const gpu::BufferPtr buffers[2] = {scene.quad, instances};
            const uint32_t strides[2] = {sizeof(SpriteVertex), 56};
            const uint32_t offsets[2] = {0, static_cast<uint32_t>(first * 56)};
            context->setVertexBuffers(0, 2, buffers, strides, offsets);
            context->drawIndexedInstanced(6, static_cast<uint32_t>(std::min<int64_t>(2048, count - first)), 0, 0, 0);
        }
        scene.submit(context);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(BM_SpritesThroughBasicDraw)->Arg(2048)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawInstancedQuads)->Arg(2048)->Arg(10000)->Unit(benchmark::kMillisecond);
