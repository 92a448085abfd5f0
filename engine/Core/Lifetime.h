// Shared lifetime: intrusive reference counts, counted objects with a destroy
// function, lazily built global singletons and COM-style interface holders.
#pragma once

#include "engine/Core/Sync.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace Zentrel
{

// A handle to an object with its own reference count. The object's type provides
// addRef() and release(); release frees the object when the count reaches 0.
template <typename T>
class IntrusivePtr
{
public:
    IntrusivePtr() = default;
    IntrusivePtr(std::nullptr_t) {}
    // Takes a new reference on the object.
    explicit IntrusivePtr(T* object) : m_object(object)
    {
        if (m_object)
            m_object->addRef();
    }
    IntrusivePtr(const IntrusivePtr& other) : IntrusivePtr(other.m_object) {}
    IntrusivePtr(IntrusivePtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <typename U>
    IntrusivePtr(const IntrusivePtr<U>& other) : IntrusivePtr(other.get())
    {
    }
    ~IntrusivePtr() { reset(); }

    // Takes over a reference the caller already holds.
    static IntrusivePtr adopt(T* object)
    {
        IntrusivePtr pointer;
        pointer.m_object = object;
        return pointer;
    }

    IntrusivePtr& operator=(const IntrusivePtr& other)
    {
        IntrusivePtr(other).swap(*this);
        return *this;
    }
    IntrusivePtr& operator=(IntrusivePtr&& other) noexcept
    {
        IntrusivePtr(std::move(other)).swap(*this);
        return *this;
    }

    void reset()
    {
        if (T* object = std::exchange(m_object, nullptr))
            object->release();
    }
    // Gives up the reference without releasing it.
    T* detach() { return std::exchange(m_object, nullptr); }
    void swap(IntrusivePtr& other) noexcept { std::swap(m_object, other.m_object); }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    friend bool operator==(const IntrusivePtr& a, const IntrusivePtr& b) { return a.m_object == b.m_object; }

private:
    T* m_object = nullptr;
};

// A base for intrusively counted objects that are freed with delete: the count is
// the first field and starts at 0.
template <typename Derived>
class IntrusiveCounted
{
public:
    void addRef() { atomicIncrement(m_refCount); }
    void release()
    {
        if (atomicDecrement(m_refCount) == 0)
            delete static_cast<Derived*>(this);
    }
    uint32_t refCount() const { return atomicLoad(m_refCount); }

protected:
    IntrusiveCounted() = default;
    IntrusiveCounted(const IntrusiveCounted&) {}
    IntrusiveCounted& operator=(const IntrusiveCounted&) { return *this; }
    ~IntrusiveCounted() = default;

private:
    uint32_t m_refCount = 0;
};

// The header of counted objects that are destroyed through a function: a new object
// starts at 0 and its creator takes the first reference.
struct RefCountedBase
{
    using DestroyFunction = void (*)(void* context);

    uint32_t refCount = 0;
    void* context = nullptr;
    DestroyFunction destroy = nullptr;

    RefCountedBase() = default;
    RefCountedBase(DestroyFunction destroyFunction, void* destroyContext)
        : context(destroyContext), destroy(destroyFunction)
    {
    }

    void addRef() { atomicIncrement(refCount); }
    // Drops one reference; at zero calls the destroy function with the context.
    static void release(RefCountedBase* object)
    {
        if (atomicDecrement(object->refCount) == 0 && object->destroy)
            object->destroy(object->context);
    }
    void release() { release(this); }
};

// A global holder of a lazily built singleton. With InitialCount 1 the holder keeps
// its own reference, so the singleton lives from its first use until the holder is
// destroyed at exit; with 0 the last user's release destroys it and the next use
// builds it again. Holders are constant-initialised and may be used during static
// initialisation.
template <typename T, uint32_t InitialCount = 0>
class SingularResourceRef
{
    static_assert(InitialCount <= 1);

public:
    // One counted reference to the singleton, or none.
    class Ref
    {
    public:
        Ref() = default;
        explicit Ref(SingularResourceRef& holder) : m_holder(&holder), m_instance(holder.acquire()) {}
        Ref(const Ref& other) : m_holder(other.m_holder), m_instance(other.m_instance)
        {
            if (m_instance)
                m_holder->addReference();
        }
        Ref(Ref&& other) noexcept
            : m_holder(std::exchange(other.m_holder, nullptr)), m_instance(std::exchange(other.m_instance, nullptr))
        {
        }
        Ref& operator=(Ref other) noexcept
        {
            std::swap(m_holder, other.m_holder);
            std::swap(m_instance, other.m_instance);
            return *this;
        }
        ~Ref() { reset(); }

        // A reference when the singleton exists, else an empty one.
        static Ref ifBuilt(SingularResourceRef& holder)
        {
            Ref ref;
            ref.m_instance = holder.getIfBuilt();
            if (ref.m_instance)
                ref.m_holder = &holder;
            return ref;
        }

        void reset()
        {
            if (std::exchange(m_instance, nullptr))
                m_holder->release();
            m_holder = nullptr;
        }
        T* get() const { return m_instance; }
        T* operator->() const { return m_instance; }
        T& operator*() const { return *m_instance; }
        explicit operator bool() const { return m_instance != nullptr; }

    private:
        SingularResourceRef* m_holder = nullptr;
        T* m_instance = nullptr;
    };

    constexpr SingularResourceRef() noexcept {}
    ~SingularResourceRef()
    {
        if constexpr (InitialCount == 1)
            release();
    }
    SingularResourceRef(const SingularResourceRef&) = delete;
    SingularResourceRef& operator=(const SingularResourceRef&) = delete;

    // Builds the singleton on first use and counts one reference. While a destructor
    // runs (from the last release or from destroyIfUnused), waits for it to return,
    // then builds the singleton again. So the singleton's destructor must not join a
    // thread that acquires the same holder: that thread waits for the destructor, which
    // would wait for it. One that only looks (getIfBuilt, Ref::ifBuilt) never waits.
    T* acquire()
    {
        bool waiting = false;
        for (;;)
        {
            {
                SpinLockGuard guard(m_spinLock);
                if (!atomicLoad(m_destroying))
                {
                    if (waiting)
                        atomicDecrement(m_waitingAcquires);
                    if (!m_instance)
                        atomicStore(m_instance, new (m_storage) T());
                    atomicIncrement(m_refCount);
                    return m_instance;
                }
                if (!waiting)
                {
                    waiting = true;
                    atomicIncrement(m_waitingAcquires);
                }
            }
            sleepZero();
        }
    }
    // Counts one reference and returns the singleton when it exists; else null.
    T* getIfBuilt()
    {
        SpinLockGuard guard(m_spinLock);
        if (!m_instance)
            return nullptr;
        atomicIncrement(m_refCount);
        return m_instance;
    }
    // Drops one reference; the last one destroys the singleton.
    void release()
    {
        if (atomicDecrement(m_refCount) != 0 || !atomicLoad(m_instance))
            return;
        destroyWhenCountIs(0);
    }
    void addReference() { atomicIncrement(m_refCount); }
    // Destroys the singleton now when nothing but the holder's own references counts
    // it; a later acquire builds it again. False when it is absent or still in use.
    bool destroyIfUnused() { return destroyWhenCountIs(InitialCount); }

    bool isBuilt() { return atomicLoad(m_instance) != nullptr; }
    uint32_t refCount() const { return atomicLoad(m_refCount); }
    // The acquires now waiting for a destructor to return.
    uint32_t waitingAcquires() const { return atomicLoad(m_waitingAcquires); }

private:
    // Destroys the singleton when it exists and the count is still `count`. The
    // destruction runs outside the spin lock: a destructor that waits for another thread
    // (the volume system joins its loader) must not wait on a thread that is itself in
    // this holder's release or getIfBuilt. Meanwhile the holder reads as unbuilt, and an
    // acquire waits for the destructor to return before it builds the singleton again.
    bool destroyWhenCountIs(uint32_t count)
    {
        T* instance = nullptr;
        {
            SpinLockGuard guard(m_spinLock);
            if (!m_instance || atomicLoad(m_refCount) != count)
                return false;
            instance = m_instance;
            atomicStore(m_instance, static_cast<T*>(nullptr));
            atomicStore(m_destroying, 1u);
        }
        instance->~T();
        atomicStore(m_destroying, 0u);
        return true;
    }

    uint32_t m_spinLock = 0;
    uint32_t m_refCount = InitialCount;
    // Set while the singleton is destroyed outside the lock.
    uint32_t m_destroying = 0;
    uint32_t m_waitingAcquires = 0;
    T* m_instance = nullptr;
    alignas(T) unsigned char m_storage[sizeof(T)] = {};
};

// Holds one reference of an interface with AddRef and Release.
template <typename T>
class ComPtr
{
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes over a reference the caller holds (as a creation function hands it out).
    explicit ComPtr(T* pointer) : m_pointer(pointer) {}
    ComPtr(const ComPtr& other) : m_pointer(other.m_pointer)
    {
        if (m_pointer)
            m_pointer->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    ~ComPtr() { reset(); }

    ComPtr& operator=(const ComPtr& other)
    {
        if (m_pointer != other.m_pointer)
        {
            if (m_pointer)
                m_pointer->Release();
            m_pointer = other.m_pointer;
            if (m_pointer)
                m_pointer->AddRef();
        }
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        if (this != &other)
        {
            if (m_pointer)
                m_pointer->Release();
            m_pointer = std::exchange(other.m_pointer, nullptr);
        }
        return *this;
    }

    void reset()
    {
        if (T* pointer = std::exchange(m_pointer, nullptr))
            pointer->Release();
    }
    // The address to receive a new reference into; releases the held one first.
    T** put()
    {
        reset();
        return &m_pointer;
    }
    T* detach() { return std::exchange(m_pointer, nullptr); }

    T* get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }

private:
    T* m_pointer = nullptr;
};

// One COM initialisation of the calling thread. There is no COM on this platform:
// initialising counts per thread, and nothing can fail.
class ComInit
{
public:
    explicit ComInit(uint32_t flags);
    // Initialises nothing.
    static ComInit ComInit_none() { return ComInit(); }
    ComInit(ComInit&& other) noexcept : m_initialised(std::exchange(other.m_initialised, uint8_t(0))) {}
    ComInit& operator=(ComInit&& other) noexcept;
    ~ComInit();

    bool isInitialised() const { return m_initialised != 0; }
    // Initialisations the calling thread holds.
    static uint32_t threadInitCount();

private:
    ComInit() = default;
    void uninitialise();

    uint8_t m_initialised = 0;
};

} // namespace Zentrel
