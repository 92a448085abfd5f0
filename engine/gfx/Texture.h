// The engine's image objects: sampled textures, colour targets and depth targets.
// Each is counted through its RefCountedBase header, so display lists can keep them
// alive while commands that use them are pending.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/gfx/Device.h"

#include <cstdint>
#include <string>

namespace Zentrel::Gfx
{

struct SizeU
{
    uint32_t width = 0;
    uint32_t height = 0;
};

struct SizeF
{
    float width = 0.0f;
    float height = 0.0f;
};

class Texture
{
  public:
    enum AlphaFlags : uint8_t
    {
        kHasTransparent = 1, // a texel with alpha 0
        kHasTranslucent = 2, // a texel with alpha between 1 and 254
    };

    // Pixels are width x height 32-bit values with bytes B, G, R, A.
    static IntrusivePtr<Texture> createFromPixels(uint32_t width, uint32_t height, const void* pixels);
    // A texture over an existing GPU texture; treated as opaque.
    static IntrusivePtr<Texture> wrap(const platform::gpu::Texture2DPtr& texture);
    // A texture over an existing GPU texture whose texels the alpha flags describe
    // (texture files carry them in their header).
    static IntrusivePtr<Texture> wrap(const platform::gpu::Texture2DPtr& texture, uint8_t alphaFlags);

    void addRef() { m_header.addRef(); }
    void release() { RefCountedBase::release(&m_header); }
    RefCountedBase* counted() { return &m_header; }

    const SizeU* getSize() const { return &m_size; }
    const SizeF* getSizeF() const { return &m_sizeF; }
    uint32_t getWidth() const { return m_size.width; }
    uint32_t getHeight() const { return m_size.height; }
    float getWidthF() const { return m_sizeF.width; }
    float getHeightF() const { return m_sizeF.height; }
    bool isOpaque() const { return m_alphaFlags == 0; }
    uint8_t getAlphaFlags() const { return m_alphaFlags; }
    const platform::gpu::ShaderResourceViewPtr& getView() const { return m_view; }
    const platform::gpu::Texture2DPtr& getTexture() const { return m_texture; }
    std::string name;

  private:
    Texture(const platform::gpu::Texture2DPtr& texture, uint32_t width, uint32_t height, uint8_t alphaFlags);
    ~Texture() = default;
    static void destroy(void* self);

    RefCountedBase m_header;
    DeviceRef m_device;
    platform::gpu::Texture2DPtr m_texture;
    platform::gpu::ShaderResourceViewPtr m_view;
    SizeU m_size;
    SizeF m_sizeF;
    uint8_t m_alphaFlags = 0;
};

class RenderTarget
{
  public:
    // An R8G8B8A8 target that can be sampled afterwards through getTexture.
    static IntrusivePtr<RenderTarget> createColour(uint32_t width, uint32_t height);
    // A target over an existing GPU texture (a window's back buffer).
    static IntrusivePtr<RenderTarget> create(const platform::gpu::Texture2DPtr& texture);

    void addRef() { m_header.addRef(); }
    void release() { RefCountedBase::release(&m_header); }
    RefCountedBase* counted() { return &m_header; }

    // Null when the GPU texture cannot be sampled.
    Texture* getTexture() const { return m_textureObject.get(); }
    // Releases views, texture and sizes (before a back buffer is resized).
    void reset();

    const SizeU* getSize() const { return &m_size; }
    const SizeF* getSizeF() const { return &m_sizeF; }
    uint32_t getWidth() const { return m_size.width; }
    uint32_t getHeight() const { return m_size.height; }
    float getWidthF() const { return m_sizeF.width; }
    float getHeightF() const { return m_sizeF.height; }
    const platform::gpu::RenderTargetViewPtr& getView() const { return m_targetView; }
    const platform::gpu::Texture2DPtr& getGpuTexture() const { return m_texture; }

  private:
    explicit RenderTarget(const platform::gpu::Texture2DPtr& texture);
    ~RenderTarget() = default;
    static void destroy(void* self);

    RefCountedBase m_header;
    DeviceRef m_device;
    platform::gpu::Texture2DPtr m_texture;
    platform::gpu::ShaderResourceViewPtr m_shaderView;
    platform::gpu::RenderTargetViewPtr m_targetView;
    SizeU m_size;
    SizeF m_sizeF;
    IntrusivePtr<Texture> m_textureObject;
};

class DepthTarget
{
  public:
    static IntrusivePtr<DepthTarget> create(uint32_t width, uint32_t height);

    void addRef() { m_header.addRef(); }
    void release() { RefCountedBase::release(&m_header); }
    RefCountedBase* counted() { return &m_header; }

    void reset();
    // Resets, then creates texture and view of the new size.
    void init(uint32_t width, uint32_t height);

    const SizeU* getSize() const { return &m_size; }
    const SizeF* getSizeF() const { return &m_sizeF; }
    uint32_t getWidth() const { return m_size.width; }
    uint32_t getHeight() const { return m_size.height; }
    const platform::gpu::DepthStencilViewPtr& getView() const { return m_view; }

  private:
    DepthTarget();
    ~DepthTarget() = default;
    static void destroy(void* self);

    RefCountedBase m_header;
    DeviceRef m_device;
    platform::gpu::Texture2DPtr m_texture;
    platform::gpu::DepthStencilViewPtr m_view;
    SizeU m_size;
    SizeF m_sizeF;
};

} // namespace Zentrel::Gfx
