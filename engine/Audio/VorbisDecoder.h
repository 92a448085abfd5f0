// One Ogg Vorbis stream decoded from memory into interleaved 16-bit frames. Each
// decoder has a private 1 MB heap that serves every allocation of the decoding
// library while the decoder works; all decoders share one lock, because the
// library's allocator hook is global.
#pragma once

#include "engine/Core/MemoryList.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Zentrel::Audio
{

class VorbisDecoder
{
public:
    static constexpr size_t kHeapSize = 0x100000;

    // A new decoder with one reference.
    static VorbisDecoder* create();
    void addRef();
    void release();

    // Opens an Ogg Vorbis stream over the bytes (closing one still open first). A
    // stream that does not open, or whose channel count is not the expected one,
    // decodes as silence.
    void open(const uint8_t* data, uint32_t length, uint32_t channelCount);
    // Fills exactly frames interleaved frames. When the stream ends early or is
    // damaged, the rest is silence, and so is everything until the next open.
    // Returns the frames that came from the stream.
    uint32_t decode(int16_t* interleaved, uint32_t frames);
    // Closes the open stream, if any.
    void close();

    bool isOpen() const { return m_open; }
    bool hasFailed() const { return m_failed; }
    uint32_t getChannelCount() const { return m_channelCount; }
    // Bytes of the private heap in use, headers included.
    size_t getHeapUsedBytes() const { return m_heap.getUsedBytes(); }
    size_t getHeapPeakBytes() const { return m_heapPeak; }

    // The memory source the library reads through its callbacks.
    struct MemorySource
    {
        const uint8_t* data = nullptr;
        size_t length = 0;
        size_t position = 0;
    };
    static size_t memoryRead(void* destination, size_t size, size_t count, void* source);
    static int memorySeek(void* source, int64_t offset, int origin);
    static long memoryTell(void* source);

private:
    struct Library;
    class HeapScope;

    VorbisDecoder();
    ~VorbisDecoder();

    uint32_t m_refCount = 1;
    MemoryList m_heap;
    void* m_block = nullptr;
    MemorySource m_source;
    std::unique_ptr<Library> m_library;
    uint32_t m_channelCount = 0;
    bool m_open = false;
    bool m_failed = false;
    size_t m_heapPeak = 0;
};

} // namespace Zentrel::Audio
