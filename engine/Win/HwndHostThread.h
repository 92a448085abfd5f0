// A thread that owns windows: it pumps their messages and runs jobs that other
// threads hand to it, each caller blocking until its job has run and receiving a
// job's failure as an exception.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/Sync.h"
#include "engine/Core/Thread.h"
#include "platform/Window.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Zentrel
{

class HwndHostThread_impl
{
public:
    using Job = std::function<void()>;

    // Starts a hosting thread and returns it with one reference. Raises
    // "HwndHostThread - could not create message window" when its window fails.
    static void create(HwndHostThread_impl*& out);

    // Runs the job on the hosting thread and returns when it has run. A job that
    // throws makes this raise Zentrel::Exception with the job's failure text. Called
    // on the hosting thread itself, the job runs at once.
    void invoke(const Job& job);

    uint32_t getThreadId() const;

    void addRef();
    // The last reference shuts the thread down and frees the object.
    void release();

    // The message window of the thread (for tests).
    platform::WindowHandle getMessageWindow() const { return m_messageWindow; }

private:
    struct JobRecord;
    struct WindowClass;

    static SingularResourceRef<WindowClass, 0>& windowClassHolder();
    HwndHostThread_impl();
    ~HwndHostThread_impl();
    void threadMain();
    void runJobs();
    static int64_t jobWindowProc(platform::WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);
    static void asyncRun(uintptr_t self);

    uint32_t m_refCount = 1;
    Thread m_thread;
    Semaphore m_ready;
    CriticalSection m_jobsLock;
    JobRecord* m_first = nullptr;
    JobRecord* m_last = nullptr;
    platform::WindowHandle m_messageWindow = platform::kNoWindow;
    uint16_t m_classAtom = 0;
};

} // namespace Zentrel
