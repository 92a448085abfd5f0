// The engine frame: submit the thread's drawing, present its windows, pace the frame,
// measure it, turn a close request into the end of the program and pump messages.
#pragma once

#include "engine/gfx/Context.h"

#include <cstdint>

namespace Zentrel::Gfx
{

// Ends the calling thread's frame and opens the next one.
void nextFrame();
uint32_t getFrameNumber();
// The nominal frame time when there is one, else the measured duration of the last frame.
float getFrameTime();
// The average of the last completed one-second window.
float getFramesPerSecond();

// Replaceable pieces of the frame for tests: the zero-length sleep of the pacing loop
// and the background yield, and the question whether the foreground window belongs to
// the calling thread. Null restores the default.
struct FrameHooks
{
    void (*sleepZero)(void* user) = nullptr;
    // The pacing's long sleep; with sleepZero hooked and this not, the pacing waits in
    // zero-length sleeps alone.
    void (*sleepMilliseconds)(void* user, uint32_t milliseconds) = nullptr;
    bool (*foregroundIsCurrentThread)(void* user) = nullptr;
    void* user = nullptr;
};
void setFrameHooks(const FrameHooks& hooks);

// The swap interval a frame presents with: the request's own interval without a fixed
// rate, else the whole number of refreshes per frame when the display's rate matches
// within 20 %, else 0 (the counter paces the frame).
uint32_t computeSwapInterval(uint32_t swapInterval, float frameRate, float refreshRate);

// One entry of the calling thread's frame-rate stack; the newest is in force.
class FrameRateRequest
{
  public:
    FrameRateRequest(uint32_t swapInterval, float frameRate);
    ~FrameRateRequest();
    FrameRateRequest(const FrameRateRequest&) = delete;
    FrameRateRequest& operator=(const FrameRateRequest&) = delete;

    void set(uint32_t swapInterval, float frameRate);
    uint32_t swapInterval() const { return m_swapInterval; }
    float frameRate() const { return m_frameRate; }

  private:
    friend class Context;

    Context* m_context = nullptr;
    uint32_t m_swapInterval = 0;
    float m_frameRate = 0.0f;
};

// Functions run at the end and at the start of every frame of a thread.
class FrameCallback
{
  public:
    using Function = void (*)(void* user);

    FrameCallback() = default;
    ~FrameCallback() { detach(); }
    FrameCallback(const FrameCallback&) = delete;
    FrameCallback& operator=(const FrameCallback&) = delete;

    void attach(Function start, Function end, void* user);
    void set(Context* context, Function start, Function end, void* user);
    void detach();

  private:
    friend class Context;
    friend void nextFrame();
    static void runList(Context::CallbackList& list, bool start);

    Context* m_context = nullptr;
    FrameCallback* m_startPrevious = nullptr;
    FrameCallback* m_startNext = nullptr;
    FrameCallback* m_endPrevious = nullptr;
    FrameCallback* m_endNext = nullptr;
    Function m_start = nullptr;
    Function m_end = nullptr;
    void* m_user = nullptr;
    bool m_ownsReference = false;
};

} // namespace Zentrel::Gfx
