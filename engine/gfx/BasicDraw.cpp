/*
 * Builds the shared pipeline objects and the per-module dynamic buffers for the basic 2-D drawing
 * module, then turns batches of recorded commands into draws on a deferred context. A frame runs
 * frameStart, then begin, setMatrices and execute for each batch, then end, then frameEnd.
 * Immediate commands write finished vertices through allocate into two mapped ring-like buffers
 * that are drawn when full or when the batch ends. Instanced commands pack their instance records
 * into a third buffer and draw the caller's geometry once per record. BasicDrawRecording groups
 * consecutive commands with equal states so each group reaches execute in one call.
 */
#include "engine/gfx/BasicDraw.h"

#include "engine/Core/Exception.h"
#include "engine/gfx/Device.h"
#include "engine/gfx/SharedResources.h"

#include <cstring>
#include <string>

namespace Zentrel::Gfx {

namespace {

// The instance record as the vertex shader reads it: the transform's columns as rows.
void writeGpuInstance(const InstanceData& instance, uint8_t* out)
{
    // Transposes the 4 x 3 transform into three 4-float rows, so row r holds component r of the x
    // axis, y axis, z axis and translation. For example, translation (tx, ty, tz) at
    // transform[9..11] lands in rows[3], rows[7] and rows[11].
    float rows[12];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            rows[r * 4 + c] = instance.transform[c * 3 + r];
    // The 48 transform bytes, the slice at 48 and the colour at 52 fill exactly kGpuInstanceSize
    // (56) bytes, matching the offsets that appendInstanceElements declares.
    std::memcpy(out, rows, sizeof rows);
    std::memcpy(out + 48, &instance.textureSlice, 4);
    std::memcpy(out + 52, &instance.colour, 4);
}

void appendInstanceElements(std::vector<gpu::InputElement>& elements)
{
    // Three 16-byte rows at offsets 0, 16 and 32 of slot 1, stepping once per instance.
    for (uint32_t i = 0; i < 3; ++i)
        elements.push_back({"INSTANCE_XFM", i, gpu::Format::R32G32B32A32Float, 1, i * 16, true, 1});
    elements.push_back({"INSTANCE_TEXSLICE", 0, gpu::Format::R32Float, 1, 48, true, 1});
    elements.push_back({"INSTANCE_COLOR", 0, gpu::Format::R8G8B8A8Unorm, 1, 52, true, 1});
}

} // namespace

void checkGpu(gpu::Result result, const char* what)
{
    // Every failing result becomes an exception carrying the caller's message.
    if (gpu::failed(result))
        throwDxException(what, result);
}

InstanceData instanceFromAffine(const float affine[6], uint32_t colour)
{
    InstanceData instance;
    // {a, b, c, d, x, y} becomes rows (a, b, 0), (c, d, 0), (0, 0, 1), (x, y, 0). For example, {1,
    // 0, 0, 1, 10, 20} only translates by (10, 20) and leaves z unchanged.
    const float transform[12] = {affine[0], affine[1], 0, affine[2], affine[3], 0, 0, 0, 1, affine[4], affine[5], 0};
    std::memcpy(instance.transform, transform, sizeof transform);
    instance.colour = colour;
    return instance;
}

BasicDrawResources::BasicDrawResources(gpu::DevicePtr device) : m_device(std::move(device))
{
    gpu::Device& d = *m_device;
    const ShaderBlob vertex = getBasicVertexShader();
    const ShaderBlob modulate = getBasicPixelShaderModulate();
    const ShaderBlob silhouette = getBasicPixelShaderSilhouette();
    // Both pixel shaders are used with this single vertex shader, so every input layout is
    // validated against it.
    createVertexShader(m_device, vertex.data, vertex.size, m_vertexShader);
    createPixelShader(m_device, modulate.data, modulate.size, m_pixelShaders[0]);
    createPixelShader(m_device, silhouette.data, silhouette.size, m_pixelShaders[1]);

    // Immediate geometry reads the identity instance through slot 1 with stride 0,
    // so its instance elements are per-vertex data.
    std::vector<gpu::InputElement> elements = {
        {"POSITION", 0, gpu::Format::R32G32B32Float, 0, 0, false, 0},
        {"TEXCOORD", 0, gpu::Format::R32G32Float, 0, 12, false, 0},
        {"COLOR", 0, gpu::Format::R8G8B8A8Unorm, 0, 20, false, 0},
    };
    appendInstanceElements(elements);
    // Elements from index 3 onward are the five appended instance elements. They are turned into
    // per-vertex data with step rate 0 to match the stride-0 binding of the identity instance.
    for (size_t i = 3; i < elements.size(); ++i)
    {
        elements[i].perInstance = false;
        elements[i].stepRate = 0;
    }
    checkGpu(d.createInputLayout(elements.data(), elements.size(), m_vertexShader, &m_defaultLayout),
             "BasicDraw : ID3D11Device::CreateInputLayout() failed");

    // An immutable single record built from a default InstanceData: identity transform, slice 0,
    // opaque white.
    uint8_t identity[BasicDraw::kGpuInstanceSize];
    writeGpuInstance(InstanceData{}, identity);
    checkGpu(d.createBuffer({BasicDraw::kGpuInstanceSize, gpu::Usage::Immutable, gpu::kBindVertexBuffer, false},
                            identity, &m_defaultInstance),
             "BasicDraw : ID3D11Device::CreateBuffer() failed");

    std::vector<uint32_t> white(16 * 16, 0xFFFFFFFFu);
    // The row pitch is 64 bytes, which is 16 texels of 4 bytes each.
    gpu::SubresourceData level{white.data(), 64};
    checkGpu(d.createTexture2D({16, 16, 1, gpu::Format::R8G8B8A8Unorm, gpu::Usage::Immutable, gpu::kBindShaderResource},
                               &level, &m_whiteTexture),
             "BasicDraw : ID3D11Device::CreateTexture2D() failed");
    checkGpu(d.createShaderResourceView(m_whiteTexture, &m_whiteView),
             "BasicDraw : ID3D11Device::CreateShaderResourceView() failed");

    gpu::SamplerDesc sampler;
    sampler.minFilter = gpu::Filter::Linear;
    sampler.magFilter = gpu::Filter::Point;
    sampler.mipFilter = gpu::Filter::Point;
    checkGpu(d.createSamplerState(sampler, &m_sampler), "BasicDraw : ID3D11Device::CreateSamplerState() failed");
    gpu::SamplerDesc point;
    point.minFilter = point.magFilter = point.mipFilter = gpu::Filter::Point;
    checkGpu(d.createSamplerState(point, &m_whiteSampler), "BasicDraw : ID3D11Device::CreateSamplerState() failed");
    checkGpu(d.createRasterizerState({gpu::CullMode::None, false, true, false}, &m_rasterizer),
             "BasicDraw : ID3D11Device::CreateRasterizerState() failed");

    // Indexed by DrawState::depth. Index 0 tests nothing, 1 tests without writing, and 2 tests and
    // writes.
    const gpu::DepthStencilDesc depths[3] = {
        {false, false, gpu::CompareFunc::Less},
        {true, false, gpu::CompareFunc::Less},
        {true, true, gpu::CompareFunc::Less},
    };
    for (int i = 0; i < 3; ++i)
        checkGpu(d.createDepthStencilState(depths[i], &m_depthStates[i]), "BasicDraw : CreateDepthStencilState() failed");

    using F = gpu::BlendFactor;
    // blends[0] keeps BlendDesc's defaults and serves as the opaque state. Index 1 computes src *
    // srcAlpha + dst * (1 - srcAlpha). Index 2 computes src * srcAlpha + dst, which is additive.
    gpu::BlendDesc blends[3];
    blends[1] = {true, F::SrcAlpha, F::InvSrcAlpha, gpu::BlendOp::Add, F::One, F::One, gpu::BlendOp::Add, 0xF};
    blends[2] = {true, F::SrcAlpha, F::One, gpu::BlendOp::Add, F::One, F::One, gpu::BlendOp::Add, 0xF};
    for (int i = 0; i < 3; ++i)
        checkGpu(d.createBlendState(blends[i], &m_blendStates[i]), "BasicDraw : ID3D11Device::CreateBlendState() failed");
}

std::shared_ptr<BasicDrawResources> BasicDrawResources::acquire(const gpu::DevicePtr& device)
{
    // The key is the device's address, so modules on the same device share one resource set. The
    // lambda builds that set from the device it was given.
    static SharedResources<BasicDrawResources, const gpu::Device*> shared;
    return shared.acquire(device.get(), [&] { return std::make_shared<BasicDrawResources>(device); });
}

gpu::InputLayoutPtr BasicDrawResources::createInputLayout(const gpu::InputElement* elements, size_t count) const
{
    std::vector<gpu::InputElement> all(elements, elements + count);
    // The caller's elements must all use slot 0, because the instance elements occupy slot 1 at
    // their fixed offsets.
    appendInstanceElements(all);
    gpu::InputLayoutPtr layout;
    checkGpu(m_device->createInputLayout(all.data(), all.size(), m_vertexShader, &layout),
             "BasicDraw : ID3D11Device::CreateInputLayout() failed");
    return layout;
}

BasicDraw::BasicDraw(std::shared_ptr<BasicDrawResources> resources) : m_resources(std::move(resources))
{
    gpu::Device& d = *m_resources->device();
    // The identity projection (third row negated, as every projection is uploaded) and view.
    const float initial[28] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    // 112 bytes is 28 floats: the 16-float combined matrix followed by 12 more floats, all seeded
    // with identity values.
    checkGpu(d.createBuffer({112, gpu::Usage::Dynamic, gpu::kBindConstantBuffer, true}, initial, &m_constants),
             "BasicDraw : ID3D11Device::CreateBuffer() failed");
    // Sizes in bytes: 16384 * 24 = 393216 for vertices, 24576 * 2 = 49152 for 16-bit indices, and
    // 2048 * 56 = 114688 for instances.
    checkGpu(d.createBuffer({kMaxVertices * 24, gpu::Usage::Dynamic, gpu::kBindVertexBuffer, true}, nullptr, &m_vertices),
             "BasicDraw : ID3D11Device::CreateBuffer() failed");
    checkGpu(d.createBuffer({kMaxIndices * 2, gpu::Usage::Dynamic, gpu::kBindIndexBuffer, true}, nullptr, &m_indices),
             "BasicDraw : ID3D11Device::CreateBuffer() failed");
    checkGpu(d.createBuffer({kMaxInstances * kGpuInstanceSize, gpu::Usage::Dynamic, gpu::kBindVertexBuffer, true},
                            nullptr, &m_instances),
             "BasicDraw : ID3D11Device::CreateBuffer() failed");
}

void BasicDraw::frameStart(gpu::DeferredContextPtr context)
{
    m_context = std::move(context);
    // Zeroing the write counters makes the first map of the frame discard instead of appending
    // behind data from an earlier frame.
    m_verticesDrawn = m_indicesDrawn = m_verticesWritten = m_indicesWritten = 0;
    m_instancesUsed = 0;
}

void BasicDraw::frameEnd()
{
    m_context.reset();
}

void BasicDraw::begin()
{
    // Without a context from frameStart, every later call would dereference a null context.
    if (!m_context)
        throwException("BasicDraw : no device context outside a frame");
    m_context->setVertexShader(m_resources->m_vertexShader);
    m_context->setVertexConstantBuffer(0, m_constants);
    m_context->setRasterizerState(m_resources->m_rasterizer);
    // Invalidating the cache makes the first execute after begin set each state itself instead of
    // trusting what the context held before.
    m_topology = m_depth = m_blend = m_pixelShader = -1;
    m_viewKnown = false;
    m_view.reset();
    m_sampler.reset();
    m_layout.reset();
    for (int slot = 0; slot < 2; ++slot)
        m_bound[slot] = m_wanted[slot] = Slot{};
    m_boundIndices.reset();
}

void BasicDraw::end()
{
    // Wanting empty slots makes applyVertexBuffers bind null buffers, but only to the slots that
    // currently hold one.
    m_wanted[0] = m_wanted[1] = Slot{};
    applyVertexBuffers();
}

void BasicDraw::setMatrices(const float projection[16], const float view[12])
{
    void* data = nullptr;
    // WriteDiscard supplies fresh memory, so the values written earlier are replaced rather than
    // patched.
    checkGpu(m_context->map(m_constants, gpu::MapMode::WriteDiscard, &data), "BasicDraw : Map() failed");
    // One matrix for the vertex shader: the projection (its z row negated) times the
    // view, whose fourth row is (0, 0, 0, 1); rows, each multiplied in double.
    float* out = static_cast<float*>(data);
    for (int r = 0; r < 4; ++r)
    {
        // Row 2 is negated as it is stored. With identity inputs the result is {1,0,0,0, 0,1,0,0,
        // 0,0,-1,0, 0,0,0,1}, the same as the buffer's initial matrix.
        const double sign = r == 2 ? -1.0 : 1.0;
        for (int c = 0; c < 4; ++c)
        {
            // Only column 3 adds the projection's entry at 12 + r. This is the product with the
            // view's implicit fourth row (0, 0, 0, 1).
            double sum = c == 3 ? double(projection[3 * 4 + r]) : 0.0;
            for (int k = 0; k < 3; ++k)
                sum += double(projection[k * 4 + r]) * double(view[c * 3 + k]);
            out[r * 4 + c] = float(sum * sign);
        }
    }
    m_context->unmap(m_constants);
}

void BasicDraw::setSlot(uint32_t slot, const gpu::BufferPtr& buffer, uint32_t stride, uint32_t offset)
{
    // Only records the wish; nothing reaches the context until applyVertexBuffers runs.
    m_wanted[slot] = Slot{buffer, stride, offset};
}

void BasicDraw::applyVertexBuffers()
{
    int low = -1, high = -1;
    for (int slot = 0; slot < 2; ++slot)
    {
        const Slot& wanted = m_wanted[slot];
        const Slot& bound = m_bound[slot];
        // A slot counts as changed when its buffer differs. Stride and offset only matter when the
        // wanted buffer is non-null.
        const bool changed = wanted.buffer != bound.buffer ||
                             (wanted.buffer && (wanted.stride != bound.stride || wanted.offset != bound.offset));
        if (changed)
        {
            if (low < 0)
                low = slot;
            high = slot;
        }
    }
    if (low < 0)
        return;
    gpu::BufferPtr buffers[2];
    uint32_t strides[2], offsets[2];
    // Binds the contiguous range from the lowest to the highest changed slot in one call. If only
    // slot 1 changed, then low = high = 1 and one buffer is set starting at slot 1.
    for (int slot = low; slot <= high; ++slot)
    {
        buffers[slot - low] = m_wanted[slot].buffer;
        strides[slot - low] = m_wanted[slot].stride;
        offsets[slot - low] = m_wanted[slot].offset;
        m_bound[slot] = m_wanted[slot];
    }
    m_context->setVertexBuffers(static_cast<uint32_t>(low), static_cast<uint32_t>(high - low + 1), buffers, strides,
                                offsets);
}

void BasicDraw::mapDynamic()
{
    void* data = nullptr;
    // Discards while nothing has been written yet. Otherwise it appends with no-overwrite, so
    // vertices already queued for drawing stay intact.
    checkGpu(m_context->map(m_vertices, m_verticesWritten == 0 ? gpu::MapMode::WriteDiscard : gpu::MapMode::WriteNoOverwrite,
                            &data),
             "BasicDraw : ID3D11DeviceContext::Map() failed");
    m_vertexPointer = static_cast<ImmediateVertex*>(data);
    checkGpu(m_context->map(m_indices, m_indicesWritten == 0 ? gpu::MapMode::WriteDiscard : gpu::MapMode::WriteNoOverwrite,
                            &data),
             "BasicDraw : ID3D11DeviceContext::Map() failed");
    m_indexPointer = static_cast<uint16_t*>(data);
    // The start positions bound the byte ranges that unmapDynamic reports.
    m_vertexMapStart = m_verticesWritten;
    m_indexMapStart = m_indicesWritten;
}

void BasicDraw::unmapDynamic()
{
    // Reports only the bytes written since the map. For example, a map start of 100 with 130
    // vertices written gives offset 2400 and length 720.
    m_context->unmap(m_vertices, m_vertexMapStart * 24, (m_verticesWritten - m_vertexMapStart) * 24);
    m_context->unmap(m_indices, m_indexMapStart * 2, (m_indicesWritten - m_indexMapStart) * 2);
    m_vertexPointer = nullptr;
    m_indexPointer = nullptr;
}

void BasicDraw::drawPending()
{
    // Indices drawn without new vertices may still refer to earlier ones, so any
    // pending index is drawn.
    if (m_indicesWritten > m_indicesDrawn)
    {
        // Slot 1 gets the identity instance with stride 0, so every vertex reads the same record.
        // Immediate vertices therefore arrive already transformed.
        setSlot(0, m_vertices, 24, 0);
        setSlot(1, m_resources->m_defaultInstance, 0, 0);
        applyVertexBuffers();
        if (m_boundIndices != m_indices)
        {
            m_context->setIndexBuffer(m_indices, gpu::Format::R16Uint, 0);
            m_boundIndices = m_indices;
        }
        // Base vertex is 0. Fill callbacks must add Allocation::baseVertex to their indices
        // themselves.
        m_context->drawIndexed(m_indicesWritten - m_indicesDrawn, m_indicesDrawn, 0);
    }
    // The drawn counters catch up even when nothing was drawn, so the next call draws only newer
    // indices.
    m_verticesDrawn = m_verticesWritten;
    m_indicesDrawn = m_indicesWritten;
}

BasicDraw::Allocation BasicDraw::allocate(uint32_t vertexCount, uint32_t indexCount)
{
    // A request larger than the whole buffer could never fit, even after a flush, so it throws
    // instead of looping.
    if (vertexCount > kMaxVertices || indexCount > kMaxIndices)
        throwExceptionf("BasicDraw : %u vertices and %u indices do not fit the drawing buffers (%u and %u at most)",
                        vertexCount, indexCount, kMaxVertices, kMaxIndices);
    // The pointer is set only between mapDynamic and unmapDynamic, which happens only inside
    // execute's fill loop.
    if (!m_vertexPointer)
        throwException("BasicDraw : allocate outside a fill callback");
    // For example, with 16000 vertices written and a request for 500, 16500 exceeds 16384. The
    // pending geometry is drawn and the buffers restart at 0 with a discarding map.
    if (m_verticesWritten + vertexCount > kMaxVertices || m_indicesWritten + indexCount > kMaxIndices)
    {
        unmapDynamic();
        drawPending();
        m_verticesWritten = m_indicesWritten = m_verticesDrawn = m_indicesDrawn = 0;
        mapDynamic();
    }
    Allocation allocation{m_vertexPointer + m_verticesWritten, m_indexPointer + m_indicesWritten,
                          static_cast<uint16_t>(m_verticesWritten)};
    m_verticesWritten += vertexCount;
    m_indicesWritten += indexCount;
    return allocation;
}

void BasicDraw::execute(const DrawState& state, const BasicDrawCommand* records, size_t count)
{
    // An empty batch returns before touching any state.
    if (count == 0)
        return;
    const BasicDrawResources& r = *m_resources;
    if (m_pixelShader != state.pixelShader)
    {
        // Only the lowest bit selects the shader, so any value reaches one of the two.
        m_context->setPixelShader(r.m_pixelShaders[state.pixelShader & 1]);
        m_pixelShader = state.pixelShader;
    }
    if (m_topology != state.topology)
    {
        // Any value other than 1 draws triangle lists.
        m_context->setTopology(state.topology == 1 ? gpu::Topology::LineList : gpu::Topology::TriangleList);
        m_topology = state.topology;
    }
    const gpu::ShaderResourceViewPtr& view = state.view ? state.view : r.m_whiteView;
    if (!m_viewKnown || m_view != view)
    {
        m_context->setPixelTexture(0, view);
        m_view = view;
        m_viewKnown = true;
    }
    // The white texture reads white under any filter: nearest texels cost the least.
    const gpu::SamplerStatePtr& sampler = state.view ? r.m_sampler : r.m_whiteSampler;
    if (m_sampler != sampler)
    {
        m_context->setPixelSampler(0, sampler);
        m_sampler = sampler;
    }
    if (m_depth != state.depth)
    {
        // The modulo keeps any value inside the three-entry arrays. For example, depth 4 selects
        // state 1.
        m_context->setDepthStencilState(r.m_depthStates[state.depth % 3], 0);
        m_depth = state.depth;
    }
    if (m_blend != state.blend)
    {
        m_context->setBlendState(r.m_blendStates[state.blend % 3]);
        m_blend = state.blend;
    }

    if (!state.layout)
    {
        if (m_layout != r.m_defaultLayout)
        {
            m_context->setInputLayout(r.m_defaultLayout);
            m_layout = r.m_defaultLayout;
        }
        mapDynamic();
        // If a callback throws, the buffers are unmapped before rethrowing so they are not left
        // mapped. The geometry written so far is not drawn.
        try
        {
            for (size_t i = 0; i < count; ++i)
                if (records[i].fill)
                    records[i].fill(records[i].payload, records[i], *this);
        }
        catch (...)
        {
            unmapDynamic();
            throw;
        }
        unmapDynamic();
        drawPending();
        return;
    }

    if (m_layout != state.layout)
    {
        m_context->setInputLayout(state.layout);
        m_layout = state.layout;
    }
    // The whole batch uses the first record's vertex stride. Equal states guarantee that every
    // record shares the same vertex and index buffers.
    setSlot(0, state.vertexBuffer, records[0].vertexStride, 0);
    if (m_boundIndices != state.indexBuffer)
    {
        m_context->setIndexBuffer(state.indexBuffer, gpu::Format::R16Uint, 0);
        m_boundIndices = state.indexBuffer;
    }
    size_t remaining = count;
    const BasicDrawCommand* next = records;
    while (remaining > 0)
    {
        const size_t free = kMaxInstances - m_instancesUsed;
        size_t taken;
        // The batch is appended with no-overwrite if it fits behind earlier instances. Otherwise
        // the buffer restarts at 0. For example, 2000 used and 100 remaining leaves 48 free, so
        // the buffer restarts and takes all 100.
        if (remaining <= free)
            taken = remaining;
        else
        {
            m_instancesUsed = 0;
            // Batches larger than the buffer are split. For example, 5000 records draw as 2048,
            // 2048 and 904, each restarting the buffer.
            taken = std::min<size_t>(remaining, kMaxInstances);
        }
        void* data = nullptr;
        checkGpu(m_context->map(m_instances, m_instancesUsed == 0 ? gpu::MapMode::WriteDiscard : gpu::MapMode::WriteNoOverwrite,
                                &data),
                 "BasicDraw : ID3D11DeviceContext::Map() failed");
        uint8_t* out = static_cast<uint8_t*>(data) + size_t(m_instancesUsed) * kGpuInstanceSize;
        for (size_t i = 0; i < taken; ++i)
            writeGpuInstance(next[i].instance, out + i * kGpuInstanceSize);
        m_context->unmap(m_instances, m_instancesUsed * kGpuInstanceSize, static_cast<uint32_t>(taken) * kGpuInstanceSize);
        // The slot offset points at this batch's first record, so the draw starts at instance 0.
        setSlot(1, m_instances, kGpuInstanceSize, m_instancesUsed * kGpuInstanceSize);
        applyVertexBuffers();
        // Every instance in the batch draws the first record's index count, starting at index 0
        // with base vertex 0.
        m_context->drawIndexedInstanced(next[0].indexCount, static_cast<uint32_t>(taken), 0, 0, 0);
        m_instancesUsed += static_cast<uint32_t>(taken);
        next += taken;
        remaining -= taken;
    }
}

void* BasicDrawRecording::addImmediate(const DrawState& state, const InstanceData& instance, FillCallback fill,
                                       size_t payloadSize)
{
    Entry entry;
    entry.state = state;
    // Clearing the layout is what marks the entry as immediate in execute.
    entry.state.layout.reset();
    entry.command.instance = instance;
    entry.command.fill = fill;
    entry.payloadAt = m_payload.size();
    entry.payloadSize = payloadSize;
    // The payload is rounded up to 8-byte units, so 13 bytes reserve two uint64_t elements (16
    // bytes). Later resizes may move the storage, which limits the returned pointer's validity to
    // the next command.
    m_payload.resize(m_payload.size() + (payloadSize + 7) / 8);
    m_entries.push_back(std::move(entry));
    return m_payload.data() + m_entries.back().payloadAt;
}

void BasicDrawRecording::addInstanced(const DrawState& state, const InstanceData& instance, uint32_t vertexStride,
                                      uint32_t indexCount)
{
    Entry entry;
    entry.state = state;
    entry.command.instance = instance;
    entry.command.vertexStride = vertexStride;
    entry.command.indexCount = indexCount;
    m_entries.push_back(std::move(entry));
}

void BasicDrawRecording::run(BasicDraw& module)
{
    module.begin();
    size_t i = 0;
    while (i < m_entries.size())
    {
        size_t j = i;
        m_batch.clear();
        // Batches hold consecutive entries whose whole states compare equal, including view,
        // layout and buffers. Equal states that are not adjacent stay in separate batches.
        while (j < m_entries.size() && m_entries[j].state == m_entries[i].state)
        {
            BasicDrawCommand command = m_entries[j].command;
            // The payload pointer is computed here, from the stored offset, because m_payload may
            // have moved since the command was recorded.
            command.payload = m_entries[j].payloadSize ? m_payload.data() + m_entries[j].payloadAt : nullptr;
            m_batch.push_back(command);
            ++j;
        }
        module.execute(m_entries[i].state, m_batch.data(), m_batch.size());
        i = j;
    }
    module.end();
    // Clearing after end also releases the retained objects.
    clear();
}

void BasicDrawRecording::clear()
{
    m_entries.clear();
    m_payload.clear();
    // Releasing the retained objects ends the lifetimes that retain extended for the pending
    // commands.
    m_retained.clear();
}

} // namespace Zentrel::Gfx
