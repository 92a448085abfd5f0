/*
 * Runs caller-supplied jobs on a dedicated thread that owns a message-only window. create takes
 * the shared window class, starts the thread and waits until the thread has made its window or
 * failed. invoke queues a job record held on the caller's stack under a lock, then wakes the
 * thread both by an asynchronous call and by a posted WM_USER message. It blocks on the record's
 * semaphore and rethrows any failure as an exception. runJobs drains the queue from either wake-up
 * path. The last release keeps posting WM_QUIT until the thread exits, then lets go of the window
 * class.
 */
#include "engine/Win/HwndHostThread.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Format.h"
#include "engine/Core/IntrusiveLinks.h"
#include "engine/Core/Lifetime.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "platform/Sync.h"
#include "platform/System.h"

namespace Zentrel
{

// One pending call: it lives on the invoking thread's stack, stays linked into the queue until
// runJobs takes it, and is signalled through done once the job has run.
struct HwndHostThread_impl::JobRecord
{
    JobRecord* next = nullptr;
    JobRecord* prev = nullptr;
    const Job* job = nullptr;
    Semaphore done;
    bool failed = false;
    std::string failure;
};

// The class of the hosting threads' message windows, registered while any
// hosting thread exists.
struct HwndHostThread_impl::WindowClass
{
    CriticalSection lock;
    uint16_t atom = 0;

