// The graphics device of the platform layer: a Direct3D-shaped device over OpenGL 3.3
// core. One GL context on a hidden window serves the process; every thread records
// plain commands into its own deferred context, and command lists are replayed on GL
// by the immediate context under the device's lock.
//
// Conventions kept so that engine code written for row-0-at-the-top images works:
// texture row 0 is v = 0; rendering into any target flips clip y so that the target's
// row 0 is the top, and clip z maps from [0, w] to [-w, w]; viewports are given with
// their top-left corner counted from the top row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

struct SDL_Window;

namespace platform::gpu
{

// Result codes, HRESULT-valued so that their names and texts follow the usual layout.
using Result = int32_t;
constexpr Result kOk = 0;
constexpr Result kFalse = 1;
constexpr Result kFail = static_cast<Result>(0x80004005u);
constexpr Result kNotImplemented = static_cast<Result>(0x80004001u);
constexpr Result kOutOfMemory = static_cast<Result>(0x8007000Eu);
constexpr Result kInvalidArg = static_cast<Result>(0x80070057u);
constexpr Result kInvalidCall = static_cast<Result>(0x887A0001u);
constexpr Result kNotFound = static_cast<Result>(0x887A0002u);
constexpr Result kUnsupported = static_cast<Result>(0x887A0004u);
constexpr Result kDeviceRemoved = static_cast<Result>(0x887A0005u);
constexpr Result kWasStillDrawing = static_cast<Result>(0x887A000Au);

inline bool failed(Result result)
{
    return result < 0;
}

// The symbolic name of a result code ("E_OUTOFMEMORY"); unknown codes give their hex value.
std::string resultName(Result result);
// A sentence describing the code; unknown codes give "Unknown error.".
std::string resultDescription(Result result);

// Makes the next device creation use SDL's offscreen video driver (EGL, software GL)
// and caps the GL version Mesa reports at 3.3. Tests call it before creating a device.
void selectHeadlessDisplay();
// Names the SDL video driver the next device creation uses (tests).
void selectDisplayDriver(const char* name);

enum class Format : uint8_t
{
    Unknown,
    R8G8B8A8Unorm,
    B8G8R8A8Unorm,
    BC1Unorm,
    BC2Unorm,
    BC3Unorm,
    D24UnormS8Uint,
    R32Float,
    R32G32Float,
    R32G32B32Float,
    R32G32B32A32Float,
    R16Uint,
    R32Uint,
};

// BC1 to BC3: 4 x 4 blocks.
bool isBlockCompressed(Format format);
// Bytes per block row (compressed) or per pixel row of a mip level of the given width.
size_t rowBytes(Format format, uint32_t width);
// Number of rows (block rows for compressed formats) of a mip level of the given height.
uint32_t rowCount(Format format, uint32_t height);

enum class Usage : uint8_t
{
    Default,
    Immutable,
    Dynamic,
};

enum BindFlags : uint32_t
{
    kBindVertexBuffer = 1,
    kBindIndexBuffer = 2,
    kBindConstantBuffer = 4,
    kBindShaderResource = 8,
    kBindRenderTarget = 32,
    kBindDepthStencil = 64,
};

struct BufferDesc
{
    uint32_t byteSize = 0;
    Usage usage = Usage::Default;
    uint32_t bindFlags = 0;
    bool cpuWrite = false;
};

struct Texture2DDesc
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipLevels = 1;
    Format format = Format::Unknown;
    Usage usage = Usage::Default;
    uint32_t bindFlags = 0;
};

