/*
 * Tests TextureShard, which places small textures of one format into shared 4096 x 4096 pool
 * textures, each shard taking a power-of-two block; create takes log2 width and height, so 10, 10
 * asks for 1024 x 1024. Pools are counted across the program, made when no pool of the format has
 * room and dropped with their last shard, and the first test expects none left over. A shard
 * reports its texel corner, its UV bounds in the pool and a mapping from shard coordinates to pool
 * UVs, and upload writes its texels.
 */
#include "DrawFixture.h"

#include "engine/Core/Exception.h"
#include "engine/gfx/Shards.h"

#include <cstring>

using namespace Zentrel::Gfx;
using namespace DrawTest;

namespace {

const gpu::Format kRgba = gpu::Format::R8G8B8A8Unorm;

// UV bounds of a shard within its pool texture.
struct ShardQuad
{
    float u0, v0, u1, v1;
};

// A quad over the whole target with the given texture coordinates (v0 at the top).
void fillShardQuad(const void* payload, const BasicDrawCommand&, BasicDraw& module)
{
    ShardQuad q;
    // memcpy reads the payload with no alignment requirement.
    std::memcpy(&q, payload, sizeof q);
    BasicDraw::Allocation a = module.allocate(4, 6);
    // Bottom vertices take v1 and top ones v0, so texel row 0 shows at the top of the target.
    a.vertices[0] = {-1, -1, 0, q.u0, q.v1, 0xFFFFFFFF};
    a.vertices[1] = {-1, 1, 0, q.u0, q.v0, 0xFFFFFFFF};
    a.vertices[2] = {1, -1, 0, q.u1, q.v1, 0xFFFFFFFF};
    a.vertices[3] = {1, 1, 0, q.u1, q.v0, 0xFFFFFFFF};
    const uint16_t order[6] = {0, 1, 2, 2, 1, 3};
    // Indices are offset by the allocation's baseVertex so they point at these four vertices.
    for (int i = 0; i < 6; ++i)
        a.indices[i] = static_cast<uint16_t>(a.baseVertex + order[i]);
}

using ShardsTest = DrawFixture;

} // namespace

TEST_F(ShardsTest, PoolsFillAndGoWithTheirLastShard)
{
    ASSERT_EQ(TextureShard::poolCount(), 0u);
    std::vector<TextureShardPtr> shards;
    // Sixteen blocks of 1024 fill exactly one 4096 pool.
    for (int i = 0; i < 16; ++i)
        shards.push_back(TextureShard::create(s_device, kRgba, 10, 10));
    EXPECT_EQ(TextureShard::poolCount(), 1u);
    for (const auto& shard : shards)
        EXPECT_EQ(shard->pool(), shards[0]->pool());
    // The seventeenth needs a second pool.
    shards.push_back(TextureShard::create(s_device, kRgba, 10, 10));
    EXPECT_EQ(TextureShard::poolCount(), 2u);
    EXPECT_NE(shards.back()->pool(), shards[0]->pool());
    // Another format never shares a pool.
    TextureShardPtr compressed = TextureShard::create(s_device, gpu::Format::BC1Unorm, 4, 4);
    EXPECT_EQ(TextureShard::poolCount(), 3u);
    compressed.reset();
    // Dropping the BC1 shard and the lone shard of the second pool removes both pools.
    shards.pop_back();
    EXPECT_EQ(TextureShard::poolCount(), 1u);
    // Released in any order, the pool ends whole again and goes with the last shard.
    // The second quarter of the pool frees in a shuffled order and merges into one block.
    for (size_t i : {6u, 4u, 7u, 5u})
        shards[i].reset();
    // Shards 4 to 7 held the pool's second 2048 quarter; once merged, a 2048 shard fits there at x
    // 2048.
    TextureShardPtr whole = TextureShard::create(s_device, kRgba, 11, 11);
    EXPECT_EQ(whole->pool(), shards[0]->pool());
    EXPECT_EQ(whole->x(), 2048u);
    EXPECT_EQ(whole->y(), 0u);
    shards.clear();
    // The last shard of the pool goes, and the pool with it.
    whole.reset();
    EXPECT_EQ(TextureShard::poolCount(), 0u);
}

