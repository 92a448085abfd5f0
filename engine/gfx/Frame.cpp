/*
 * Ends one frame of the calling thread's graphics context and opens the next. nextFrame flushes
 * drawing, runs the end callbacks, presents every window, paces on the performance counter,
 * measures, pumps messages and runs the start callbacks, in that order. Frame-rate requests form a
 * stack on the context, and applyFrameSettings turns the newest one into the FrameClock that
 * pacing and the getters read. Frame callbacks sit in two intrusive doubly linked lists per
 * context. Each list has a cursor, so a callback can unlink itself or its neighbour while the list
 * runs.
 */
#include "engine/gfx/Frame.h"

#include "engine/Core/MessagePump.h"
#include "engine/Core/Sync.h"
#include "engine/Core/SystemTime.h"
#include "engine/gfx/Context.h"
#include "engine/gfx/FrameWindow.h"

#include <algorithm>
#include <cmath>

namespace Zentrel::Gfx
{

namespace
{
// One copy serves every thread and is replaced whole by setFrameHooks; a null member selects the
// default behaviour.
FrameHooks s_hooks;

void sleepOnce()
{
    // The same zero-length sleep serves the background yield and the tail of the pacing wait.
    if (s_hooks.sleepZero != nullptr)
        s_hooks.sleepZero(s_hooks.user);
    else
        sleepZero();
}

bool foregroundIsCurrentThread(Context& context)
{
    // When the hook is set, it answers alone. Otherwise any foreground window of this context
    // counts, and a context without windows counts as background, so it yields every frame.
    if (s_hooks.foregroundIsCurrentThread != nullptr) return s_hooks.foregroundIsCurrentThread(s_hooks.user);
    for (FrameWindow* window : context.windows())
    {
        if (window->isForeground()) return true;
    }
    return false;
}

// The pacing sleeps through a frame's wait but for this margin, which it spends in
// zero-length sleeps: a sleep may overrun by a scheduler's tick or so.
constexpr uint64_t kPacingMarginMs = 2;

// Sleeps through most of `ticks` of the counter when they hold more than the margin,
// else gives up the time slice once.
void sleepTowards(uint64_t ticks, double frequency)
{
    // Counter ticks are truncated to whole milliseconds: 166,667 ticks at 10,000,000 per second is
    // 16 ms, which sleeps 14 ms.
    const auto milliseconds = static_cast<uint64_t>(static_cast<double>(ticks) * 1000.0 / frequency);
    if (milliseconds > kPacingMarginMs)
    {
        // Each call sleeps at most one second; the caller's loop measures again and returns for
        // the rest.
        const auto sleep = static_cast<uint32_t>(std::min<uint64_t>(milliseconds - kPacingMarginMs, 1000));
        if (s_hooks.sleepMilliseconds != nullptr)
        {
            s_hooks.sleepMilliseconds(s_hooks.user, sleep);
            return;
        }
        // With only sleepZero hooked, the long sleep is skipped and the wait runs entirely in
        // hooked zero-length sleeps.
        if (s_hooks.sleepZero == nullptr)
        {
            sleepMilliseconds(sleep);
            return;
        }
    }
    sleepOnce();
}

uint64_t counterNow()
{
    return static_cast<uint64_t>(getPerformanceCounter());
}
} // namespace

void setFrameHooks(const FrameHooks& hooks)
{
    s_hooks = hooks;
}

uint32_t getFrameNumber()
{
    Context* context = Context::getIfBuilt();
    return context ? context->clock().frameNumber : 0;
}

float getFrameTime()
{
    Context* context = Context::getIfBuilt();
    if (!context) return 0.0f;
    const Context::FrameClock& clock = context->clock();
    return clock.nominalFrameTime != 0.0f ? clock.nominalFrameTime : clock.durationF;
}

float getFramesPerSecond()
{
    Context* context = Context::getIfBuilt();
    return context ? context->clock().averageFps : 0.0f;
}

void Context::applyFrameSettings()
{
    // With no request, interval 0 and no fixed rate apply, so presents do not wait and the counter
    // does no pacing.
    if (m_frameRates.empty())
    {
        m_clock.swapInterval = 0;
        m_clock.frameRate = 0.0f;
    }
    else
    {
        // The newest request is in force; an older one takes effect again once every newer one is
        // destroyed.
        m_clock.swapInterval = m_frameRates.back()->swapInterval();
        m_clock.frameRate = m_frameRates.back()->frameRate();
    }
    // Only the first window's display rate is read, matching the one window that waits in present.
    m_clock.refreshRate = m_windows.empty() ? 0.0f : m_windows.front()->getRefreshRate();
    // Worked: frameRate 30 gives 1/30 s. With no rate, interval 2 at 60 Hz gives 2/60 s. With
    // neither, the result is 0, and getFrameTime falls back to the measured duration.
    if (m_clock.frameRate != 0.0f)
        m_clock.nominalFrameTime = 1.0f / m_clock.frameRate;
    else if (m_clock.refreshRate != 0.0f)
        m_clock.nominalFrameTime = static_cast<float>(m_clock.swapInterval) / m_clock.refreshRate;
    else
        m_clock.nominalFrameTime = 0.0f;
}

// ---------------------------------------------------------------------------------
// Frame-rate requests

FrameRateRequest::FrameRateRequest(uint32_t swapInterval, float frameRate)
    : m_context(Context::addThreadReference()), m_swapInterval(swapInterval), m_frameRate(frameRate)
{
    // The request is pushed as the newest and applied at once.
    m_context->frameRateRequests().push_back(this);
    m_context->applyFrameSettings();
}

FrameRateRequest::~FrameRateRequest()
{
    if (m_context == nullptr) return;
    auto& requests = m_context->frameRateRequests();
    // The request is erased wherever it stands, so requests may end in any order.
    requests.erase(std::remove(requests.begin(), requests.end(), this), requests.end());
    m_context->applyFrameSettings();
    Context::releaseThreadReference();
}

void FrameRateRequest::set(uint32_t swapInterval, float frameRate)
{
    m_swapInterval = swapInterval;
    m_frameRate = frameRate;
    if (m_context != nullptr) m_context->applyFrameSettings();
}

// ---------------------------------------------------------------------------------
// Frame callbacks

void FrameCallback::attach(Function start, Function end, void* user)
{
    // The new reference is taken before the old one is released, so re-attaching to the same
    // context never drops its count to zero in between.
    Context* context = Context::addThreadReference();
    const bool hadReference = m_ownsReference;
    set(context, start, end, user);
    if (hadReference) Context::releaseThreadReference();
    m_ownsReference = true;
}

void FrameCallback::set(Context* context, Function start, Function end, void* user)
{
    // Removes this callback from the list picked by the member pointers. If the running list's
    // cursor points here, the cursor moves on first, so runList continues without this callback.
    auto unlink = [this](Context::CallbackList& list, FrameCallback* FrameCallback::*previous,
                         FrameCallback* FrameCallback::*next)
    {
        if (list.cursor == this) list.cursor = this->*next;
        if (this->*previous != nullptr)
            (this->*previous)->*next = this->*next;
        else
            list.first = this->*next;
        if (this->*next != nullptr)
            (this->*next)->*previous = this->*previous;
        else
            list.last = this->*previous;
        this->*previous = nullptr;
        this->*next = nullptr;
    };
    // Appends at the tail, so callbacks in a list run in the order they were added.
    auto append = [this](Context::CallbackList& list, FrameCallback* FrameCallback::*previous,
                         FrameCallback* FrameCallback::*next)
    {
        this->*previous = list.last;
        this->*next = nullptr;
        if (list.last != nullptr)
            list.last->*next = this;
        else
            list.first = this;
        list.last = this;
    };
    // The old end function runs one last time before the callback leaves its old context.
    if (m_end != nullptr && m_context != nullptr)
    {
        m_end(m_user);
        unlink(m_context->endCallbacks, &FrameCallback::m_endPrevious, &FrameCallback::m_endNext);
    }
    // A callback is in a list only when it has that list's function, so these tests mirror the
    // conditions used to append.
    if (m_start != nullptr && m_context != nullptr)
    {
        unlink(m_context->startCallbacks, &FrameCallback::m_startPrevious, &FrameCallback::m_startNext);
    }
    m_context = context;
    m_start = start;
    m_end = end;
    m_user = user;
    if (m_end != nullptr && m_context != nullptr)
    {
        append(m_context->endCallbacks, &FrameCallback::m_endPrevious, &FrameCallback::m_endNext);
    }
    if (m_start != nullptr && m_context != nullptr)
    {
        append(m_context->startCallbacks, &FrameCallback::m_startPrevious, &FrameCallback::m_startNext);
        // The start function runs immediately on registration, not only at the next frame start.
        m_start(m_user);
    }
}

void FrameCallback::detach()
{
    set(nullptr, nullptr, nullptr, nullptr);
    // Only a reference taken by attach is released; set on its own takes none.
    if (m_ownsReference)
    {
        m_ownsReference = false;
        Context::releaseThreadReference();
    }
}

// ---------------------------------------------------------------------------------
// The frame

void FrameCallback::runList(Context::CallbackList& list, bool start)
{
    list.cursor = list.first;
    while (FrameCallback* callback = list.cursor)
    {
        // The cursor advances before the call, so the running callback may unlink or re-set
        // itself, or its successor.
        list.cursor = start ? callback->m_startNext : callback->m_endNext;
        Function function = start ? callback->m_start : callback->m_end;
        if (function != nullptr) function(callback->m_user);
    }
}

namespace
{
// Releases one reference of the thread's pump context, also when the pump throws.
struct PumpReference
{
    MessagePump* pump = MessagePump::getThreadContext();
    ~PumpReference()
    {
        if (pump != nullptr) MessagePump::releaseThreadContext();
    }
};

// The swap interval of this frame from the applied settings.
uint32_t frameSwapInterval(const Context::FrameClock& clock)
{
    if (clock.frameRate == 0.0f) return clock.swapInterval;
    const float ratio = clock.refreshRate / clock.frameRate;
    // Worked: 60 Hz at 30 fps gives n 2, error 0, interval 2. 144 Hz at 60 fps gives ratio 2.4 and
    // n 2, but error |1 - 144/120| = 0.2 is not below 0.2, so the result is 0.
    const float n = std::floor(ratio + 0.5f);
    // A frame rate above twice the refresh rate, or a refresh rate of 0, rounds below 1, so the
    // present does not wait.
    if (n < 1.0f) return 0;
    const float error = std::fabs(1.0f - clock.refreshRate / (clock.frameRate * n));
    return error < 0.2f ? static_cast<uint32_t>(n) : 0;
}
} // namespace

uint32_t computeSwapInterval(uint32_t swapInterval, float frameRate, float refreshRate)
{
    Context::FrameClock clock;
    clock.swapInterval = swapInterval;
    clock.frameRate = frameRate;
    clock.refreshRate = refreshRate;
    return frameSwapInterval(clock);
}

void nextFrame()
{
    Context::Ref ref;
    Context& context = *ref;
    Context::FrameClock& clock = context.clock();

    // 1. Submit the recorded drawing.
    context.flush();

    // 2. End of frame.
    FrameCallback::runList(context.endCallbacks, false);

    // 3. Yield when in the background.
    if (!foregroundIsCurrentThread(context)) sleepOnce();

    // 4, 5. Present: the first window waits for the display, the others do not. Under
    // stepped time nothing waits for the display: the counter paces the frame.
    const bool stepped = isTimeStepped();
    // Under stepped time no present waits, so the counter paces even where a swap interval would
    // apply.
    const uint32_t interval = stepped ? 0 : frameSwapInterval(clock);
    bool first = true;
    // The loop iterates a copy, so changes to the window list during a present do not disturb it.
    for (FrameWindow* window : std::vector<FrameWindow*>(context.windows()))
    {
        // Only the first window waits for the display, so a frame waits once whatever the window
        // count.
        window->present(first ? interval : 0);
        first = false;
    }

    // 6. Pacing on the counter. Stepped time is moved on to the frame's end, unless held,
    // when the frame waits its period on the real clock and the time stands.
    uint64_t now = counterNow();
    // The counter paces only a fixed rate that no display wait already meets.
    if (clock.frameRate != 0.0f && interval == 0)
    {
        // Worked: frequency 10,000,000 at 60 fps gives 166,667 ticks per frame.
        const uint64_t period =
            static_cast<uint64_t>(clock.frequencyF / static_cast<double>(clock.frameRate) + 0.5);
        if (stepped)
        {
            // When held, the frame sleeps a period of real time and stepped time stands. Otherwise
            // stepped time advances by exactly the shortfall, so the measured frame lasts one
            // period, or longer if the frame already took longer.
            if (SteppedTimeHold::isHeld())
                sleepTowards(period, clock.frequencyF);
            else if (now - clock.lastStamp < period)
                stepTime(static_cast<int64_t>(period - (now - clock.lastStamp)));
            now = counterNow();
            // Carry is not used under stepped time, so none is left over when real pacing resumes.
            clock.carry = 0;
        }
        else
        {
            // The previous frame's overshoot counts as already elapsed, so a late frame shortens
            // the next wait and keeps the average rate on target.
            uint64_t elapsed = (now - clock.lastStamp) + clock.carry;
            // The wait ends only after strictly more than one period has passed, measuring again
            // after each sleep.
            while (elapsed <= period)
            {
                sleepTowards(period - elapsed, clock.frequencyF);
                now = counterNow();
                elapsed = (now - clock.lastStamp) + clock.carry;
            }
            // The cap of two periods stops a long stall from banking time for a run of unpaced
            // frames.
            clock.carry = std::min(elapsed - period, 2 * period);
        }
    }

    // 7. Measure.
    const uint64_t ticks = now - clock.lastStamp;
    // Zero ticks give 0 fps and 0 duration instead of a division by zero; 166,667 ticks at
    // 10,000,000 per second give about 60 fps.
    clock.fps = ticks != 0 ? clock.frequencyF / static_cast<double>(ticks) : 0.0;
    clock.duration = clock.fps != 0.0 ? 1.0 / clock.fps : 0.0;
    clock.fpsF = static_cast<float>(clock.fps);
    clock.durationF = static_cast<float>(clock.duration);
    clock.lastStamp = now;

    // 8. Average over one-second windows.
    ++clock.framesInWindow;
    const uint64_t frequency = static_cast<uint64_t>(getPerformanceFrequency());
    // The window closes at the first frame at least one second after it opened; 61 frames over
    // 1.01 s average about 60.4 fps.
    if (now - clock.windowStart >= frequency)
    {
        const float seconds =
            static_cast<float>(static_cast<double>(now - clock.windowStart) / static_cast<double>(frequency));
        clock.averageFps = static_cast<float>(clock.framesInWindow) / seconds;
        clock.framesInWindow = 0;
        clock.windowStart = now;
    }

    // 9. Frame number.
    ++clock.frameNumber;

    // 10. Close requests end the program through the pump.
    for (FrameWindow* window : context.windows())
    {
        // The quit message is posted before step 11, so this same frame's pump sees it.
        if (window->isRegistered() && window->isCloseRequested()) postQuitMessage(0);
    }

    // 11. Messages.
    {
        PumpReference pump;
        if (pump.pump != nullptr) MessagePump::pump(pump.pump);
    }

    // 12. Default target of the new frame.
    context.resetDefaultTarget();

    // 13. Settings for the next frame.
    context.applyFrameSettings();

    // 14. Start of frame.
    FrameCallback::runList(context.startCallbacks, true);
}

} // namespace Zentrel::Gfx
