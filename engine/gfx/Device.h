// The process's graphics device: one platform GPU device with its lock, shared by every
// graphics object through counted references, the creation helpers that turn platform
// failures into DxException, and the shader programs the engine carries.
#pragma once

#include "engine/Core/Exception.h"
#include "engine/Core/Lifetime.h"
#include "engine/Core/Sync.h"
#include "platform/gpu/Gpu.h"

#include <cstdint>
#include <map>

namespace Zentrel
{

// "message", a line feed, the result's name and ":", a line feed, its description.
DxException makeDxException(const char* message, platform::gpu::Result result);
// Throws makeDxException through the engine's exception path.
[[noreturn]] void throwDxException(const char* message, platform::gpu::Result result);

namespace Gfx
{

class Window_impl;

class DeviceGlobal
{
  public:
    // The instance with one more reference, created on first use.
    static DeviceGlobal* acquire();
    // Drops one reference; the last one destroys the instance.
    static void release();
    // Whether the instance exists (tests).
    static bool exists();

    DeviceGlobal();
    ~DeviceGlobal();
    DeviceGlobal(const DeviceGlobal&) = delete;
    DeviceGlobal& operator=(const DeviceGlobal&) = delete;

    const platform::gpu::DevicePtr& getDevice() const { return m_device; }
    CriticalSection& getDeviceLock() { return m_deviceLock; }

    // The texture-resource cache kept for the texture files' loader.
    struct TextureBucket
    {
        void* first = nullptr;
        void* last = nullptr;
    };
    CriticalSection textureCacheLock;
    TextureBucket textureBuckets[256];

    // Windows by window id, kept for the window layer.
    CriticalSection windowRegistryLock;
    std::map<uint32_t, Window_impl*> windowRegistry;

    // Thread graphics contexts alive; changed under the device lock.
    uint32_t contextCount = 0;

  private:
    platform::gpu::DevicePtr m_device;
    CriticalSection m_deviceLock;
};

// One counted reference to the device global.
class DeviceRef
{
  public:
    DeviceRef() : m_global(DeviceGlobal::acquire()) {}
    ~DeviceRef() { DeviceGlobal::release(); }
    DeviceRef(const DeviceRef&) : m_global(DeviceGlobal::acquire()) {}
    DeviceRef& operator=(const DeviceRef&) { return *this; }
    DeviceGlobal* operator->() const { return m_global; }
    DeviceGlobal& operator*() const { return *m_global; }

  private:
    DeviceGlobal* m_global;
};

void createDevice(platform::gpu::DevicePtr& device);
void createDynamicIndexBuffer(const platform::gpu::DevicePtr& device, const void* initialData,
                              uint32_t byteSize, platform::gpu::BufferPtr& buffer);
void createDynamicVertexBuffer(const platform::gpu::DevicePtr& device, const void* initialData,
                               uint32_t byteSize, platform::gpu::BufferPtr& buffer);
void createImmutableIndexBuffer(const platform::gpu::DevicePtr& device, const void* initialData,
                                uint32_t byteSize, platform::gpu::BufferPtr& buffer);
void createImmutableVertexBuffer(const platform::gpu::DevicePtr& device, const void* initialData,
                                 uint32_t byteSize, platform::gpu::BufferPtr& buffer);
void createVertexShader(const platform::gpu::DevicePtr& device, const void* bytecode, size_t length,
                        platform::gpu::VertexShaderPtr& shader);
void createPixelShader(const platform::gpu::DevicePtr& device, const void* bytecode, size_t length,
                       platform::gpu::PixelShaderPtr& shader);

// The shader programs: GLSL text with the signatures and block names the drawing
// modules rely on.
struct ShaderBlob
{
    const char* data;
    size_t size;
};
ShaderBlob getPostVertexShader();
ShaderBlob getPostPixelShader();
ShaderBlob getBasicVertexShader();
ShaderBlob getBasicPixelShaderModulate();
ShaderBlob getBasicPixelShaderSilhouette();

} // namespace Gfx
} // namespace Zentrel