// A rectangle of a mip level in pixels, rows counted from the top.
struct TextureBox
{
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// One level's initial data: rows of rowPitch bytes (block rows for compressed formats).
struct SubresourceData
{
    const void* data = nullptr;
    uint32_t rowPitch = 0;
};

enum class Filter : uint8_t
{
    Point,
    Linear,
};

enum class AddressMode : uint8_t
{
    Wrap,
    Clamp,
    Mirror,
};

struct SamplerDesc
{
    Filter minFilter = Filter::Linear;
    Filter magFilter = Filter::Linear;
    Filter mipFilter = Filter::Linear;
    AddressMode addressU = AddressMode::Wrap;
    AddressMode addressV = AddressMode::Wrap;
    AddressMode addressW = AddressMode::Wrap;
    float minLod = 0.0f;
    float maxLod = 3.402823466e38f;
};

enum class BlendFactor : uint8_t
{
    Zero,
    One,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    SrcColour,
    InvSrcColour,
};

enum class BlendOp : uint8_t
{
    Add,
    Subtract,
    ReverseSubtract,
    Min,
    Max,
};

struct BlendDesc
{
    bool enable = false;
    BlendFactor srcColour = BlendFactor::One;
    BlendFactor destColour = BlendFactor::Zero;
    BlendOp colourOp = BlendOp::Add;
    BlendFactor srcAlpha = BlendFactor::One;
    BlendFactor destAlpha = BlendFactor::Zero;
    BlendOp alphaOp = BlendOp::Add;
    uint8_t writeMask = 0xF; // bits: red, green, blue, alpha
};

enum class CompareFunc : uint8_t
{
    Never,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always,
};

struct DepthStencilDesc
{
    bool depthEnable = true;
    bool depthWrite = true;
    CompareFunc depthFunc = CompareFunc::Less;
};

enum class CullMode : uint8_t
{
    None,
    Front,
    Back,
};

struct RasterizerDesc
{
    CullMode cull = CullMode::Back;
    bool frontCounterClockwise = false;
    bool depthClip = true;
    bool scissor = false;
};

enum class Topology : uint8_t
{
    Undefined,
    TriangleList,
    TriangleStrip,
    LineList,
};

// One element of an input layout; the semantic is matched against the vertex shader's
// inputs ("INSTANCE_XFM" index 1 matches the input named INSTANCE_XFM1).
struct InputElement
{
    std::string semantic;
    uint32_t semanticIndex = 0;
    Format format = Format::Unknown;
    uint32_t slot = 0;
    uint32_t byteOffset = 0;
    bool perInstance = false;
    uint32_t stepRate = 0;
};

struct Viewport
{
    float topLeftX = 0.0f;
    float topLeftY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;
};

enum class MapMode : uint8_t
{
    WriteDiscard,
    WriteNoOverwrite,
};

constexpr uint32_t kVertexSlots = 16;
constexpr uint32_t kConstantSlots = 8;
constexpr uint32_t kTextureSlots = 8;

class Buffer;
class Texture2D;
class ShaderResourceView;
class RenderTargetView;
class DepthStencilView;
class VertexShader;
class PixelShader;
class InputLayout;
class SamplerState;
class BlendState;
class DepthStencilState;
class RasterizerState;
class DeviceState;

using BufferPtr = std::shared_ptr<Buffer>;
using Texture2DPtr = std::shared_ptr<Texture2D>;
using ShaderResourceViewPtr = std::shared_ptr<ShaderResourceView>;
using RenderTargetViewPtr = std::shared_ptr<RenderTargetView>;
using DepthStencilViewPtr = std::shared_ptr<DepthStencilView>;
using VertexShaderPtr = std::shared_ptr<VertexShader>;
using PixelShaderPtr = std::shared_ptr<PixelShader>;
using InputLayoutPtr = std::shared_ptr<InputLayout>;
using SamplerStatePtr = std::shared_ptr<SamplerState>;
using BlendStatePtr = std::shared_ptr<BlendState>;
using DepthStencilStatePtr = std::shared_ptr<DepthStencilState>;
using RasterizerStatePtr = std::shared_ptr<RasterizerState>;

// Resource objects. Their m_ fields belong to the device's implementation (GL names
// are 0 until the object comes to life under the device lock); callers read desc().
class Buffer
{
  public:
    const BufferDesc& desc() const { return m_desc; }
    Buffer(std::shared_ptr<DeviceState> device, const BufferDesc& desc);
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    std::shared_ptr<DeviceState> m_device;
    BufferDesc m_desc;
    std::vector<uint8_t> m_shadow; // CPU copy written through maps (dynamic buffers)
    uint32_t m_name = 0;
};

class Texture2D
{
  public:
    const Texture2DDesc& desc() const { return m_desc; }
    Texture2D(std::shared_ptr<DeviceState> device, const Texture2DDesc& desc);
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    std::shared_ptr<DeviceState> m_device;
    Texture2DDesc m_desc;
    uint32_t m_name = 0;
};

class ShaderResourceView
{
  public:
    explicit ShaderResourceView(Texture2DPtr texture) : m_texture(std::move(texture)) {}
    const Texture2DPtr& texture() const { return m_texture; }

  private:
    Texture2DPtr m_texture;
};

class RenderTargetView
{
  public:
    explicit RenderTargetView(Texture2DPtr texture) : m_texture(std::move(texture)) {}
    const Texture2DPtr& texture() const { return m_texture; }

