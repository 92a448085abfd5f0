// The most heap memory in use at once while an object of this class lives, measured
// through the address sanitizer's allocation hooks; not available without it.
#pragma once

#include <atomic>
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZENTREL_TEST_HEAP_PEAK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZENTREL_TEST_HEAP_PEAK 1
#endif

#ifdef ZENTREL_TEST_HEAP_PEAK
// From the sanitizer runtime's allocator interface (not every compiler ships its header).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace zentrel_test
{

class HeapPeak
{
public:
    static constexpr bool kAvailable =
#ifdef ZENTREL_TEST_HEAP_PEAK
        true;
#else
        false;
#endif

    HeapPeak()
    {
#ifdef ZENTREL_TEST_HEAP_PEAK
        static const bool installed = (__sanitizer_install_malloc_and_free_hooks(onMalloc, onFree), true);
        (void)installed;
        m_base = __sanitizer_get_current_allocated_bytes();
        peak().store(m_base);
        tracking().store(true);
#endif
    }
    ~HeapPeak() { tracking().store(false); }
    HeapPeak(const HeapPeak&) = delete;
    HeapPeak& operator=(const HeapPeak&) = delete;

    // Bytes above the level in use when the object was made.
    size_t bytesAboveStart() const
    {
        const size_t top = peak().load();
        return top > m_base ? top - m_base : 0;
    }

private:
    static std::atomic<bool>& tracking()
    {
        static std::atomic<bool> value{false};
        return value;
    }
    static std::atomic<size_t>& peak()
    {
        static std::atomic<size_t> value{0};
        return value;
    }
#ifdef ZENTREL_TEST_HEAP_PEAK
    static void onMalloc(const volatile void*, size_t)
    {
        if (!tracking().load(std::memory_order_relaxed))
            return;
        const size_t now = __sanitizer_get_current_allocated_bytes();
        size_t seen = peak().load(std::memory_order_relaxed);
        while (now > seen && !peak().compare_exchange_weak(seen, now))
        {
        }
    }
    static void onFree(const volatile void*) {}
#endif

    size_t m_base = 0;
};

} // namespace zentrel_test
