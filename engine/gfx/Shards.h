// Texture shards: small square power-of-two pictures placed in large shared
// pool textures of the same format, so that many pictures share one texture
// view and batch into one draw. Space in a pool comes from a quadtree
// allocator; a new pool is made when no pool of the format has room, and a
// pool goes with its last shard. Any thread may create, upload and release
// shards.
#pragma once

#include "engine/gfx/QuadTree.h"
#include "platform/gpu/Gpu.h"

#include <cstdint>
#include <memory>

namespace Zentrel::Gfx {

namespace gpu = platform::gpu;

class TextureShardPool;
class TextureShard;
using TextureShardPtr = std::shared_ptr<TextureShard>;

class TextureShard
{
public:
    static constexpr uint32_t kLog2PoolSize = 12;
    static constexpr uint32_t kMaxSide = 2048;

    // A shard of 2^log2Width x 2^log2Height texels; its pixels are undefined
    // until uploaded. A side above 2048 throws.
    static TextureShardPtr create(const gpu::DevicePtr& device, gpu::Format format, uint32_t log2Width,
                                  uint32_t log2Height);
    ~TextureShard();
    TextureShard(const TextureShard&) = delete;
    TextureShard& operator=(const TextureShard&) = delete;

    // Writes the whole shard: rows (block rows for compressed formats) of
    // width << (log2 bits per pixel + log2 block side - 3) bytes.
    void upload(const void* pixels);

    float mapU(float t) const { return m_u0 + (m_u1 - m_u0) * t; }
    float mapV(float t) const { return m_v0 + (m_v1 - m_v0) * t; }
    gpu::ShaderResourceViewPtr getView() const;

    uint32_t width() const { return 1u << m_log2Width; }
    uint32_t height() const { return 1u << m_log2Height; }
    uint32_t x() const { return m_x; }
    uint32_t y() const { return m_y; }
    float u0() const { return m_u0; }
    float v0() const { return m_v0; }
    float u1() const { return m_u1; }
    float v1() const { return m_v1; }
    float centreU() const { return m_centreU; }
    float centreV() const { return m_centreV; }
    // Identifies the pool (shards of one pool share one texture).
    const TextureShardPool* pool() const { return m_pool; }

    // Pools currently alive (for tests and statistics).
    static uint32_t poolCount();

private:
    TextureShard() = default;

    uint32_t m_log2Width = 0;
    uint32_t m_log2Height = 0;
    TextureShardPool* m_pool = nullptr;
    uint32_t m_block = 0;
    uint32_t m_x = 0;
    uint32_t m_y = 0;
    float m_u0 = 0, m_v0 = 0, m_u1 = 0, m_v1 = 0;
    float m_centreU = 0, m_centreV = 0;
};

} // namespace Zentrel::Gfx
