// Sprites per second through the instanced path of the basic drawing module: recorded
// into the thread's display list and submitted by the context's flush. In the same run,
// two baselines draw the same count of instanced quads: recorded straight onto the
// device (one instance buffer, the fewest calls the device allows), and drawn with raw
// GL calls by the device's benchmark baseline.
#include "engine/gfx/BasicDrawHandler.h"
#include "engine/gfx/Context.h"
#include "engine/gfx/Device.h"
#include "engine/gfx/Texture.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

namespace gpu = platform::gpu;
using namespace Zentrel::Gfx;

// Nine floats, or 36 bytes: position at offset 0, texture coordinates at 12 and colour at 20.
// These offsets are the ones the input layout below declares, and the size is the per-vertex
// stride passed to both instanced paths.
struct SpriteVertex
{
    float x, y, z, u, v;
    float r, g, b, a;
};

constexpr uint32_t kTargetSide = 256;

// Built once and shared by every benchmark in this file. If creating the device throws, the scene
// is still returned but its device stays empty, and each benchmark checks for that and skips with
// an error.
struct Scene
{
    DeviceRef* global = nullptr; // kept for the whole run
    gpu::DevicePtr device;
    std::shared_ptr<BasicDrawResources> resources;
    gpu::BufferPtr quad;
    gpu::BufferPtr quadIndices;
    gpu::InputLayoutPtr layout;