  private:
    Texture2DPtr m_texture;
};

class DepthStencilView
{
  public:
    explicit DepthStencilView(Texture2DPtr texture) : m_texture(std::move(texture)) {}
    const Texture2DPtr& texture() const { return m_texture; }

  private:
    Texture2DPtr m_texture;
};

// A shader is its GLSL source with the names of its vertex inputs, read from the
// "layout(location = N) in TYPE NAME;" declarations.
class ShaderBase
{
  public:
    ShaderBase(std::shared_ptr<DeviceState> device, std::string source);
    const std::string& source() const { return m_source; }

    struct Input
    {
        std::string name;
        uint32_t location = 0;
    };
    const std::vector<Input>& inputs() const { return m_inputs; }
    // The location of the input for a semantic and index, or -1.
    int findInput(const std::string& semantic, uint32_t index) const;

    std::shared_ptr<DeviceState> m_device;

  private:
    std::string m_source;
    std::vector<Input> m_inputs;
};

class VertexShader : public ShaderBase
{
  public:
    using ShaderBase::ShaderBase;
    ~VertexShader();
    uint32_t m_name = 0;
};

class PixelShader : public ShaderBase
{
  public:
    using ShaderBase::ShaderBase;
    ~PixelShader();
    uint32_t m_name = 0;
};

class InputLayout
{
  public:
    struct Attribute
    {
        InputElement element;
        uint32_t location = 0;
    };
    InputLayout(std::shared_ptr<DeviceState> device, std::vector<Attribute> attributes);
    ~InputLayout();
    const std::vector<Attribute>& attributes() const { return m_attributes; }

    std::shared_ptr<DeviceState> m_device;
    std::vector<Attribute> m_attributes;
    uint32_t m_vertexArray = 0;
};

class SamplerState
{
  public:
    SamplerState(std::shared_ptr<DeviceState> device, const SamplerDesc& desc);
    ~SamplerState();
    const SamplerDesc& desc() const { return m_desc; }

    std::shared_ptr<DeviceState> m_device;
    SamplerDesc m_desc;
    uint32_t m_name = 0;
};

class BlendState
{
  public:
    explicit BlendState(const BlendDesc& desc) : m_desc(desc) {}
    const BlendDesc& desc() const { return m_desc; }

  private:
    BlendDesc m_desc;
};

class DepthStencilState
{
  public:
    explicit DepthStencilState(const DepthStencilDesc& desc) : m_desc(desc) {}
    const DepthStencilDesc& desc() const { return m_desc; }

  private:
    DepthStencilDesc m_desc;
};

class RasterizerState
{
  public:
    explicit RasterizerState(const RasterizerDesc& desc) : m_desc(desc) {}
    const RasterizerDesc& desc() const { return m_desc; }

  private:
    RasterizerDesc m_desc;
};

// Recorded commands: plain values holding references to what they use.
namespace cmd
{
struct SetRenderTargets
{
    RenderTargetViewPtr colour;
    DepthStencilViewPtr depth;
};
struct SetViewport
{
    Viewport viewport;
};
struct ClearRenderTarget
{
    RenderTargetViewPtr target;
    float colour[4];
};
struct ClearDepthStencil
{
    DepthStencilViewPtr target;
    float depth;
    uint8_t stencil;
};
struct SetInputLayout
{
    InputLayoutPtr layout;
};
struct SetVertexBuffer
{
    uint32_t slot;
    BufferPtr buffer;
    uint32_t stride;
    uint32_t offset;
};
struct SetIndexBuffer
{
    BufferPtr buffer;
    Format format;
    uint32_t offset;
};
struct SetTopology
{
    Topology topology;
};
struct SetVertexShader
{
    VertexShaderPtr shader;
};
struct SetPixelShader
{
    PixelShaderPtr shader;
};
struct SetConstantBuffer
{
    bool pixelStage;
    uint32_t slot;
    BufferPtr buffer;
};
struct SetTexture
{
    uint32_t slot;
    ShaderResourceViewPtr view;
};
struct SetSampler
{
    uint32_t slot;
    SamplerStatePtr sampler;
};
struct SetBlendState
{
    BlendStatePtr state;
};
struct SetDepthStencilState
{
    DepthStencilStatePtr state;
    uint32_t stencilRef;
};
struct SetRasterizerState
{
    RasterizerStatePtr state;
};
// The bytes written through a map, with the buffer offset they start at.
struct WriteBuffer
{
    BufferPtr buffer;
    bool discard;
    uint32_t offset;
    std::vector<uint8_t> bytes;
};
struct Draw
{
    uint32_t vertexCount;
    uint32_t startVertex;
};
struct DrawIndexed
{
    uint32_t indexCount;
    uint32_t startIndex;
    int32_t baseVertex;
};
struct DrawIndexedInstanced
{
    uint32_t indexCount;
    uint32_t instanceCount;
    uint32_t startIndex;
    int32_t baseVertex;
    uint32_t startInstance;
};
} // namespace cmd

using Command =
    std::variant<cmd::SetRenderTargets, cmd::SetViewport, cmd::ClearRenderTarget, cmd::ClearDepthStencil,
                 cmd::SetInputLayout, cmd::SetVertexBuffer, cmd::SetIndexBuffer, cmd::SetTopology,
                 cmd::SetVertexShader, cmd::SetPixelShader, cmd::SetConstantBuffer, cmd::SetTexture,
                 cmd::SetSampler, cmd::SetBlendState, cmd::SetDepthStencilState, cmd::SetRasterizerState,
                 cmd::WriteBuffer, cmd::Draw, cmd::DrawIndexed, cmd::DrawIndexedInstanced>;

// A finished recording; executing it replays the commands in order.
class CommandList
{
  public:
    explicit CommandList(std::vector<Command> commands) : m_commands(std::move(commands)) {}
    const std::vector<Command>& commands() const { return m_commands; }

