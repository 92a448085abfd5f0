/*
 * Wraps GPU 2D textures as reference-counted engine objects: a sampled Texture, a colour
 * RenderTarget and a DepthTarget. Each object is only ever built by a static factory that creates
 * the GPU texture and views and hands the object back in an IntrusivePtr; its RefCountedBase
 * header points to a static destroy that deletes it. Every GPU call result goes through
 * checkTexture, which throws, so a factory either returns a complete object or raises. A
 * RenderTarget whose texture can be sampled also owns a Texture built by wrap over the same GPU
 * texture.
 */
#include "engine/gfx/Texture.h"

#include "engine/Core/Alloc.h"

namespace gpu = platform::gpu;

namespace Zentrel::Gfx
{

namespace
{
// Turns a failed GPU result into an exception carrying the message and the result code, so callers
// never continue with a missing texture or view.
void checkTexture(gpu::Result result, const char* message)
{
    if (gpu::failed(result))
    {
        throwDxException(message, result);
    }
}
} // namespace

// ---------------------------------------------------------------------------------
// Texture

Texture::Texture(const gpu::Texture2DPtr& texture, uint32_t width, uint32_t height, uint8_t alphaFlags)
    : m_header(&Texture::destroy, this),
      m_texture(texture), m_size{width, height}, m_sizeF{static_cast<float>(width),
                                                         static_cast<float>(height)},
      m_alphaFlags(alphaFlags)
{
    // The view is made from the stored m_texture through the device that the DeviceRef member
    // refers to; a failure throws from the constructor.
    checkTexture(m_device->getDevice()->createShaderResourceView(m_texture, &m_view),
          "Texture : ID3D11Device::CreateShaderResourceView() failed");
}

// Installed as the header's destroy function, so it runs when the last reference is released.
void Texture::destroy(void* self)
{
    delete static_cast<Texture*>(self);
}

// Returns a B8G8R8A8 immutable texture whose alpha flags come from scanning the pixels. When
// pixels is null, the scan is skipped, the flags stay 0 (opaque) and no initial data is passed.
IntrusivePtr<Texture> Texture::createFromPixels(uint32_t width, uint32_t height, const void* pixels)
{
    uint8_t flags = 0;
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    // The texel count is computed in size_t so that large sizes do not wrap as a 32-bit product.
    const size_t count = size_t{width} * height;
    for (size_t i = 0; i < count && pixels != nullptr; ++i)
    {
        // Alpha is byte 3 of each 4-byte B, G, R, A texel. For example, alphas 0, 128 and 255 give
        // kHasTransparent | kHasTranslucent = 3, while all 255 leaves 0.
        const uint8_t alpha = bytes[i * 4 + 3];
        if (alpha == 0)
            flags |= kHasTransparent;
        else if (alpha != 255)
            flags |= kHasTranslucent;
    }
    DeviceRef device;
    const gpu::Texture2DDesc desc{
        width, height, 1, gpu::Format::B8G8R8A8Unorm, gpu::Usage::Immutable, gpu::kBindShaderResource};
    // The row pitch is width * 4 bytes, so the pixel rows must be tightly packed.
    const gpu::SubresourceData data{pixels, width * 4};
    gpu::Texture2DPtr texture;
    checkTexture(device->getDevice()->createTexture2D(desc, pixels != nullptr ? &data : nullptr, &texture),
          "Texture : ID3D11Device::CreateTexture2D() failed");
    sourceFileTag("Texture");
    return IntrusivePtr<Texture>(new Texture(texture, width, height, flags));
}

IntrusivePtr<Texture> Texture::wrap(const gpu::Texture2DPtr& texture)
{
    // With flags 0 the texture reports isOpaque.
    return wrap(texture, 0);
}

IntrusivePtr<Texture> Texture::wrap(const gpu::Texture2DPtr& texture, uint8_t alphaFlags)
{
    sourceFileTag("Texture");
    // Only bits 1 and 2 survive the mask. For example, alphaFlags 0xFF is stored as 3.
    return IntrusivePtr<Texture>(new Texture(texture, texture->desc().width, texture->desc().height,
                                             alphaFlags & (kHasTransparent | kHasTranslucent)));
}

// ---------------------------------------------------------------------------------
// RenderTarget

RenderTarget::RenderTarget(const gpu::Texture2DPtr& texture)
    : m_header(&RenderTarget::destroy, this),
      m_texture(texture), m_size{texture->desc().width, texture->desc().height},
      m_sizeF{static_cast<float>(texture->desc().width), static_cast<float>(texture->desc().height)}
{
    // A render target view is always created. A failure throws, which means the texture must have
    // been made with the render-target bind flag.
    const gpu::DevicePtr& device = m_device->getDevice();
    checkTexture(device->createRenderTargetView(m_texture, &m_targetView),
          "RenderTarget : ID3D11Device::CreateRenderTargetView() failed");
    // A shader view and a Texture wrapper exist only when the texture is bindable as a shader
    // resource; otherwise getTexture returns null. The wrapper makes its own view and has flags 0
    // (opaque).
    if ((texture->desc().bindFlags & gpu::kBindShaderResource) != 0)
    {
        checkTexture(device->createShaderResourceView(m_texture, &m_shaderView),
              "RenderTarget : ID3D11Device::CreateShaderResourceView() failed");
        m_textureObject = Texture::wrap(m_texture);
    }
}

void RenderTarget::destroy(void* self)
{
    delete static_cast<RenderTarget*>(self);
}

IntrusivePtr<RenderTarget> RenderTarget::createColour(uint32_t width, uint32_t height)
{
    DeviceRef device;
    // Both bind flags are set, so the returned target always has a sampled Texture.
    const gpu::Texture2DDesc desc{width,
                                  height,
                                  1,
                                  gpu::Format::R8G8B8A8Unorm,
                                  gpu::Usage::Default,
                                  gpu::kBindRenderTarget | gpu::kBindShaderResource};
    gpu::Texture2DPtr texture;
    checkTexture(device->getDevice()->createTexture2D(desc, nullptr, &texture),
          "RenderTarget : ID3D11Device::CreateTexture2D() failed");
    return create(texture);
}

IntrusivePtr<RenderTarget> RenderTarget::create(const gpu::Texture2DPtr& texture)
{
    sourceFileTag("RenderTarget");
    return IntrusivePtr<RenderTarget>(new RenderTarget(texture));
}

// After this, sizes read as 0 and getTexture returns null until a new object is made.
void RenderTarget::reset()
{
    m_targetView.reset();
    m_shaderView.reset();
    m_texture.reset();
    m_textureObject.reset();
    m_size = {};
    m_sizeF = {};
}

// ---------------------------------------------------------------------------------
// DepthTarget

DepthTarget::DepthTarget() : m_header(&DepthTarget::destroy, this) {}

void DepthTarget::destroy(void* self)
{
    delete static_cast<DepthTarget*>(self);
}

// The object is allocated first and then sized by init; if init throws, the IntrusivePtr releases
// the new object.
IntrusivePtr<DepthTarget> DepthTarget::create(uint32_t width, uint32_t height)
{
    sourceFileTag("DepthTarget");
    IntrusivePtr<DepthTarget> target(new DepthTarget());
    target->init(width, height);
    return target;
}

void DepthTarget::reset()
{
    m_view.reset();
    m_texture.reset();
    m_size = {};
    m_sizeF = {};
}

// The texture and view are created into locals and assigned only after both succeed, so a throw
// leaves the target in the empty state that reset produced.
void DepthTarget::init(uint32_t width, uint32_t height)
{
    reset();
    const gpu::DevicePtr& device = m_device->getDevice();
    const gpu::Texture2DDesc desc{
        width, height, 1, gpu::Format::D24UnormS8Uint, gpu::Usage::Default, gpu::kBindDepthStencil};
    gpu::Texture2DPtr texture;
    checkTexture(device->createTexture2D(desc, nullptr, &texture), "RenderTarget : CreateTexture2D() failed");
    gpu::DepthStencilViewPtr view;
    checkTexture(device->createDepthStencilView(texture, &view), "RenderTarget : CreateDepthStencilView() failed");
    m_texture = std::move(texture);
    m_view = std::move(view);
    m_size = {width, height};
    m_sizeF = {static_cast<float>(width), static_cast<float>(height)};
}

} // namespace Zentrel::Gfx
