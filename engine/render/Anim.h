// Animation resources (".anim") and still images (".image"): one object per loaded
// file, shared through a reference count and found again through the caches of the
// graphics resource global. Their tables are parsed and checked at load.
#pragma once

#include "engine/Core/File.h"
#include "engine/Core/Lifetime.h"
#include "engine/render/formats/PictureFiles.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Zentrel::Render
{

class Anim;
class Image;
class GpuAtlas;
class GpuMesh;

// The device side of a loaded picture: its atlas pages and meshes, built at load when
// the graphics device exists (the device stays while they do).
struct PictureGpu
{
    PictureGpu() = default;
    PictureGpu(const PictureGpu&) = delete;
    PictureGpu& operator=(const PictureGpu&) = delete;
    ~PictureGpu();
    // Builds nothing without a device.
    void build(const AtlasData& atlas, const MeshData* meshes, size_t meshCount, const uint8_t* fileBytes);
    const GpuMesh* getMesh(size_t index) const { return index < meshes.size() ? meshes[index].get() : nullptr; }

    bool holdsDevice = false;
    std::shared_ptr<GpuAtlas> atlas;
    std::vector<std::shared_ptr<GpuMesh>> meshes;
};

// Owns the image and anim caches (1024 buckets each); lives while any image, anim
// or cache lookup holds a reference.
class GraphicsResources
{
public:
    static GraphicsResources* acquire();
    static void release();
    static bool exists();

    static constexpr uint32_t kBuckets = 1024;
    struct AnimBucket
    {
        Anim* first = nullptr;
        Anim* last = nullptr;
    };
    struct ImageBucket
    {
        Image* first = nullptr;
        Image* last = nullptr;
    };
    AnimBucket anims[kBuckets];
    ImageBucket images[kBuckets];
};

class Anim
{
public:
    // Opens the named file and returns loadFromFile of it.
    static IntrusivePtr<Anim> load(const char* name);
    // The cached anim of the opened file, or a new one; a damaged file raises naming it.
    static IntrusivePtr<Anim> loadFromFile(const File& file);

    void addRef() { m_refCount.fetch_add(1); }
    void release();
    int32_t getRefCount() const { return m_refCount.load(); }

    // Index of the named clip (any case), or -1.
    int32_t findClip(const char* name) const { return m_data.findClip(name); }
    // The same, raising "Anim file %s does not have clip named "%s"" for an unknown name.
    int32_t getClipIndex(const char* name) const;
    // The clip's first frame and its end frame (exclusive).
    void getClipFrames(uint32_t clip, uint32_t& first, uint32_t& end) const;
    uint32_t getFrameCount() const { return uint32_t(m_data.frames.size()); }
    uint32_t getClipCount() const { return uint32_t(m_data.clips.size()); }
    // Frame i's rectangle in pixels relative to its origin.
    void getFrameBounds(uint32_t frame, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;
    // Draws frame i: transform {a, b, c, d, tx, ty}, colour 0xRRGGBB, alpha 0..255,
    // flags (bits 0-1 mirror about the origin, 2 additive, 3 silhouette); with the
    // depth test on. Nothing when alpha is 0.
    void drawFrame(uint32_t frame, const float transform[6], uint32_t colour, uint32_t alpha, uint32_t flags) const;

    const AnimFile& getData() const { return m_data; }
    const char* getName() const { return m_file.getName(); }
    // The device mesh of mesh i; null when the anim was loaded without a device.
    const GpuMesh* getGpuMesh(uint32_t mesh) const { return m_gpu.getMesh(mesh); }

private:
    Anim(const File& file, AnimFile data, uint32_t key) : m_key(key), m_file(file), m_data(std::move(data)) {}
    void checkFrame(uint32_t frame) const;

    std::atomic<int32_t> m_refCount{1};
    uint32_t m_key;
    Anim* m_next = nullptr;
    Anim* m_prev = nullptr;
    File m_file;
    AnimFile m_data;
    PictureGpu m_gpu;
};

// A counted reference to one frame of an anim: holds one reference on the anim.
class AnimFrame
{
public:
    AnimFrame() = default;
    AnimFrame(Anim* anim, uint32_t index);
    AnimFrame(const AnimFrame& other) : AnimFrame(other.m_anim.get(), other.m_index) {}
    AnimFrame& operator=(const AnimFrame& other) = default;

    Anim* getAnim() const { return m_anim.get(); }
    uint32_t getIndex() const { return m_index; }
    void draw(const float transform[6], uint32_t colour, uint32_t alpha, uint32_t flags) const
    {
        m_anim->drawFrame(m_index, transform, colour, alpha, flags);
    }

private:
    IntrusivePtr<Anim> m_anim;
    uint32_t m_index = 0;
};

class Image
{
public:
    static IntrusivePtr<Image> load(const char* name);
    static IntrusivePtr<Image> loadFromFile(const File& file);

    void addRef() { m_refCount.fetch_add(1); }
    void release();
    int32_t getRefCount() const { return m_refCount.load(); }

    int32_t getWidth() const { return m_data.mesh.width; }
    int32_t getHeight() const { return m_data.mesh.height; }
    float getWidthF() const { return float(m_data.mesh.width); }
    float getHeightF() const { return float(m_data.mesh.height); }
    int32_t getOriginX() const { return m_data.originX; }
    int32_t getOriginY() const { return m_data.originY; }
    const float* getOrigin() const { return m_origin; }
    // As an anim frame's draw with the image's origin, with the depth test off.
    void draw(const float transform[6], uint32_t colour, uint32_t alpha, uint32_t flags) const;

    const ImageFile& getData() const { return m_data; }
    const char* getName() const { return m_file.getName(); }
    // The device mesh; null when the image was loaded without a device.
    const GpuMesh* getGpuMesh() const { return m_gpu.getMesh(0); }

private:
    Image(const File& file, ImageFile data, uint32_t key);

    std::atomic<int32_t> m_refCount{1};
    uint32_t m_key;
    Image* m_next = nullptr;
    Image* m_prev = nullptr;
    File m_file;
    ImageFile m_data;
    float m_origin[2];
    PictureGpu m_gpu;
};

} // namespace Zentrel::Render
