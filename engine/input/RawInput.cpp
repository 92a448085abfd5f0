/*
 * Shares one registration object among all callers behind a spin lock. acquire builds it on first
 * use and counts references; release deletes it and clears the pointer when the count reaches
 * zero.
 */
#include "engine/input/RawInput.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Sync.h"
#include "platform/Events.h"

namespace Zentrel
{
namespace
{

uint32_t g_spinLock = 0;
RawInputRegistration* g_instance = nullptr;

} // namespace

RawInputRegistration::RawInputRegistration()
{
    // The keyboard and the mouse are the devices the desktop reports.
    m_deviceCount = 2;
    if (!platform::registerRawKeyboardInput())
        throwException("RegisterRawInputDevices() failed");
}

RawInputRegistration* RawInputRegistration::acquire()
{
    spinLockAcquire(g_spinLock);
    RawInputRegistration* instance = g_instance;
    // If construction throws, the lock is released before the exception goes on and g_instance
    // stays null, so a later acquire tries again.
    try
    {
        if (!instance)
            instance = g_instance = new RawInputRegistration;
    }
    catch (...)
    {
        spinLockRelease(g_spinLock);
        throw;
    }
    // The count rises under the lock, so a release on another thread cannot delete the instance
    // between the lookup and the increment.
    atomicIncrement(instance->m_refCount);
    spinLockRelease(g_spinLock);
    return instance;
}

void RawInputRegistration::release()
{
    spinLockAcquire(g_spinLock);
    // The decrement and the clearing of g_instance happen under one lock, so acquire never returns
    // an object that is being deleted.
    if (atomicDecrement(m_refCount) == 0)
    {
        g_instance = nullptr;
        delete this;
    }
    spinLockRelease(g_spinLock);
}

bool RawInputRegistration::exists()
{
    spinLockAcquire(g_spinLock);
    // Only a snapshot: another thread may change the answer as soon as the lock is released.
    const bool built = g_instance != nullptr;
    spinLockRelease(g_spinLock);
    return built;
}

} // namespace Zentrel
