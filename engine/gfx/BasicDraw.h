// The basic 2-D drawing module: textured, coloured geometry through one shader
// pair, either written per frame into dynamic buffers (immediate geometry) or
// drawn as instances of a caller's buffers (instanced geometry). Pipeline state,
// vertex-buffer bindings and the index buffer are set only when they change.
#pragma once

#include "platform/gpu/Gpu.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Zentrel::Gfx {

namespace gpu = platform::gpu;

// A finished vertex: transform and colour already applied.
struct ImmediateVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    uint32_t colour = 0xFFFFFFFFu; // bytes R, G, B, A
};
static_assert(sizeof(ImmediateVertex) == 24);

// Transform rows: x axis, y axis, z axis, translation; (x, y, z) maps to
// x * row0 + y * row1 + z * row2 + row3. Colour bytes R, G, B, A.
struct InstanceData
{
    float transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    float textureSlice = 0.0f;
    uint32_t colour = 0xFFFFFFFFu;
};
static_assert(sizeof(InstanceData) == 56);

// The instance colour of a 0xRRGGBB colour and a 0..255 alpha.
constexpr uint32_t instanceColour(uint32_t rgb, uint32_t alpha)
{
    return ((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16) | ((alpha & 0xFFu) << 24);
}

// The 4 x 3 instance transform of a 2 x 3 transform {a, b, c, d, x, y}.
InstanceData instanceFromAffine(const float affine[6], uint32_t colour);

enum class Topology : uint8_t
{
    TriangleList = 0,
    LineList = 1,
};

struct DrawState
{
    uint8_t topology = 0;    // 0 triangle list, 1 line list
    uint8_t blend = 0;       // 0 opaque, 1 alpha, 2 additive
    uint8_t depth = 0;       // 0 off, 1 test, 2 test and write
    uint8_t pixelShader = 0; // 0 textured, 1 silhouette
    gpu::ShaderResourceViewPtr view;   // null: the white texture
    gpu::InputLayoutPtr layout;        // null: immediate geometry
    gpu::BufferPtr vertexBuffer;       // instanced geometry only
    gpu::BufferPtr indexBuffer;        // u16 indices, instanced geometry only

    bool operator==(const DrawState&) const = default;
    // Only opaque depth-writing commands may be reordered.
    bool isBarrier() const { return blend != 0 || depth != 2; }
};

class BasicDraw;
struct BasicDrawCommand;

// Writes a command's vertices through BasicDraw::allocate when the command runs.
using FillCallback = void (*)(const void* payload, const BasicDrawCommand& command, BasicDraw& module);

// One recorded command: the instance, then either a fill callback with its
// payload (immediate) or a vertex stride and an index count (instanced).
struct BasicDrawCommand
{
    InstanceData instance;
    FillCallback fill = nullptr;
    const void* payload = nullptr;
    uint32_t vertexStride = 0;
    uint32_t indexCount = 0;
};

// The pipeline objects every module shares.
class BasicDrawResources
{
public:
    explicit BasicDrawResources(gpu::DevicePtr device);
    // The resources every module of the device shares, made on first use.
    static std::shared_ptr<BasicDrawResources> acquire(const gpu::DevicePtr& device);

    const gpu::DevicePtr& device() const { return m_device; }
    // The caller's slot-0 elements followed by the five per-instance elements of slot 1.
    gpu::InputLayoutPtr createInputLayout(const gpu::InputElement* elements, size_t count) const;

    gpu::DevicePtr m_device;
    gpu::VertexShaderPtr m_vertexShader;
    gpu::PixelShaderPtr m_pixelShaders[2];
    gpu::InputLayoutPtr m_defaultLayout;
    gpu::BufferPtr m_defaultInstance;
    gpu::Texture2DPtr m_whiteTexture;
    gpu::ShaderResourceViewPtr m_whiteView;
    gpu::SamplerStatePtr m_sampler;      // textures: linear when minified
    gpu::SamplerStatePtr m_whiteSampler; // the white texture: nearest
    gpu::RasterizerStatePtr m_rasterizer;
    gpu::DepthStencilStatePtr m_depthStates[3];
    gpu::BlendStatePtr m_blendStates[3];
};

class BasicDraw
{
public:
    static constexpr uint32_t kMaxVertices = 16384;
    static constexpr uint32_t kMaxIndices = 24576;
    static constexpr uint32_t kMaxInstances = 2048;
    static constexpr uint32_t kGpuInstanceSize = 56;

    explicit BasicDraw(std::shared_ptr<BasicDrawResources> resources);

    const std::shared_ptr<BasicDrawResources>& resources() const { return m_resources; }

    // Frame functions: take the deferred context the frame records into, and drop it.
    void frameStart(gpu::DeferredContextPtr context);
    void frameEnd();
    // Takes the context when the module holds none or another one (counts are kept).
    void frameStartIfNeeded(const gpu::DeferredContextPtr& context)
    {
        if (m_context != context)
            m_context = context;
    }

    // Display-list handler functions.
    void begin();
    void end();
    // projection: 4 x 4, rows; view: 4 x 3 in the instance transform's convention.
    void setMatrices(const float projection[16], const float view[12]);
    void execute(const DrawState& state, const BasicDrawCommand* records, size_t count);

    struct Allocation
    {
        ImmediateVertex* vertices = nullptr;
        uint16_t* indices = nullptr;
        uint16_t baseVertex = 0;
    };
    // Room for a fill callback's vertices and indices; draws what is pending and
    // starts the buffers afresh when they are full. A request larger than the
    // buffers themselves throws.
    Allocation allocate(uint32_t vertexCount, uint32_t indexCount);

    // Counts of this frame (for tests and statistics).
    uint32_t verticesWritten() const { return m_verticesWritten; }
    uint32_t instancesUsed() const { return m_instancesUsed; }

private:
    void mapDynamic();
    void unmapDynamic();
    void drawPending();
    void applyVertexBuffers();
    void setSlot(uint32_t slot, const gpu::BufferPtr& buffer, uint32_t stride, uint32_t offset);

    std::shared_ptr<BasicDrawResources> m_resources;
    gpu::DeferredContextPtr m_context;
    gpu::BufferPtr m_constants;
    gpu::BufferPtr m_vertices;
    gpu::BufferPtr m_indices;
    gpu::BufferPtr m_instances;

    // Applied-state cache; -1 is "unknown".
    int m_topology = -1;
    int m_depth = -1;
    int m_blend = -1;
    int m_pixelShader = -1;
    bool m_viewKnown = false;
    gpu::ShaderResourceViewPtr m_view;
    gpu::SamplerStatePtr m_sampler;
    gpu::InputLayoutPtr m_layout;
    struct Slot
    {
        gpu::BufferPtr buffer;
        uint32_t stride = 0;
        uint32_t offset = 0;
    };
    Slot m_bound[2];
    Slot m_wanted[2];
    gpu::BufferPtr m_boundIndices;

    uint32_t m_verticesDrawn = 0;
    uint32_t m_indicesDrawn = 0;
    uint32_t m_verticesWritten = 0;
    uint32_t m_indicesWritten = 0;
    uint32_t m_vertexMapStart = 0;
    uint32_t m_indexMapStart = 0;
    ImmediateVertex* m_vertexPointer = nullptr;
    uint16_t* m_indexPointer = nullptr;
    uint32_t m_instancesUsed = 0;
};

// Where drawing operations record basic-drawing commands: a thread's display
// list (BasicDrawHandler) or a plain recording.
class BasicDrawSink
{
public:
    // Returns room for `payloadSize` bytes the fill callback reads (valid until the next command).
    virtual void* addImmediate(const DrawState& state, const InstanceData& instance, FillCallback fill,
                               size_t payloadSize) = 0;
    virtual void addInstanced(const DrawState& state, const InstanceData& instance, uint32_t vertexStride,
                              uint32_t indexCount) = 0;
    // Keeps an object alive while the commands that refer to it are pending.
    virtual void retain(std::shared_ptr<const void> object) = 0;

protected:
    ~BasicDrawSink() = default;
};

// A plain recording of basic-drawing commands with their states, run in
// batches of consecutive equal states. Payload bytes are kept by the recording.
class BasicDrawRecording final : public BasicDrawSink
{
public:
    void* addImmediate(const DrawState& state, const InstanceData& instance, FillCallback fill,
                       size_t payloadSize) override;
    void addInstanced(const DrawState& state, const InstanceData& instance, uint32_t vertexStride,
                      uint32_t indexCount) override;
    void retain(std::shared_ptr<const void> object) override { m_retained.push_back(std::move(object)); }
    // Runs every batch through the module (begin, batches, end) and clears the recording.
    void run(BasicDraw& module);
    size_t size() const { return m_entries.size(); }
    const DrawState& stateAt(size_t index) const { return m_entries.at(index).state; }
    const BasicDrawCommand& commandAt(size_t index) const { return m_entries.at(index).command; }
    void clear();

private:
    struct Entry
    {
        DrawState state;
        BasicDrawCommand command;
        size_t payloadAt = 0;
        size_t payloadSize = 0;
    };
    std::vector<Entry> m_entries;
    std::vector<uint64_t> m_payload; // 8-byte aligned
    std::vector<BasicDrawCommand> m_batch;
    std::vector<std::shared_ptr<const void>> m_retained;
};

// Throws DxException (message, result name and description) when result is a failure.
void checkGpu(gpu::Result result, const char* what);

} // namespace Zentrel::Gfx
