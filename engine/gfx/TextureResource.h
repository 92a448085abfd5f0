// Stand-alone texture files (".texture"): a texture with its whole mip chain, loaded
// by name and cached while any reference to it exists, so that loading the same
// file again gives the same object.
#pragma once

#include "engine/Core/File.h"
#include "engine/Core/Lifetime.h"
#include "engine/gfx/Device.h"
#include "engine/gfx/Texture.h"

#include <cstdint>

namespace Zentrel::Gfx
{

class TextureResource
{
public:
    // Opens the named file and returns fromFile of it; a missing name raises the
    // file system's exception, a damaged file one naming the file and the fault.
    static IntrusivePtr<TextureResource> load(const char* name);
    // The cached resource of the file, or a new one.
    static IntrusivePtr<TextureResource> fromFile(const File& file);

    void addRef() { m_header.addRef(); }
    void release() { RefCountedBase::release(&m_header); }
    uint32_t getRefCount() const { return m_header.refCount; }

    // The texture: sizes and view; its name is the file's name.
    Texture* getTexture() const { return m_texture.get(); }
    uint32_t getWidth() const { return m_texture->getWidth(); }
    uint32_t getHeight() const { return m_texture->getHeight(); }
    // The header's alpha flags: bit 0 some texel has alpha 0, bit 1 a partial alpha.
    uint8_t getAlphaFlags() const { return m_alphaFlags; }
    bool isOpaque() const { return (m_alphaFlags & 3) == 0; }
    uint32_t getLevelCount() const { return m_levelCount; }
    const platform::gpu::ShaderResourceViewPtr& getView() const { return m_texture->getView(); }

private:
    TextureResource() = default;
    ~TextureResource() = default;
    static void destroy(void* self);

    RefCountedBase m_header{&TextureResource::destroy, this};
    IntrusivePtr<Texture> m_texture;
    uint32_t m_nameHash = 0;
    TextureResource* m_next = nullptr;
    TextureResource* m_prev = nullptr;
    File m_file;
    const uint8_t* m_data = nullptr;
    uint8_t m_alphaFlags = 0;
    uint32_t m_levelCount = 0;
    DeviceRef m_device;
};

} // namespace Zentrel::Gfx