    WindowClass()
    {
        // A zero atom means registration failed; each retry builds a new class name from the
        // current performance counter value.
        while (atom == 0)
        {
            const uint32_t stamp = static_cast<uint32_t>(platform::performanceCounter());
            atom = platform::registerClass(
                {format("WindowHostThread MsgHwnd %08x", stamp), &HwndHostThread_impl::jobWindowProc, 0});
        }
    }
    ~WindowClass() { platform::unregisterClass(atom); }
};

SingularResourceRef<HwndHostThread_impl::WindowClass, 0>& HwndHostThread_impl::windowClassHolder()
{
    static SingularResourceRef<WindowClass, 0> holder;
    return holder;
}

HwndHostThread_impl::HwndHostThread_impl() = default;

HwndHostThread_impl::~HwndHostThread_impl() = default;

void HwndHostThread_impl::create(HwndHostThread_impl*& out)
{
    auto* self = new HwndHostThread_impl;
    WindowClass* windowClass = windowClassHolder().acquire();
    self->m_classAtom = windowClass->atom;
    try
    {
        ThreadParams params;
        params.name = "HwndHostThread";
        self->m_thread.start([self] { self->threadMain(); }, params);
        // Blocks until threadMain has either set m_messageWindow or given up; it releases m_ready
        // in both cases.
        waitHandle(self->m_ready);
    }
    catch (...)
    {
        windowClassHolder().release();
        delete self;
        throw;
    }
    // On this path threadMain has already returned, so the join does not wait on a running loop.
    if (self->m_messageWindow == platform::kNoWindow)
    {
        self->m_thread.join();
        windowClassHolder().release();
        delete self;
        throwException("HwndHostThread - could not create message window");
    }
    out = self;
}

void HwndHostThread_impl::threadMain()
{
    platform::CreateWindowInfo info;
    info.classAtom = m_classAtom;
    info.title = "HwndHostThread Message Receiver";
    info.parent = platform::kMessageOnlyParent;
    info.x = info.y = info.width = info.height = 0;
    const platform::WindowHandle window = platform::createWindow(info);
    if (window == platform::kNoWindow)
    {
        m_ready.release();
        return;
    }
    // Clearing the error code first means a non-zero code afterwards can be read as a failure of
    // setWindowData.
    platform::setLastErrorCode(0);
    platform::setWindowData(window, this);
    if (platform::lastErrorCode() != 0)
    {
        platform::destroyWindow(window);
        m_ready.release();
        return;
    }
    m_messageWindow = window;
    m_ready.release();

    bool quit = false;
    while (!quit)
    {
        // The alertable wait lets queued asynchronous calls run. Alert and timeout wake-ups go
        // straight back to waiting; any other result drains the message queue.
        const platform::WaitResult woke = platform::waitAlertable(nullptr, kWaitForever, true);
        if (woke == platform::WaitResult::Alerted || woke == platform::WaitResult::TimedOut)
            continue;
        platform::Message message;
        while (platform::peekMessage(message))
        {
            // WM_QUIT ends the loop only after the rest of the queue has been drained; thread
            // messages with no window are skipped.
            if (message.message == platform::WM_QUIT)
                quit = true;
            else if (message.window != 0)
            {
                platform::translateMessage(message);
                platform::dispatchMessage(message);
            }
        }
    }
    platform::destroyWindow(window);
}

int64_t HwndHostThread_impl::jobWindowProc(platform::WindowHandle window, uint32_t message, uint64_t wParam,
                                           int64_t lParam)
{
    if (message == platform::WM_USER)
    {
        // The window data is null until threadMain stores this object, so a WM_USER arriving
        // before then runs nothing.
        if (auto* self = static_cast<HwndHostThread_impl*>(platform::getWindowData(window)))
            self->runJobs();
        return 0;
    }
    return platform::defWindowProc(window, message, wParam, lParam);
}

void HwndHostThread_impl::asyncRun(uintptr_t self)
{
    reinterpret_cast<HwndHostThread_impl*>(self)->runJobs();
}

void HwndHostThread_impl::runJobs()
{
    for (;;)
    {
        JobRecord* record;
        {
            CriticalSectionLock guard(m_jobsLock);
            record = m_first;
            if (!record)
                return;
            // The record is unlinked under the lock, but the job runs outside it, so other threads
            // can keep queuing jobs in the meantime.
            listRemove(m_first, m_last, record, &JobRecord::next, &JobRecord::prev);
        }
        try
        {
            (*record->job)();
        }
        catch (const std::exception& e)
        {
            record->failed = true;
            record->failure = e.what();
        }
        catch (...)
        {
            record->failed = true;
            record->failure = "An unknown exception was thrown from a HwndHostThread job";
        }
        // Released after the failure fields are written, so the waiting invoker reads them
        // complete.
        record->done.release();
    }
}

void HwndHostThread_impl::invoke(const Job& job)
{
    // On the host thread itself the job runs directly, because queuing it and waiting would block
    // the very thread that drains the queue.
    if (m_thread.isCurrent())
    {
        job();
        return;
    }
    JobRecord record;
    record.job = &job;
    {
        CriticalSectionLock guard(m_jobsLock);
        listAppend(m_first, m_last, &record, &JobRecord::next, &JobRecord::prev);
    }
    // Two wake-ups: the asynchronous call reaches the thread in its wait, the message
    // also while it sits in a loop of its own. Whichever comes first runs the job.
    queueAsyncCall(getThreadId(), &HwndHostThread_impl::asyncRun, reinterpret_cast<uintptr_t>(this));
    // If posting fails, the asynchronous call may still have picked up the record, so the record
    // has to be accounted for before the stack frame ends.
    if (!platform::postMessage(m_messageWindow, platform::WM_USER, 0, 0))
    {
        // The job may still run through the asynchronous call; take it back if not.
        bool queued = false;
        {
            CriticalSectionLock guard(m_jobsLock);
            // A record no longer in the queue has been taken by runJobs and may be running;
            // waiting on done keeps the stack record alive until the job finishes.
            for (JobRecord* r = m_first; r; r = r->next)
                queued = queued || r == &record;
            if (queued)
            {
                listRemove(m_first, m_last, &record, &JobRecord::next, &JobRecord::prev);
            }
        }
        if (!queued)
            waitHandle(record.done);
        std::string reason;
        throwExceptionf("PostMessage() failed - %s", lastErrorMessage(reason).c_str());
    }
    waitHandle(record.done);
    if (record.failed)
        throwException(record.failure);
}

uint32_t HwndHostThread_impl::getThreadId() const
{
    return m_thread.getId();
}

void HwndHostThread_impl::addRef()
{
    atomicIncrement(m_refCount);
}

void HwndHostThread_impl::release()
{
    if (atomicDecrement(m_refCount) != 0)
        return;
    const uint32_t id = getThreadId();
    // Posts WM_QUIT and waits up to 10 ms, repeating until the thread has exited.
    while (!m_thread.wait(0))
    {
        platform::postThreadMessage(id, platform::WM_QUIT, 0, 0);
        if (m_thread.wait(10))
            break;
    }
    m_thread.join();
    // The window class is released only after the join, so it stays registered for as long as the
    // thread's window exists.
    windowClassHolder().release();
    delete this;
}

} // namespace Zentrel
