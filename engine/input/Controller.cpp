/*
 * Runs one shared polling thread that reads four controller slots every kPollIntervalMs and
 * publishes each pass through a triple buffer. Controllers share the poller through a count
 * guarded by a global spin lock; the first acquire creates it and the last release deletes it.
 * Each Controller's pump callback takes the newest snapshot for its slot and feeds it to its
 * mapping. Pass counts under a mutex and condition variable let callers wait for a fresh poll.
 */
#include "engine/input/Controller.h"

#include "engine/input/RawInput.h"
#include "platform/Controller.h"
#include "platform/Window.h"

#include <chrono>

namespace Zentrel
{
namespace
{

uint32_t g_pollerSpinLock = 0;
XInputPoller* g_poller = nullptr;

} // namespace

XInputPoller::XInputPoller()
{
    // An empty snapshot is published before the thread starts, so the buffer holds one from the
    // outset.
    m_buffer.publish(ControllerSnapshot{});
    ThreadParams params;
    params.priority = kThreadPriorityAboveNormal;
    params.name = "XInput";
    m_thread.start([this] { threadMain(); }, params);
}

XInputPoller::~XInputPoller()
{
    // Signalling stop wakes the thread's timed wait; the join makes sure the thread is done before
    // the controllers are closed.
    m_stop.set();
    m_thread.join();
    platform::closeControllers();
}

XInputPoller* XInputPoller::acquire()
{
    spinLockAcquire(g_pollerSpinLock);
    XInputPoller* poller = g_poller;
    // If construction throws, the spin lock is released before rethrowing so later acquires do not
    // spin forever.
    try
    {
        if (!poller)
            poller = g_poller = new XInputPoller;
    }
    catch (...)
    {
        spinLockRelease(g_pollerSpinLock);
        throw;
    }
    atomicIncrement(poller->m_refCount);
    spinLockRelease(g_pollerSpinLock);
    return poller;
}

void XInputPoller::release()
{
    spinLockAcquire(g_pollerSpinLock);
    // g_poller is cleared while the lock is still held, so a concurrent acquire builds a new
    // poller instead of taking this one. The delete happens outside the lock.
    const bool last = atomicDecrement(m_refCount) == 0;
    if (last)
        g_poller = nullptr;
    spinLockRelease(g_pollerSpinLock);
    if (last)
        delete this;
}

bool XInputPoller::exists()
{
    spinLockAcquire(g_pollerSpinLock);
    const bool built = g_poller != nullptr;
    spinLockRelease(g_pollerSpinLock);
    return built;
}

void XInputPoller::threadMain()
{
    // The snapshot lives across passes; a slot's record is zeroed only on the pass that sees it
    // disconnect.
    ControllerSnapshot snapshot;
    for (;;)
    {
        for (uint32_t slot = 0; slot < 4; ++slot)
        {
            platform::ControllerState state;
            ControllerRecord& record = snapshot.slots[slot];
            if (platform::getControllerState(slot, state))
            {
                snapshot.connectedMask |= 1u << slot;
                record.connected = 1;
                record.packet = state.packet;
                record.buttons = state.buttons;
                record.leftTrigger = state.leftTrigger;
                record.rightTrigger = state.rightTrigger;
                record.leftX = state.leftX;
                record.leftY = state.leftY;
                record.rightX = state.rightX;
                record.rightY = state.rightY;
            }
            else if (snapshot.connectedMask & (1u << slot))
            {
                snapshot.connectedMask &= ~(1u << slot);
                record = ControllerRecord{};
            }
        }
        // The pass counter is raised only after publishing, so a waiter that wakes can read this
        // pass's data.
        m_buffer.publish(snapshot);
        {
            std::lock_guard<std::mutex> guard(m_passLock);
            ++m_passes;
        }
        m_passDone.notify_all();
        // Returns true when stop is set, which ends the loop; otherwise it waits up to one poll
        // interval.
        if (m_stop.wait(kPollIntervalMs))
            break;
    }
    platform::endControllerPollingThread();
}

ControllerRecord XInputPoller::readSlot(uint32_t slot)
{
    CriticalSectionLock guard(m_readLock);
    ControllerSnapshot newest;
    // With no new snapshot, m_current keeps the last one taken. A slot of 4 or more gives an empty
    // record.
    if (m_buffer.take(newest))
        m_current = newest;
    return slot < 4 ? m_current.slots[slot] : ControllerRecord{};
}

uint64_t XInputPoller::getPassCount()
{
    std::lock_guard<std::mutex> guard(m_passLock);
    return m_passes;
}

bool XInputPoller::waitForPassesAfter(uint64_t passes, uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_passLock);
    // The predicate makes spurious wakeups wait again. The result is false only if the time ran
    // out with no newer pass.
    return m_passDone.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return m_passes > passes; });
}

Controller::Controller(uint32_t slot)
    : m_rawInput(RawInputRegistration::acquire()), m_poller(XInputPoller::acquire()), m_slot(slot)
{
    m_pump.set(&Controller::onPump, this);
}

Controller::~Controller()
{
    // The pump callback is cleared before the poller is released, so onPump cannot read through a
    // released poller.
    m_pump.set(nullptr, nullptr);
    m_poller->release();
    m_rawInput->release();
}

void Controller::addRef()
{
    atomicIncrement(m_refCount);
}

void Controller::release()
{
    if (atomicDecrement(m_refCount) == 0)
        delete this;
}

void Controller::onPump(void* object)
{
    auto* self = static_cast<Controller*>(object);
    self->m_record = self->m_poller->readSlot(self->m_slot);
    // Input counts as active only when the slot is connected and the process is in the foreground.
    self->m_mapping.apply(self->m_record, self->m_record.connected && platform::isProcessInForeground());
}

} // namespace Zentrel