  private:
    std::vector<Command> m_commands;
};
using CommandListPtr = std::shared_ptr<CommandList>;

// A deferred context: records commands on the calling thread, touches no GL.
class DeferredContext
{
  public:
    void setRenderTargets(RenderTargetViewPtr colour, DepthStencilViewPtr depth);
    // The targets the recording has bound last.
    void getRenderTargets(RenderTargetViewPtr& colour, DepthStencilViewPtr& depth) const;
    void setViewport(const Viewport& viewport);
    void clearRenderTarget(const RenderTargetViewPtr& target, const float colour[4]);
    void clearDepthStencil(const DepthStencilViewPtr& target, float depth, uint8_t stencil);
    void setInputLayout(InputLayoutPtr layout);
    void setVertexBuffers(uint32_t startSlot, uint32_t count, const BufferPtr* buffers,
                          const uint32_t* strides, const uint32_t* offsets);
    void setIndexBuffer(BufferPtr buffer, Format format, uint32_t offset);
    void setTopology(Topology topology);
    void setVertexShader(VertexShaderPtr shader);
    void setPixelShader(PixelShaderPtr shader);
    void setVertexConstantBuffer(uint32_t slot, BufferPtr buffer);
    void setPixelConstantBuffer(uint32_t slot, BufferPtr buffer);
    void setPixelTexture(uint32_t slot, ShaderResourceViewPtr view);
    void setPixelSampler(uint32_t slot, SamplerStatePtr sampler);
    void setBlendState(BlendStatePtr state);
    void setDepthStencilState(DepthStencilStatePtr state, uint32_t stencilRef);
    void setRasterizerState(RasterizerStatePtr state);

    // Maps a dynamic, CPU-writable buffer: the pointer addresses the whole buffer.
    // Unmap records the bytes written, [offset, offset + size) of the buffer; a size of
    // ~0u means everything from the offset on.
    Result map(const BufferPtr& buffer, MapMode mode, void** data);
    void unmap(const BufferPtr& buffer, uint32_t offset = 0, uint32_t size = ~0u);

    void draw(uint32_t vertexCount, uint32_t startVertex);
    void drawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex);
    void drawIndexedInstanced(uint32_t indexCount, uint32_t instanceCount, uint32_t startIndex,
                              int32_t baseVertex, uint32_t startInstance);

    // Moves the recording out into a command list; the context starts empty again.
    Result finishCommandList(CommandListPtr* list);

    // The commands recorded since the last finish (for tests and diagnostics).
    const std::vector<Command>& pending() const { return m_commands; }

  private:
    std::vector<Command> m_commands;
    RenderTargetViewPtr m_colour;
    DepthStencilViewPtr m_depth;
    struct Mapping
    {
        BufferPtr buffer;
        MapMode mode;
    };
    std::vector<Mapping> m_mapped;
};
using DeferredContextPtr = std::shared_ptr<DeferredContext>;

