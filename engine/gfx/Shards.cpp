/*
 * Implements texture shards with a global, recursively locked list of pools, each pool a square
 * texture with a quadtree allocator over its texels. create takes a block from the first pool with
 * the same device and format that has room, or adds a new pool, and then derives the shard's
 * position and texture coordinates. upload writes the shard's region of the texture. The
 * destructor frees the block and removes the pool once its shard count reaches zero.
 */
#include "engine/gfx/Shards.h"

#include "engine/Core/Exception.h"
#include "engine/gfx/BasicDraw.h"

#include <algorithm>
#include <list>
#include <mutex>

namespace Zentrel::Gfx {

class TextureShardPool
{
public:
    TextureShardPool(const gpu::DevicePtr& device, gpu::Format format, uint32_t log2Size)
        : m_format(format), m_log2Size(log2Size), m_size(float(1u << log2Size)), m_allocator(log2Size + 1),
          m_device(device)
    {
        // The sizes are stored in log2: 32 bits per texel for RGBA8, 4 for BC1 and 8 for BC2 or
        // BC3, with the compressed formats in 4 x 4 blocks.
        switch (format)
        {
        case gpu::Format::R8G8B8A8Unorm:
            m_log2BitsPerPixel = 5;
            break;
        case gpu::Format::BC1Unorm:
            m_log2BitsPerPixel = 2;
            m_log2BlockSide = 2;
            break;
        case gpu::Format::BC2Unorm:
        case gpu::Format::BC3Unorm:
            m_log2BitsPerPixel = 3;
            m_log2BlockSide = 2;
            break;
        default:
            break;
        }
        const uint32_t side = 1u << log2Size;
        gpu::Texture2DDesc desc{side, side, 1, format, gpu::Usage::Default, gpu::kBindShaderResource};
        checkGpu(device->createTexture2D(desc, nullptr, &m_texture), "TextureShard : ID3D11Device::CreateTexture2D() failed");
        device->createShaderResourceView(m_texture, &m_view);
    }

