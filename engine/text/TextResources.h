// The text resource global: the caches of text sheets, fonts and glyph textures,
// alive while any sheet, font, glyph texture or running load holds a reference.
#pragma once

#include "engine/Core/IntrusiveLinks.h"
#include "engine/Core/Sync.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Zentrel::Text
{

class Font;
class TextSheet;
class GlyphTexture;

// The links a cached object carries: its key and its neighbours in the bucket.
template <typename T> struct CacheLink
{
    uint32_t cacheKey = 0;
    T* cacheNext = nullptr;
    T* cachePrev = nullptr;
};

// Takes a reference unless the count has already fallen to zero, which means the
// object is on its way to destruction: a cache lookup then passes it over instead of
// reviving it, so every object is destroyed exactly once, by the release that
// emptied it.
template <typename T> bool addRefIfAlive(T& count)
{
    T current = atomicLoad(count);
    while (std::make_signed_t<T>(current) > 0)
    {
        const T seen = atomicCompareExchange(count, T(current + 1), current);
        if (seen == current) return true;
        current = seen;
    }
    return false;
}

// Hash buckets of objects, each bucket a doubly linked list with head and tail;
// every use happens under `lock`.
template <typename T, size_t BucketCount> struct BucketCache
{
    static_assert((BucketCount & (BucketCount - 1)) == 0);

    struct Bucket
    {
        T* head = nullptr;
        T* tail = nullptr;
    };

    CriticalSection lock;
    Bucket buckets[BucketCount];

    Bucket& bucketOf(uint32_t key) { return buckets[key & (BucketCount - 1)]; }

    // The first object of the key's bucket that the predicate accepts.
    template <typename Match> T* find(uint32_t key, Match match)
    {
        for (T* object = bucketOf(key).head; object; object = object->cacheNext)
            if (match(object)) return object;
        return nullptr;
    }
    void append(T* object)
    {
        Bucket& bucket = bucketOf(object->cacheKey);
        listAppend(bucket.head, bucket.tail, object, &T::cacheNext, &T::cachePrev);
    }
    void unlink(T* object)
    {
        Bucket& bucket = bucketOf(object->cacheKey);
        if (object->cachePrev)
            object->cachePrev->cacheNext = object->cacheNext;
        else if (bucket.head == object)
            bucket.head = object->cacheNext;
        if (object->cacheNext)
            object->cacheNext->cachePrev = object->cachePrev;
        else if (bucket.tail == object)
            bucket.tail = object->cachePrev;
        object->cacheNext = nullptr;
        object->cachePrev = nullptr;
    }
};

class TextResources
{
  public:
    TextResources() = default;
    TextResources(const TextResources&) = delete;
    TextResources& operator=(const TextResources&) = delete;

    // Takes a reference on the global, building it on first use.
    static TextResources* acquire();
    // Drops a reference; the last one destroys the global.
    static void release();
    // Whether the global exists now (for tests and leak checks).
    static bool isBuilt();
    static uint32_t refCount();

    BucketCache<Font, 32> fonts;
    BucketCache<GlyphTexture, 1024> glyphs;
    BucketCache<TextSheet, 32> sheets;
};

// One reference on the text resource global, dropped on destruction.
class TextResourcesRef
{
  public:
    TextResourcesRef() : m_resources(TextResources::acquire()) {}
    ~TextResourcesRef()
    {
        if (m_resources) TextResources::release();
    }
    TextResourcesRef(const TextResourcesRef&) = delete;
    TextResourcesRef& operator=(const TextResourcesRef&) = delete;
    TextResourcesRef(TextResourcesRef&& other) noexcept : m_resources(other.m_resources)
    {
        other.m_resources = nullptr;
    }

    TextResources* get() const { return m_resources; }
    TextResources* operator->() const { return m_resources; }

  private:
    TextResources* m_resources;
};

} // namespace Zentrel::Text
