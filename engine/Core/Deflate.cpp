/*
 * Wraps zlib inflate and deflate streams so that each one lives in a single tagged heap block: the
 * object, then its z_stream, then a fixed arena that zlib's allocator callbacks bump-allocate
 * from. create lays out the block with placement new, points zlib's allocator at the arena and
 * initialises the stream; release destroys the parts and frees the block when the count reaches
 * zero. Callers set an output space, call inflate or deflate and read getProduced; inflateAll and
 * deflateAll drive that loop in 64 KiB output steps. checkZlibArenas runs a round trip once to
 * prove the arenas are large enough.
 */
#include "engine/Core/Deflate.h"

#include "engine/Core/Alloc.h"
#include "engine/Core/Exception.h"

#include <zlib.h>

#include <algorithm>
#include <mutex>
#include <new>

namespace Zentrel
{

// Defining the stream types here keeps z_stream out of the header, which only declares Stream.
struct Inflater::Stream
{
    z_stream z;
};

struct Deflater::Stream
{
    z_stream z;
};

namespace
{

constexpr size_t kOutputStep = 65536;
constexpr size_t kAlign = 16;

// Rounds up to a multiple of 16 for the block layout, for example 40 to 48.
constexpr size_t alignUp(size_t n)
{
    return (n + kAlign - 1) & ~(kAlign - 1);
}

// zlib's allocator: bump allocation from the stream's arena. Pieces are aligned for
// the structures zlib keeps in them; an allocation past the end fails instead of
// running over.
voidpf arenaAlloc(voidpf opaque, uInt items, uInt size)
{
    ZlibArena* arena = static_cast<ZlibArena*>(opaque);
    // The 64-bit product cannot wrap as uInt arithmetic could; the start is rounded up to 8, so 13
    // bytes used gives a start of 16.
    const uint64_t bytes = uint64_t(items) * uint64_t(size);
    const uint64_t start = (uint64_t(arena->used) + 7) & ~uint64_t(7);
    // Returning Z_NULL makes zlib report a memory error instead of writing past the arena.
    if (start + bytes > arena->size)
        return Z_NULL;
    arena->used = static_cast<uint32_t>(start + bytes);
    arena->peak = std::max(arena->peak, arena->used);
    return arena->base + start;
}

// Pieces are never returned one by one; the arena is only emptied when init sets used back to 0,
// or freed with the whole block.
void arenaFree(voidpf, voidpf)
{
}

int windowBitsForInflate(ZlibMode mode)
{
    switch (mode)
    {
    // Negative window bits select raw deflate without a header; 15 is a 32 KiB window with the
    // zlib wrapper.
    case ZlibMode::Raw: return -15;
    case ZlibMode::Zlib: return 15;
    // Detects a zlib or a gzip header, so gzip streams written by the deflater read back.
    default: return 15 + 32;
    }
}

int windowBitsForDeflate(ZlibMode mode)
{
    switch (mode)
    {
    case ZlibMode::Raw: return -15;
    case ZlibMode::Zlib: return 15;
    // 31 is 15 + 16, which makes zlib write a gzip wrapper.
    default: return 31;
    }
}

void startArena(ZlibArena& arena, uint8_t* base, uint32_t size)
{
    arena.base = base;
    arena.size = size;
    arena.used = 0;
}

void installAllocator(z_stream& z, ZlibArena& arena)
{
    // Clearing the stream first leaves no stale pointers; zlib reads zalloc, zfree and opaque
    // during init.
    z = z_stream{};
    z.zalloc = arenaAlloc;
    z.zfree = arenaFree;
    z.opaque = &arena;
}

std::once_flag g_arenaCheck;
thread_local bool g_checkingArenas = false;

// Grows the vector by one output step and returns the new space.
uint8_t* growOutput(std::vector<uint8_t>& out, size_t produced)
{
    out.resize(produced + kOutputStep);
    return out.data() + produced;
}

} // namespace

// ---------------------------------------------------------------------------
// Inflater

IntrusivePtr<Inflater> Inflater::create(ZlibMode mode)
{
    // The flag lets the check's own round trip create streams on this thread without entering
    // call_once again, which would deadlock.
    if (!g_checkingArenas)
        checkZlibArenas();
    const size_t head = alignUp(sizeof(Inflater));
    const size_t streamSize = alignUp(sizeof(Stream));
    // The block is laid out as object, stream and arena, each part rounded to 16 bytes.
    uint8_t* block = static_cast<uint8_t*>(taggedAlloc(head + streamSize + kArenaSize, "ZLib"));
    Inflater* inflater = new (block) Inflater();
    inflater->m_stream = new (block + head) Stream();
    startArena(inflater->m_arena, block + head + streamSize, kArenaSize);
    try
    {
        inflater->init(mode);
    }
    catch (...)
    {
        // The only reference is dropped, so the block is freed before the error goes on.
        inflater->release();
        throw;
    }
    return IntrusivePtr<Inflater>::adopt(inflater);
}

void Inflater::init(ZlibMode mode)
{
    // Restarting the arena lets the new stream's allocations overwrite those of the earlier one.
    m_arena.used = 0;
    m_finished = false;
    m_outputSize = 0;
    installAllocator(m_stream->z, m_arena);
    if (inflateInit2(&m_stream->z, windowBitsForInflate(mode)) != Z_OK)
        throwException("inflateInit2() failed");
}

void Inflater::release()
{
    if (--m_refCount != 0)
        return;
    // The arena holds all of zlib's memory: ending the stream frees nothing more.
    m_stream->~Stream();
    this->~Inflater();
    taggedFree(this);
}

void Inflater::reset(ZlibMode mode)
{
    init(mode);
}

void Inflater::setOutput(void* buffer, uint32_t size)
{
    m_stream->z.next_out = static_cast<Bytef*>(buffer);
    m_stream->z.avail_out = size;
    // Remembered so getProduced can subtract what is left: a size of 65536 with 60000 left gives
    // 5536.
    m_outputSize = size;
}

uint32_t Inflater::inflate(const void* input, uint32_t length)
{
    z_stream& z = m_stream->z;
    z.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(input));
    z.avail_in = length;
    const int result = ::inflate(&z, Z_NO_FLUSH);
    // The input pointer is cleared afterwards, so the stream keeps no pointer into the caller's
    // buffer.
    const uint32_t consumed = length - z.avail_in;
    z.next_in = Z_NULL;
    z.avail_in = 0;
    if (result == Z_STREAM_END)
        m_finished = true;
    else if (result != Z_OK)
        throwExceptionf("Inflate error %d", result);
    return consumed;
}

