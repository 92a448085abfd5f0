/*
 * Implements the shared graphics resource global and the cached, reference-counted anims and
 * images. GraphicsResources is one heap object counted under s_holderLock, and each live Anim or
 * Image keeps one reference on it. loadFromFile looks for an existing object by a key from the
 * file's data address in one of 1024 buckets before parsing a new one. A cached object's count can
 * fall to zero and be revived by a lookup before release takes the bucket lock, so release checks
 * the count again under that lock before unlinking and deleting.
 */
#include "engine/render/Anim.h"

#include "engine/Core/Alloc.h"
#include "engine/Core/Exception.h"
#include "engine/Core/Format.h"
#include "engine/Core/Hash.h"
#include "engine/Core/IntrusiveLinks.h"
#include "engine/gfx/Device.h"
#include "engine/render/GpuPictures.h"
#include "engine/render/PictureDraw.h"

#include <memory>
#include <mutex>

namespace Zentrel::Render
{

namespace
{

// Guards s_instance and s_count; the anim and image locks each guard their own bucket lists.
std::mutex s_holderLock;
std::mutex s_animLock;
std::mutex s_imageLock;
GraphicsResources* s_instance = nullptr;
uint32_t s_count = 0;

// One reference on the global for the life of the object.
struct GlobalRef
{
    GlobalRef() : global(GraphicsResources::acquire()) {}
    ~GlobalRef()
    {
        if (global)
            GraphicsResources::release();
    }
    GlobalRef(const GlobalRef&) = delete;
    GlobalRef& operator=(const GlobalRef&) = delete;
    GraphicsResources* global;
};

// Mixes the high and low halves of the data address, so opens that share the same data share a
// key. Lookups still compare the File itself.
uint32_t keyOf(const File& file)
{
    const auto address = reinterpret_cast<uintptr_t>(file.getData());
    return hashWord(uint32_t(address) ^ uint32_t(uint64_t(address) >> 32));
}

} // namespace

GraphicsResources* GraphicsResources::acquire()
{
    std::lock_guard<std::mutex> lock(s_holderLock);
    if (!s_instance)
    {
        sourceFileTag("GraphicsResources");
        s_instance = new GraphicsResources;
    }
    // Each acquire needs a matching release; the last release frees the caches.
    ++s_count;
    return s_instance;
}

void GraphicsResources::release()
{
    std::lock_guard<std::mutex> lock(s_holderLock);
    if (--s_count == 0)
    {
        delete s_instance;
        s_instance = nullptr;
    }
}

bool GraphicsResources::exists()
{
    std::lock_guard<std::mutex> lock(s_holderLock);
    return s_instance != nullptr;
}

// ---------------------------------------------------------------------------------
// Device pictures

void PictureGpu::build(const AtlasData& atlasData, const MeshData* meshData, size_t meshCount,
                       const uint8_t* fileBytes)
{
    // Without a device no reference is taken and holdsDevice stays false, so the destructor
    // releases nothing and getMesh returns null for every index.
    if (!Gfx::DeviceGlobal::exists())
        return;
    Gfx::DeviceGlobal* device = Gfx::DeviceGlobal::acquire();
    holdsDevice = true;
    atlas = GpuAtlas::create(device->getDevice(), atlasData, fileBytes);
    meshes.reserve(meshCount);
    for (size_t i = 0; i < meshCount; ++i)
        meshes.push_back(GpuMesh::create(meshData[i], atlas));
}

PictureGpu::~PictureGpu()
{
    // The meshes and atlas are dropped while the device reference is still held.
    meshes.clear();
    atlas.reset();
    if (holdsDevice)
        Gfx::DeviceGlobal::release();
}

// ---------------------------------------------------------------------------------
// Anims

IntrusivePtr<Anim> Anim::load(const char* name)
{
    File file;
    File::open(file, name);
    return loadFromFile(file);
}

IntrusivePtr<Anim> Anim::loadFromFile(const File& file)
{
    GlobalRef global;
    const uint32_t key = keyOf(file);
    // kBuckets is a power of two, so the mask picks the bucket: key 0x12345 goes to bucket 0x345.
    GraphicsResources::AnimBucket& bucket = global.global->anims[key & (GraphicsResources::kBuckets - 1)];
    // The lock is held across parse and build, so two threads loading the same file cannot both
    // create it.
    std::lock_guard<std::mutex> lock(s_animLock);
    for (Anim* anim = bucket.first; anim; anim = anim->m_next)
    {
        if (anim->m_key == key && !(anim->m_file != file))
            return IntrusivePtr<Anim>(anim); // revives one whose release is pending
    }
    AnimFile data = AnimFile::parse(file.getData(), file.getSize(), file.getName());
    sourceFileTag("Anim");
    // If parse or the device build throws, the unique_ptr deletes the anim and GlobalRef drops its
    // reference.
    std::unique_ptr<Anim> built(new Anim(file, std::move(data), key));
    built->m_gpu.build(built->m_data.atlas, built->m_data.meshes.data(), built->m_data.meshes.size(),
                       file.getData());
    Anim* anim = built.release();
    // The reference taken by GlobalRef now belongs to the anim, which drops it after its own
    // delete in release.
    global.global = nullptr; // the anim keeps the reference
    listAppend(bucket.first, bucket.last, anim, &Anim::m_next, &Anim::m_prev);
    // adopt takes over the count of 1 set at construction without adding one.
    return IntrusivePtr<Anim>::adopt(anim);
}

void Anim::release()
{
    // fetch_sub returns the old value, so only the call that takes the count from 1 to 0 goes on.
    if (m_refCount.fetch_sub(1) != 1)
        return;
    {
        std::lock_guard<std::mutex> lock(s_animLock);
        if (m_refCount.load() > 0)
            return; // a lookup found it again
        // s_instance cannot be null here, because this anim still holds a reference on it.
        GraphicsResources::AnimBucket& bucket = s_instance->anims[m_key & (GraphicsResources::kBuckets - 1)];
        listRemove(bucket.first, bucket.last, this, &Anim::m_next, &Anim::m_prev);
    }
    delete this;
    // Drops the anim's reference on the global; this frees the caches when it was the last one.
    GraphicsResources::release();
}

int32_t Anim::getClipIndex(const char* name) const
{
    const int32_t index = findClip(name);
    if (index < 0)
        throwExceptionf("Anim file %s does not have clip named \"%s\"", getName(), name);
    return index;
}

void Anim::getClipFrames(uint32_t clip, uint32_t& first, uint32_t& end) const
{
    if (clip >= m_data.clips.size())
        throwExceptionf("Anim file %s has no clip %u of %u", getName(), clip, unsigned(m_data.clips.size()));
    first = m_data.clips[clip].firstFrame;
    end = m_data.clips[clip].endFrame;
}

void Anim::checkFrame(uint32_t frame) const
{
    if (frame >= m_data.frames.size())
        throwExceptionf("Anim file %s has no frame %u of %u", getName(), frame, unsigned(m_data.frames.size()));
}

void Anim::getFrameBounds(uint32_t frame, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const
{
    checkFrame(frame);
    m_data.getFrameBounds(frame, left, top, right, bottom);
}

void Anim::drawFrame(uint32_t frame, const float transform[6], uint32_t colour, uint32_t alpha, uint32_t flags) const
{
    checkFrame(frame);
    // The frame is checked before the alpha test, so a bad frame raises even when nothing would be
    // drawn.
    if (alpha == 0)
        return;
    const FrameData& data = m_data.frames[frame];
    MeshDrawCall call;
    call.mesh = &m_data.meshes[data.meshIndex];
    // Null when the anim was loaded without a device.
    call.gpuMesh = m_gpu.getMesh(data.meshIndex);
    call.owner = this;
    pictureMatrix(transform, float(data.originX), float(data.originY), flags, call.matrix);
    // Anims draw with the depth test on; images draw with it off.
    call.depthTest = true;
    call.colour = colour;
    call.alpha = alpha;
    call.flags = flags;
    recordMeshDraw(call);
}

AnimFrame::AnimFrame(Anim* anim, uint32_t index) : m_anim(anim), m_index(index)
{
    // A null anim makes an empty frame, and no frame check is done.
    if (anim && index >= anim->getFrameCount())
        throwExceptionf("Anim file %s has no frame %u of %u", anim->getName(), index, anim->getFrameCount());
}

// ---------------------------------------------------------------------------------
// Images

Image::Image(const File& file, ImageFile data, uint32_t key)
    : m_key(key), m_file(file), m_data(std::move(data)), m_origin{float(m_data.originX), float(m_data.originY)}
{
}

IntrusivePtr<Image> Image::load(const char* name)
{
    File file;
    File::open(file, name);
    return loadFromFile(file);
}

IntrusivePtr<Image> Image::loadFromFile(const File& file)
{
    GlobalRef global;
    const uint32_t key = keyOf(file);
    GraphicsResources::ImageBucket& bucket = global.global->images[key & (GraphicsResources::kBuckets - 1)];
    std::lock_guard<std::mutex> lock(s_imageLock);
    for (Image* image = bucket.first; image; image = image->m_next)
    {
        // The same lookup as for anims; a hit adds a reference and can revive an image that is
        // pending release.
        if (image->m_key == key && !(image->m_file != file))
            return IntrusivePtr<Image>(image);
    }
    ImageFile data = ImageFile::parse(file.getData(), file.getSize(), file.getName());
    sourceFileTag("Image");
    std::unique_ptr<Image> built(new Image(file, std::move(data), key));
    built->m_gpu.build(built->m_data.atlas, &built->m_data.mesh, 1, file.getData());
    Image* image = built.release();
    // As for anims, the global reference passes to the image.
    global.global = nullptr;
    listAppend(bucket.first, bucket.last, image, &Image::m_next, &Image::m_prev);
    return IntrusivePtr<Image>::adopt(image);
}

void Image::release()
{
    if (m_refCount.fetch_sub(1) != 1)
        return;
    {
        std::lock_guard<std::mutex> lock(s_imageLock);
        // A lookup revived the image between the decrement and this lock.
        if (m_refCount.load() > 0)
            return;
        GraphicsResources::ImageBucket& bucket = s_instance->images[m_key & (GraphicsResources::kBuckets - 1)];
        listRemove(bucket.first, bucket.last, this, &Image::m_next, &Image::m_prev);
    }
    delete this;
    GraphicsResources::release();
}

void Image::draw(const float transform[6], uint32_t colour, uint32_t alpha, uint32_t flags) const
{
    // Unlike an anim frame, there is no index to check, so only alpha 0 skips the draw.
    if (alpha == 0)
        return;
    MeshDrawCall call;
    call.mesh = &m_data.mesh;
    call.gpuMesh = m_gpu.getMesh(0);
    call.owner = this;
    pictureMatrix(transform, m_origin[0], m_origin[1], flags, call.matrix);
    call.depthTest = false;
    call.colour = colour;
    call.alpha = alpha;
    call.flags = flags;
    recordMeshDraw(call);
}

} // namespace Zentrel::Render