    static Scene& get()
    {
        // A function-local static initialised by a lambda runs exactly once, on the first call.
        // The scene is never deleted, so the device lives until the process exits.
        static Scene* scene = [] {
            auto* s = new Scene();
            // The headless display is chosen before the device is created, so that creation does
            // not need a window.
            gpu::selectHeadlessDisplay();
            try
            {
                s->global = new DeviceRef();
            }
            catch (const Zentrel::Exception&)
            {
                return s;
            }
            s->device = (*s->global)->getDevice();
            s->resources = BasicDrawResources::acquire(s->device);
            // A unit quad from (0,0) to (1,1) with v = 1 - y, so the texture is not drawn upside
            // down. Every corner is opaque white, which leaves each instance's colour unchanged.
            const SpriteVertex vertices[4] = {{0, 0, 0, 0, 1, 1, 1, 1, 1}, {0, 1, 0, 0, 0, 1, 1, 1, 1},
                                              {1, 0, 0, 1, 1, 1, 1, 1, 1}, {1, 1, 0, 1, 0, 1, 1, 1, 1}};
            // Two triangles that share the 1-2 diagonal; six indices per instance, which matches
            // the 6 passed to each draw.
            const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
            createImmutableVertexBuffer(s->device, vertices, sizeof vertices, s->quad);
            createImmutableIndexBuffer(s->device, indices, sizeof indices, s->quadIndices);
            // The byte offsets 0, 12 and 20 must stay in step with the SpriteVertex fields.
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

    // Reading a pixel waits for the drawing to finish.
    void wait(const gpu::Texture2DPtr& target) const
    {
        std::vector<uint8_t> pixel;
        // A one-pixel read returns only after the GPU has written the target, so the GPU work
        // falls inside the timed iteration.
        device->readPixels(target, 0, 0, 1, 1, &pixel);
    }
};

// Places sprite i on a 100 by 100 grid in clip space, with 0.02-wide cells. For example, i = 250
// gives x = 50/50 - 1 = 0 and y = 2/50 - 1 = -0.96. With 10000 sprites the grid is filled exactly
// once; higher indices would wrap onto the same cells.
InstanceData sprite(int64_t i)
{
    const float x = float(i % 100) / 50.0f - 1.0f;
    const float y = float((i / 100) % 100) / 50.0f - 1.0f;
    const float affine[6] = {0.02f, 0, 0, 0.02f, x, y};
    return instanceFromAffine(affine, instanceColour(0x80FF80, 255));
}

// The sprites' GPU instance records (the transform's columns as rows, slice, colour),
// as the basic drawing module writes them.
void writeInstanceRecords(float* out, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
    {
        const InstanceData instance = sprite(i);
        // Each record is 14 floats (56 bytes). That is the stride and per-instance size used for
        // the device buffer and the raw GL path.
        float* record = out + i * 14;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                record[row * 4 + column] = instance.transform[column * 3 + row];
        record[12] = instance.textureSlice;
        // The colour's four bytes are copied bit for bit into the last float slot, with no numeric
        // conversion.
        std::memcpy(&record[13], &instance.colour, 4);
    }
}

void BM_SpritesThroughTheDisplayList(benchmark::State& state)
{
    Scene& scene = Scene::get();
    if (!scene.device)
    {
        state.SkipWithError("no graphics device");
        return;
    }
    const int64_t count = state.range(0);
    Context::Ref context;
    BasicDrawHandler& draw = context->getBasicDraw();
    auto target = RenderTarget::createColour(kTargetSide, kTargetSide);
    // Clip coordinates straight through: the sprites' transforms already place them.
    RenderTargetDesc desc;
    // With no automatic projection, the clip-space positions from sprite() pass through unchanged.
    desc.automaticProjection = 0;
    DrawState drawState;
    drawState.layout = scene.layout;
    drawState.vertexBuffer = scene.quad;
    drawState.indexBuffer = scene.quadIndices;
    for (auto _ : state)
    {
        {
            // The inner block ends the binding and the matrix scope before the flush, so all
            // sprites are recorded against the target first and submitted afterwards.
            BindTargetScope bind(target.get(), nullptr);
            RenderTargetScope matrices(desc);
            clear(0x000000);
            for (int64_t i = 0; i < count; ++i)
                draw.addInstanced(drawState, sprite(i), sizeof(SpriteVertex), 6);
        }
        context->flush();
        // Without this wait, the iteration would time only the submission and not the drawing.
        scene.wait(target->getGpuTexture());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The same quads with the same shaders and instance records, written into one
// instance buffer and drawn 2048 at a time with no state tracking at all.
void BM_DeviceInstancedQuads(benchmark::State& state)
{
    Scene& scene = Scene::get();
    if (!scene.device)
    {
        state.SkipWithError("no graphics device");
        return;
    }
    const int64_t count = state.range(0);
    auto target = RenderTarget::createColour(kTargetSide, kTargetSide);
    gpu::BufferPtr instances;
    // Sized for every record at 56 bytes each: 10000 sprites take 560000 bytes.
    createDynamicVertexBuffer(scene.device, nullptr, static_cast<uint32_t>(count * 56), instances);
    // 28 floats, or 112 bytes, which is the size given to the constant buffer below.
    const float identity[28] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    gpu::BufferPtr constants;
    scene.device->createBuffer({112, gpu::Usage::Immutable, gpu::kBindConstantBuffer, false}, identity, &constants);
    const BasicDrawResources& r = *scene.resources;
    gpu::DeferredContextPtr context;
    // Commands are recorded into this deferred context and run on the device only when the
    // finished command list is executed.
    scene.device->createDeferredContext(&context);
    for (auto _ : state)
    {
        static const float black[4] = {0, 0, 0, 1};
        context->setRenderTargets(target->getView(), nullptr);
        context->setViewport({0, 0, float(kTargetSide), float(kTargetSide), 0, 1});
        context->clearRenderTarget(target->getView(), black);
        context->setVertexShader(r.m_vertexShader);
        context->setPixelShader(r.m_pixelShaders[0]);
        context->setVertexConstantBuffer(0, constants);
        context->setPixelTexture(0, r.m_whiteView);
        context->setPixelSampler(0, r.m_whiteSampler);
        context->setRasterizerState(r.m_rasterizer);
        context->setDepthStencilState(r.m_depthStates[0], 0);
        context->setBlendState(r.m_blendStates[0]);
        context->setTopology(gpu::Topology::TriangleList);
        context->setInputLayout(scene.layout);
        context->setIndexBuffer(scene.quadIndices, gpu::Format::R16Uint, 0);
        void* data = nullptr;
        // The buffer is mapped with write-discard on each iteration, and all records are
        // rewritten, so record writing is part of the timed work.
        context->map(instances, gpu::MapMode::WriteDiscard, &data);
        writeInstanceRecords(static_cast<float*>(data), count);
        context->unmap(instances);
        // For 10000 sprites this makes five draws: four of 2048 and a last one of 1808. The byte
        // offset for first = 2048 is 114688.
        for (int64_t first = 0; first < count; first += 2048)
        {
            const gpu::BufferPtr buffers[2] = {scene.quad, instances};
            const uint32_t strides[2] = {sizeof(SpriteVertex), 56};
            const uint32_t offsets[2] = {0, static_cast<uint32_t>(first * 56)};
            context->setVertexBuffers(0, 2, buffers, strides, offsets);
            // The min trims the final batch to the sprites that remain.
            context->drawIndexedInstanced(6, static_cast<uint32_t>(std::min<int64_t>(2048, count - first)), 0, 0, 0);
        }
        gpu::CommandListPtr list;
        context->finishCommandList(&list);
        scene.device->executeCommandList(*list);
        scene.wait(target->getGpuTexture());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The same instance records drawn with raw GL calls: the floor under both paths above.
void BM_RawGlInstancedQuads(benchmark::State& state)
{
    Scene& scene = Scene::get();
    if (!scene.device)
    {
        state.SkipWithError("no graphics device");
        return;
    }
    const int64_t count = state.range(0);
    auto target = RenderTarget::createColour(kTargetSide, kTargetSide);
    std::vector<float> records(size_t(count) * 14);
    for (auto _ : state)
    {
        writeInstanceRecords(records.data(), count);
        // On failure the benchmark stops with an error rather than reporting a time for incomplete
        // work.
        if (scene.device->drawBaselineQuads(target->getGpuTexture(), records.data(), uint32_t(count)) != gpu::kOk)
        {
            state.SkipWithError("the baseline failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

// Each path runs at 2048 sprites, exactly one device batch, and at 10000 sprites, the full grid,
// so the three rows compare directly.
BENCHMARK(BM_SpritesThroughTheDisplayList)->Arg(2048)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceInstancedQuads)->Arg(2048)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGlInstancedQuads)->Arg(2048)->Arg(10000)->Unit(benchmark::kMillisecond);