uint32_t Inflater::getProduced() const
{
    return m_outputSize - m_stream->z.avail_out;
}

// ---------------------------------------------------------------------------
// Deflater

IntrusivePtr<Deflater> Deflater::create(int level, ZlibMode mode)
{
    if (!g_checkingArenas)
        checkZlibArenas();
    const size_t head = alignUp(sizeof(Deflater));
    const size_t streamSize = alignUp(sizeof(Stream));
    uint8_t* block = static_cast<uint8_t*>(taggedAlloc(head + streamSize + kArenaSize, "ZLib"));
    Deflater* deflater = new (block) Deflater();
    deflater->m_stream = new (block + head) Stream();
    startArena(deflater->m_arena, block + head + streamSize, kArenaSize);
    installAllocator(deflater->m_stream->z, deflater->m_arena);
    if (deflateInit2(&deflater->m_stream->z, level, Z_DEFLATED, windowBitsForDeflate(mode), 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
    {
        // The object is torn down by hand rather than through release, which would call deflateEnd
        // on a stream whose init failed.
        deflater->m_stream->~Stream();
        deflater->~Deflater();
        taggedFree(block);
        throwException("deflateInit2() failed");
    }
    return IntrusivePtr<Deflater>::adopt(deflater);
}

void Deflater::release()
{
    if (--m_refCount != 0)
        return;
    // deflateEnd's frees go to arenaFree, which does nothing; the memory goes when the block is
    // freed.
    deflateEnd(&m_stream->z);
    m_stream->~Stream();
    this->~Deflater();
    taggedFree(this);
}

void Deflater::setOutput(void* buffer, uint32_t size)
{
    m_stream->z.next_out = static_cast<Bytef*>(buffer);
    m_stream->z.avail_out = size;
    m_outputSize = size;
}

uint32_t Deflater::deflate(const void* input, uint32_t length, bool finish, bool& streamEnd)
{
    // Once a finish call has been made, only further finish calls are accepted, until the stream
    // ends.
    if (!finish && m_flushing)
        throwException("Cannot encode more data after flushing has begun");
    if (finish)
        m_flushing = true;
    z_stream& z = m_stream->z;
    z.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(input));
    z.avail_in = length;
    const int result = ::deflate(&z, finish ? Z_FINISH : Z_NO_FLUSH);
    const uint32_t consumed = length - z.avail_in;
    z.next_in = Z_NULL;
    z.avail_in = 0;
    // No progress with room left is zlib's way of saying there was nothing to do.
    if (result != Z_OK && result != Z_STREAM_END && !(result == Z_BUF_ERROR && !finish))
        throwExceptionf("Deflate error %d", result);
    streamEnd = result == Z_STREAM_END;
    return consumed;
}

uint32_t Deflater::getProduced() const
{
    return m_outputSize - m_stream->z.avail_out;
}

// ---------------------------------------------------------------------------
// Whole buffers

namespace
{


} // namespace

void inflateAll(const void* input, size_t length, ZlibMode mode, std::vector<uint8_t>& out)
{
    out.clear();
    const IntrusivePtr<Inflater> inflater = Inflater::create(mode);
    const uint8_t* in = static_cast<const uint8_t*>(input);
    size_t produced = 0;
    while (!inflater->isFinished())
    {
        uint8_t* space = growOutput(out, produced);
        inflater->setOutput(space, static_cast<uint32_t>(kOutputStep));
        // Pieces are capped at 2^30 bytes so the length fits zlib's 32-bit count; a larger input
        // is fed over several passes.
        const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(length, 0x40000000));
        const uint32_t consumed = inflater->inflate(in, piece);
        const uint32_t made = inflater->getProduced();
        // With a full step of output space, no progress means the input ran out
        // before the stream's end.
        if (consumed == 0 && made == 0 && !inflater->isFinished())
            throwExceptionf("Inflate error %d", Z_BUF_ERROR);
        in += consumed;
        length -= consumed;
        produced += made;
    }
    // Trims the unused tail of the last 64 KiB step.
    out.resize(produced);
}