    // This counts the live shards in the pool, and the destructor removes the pool when it falls
    // to zero.
    uint32_t m_shardCount = 0;
    gpu::Format m_format;
    uint32_t m_log2BitsPerPixel = 0;
    uint32_t m_log2BlockSide = 0;
    uint32_t m_log2Size;
    float m_size;
    QuadTreeAllocator m_allocator;
    gpu::DevicePtr m_device;
    gpu::Texture2DPtr m_texture;
    gpu::ShaderResourceViewPtr m_view;
};

namespace {

struct ShardGlobal
{
    std::recursive_mutex lock;
    std::list<std::unique_ptr<TextureShardPool>> pools;
};

ShardGlobal& shardGlobal()
{
    static ShardGlobal global;
    return global;
}

} // namespace

TextureShardPtr TextureShard::create(const gpu::DevicePtr& device, gpu::Format format, uint32_t log2Width,
                                     uint32_t log2Height)
{
    // A shard occupies one square block with side equal to its larger side, so a 64 x 16 shard
    // uses a 64 x 64 block.
    uint32_t size = std::max(log2Width, log2Height);
    if (size > 11)
        throwExceptionf("Texture size of %u x %u is too large for d3d device.  Max dimension is %u",
                        log2Width < 32 ? 1u << log2Width : 0u, log2Height < 32 ? 1u << log2Height : 0u, kMaxSide);
    // A block-compressed shard takes at least one whole 4 x 4 block, so that its
    // uploads start and end on blocks.
    if (gpu::isBlockCompressed(format))
        size = std::max(size, 2u);
    ShardGlobal& global = shardGlobal();
    std::lock_guard<std::recursive_mutex> guard(global.lock);
    TextureShardPool* pool = nullptr;
    int32_t block = -1;
    // Pools are tried first-fit in list order, among those with the same format and device.
    for (auto& candidate : global.pools)
    {
        if (candidate->m_format != format || candidate->m_device != device)
            continue;
        block = candidate->m_allocator.allocate(size);
        if (block >= 0)
        {
            pool = candidate.get();
            break;
        }
    }
    if (!pool)
    {
        // A new pool is 4096 texels on a side because size never exceeds 11 here, so allocating in
        // the fresh pool always succeeds.
        global.pools.push_back(std::make_unique<TextureShardPool>(device, format, std::max(kLog2PoolSize, size)));
        pool = global.pools.back().get();
        block = pool->m_allocator.allocate(size);
    }
    TextureShardPtr shard(new TextureShard());
    shard->m_log2Width = log2Width;
    shard->m_log2Height = log2Height;
    shard->m_pool = pool;
    shard->m_block = static_cast<uint32_t>(block);
    ++pool->m_shardCount;
    const QuadTreeAllocator::Position position = pool->m_allocator.getPosition(shard->m_block);
    shard->m_x = position.x;
    shard->m_y = position.y;
    shard->m_u0 = float(position.x) / pool->m_size;
    shard->m_v0 = float(position.y) / pool->m_size;
    // The coordinates cover only the shard's width x height, not the whole block. For example, a
    // 64 x 32 shard at (128, 0) in a 4096 pool has u from 0.03125 to 0.046875 and v from 0 to
    // 0.0078125.
    shard->m_u1 = float(position.x + shard->width()) / pool->m_size;
    shard->m_v1 = float(position.y + shard->height()) / pool->m_size;
    shard->m_centreU = (shard->m_u0 + shard->m_u1) / 2.0f;
    shard->m_centreV = (shard->m_v0 + shard->m_v1) / 2.0f;
    return shard;
}

TextureShard::~TextureShard()
{
    ShardGlobal& global = shardGlobal();
    std::lock_guard<std::recursive_mutex> guard(global.lock);
    m_pool->m_allocator.free(m_block);
    // The pool's last shard removes the pool from the list, which destroys the pool object.
    if (--m_pool->m_shardCount == 0)
    {
        global.pools.remove_if([this](const std::unique_ptr<TextureShardPool>& pool) { return pool.get() == m_pool; });
    }
}

gpu::ShaderResourceViewPtr TextureShard::getView() const
{
    return m_pool->m_view;
}

uint32_t TextureShard::poolCount()
{
    ShardGlobal& global = shardGlobal();
    std::lock_guard<std::recursive_mutex> guard(global.lock);
    return static_cast<uint32_t>(global.pools.size());
}

void TextureShard::upload(const void* pixels)
{
    ShardGlobal& global = shardGlobal();
    std::lock_guard<std::recursive_mutex> guard(global.lock);
    TextureShardPool& pool = *m_pool;
    // Rows of width << (log2 bits per pixel + log2 block side - 3) bytes; a compressed
    // shard narrower than a block still has one block a row, and its box covers the
    // whole block.
    const uint32_t minimum = pool.m_log2BlockSide != 0 ? 4u : 1u;
    const gpu::TextureBox box{m_x, m_y, std::max(width(), minimum), std::max(height(), minimum)};
    // The row pitch is the larger of the shifted width and gpu::rowBytes for the box width. For
    // example, a 16-wide RGBA8 shard gives 16 << 2 = 64 bytes, and an 8-wide BC1 shard gives 8 <<
    // 1 = 16 bytes, which is two 8-byte blocks.
    const uint32_t rowPitch = static_cast<uint32_t>(
        std::max<size_t>(width() << (pool.m_log2BitsPerPixel + pool.m_log2BlockSide - 3),
                         gpu::rowBytes(pool.m_format, box.width)));
    // The region update takes the device's lock around the immediate context.
    checkGpu(pool.m_device->updateTextureRegion(pool.m_texture, 0, box, pixels, rowPitch),
             "TextureShard : ID3D11DeviceContext::UpdateSubresource() failed");
}

} // namespace Zentrel::Gfx
