/*
 * Caches textures loaded from texture files so that one file yields one shared TextureResource.
 * Under the device's textureCacheLock, fromFile looks up 256 buckets of doubly linked lists keyed
 * by the file hash. On a miss it parses the file, uploads every mip level into an immutable GPU
 * texture and appends the new resource to its bucket. destroy removes a resource from its list
 * under the same lock, and only if no load took a new reference in the meantime.
 */
#include "engine/gfx/TextureResource.h"

#include "engine/Core/Alloc.h"
#include "engine/Core/Sync.h"
#include "engine/render/formats/TextureFile.h"

#include <vector>

namespace Zentrel::Gfx
{

namespace gpu = platform::gpu;

namespace
{

// Pixel formats not listed here map to Unknown, so texture creation with such a format is left to
// the device to reject.
gpu::Format gpuFormat(Render::PixelFormat format)
{
    switch (format)
    {
    case Render::PixelFormat::Rgba8:
        return gpu::Format::R8G8B8A8Unorm;
    case Render::PixelFormat::Bc1:
        return gpu::Format::BC1Unorm;
    case Render::PixelFormat::Bc2:
        return gpu::Format::BC2Unorm;
    case Render::PixelFormat::Bc3:
        return gpu::Format::BC3Unorm;
    }
    return gpu::Format::Unknown;
}

// Uses the low 8 bits of the hash. For example, hash 0x1234 goes to bucket 0x34.
DeviceGlobal::TextureBucket& bucketOf(DeviceGlobal& global, uint32_t hash)
{
    return global.textureBuckets[hash & 255];
}

} // namespace

IntrusivePtr<TextureResource> TextureResource::load(const char* name)
{
    File file;
    File::open(file, name);
    return fromFile(file);
}

IntrusivePtr<TextureResource> TextureResource::fromFile(const File& file)
{
    DeviceRef device;
    CriticalSectionLock lock(device->textureCacheLock);
    const uint32_t hash = file.getHash();
    DeviceGlobal::TextureBucket& bucket = bucketOf(*device, hash);
    // A hit needs both an equal hash and equal files, so two files whose hashes collide stay
    // separate entries.
    for (auto* r = static_cast<TextureResource*>(bucket.first); r; r = r->m_next)
    {
        // A resource whose count reached 0 but that is not yet unlinked is revived:
        // its destroy function re-checks the count under this lock.
        if (r->m_nameHash == hash && !(r->m_file != file))
            return IntrusivePtr<TextureResource>(r);
    }

    const Render::TextureFile header = Render::TextureFile::parse(file.getData(), file.getSize(), file.getName());
    std::vector<gpu::SubresourceData> levels;
    levels.reserve(header.levels.size());
    for (const Render::TextureLevel& level : header.levels)
        levels.push_back({file.getData() + level.offset, level.layout.rowPitch});
    const gpu::Texture2DDesc desc{header.width(),
                                  header.height(),
                                  uint32_t(header.levels.size()),
                                  gpuFormat(header.format),
                                  gpu::Usage::Immutable,
                                  gpu::kBindShaderResource};
    gpu::Texture2DPtr texture;
    const gpu::Result result = device->getDevice()->createTexture2D(desc, levels.data(), &texture);
    if (gpu::failed(result))
        throwDxException("TextureResource : ID3D11Device::CreateTexture2D() failed", result);

    sourceFileTag("TextureResource");
    auto* resource = new TextureResource;
    resource->m_texture = Texture::wrap(texture, header.alphaFlags);
    resource->m_texture->name = file.getName();
    resource->m_nameHash = hash;
    // The resource keeps the File and a pointer to its data, and finds the cache entry again by
    // hash and file.
    resource->m_file = file;
    resource->m_data = file.getData();
    resource->m_alphaFlags = header.alphaFlags;
    resource->m_levelCount = uint32_t(header.levels.size());
    // New resources are appended at the bucket's tail.
    resource->m_prev = static_cast<TextureResource*>(bucket.last);
    if (resource->m_prev)
        resource->m_prev->m_next = resource;
    else
        bucket.first = resource;
    bucket.last = resource;
    return IntrusivePtr<TextureResource>(resource);
}

void TextureResource::destroy(void* self)
{
    auto* resource = static_cast<TextureResource*>(self);
    {
        DeviceRef device;
        CriticalSectionLock lock(device->textureCacheLock);
        // Returning here leaves the object linked and alive, because a fromFile that ran between
        // the count reaching 0 and taking this lock handed it out again.
        if (atomicLoad(resource->m_header.refCount) != 0)
            return; // a load took it again meanwhile
        DeviceGlobal::TextureBucket& bucket = bucketOf(*device, resource->m_nameHash);
        if (resource->m_prev)
            resource->m_prev->m_next = resource->m_next;
        else
            bucket.first = resource->m_next;
        if (resource->m_next)
            resource->m_next->m_prev = resource->m_prev;
        else
            bucket.last = resource->m_prev;
    }
    // Deletion happens after the lock is released, once no list reaches the object.
    delete resource;
}

} // namespace Zentrel::Gfx