TEST_F(ShardsTest, PlacementAndRectangles)
{
    std::vector<TextureShardPtr> shards;
    for (int i = 0; i < 4; ++i)
        shards.push_back(TextureShard::create(s_device, kRgba, 8, 8));
    // Blocks of 256 (log2 8) follow the same quarter order as the allocator.
    const uint32_t expected[4][2] = {{0, 0}, {256, 0}, {0, 256}, {256, 256}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(shards[i]->x(), expected[i][0]);
        EXPECT_EQ(shards[i]->y(), expected[i][1]);
    }
    // Corner 256 in a 4096 pool gives u0 256/4096 and u1 512/4096; the centre is 384/4096, where
    // mapU(0.5) lands too.
    EXPECT_EQ(shards[3]->u0(), 256.0f / 4096.0f);
    EXPECT_EQ(shards[3]->u1(), 512.0f / 4096.0f);
    EXPECT_EQ(shards[3]->centreV(), 384.0f / 4096.0f);
    EXPECT_EQ(shards[3]->mapU(0.5f), 384.0f / 4096.0f);
    // 16 x 8 takes a 16 x 16 block and covers 16 x 8 texels.
    TextureShardPtr wide = TextureShard::create(s_device, kRgba, 4, 3);
    EXPECT_EQ(wide->u1() - wide->u0(), 16.0f / 4096.0f);
    EXPECT_EQ(wide->v1() - wide->v0(), 8.0f / 4096.0f);
    TextureShardPtr next = TextureShard::create(s_device, kRgba, 4, 4);
    EXPECT_EQ(next->x() - wide->x(), 16u);
}

TEST_F(ShardsTest, LargestShardAndTooLarge)
{
    TextureShardPtr largest = TextureShard::create(s_device, kRgba, 11, 11);
    EXPECT_EQ(largest->width(), 2048u);
    try
    {
        TextureShard::create(s_device, kRgba, 12, 4);
        FAIL();
    }
    catch (const Zentrel::Exception& e)
    {
        // 2^12 is 4096 wide, past the 2048 limit.
        EXPECT_STREQ(e.what(), "Texture size of 4096 x 16 is too large for d3d device.  Max dimension is 2048");
    }
    // Only the largest shard's pool exists: the failed create left no pool behind.
    EXPECT_EQ(TextureShard::poolCount(), 1u);
}

TEST_F(ShardsTest, CompressedShardsSmallerThanABlockTakeAWholeBlock)
{
    TextureShardPtr first = TextureShard::create(s_device, gpu::Format::BC1Unorm, 1, 1);
    TextureShardPtr second = TextureShard::create(s_device, gpu::Format::BC3Unorm, 0, 0);
    TextureShardPtr third = TextureShard::create(s_device, gpu::Format::BC1Unorm, 1, 0);
    // A 2 x 2 BC1 shard still reserves a 4 x 4 block; the BC3 shard goes to its own pool, so third
    // follows first by 4 texels.
    EXPECT_EQ(third->x() - first->x(), 4u);
    EXPECT_EQ(first->u1() - first->u0(), 2.0f / 4096.0f); // it still covers 2 x 2 texels
    // One block each, uploaded as a whole block.
    const uint8_t block[16] = {};
    first->upload(block);
    second->upload(block);
    third->upload(block);
    EXPECT_EQ(s_device->flushPending(), gpu::kOk);
}

TEST_F(ShardsTest, TexturedQuadThroughAShard)
{
    // A neighbour uploaded first must stay untouched by the second upload.
    TextureShardPtr neighbour = TextureShard::create(s_device, kRgba, 2, 2);
    std::vector<uint32_t> green(16, 0xFF00FF00u);
    // 2 x 2 in log2 is 4 x 4 texels, so 16 values.
    neighbour->upload(green.data());
    TextureShardPtr shard = TextureShard::create(s_device, kRgba, 2, 2);
    // Top two rows red, bottom two blue.
    std::vector<uint32_t> texels(16, 0xFFFF0000u);
    // The first 8 texels are the top two rows of four.
    for (int i = 0; i < 8; ++i)
        texels[i] = 0xFF0000FFu;
    shard->upload(texels.data());
    BasicDrawRecording recording;
    DrawState state;
    state.view = shard->getView();
    // mapU and mapV of 0 and 1 give the shard's edges in pool UVs.
    ShardQuad quad{shard->mapU(0), shard->mapV(0), shard->mapU(1), shard->mapV(1)};
    // addImmediate reserves payload bytes for fillShardQuad and returns where to write them.
    std::memcpy(recording.addImmediate(state, InstanceData{}, fillShardQuad, sizeof quad), &quad, sizeof quad);
    recording.run(*m_module);
    submit();
    EXPECT_TRUE(near(pixel(16, 4), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(16, 27), {0, 0, 255, 255}));
    // The neighbour still reads green.
    m_module->frameEnd();
    startFrame();
    ShardQuad other{neighbour->mapU(0), neighbour->mapV(0), neighbour->mapU(1), neighbour->mapV(1)};
    // The view taken from shard is reused: both shards sit in one pool texture, so it shows the
    // neighbour too.
    std::memcpy(recording.addImmediate(state, InstanceData{}, fillShardQuad, sizeof other), &other, sizeof other);
    recording.run(*m_module);
    submit();
    EXPECT_TRUE(near(pixel(16, 16), {0, 255, 0, 255}));
}
