// Raw deflate in both directions over zlib. Each inflater or deflater is one heap
// block holding the zlib stream and a fixed arena from which zlib takes all of its
// memory, so nothing is allocated while a stream works.
#pragma once

#include "engine/Core/Lifetime.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zentrel
{

enum class ZlibMode : uint32_t
{
    Raw = 0,  // raw deflate, no header
    Zlib = 1, // zlib wrapper
    Gzip = 2, // gzip wrapper
};

// A bump allocator for one zlib stream: allocations are never freed one by one;
// the arena starts over when its stream is initialised again.
struct ZlibArena
{
    uint8_t* base = nullptr;
    uint32_t size = 0;
    uint32_t used = 0;
    uint32_t peak = 0;
};

class Inflater
{
public:
    static constexpr uint32_t kArenaSize = 39960;

    // A new inflater; the handle holds its only reference.
    static IntrusivePtr<Inflater> create(ZlibMode mode);
    static IntrusivePtr<Inflater> createRaw() { return create(ZlibMode::Raw); }

    // A plain count: each object has one owner thread.
    void addRef() { ++m_refCount; }
    void release();

    // Discards the stream's state and starts it again, with the arena emptied.
    void reset(ZlibMode mode);
    // The output space for the following inflate calls.
    void setOutput(void* buffer, uint32_t size);
    // One inflate call without flush on the input; returns the bytes consumed.
    // Raises "Inflate error %d" for anything but progress or the stream's end.
    uint32_t inflate(const void* input, uint32_t length);
    // Bytes written into the output space since the last setOutput.
    uint32_t getProduced() const;
    // True once the end of the deflate stream has been reached.
    bool isFinished() const { return m_finished; }
    const ZlibArena& arena() const { return m_arena; }

    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

private:
    Inflater() = default;
    ~Inflater() = default;
    void init(ZlibMode mode);

    struct Stream;
    uint32_t m_refCount = 1;
    Stream* m_stream = nullptr;
    uint32_t m_outputSize = 0;
    bool m_finished = false;
    ZlibArena m_arena;
};

class Deflater
{
public:
    static constexpr uint32_t kArenaSize = 270000;

    // A new deflater; the handle holds its only reference.
    static IntrusivePtr<Deflater> create(int level, ZlibMode mode);

    // A plain count: each object has one owner thread.
    void addRef() { ++m_refCount; }
    void release();

    void setOutput(void* buffer, uint32_t size);
    // One deflate call; finish asks for the final flush. Returns the bytes consumed
    // and sets streamEnd when the whole stream has been written out.
    uint32_t deflate(const void* input, uint32_t length, bool finish, bool& streamEnd);
    uint32_t getProduced() const;
    bool isFlushing() const { return m_flushing; }
    const ZlibArena& arena() const { return m_arena; }

    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

private:
    Deflater() = default;
    ~Deflater() = default;

    struct Stream;
    uint32_t m_refCount = 1;
    Stream* m_stream = nullptr;
    uint32_t m_outputSize = 0;
    bool m_flushing = false;
    ZlibArena m_arena;
};

// Replaces the vector's contents with the whole decompressed stream; stops at the
// stream's end. A stream that ends before its final block raises "Inflate error %d".
void inflateAll(const void* input, size_t length, ZlibMode mode, std::vector<uint8_t>& out);
// Replaces the vector's contents with the whole compressed, finished stream.
void deflateAll(const void* input, size_t length, int level, ZlibMode mode, std::vector<uint8_t>& out);

// Checks once that the fixed arenas hold every allocation this zlib makes; a zlib
// that needs more ends the program with a clear message. Streams call it on creation.
void checkZlibArenas();

} // namespace Zentrel