void deflateAll(const void* input, size_t length, int level, ZlibMode mode, std::vector<uint8_t>& out)
{
    out.clear();
    const IntrusivePtr<Deflater> deflater = Deflater::create(level, mode);
    const uint8_t* in = static_cast<const uint8_t*>(input);
    size_t produced = 0;
    bool streamEnd = false;
    // Empty input skips straight to the finish loop, which still writes a complete empty stream.
    while (length > 0)
    {
        uint8_t* space = growOutput(out, produced);
        deflater->setOutput(space, static_cast<uint32_t>(kOutputStep));
        const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(length, 0x40000000));
        const uint32_t consumed = deflater->deflate(in, piece, false, streamEnd);
        in += consumed;
        length -= consumed;
        produced += deflater->getProduced();
    }
    // The final flush may need more than one step of output space, so it repeats with fresh space
    // until zlib reports the end.
    do
    {
        uint8_t* space = growOutput(out, produced);
        deflater->setOutput(space, static_cast<uint32_t>(kOutputStep));
        deflater->deflate(nullptr, 0, true, streamEnd);
        produced += deflater->getProduced();
    } while (!streamEnd);
    out.resize(produced);
}

void checkZlibArenas()
{
    std::call_once(g_arenaCheck, [] {
        g_checkingArenas = true;
        // A round trip of badly compressible data at the highest level makes zlib
        // allocate everything it ever needs for these window and memory settings.
        std::vector<uint8_t> data(300000);
        // Pseudo-random bytes from a linear congruential step compress badly, which pushes zlib to
        // its largest allocations.
        uint32_t x = 0x12345678;
        for (uint8_t& b : data)
        {
            x = x * 1664525u + 1013904223u;
            b = static_cast<uint8_t>(x >> 24);
        }
        std::vector<uint8_t> packed;
        std::vector<uint8_t> unpacked;
        bool ok = false;
        try
        {
            // Level 9 is used with the same window and memory settings as create.
            deflateAll(data.data(), data.size(), 9, ZlibMode::Raw, packed);
            inflateAll(packed.data(), packed.size(), ZlibMode::Raw, unpacked);
            ok = unpacked == data;
        }
        catch (const std::exception&)
        {
            ok = false;
        }
        // The flag is cleared before the possible fatal error, and call_once makes every later
        // caller return at once.
        g_checkingArenas = false;
        if (!ok)
            fatalf("The fixed zlib arenas (%u and %u bytes) are too small for zlib %s", Inflater::kArenaSize,
                   Deflater::kArenaSize, zlibVersion());
    });
}

} // namespace Zentrel