// The process's device: creation of resources from any thread, and the immediate
// context. GL objects come to life under the device lock before the next execution,
// in creation order; GL objects of released resources are deleted there as well.
class Device
{
  public:
    // Creates the device: a GL 3.3 core context on a hidden window.
    static Result create(std::shared_ptr<Device>* device);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // "OpenGL 3.3 (Core Profile) Mesa ..." style description of the context.
    const std::string& description() const;

    Result createBuffer(const BufferDesc& desc, const void* initialData, BufferPtr* buffer);
    Result createTexture2D(const Texture2DDesc& desc, const SubresourceData* initialData,
                           Texture2DPtr* texture);
    Result createShaderResourceView(const Texture2DPtr& texture, ShaderResourceViewPtr* view);
    Result createRenderTargetView(const Texture2DPtr& texture, RenderTargetViewPtr* view);
    Result createDepthStencilView(const Texture2DPtr& texture, DepthStencilViewPtr* view);
    Result createVertexShader(const void* source, size_t length, VertexShaderPtr* shader);
    Result createPixelShader(const void* source, size_t length, PixelShaderPtr* shader);
    Result createInputLayout(const InputElement* elements, size_t count, const VertexShaderPtr& shader,
                             InputLayoutPtr* layout);
    Result createSamplerState(const SamplerDesc& desc, SamplerStatePtr* state);
    Result createBlendState(const BlendDesc& desc, BlendStatePtr* state);
    Result createDepthStencilState(const DepthStencilDesc& desc, DepthStencilStatePtr* state);
    Result createRasterizerState(const RasterizerDesc& desc, RasterizerStatePtr* state);
    Result createDeferredContext(DeferredContextPtr* context);

    // Immediate context. Each call takes the device lock itself.
    Result executeCommandList(const CommandList& list);
    // Replaces one mip level of a texture (queued; runs before the next execution).
    Result updateTexture(const Texture2DPtr& texture, uint32_t mipLevel, const void* data, uint32_t rowPitch);
    // Replaces a box of one mip level: `data` holds its rows (block rows for compressed
    // formats) at `rowPitch` bytes (0: tightly packed). A box of a compressed format
    // starts on a block and covers whole blocks except where it reaches the level's
    // right or bottom edge. Taken under the device lock and queued; runs before the
    // next execution. kInvalidArg for a box outside the level or off the blocks.
    Result updateTextureRegion(const Texture2DPtr& texture, uint32_t mipLevel, const TextureBox& box,
                               const void* data, uint32_t rowPitch);
    // Runs the queued creations, uploads and deletions now.
    Result flushPending();
    // Reads a rectangle of an uncompressed colour texture, rows from the top, 4 bytes a
    // pixel in the texture's own byte order.
    Result readPixels(const Texture2DPtr& texture, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                      std::vector<uint8_t>* pixels);

    // Shows a back buffer in an SDL window made with OpenGL: copies the texture (row 0 at
    // the top, stretched when the sizes differ) to the window's default framebuffer and
    // swaps, waiting for `interval` vertical blanks where the display supports it (0: no
    // wait). Runs under the device lock with the device's GL context made current on the
    // window for the copy. kInvalidArg for a missing window or texture, kDeviceRemoved
    // when the context cannot be made current on the window.
    Result present(SDL_Window* window, const Texture2DPtr& backBuffer, uint32_t interval);
    // Reads a rectangle of what the window's default framebuffer holds now, rows from the
    // top, R8G8B8A8. After a swap of a double-buffered window the contents are whatever
    // the system left there; offscreen windows keep the presented image.
    Result readWindowPixels(SDL_Window* window, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                            std::vector<uint8_t>* pixels);
    // Number of successful presents made through this device.
    uint64_t presentCount() const;

    // The baseline of the drawing benchmarks: `count` instanced unit quads drawn
    // straight through GL into the target (one program, one instance buffer written
    // whole, one instanced call per 2048 quads, a white texture sampled), with instance
    // records in the basic drawing layout (56 bytes: the transform's three rows of
    // four, texture slice, colour bytes R, G, B, A). Waits until the drawing is done.
    Result drawBaselineQuads(const Texture2DPtr& target, const void* instances, uint32_t count);

    // The lock around the immediate context; other platform parts (the swap chain) take
    // it around their own use of the GL context.
    std::recursive_mutex& lock();

  private:
    Device();
    std::shared_ptr<DeviceState> m_state;
};
using DevicePtr = std::shared_ptr<Device>;

} // namespace platform::gpu
