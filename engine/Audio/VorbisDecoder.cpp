/*
 * Decodes one in-memory Ogg Vorbis stream through the Tremor `ov_` calls, which read the bytes
 * through the static memory callbacks over `m_source`. Every library call runs inside a
 * `HeapScope`. The scope takes the shared decoder lock, points the library's allocator at this
 * decoder's block and records the heap's peak on exit. The calls go `open`, then `decode` any
 * number of times, then `close`. The destructor closes before it frees the block. The reference
 * count starts at 1 and the last `release` deletes the decoder.
 */
#include "engine/Audio/VorbisDecoder.h"

#include "engine/Core/Alloc.h"
#include "engine/Core/Lifetime.h"
#include "engine/Core/Sync.h"
#include "engine/Tremor/TremorZentrel.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace Zentrel::Audio
{

namespace
{

// Serialises every use of the decoding library: its allocator hook is global.
SingularResourceRef<CriticalSection, 1> g_decoderLock;

} // namespace

// Holds the library's file state; the header only names this struct, so the decoder reaches it
// through `m_library`.
struct VorbisDecoder::Library
{
    OggVorbis_File file;
};

// Holds the decoder lock with this decoder's heap installed.
class VorbisDecoder::HeapScope
{
public:
    // Members initialise in declaration order, so `m_lockRef` is taken before `m_lock` locks it,
    // and the heap is installed only while the lock is held.
    explicit HeapScope(VorbisDecoder& decoder)
        : m_decoder(decoder), m_lockRef(g_decoderLock), m_lock(m_lockRef.get())
    {
        Tremor::setCurrentHeap(&decoder.m_heap, decoder.m_block, static_cast<char*>(decoder.m_block) + kHeapSize);
    }
    // The body runs before `m_lock` is destroyed, so the heap is uninstalled and the peak is read
    // while the lock is still held.
    ~HeapScope()
    {
        Tremor::setCurrentHeap(nullptr, nullptr, nullptr);
        // The peak is sampled only when a scope ends, so it is the largest use seen at the end of
        // any `open`, `decode` or `close`.
        m_decoder.m_heapPeak = std::max(m_decoder.m_heapPeak, m_decoder.m_heap.getUsedBytes());
    }
    HeapScope(const HeapScope&) = delete;
    HeapScope& operator=(const HeapScope&) = delete;

private:
    VorbisDecoder& m_decoder;
    SingularResourceRef<CriticalSection, 1>::Ref m_lockRef;
    CriticalSectionLock m_lock;
};

VorbisDecoder* VorbisDecoder::create()
{
    (void)sourceFileTag(__FILE__);
    return new VorbisDecoder();
}

VorbisDecoder::VorbisDecoder() : m_library(std::make_unique<Library>())
{
    // The heap's block lives as long as the decoder, because the library's open file keeps its
    // allocations in it.
    m_block = taggedAlloc(kHeapSize, "TremorZentrel");
    m_heap.init(m_block, kHeapSize);
}

VorbisDecoder::~VorbisDecoder()
{
    // `close` must come first: `ov_clear` frees the library's memory back into the block that is
    // freed next.
    close();
    taggedFree(m_block);
}

void VorbisDecoder::addRef()
{
    atomicIncrement(m_refCount);
}

void VorbisDecoder::release()
{
    // The destructor is private, so dropping the last reference here is the only way a decoder is
    // destroyed.
    if (atomicDecrement(m_refCount) == 0)
        delete this;
}

// Follows `fread`: only whole items are copied and their count is returned. With length 10,
// position 4, size 4 and count 3, (10-4)/4 = 1 item is copied and the position becomes 8.
size_t VorbisDecoder::memoryRead(void* destination, size_t size, size_t count, void* source)
{
    auto* memory = static_cast<MemorySource*>(source);
    // A zero size returns before the division below.
    if (size == 0 || memory->position >= memory->length)
        return 0;
    const size_t n = std::min(count, (memory->length - memory->position) / size);
    std::memcpy(destination, memory->data + memory->position, n * size);
    memory->position += n * size;
    return n;
}

// `SEEK_SET` keeps base 0. The result is always 0, even when the target is clamped. With length
// 100, `SEEK_END` and offset -10 go to 90, while offset +5 is held at 100.
int VorbisDecoder::memorySeek(void* source, int64_t offset, int origin)
{
    auto* memory = static_cast<MemorySource*>(source);
    int64_t base = 0;
    if (origin == SEEK_CUR)
        base = static_cast<int64_t>(memory->position);
    else if (origin == SEEK_END)
        base = static_cast<int64_t>(memory->length);
    const int64_t target = base + offset;
    // The position stays inside the bytes.
    memory->position = target < 0 ? 0 : std::min(static_cast<size_t>(target), memory->length);
    return 0;
}

long VorbisDecoder::memoryTell(void* source)
{
    return static_cast<long>(static_cast<MemorySource*>(source)->position);
}

namespace
{

// The bytes are not owned by the decoder, so closing the source releases nothing.
int memoryClose(void*)
{
    return 0;
}

// Adapts `memorySeek` to the callback type, which takes `ogg_int64_t`.
int memorySeekCallback(void* source, ogg_int64_t offset, int origin)
{
    return VorbisDecoder::memorySeek(source, offset, origin);
}

} // namespace

void VorbisDecoder::open(const uint8_t* data, uint32_t length, uint32_t channelCount)
{
    // The previous stream is cleared in its own scope, which ends before this one is taken.
    close();
    HeapScope scope(*this);
    // The library keeps a pointer to `m_source`, so the bytes at data must stay valid until
    // `close`.
    m_source = {data, length, 0};
    m_channelCount = channelCount;
    m_failed = false;
    const ov_callbacks callbacks = {&VorbisDecoder::memoryRead, &memorySeekCallback, &memoryClose,
                                    &VorbisDecoder::memoryTell};
    if (ov_open_callbacks(&m_source, &m_library->file, nullptr, 0, callbacks) != 0)
    {
        // The library cleans up after a failed open.
        m_failed = true;
        return;
    }
    // Set even when the channel count is wrong, so that `close` still clears the opened file;
    // `m_failed` alone makes `decode` silent.
    m_open = true;
    const vorbis_info* info = ov_info(&m_library->file, -1);
    if (!info || info->channels != static_cast<int>(channelCount))
        m_failed = true;
}

uint32_t VorbisDecoder::decode(int16_t* interleaved, uint32_t frames)
{
    // Two bytes per sample: 2 channels and 100 frames want 400 bytes.
    const size_t frameBytes = size_t(m_channelCount) * 2;
    const size_t wanted = frameBytes * frames;
    size_t done = 0;
    if (m_open && !m_failed)
    {
        HeapScope scope(*this);
        char* out = reinterpret_cast<char*>(interleaved);
        while (done < wanted)
        {
            int stream = 0;
            // Each request is held within the int length that `ov_read` takes.
            const size_t chunk = std::min<size_t>(wanted - done, 0x7ffffff0);
            // `ov_read` may return fewer bytes than asked for, so the loop keeps reading until the
            // request is filled or the stream stops.
            const long got = ov_read(&m_library->file, out + done, static_cast<int>(chunk), &stream);
            if (got <= 0)
            {
                // The end of the data or damage: the rest is silence.
                m_failed = true;
                break;
            }
            done += static_cast<size_t>(got);
        }
    }
    // Bytes are rounded down to whole frames. With 2 channels and 403 bytes read, 400 bytes make
    // 100 frames, and bytes 400 to the end are zeroed, including the partial frame. With no
    // channels, nothing is wanted and 0 is returned.
    const size_t whole = frameBytes ? done / frameBytes * frameBytes : 0;
    std::memset(reinterpret_cast<char*>(interleaved) + whole, 0, wanted - whole);
    return frameBytes ? static_cast<uint32_t>(whole / frameBytes) : 0;
}

void VorbisDecoder::close()
{
    if (m_open)
    {
        HeapScope scope(*this);
        // `ov_clear` frees into this decoder's heap, so it needs the scope.
        ov_clear(&m_library->file);
    }
    m_open = false;
    m_failed = false;
    m_source = {};
}

} // namespace Zentrel::Audio
