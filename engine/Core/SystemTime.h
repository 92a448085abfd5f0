// The clocks: the performance counter (nanoseconds of a monotonic clock, frequency
// 1e9) and the tick count (milliseconds, wrapping at 2^32). Tests replace both with
// a manual clock, and unattended runs step them by the frame.
#pragma once

#include <cstdint>

namespace Zentrel
{

int64_t getPerformanceCounter();
int64_t getPerformanceFrequency();
uint32_t getTickCount();

// While it lives, both clocks read a manual time that only advance moves.
class ScopedTestClock
{
public:
    explicit ScopedTestClock(int64_t startNanoseconds = 0);
    ~ScopedTestClock();
    ScopedTestClock(const ScopedTestClock&) = delete;
    ScopedTestClock& operator=(const ScopedTestClock&) = delete;

    void advance(int64_t nanoseconds);
    void advanceMilliseconds(int64_t milliseconds) { advance(milliseconds * 1000000); }
    void set(int64_t nanoseconds);
};

// Stepped time, for unattended runs (a scripted input's run of the program): while it
// is on, both clocks read a time that only stepTime moves, from where the real clock
// stood when it started. The frame pacing moves it by each frame's period in place of
// waiting for it (engine/gfx/Frame.h), so that what keeps time by the clocks (the
// silent audio device, timers) follows the frames, and a run takes as long as its
// frames' work. Set before anything reads the clocks; it stays on until stopped, and
// from a normal exit on (the exit hooks) no frame moves it: see SteppedTimeStandstill.
void startSteppedTime();
void stopSteppedTime();
bool isTimeStepped();
void stepTime(int64_t nanoseconds);

// Waits the milliseconds on the clocks: on the real clock, or, while time is stepped,
// until the stepped time has moved on by as much, so that a worker's delay (the cloud
// file's wait before a write) lasts as many frames as in play. Never for the thread
// that steps the time.
void sleepOnClock(uint32_t milliseconds);

// While one lives, the thread that steps the time is waiting for another thread (a
// join) and no frame moves the clock, as after a normal exit has begun: a wait on
// the stepped clock then ends at once, the clock moved on to that wait's end, as the
// real time passes while a thread waits in play. So a thread never waits for a worker
// that waits for the frames. Nests; nothing while time is not stepped.
class SteppedTimeStandstill
{
public:
    SteppedTimeStandstill();
    ~SteppedTimeStandstill();
    SteppedTimeStandstill(const SteppedTimeStandstill&) = delete;
    SteppedTimeStandstill& operator=(const SteppedTimeStandstill&) = delete;
};

// While one lives, the paced frames of stepped time leave it standing and wait their
// period on the real clock, and a scripted run counts none of them: frames spun while
// another thread loads come as fast as the loader reads, so counting them would make
// the run's time hang on the machine's load. Nests.
class SteppedTimeHold
{
public:
    SteppedTimeHold();
    ~SteppedTimeHold();
    SteppedTimeHold(const SteppedTimeHold&) = delete;
    SteppedTimeHold& operator=(const SteppedTimeHold&) = delete;

    static bool isHeld();
};

// The one way to wait for another thread's work (a volume's load, a worker's read) with
// the frames going on: steps frames until done() holds, under a SteppedTimeHold, so
// that what follows the frames of play sees the same frames however long the work
// takes. done() is asked before each frame; what it raises ends the wait.
template <class Done, class StepFrame>
void stepFramesUntil(Done&& done, StepFrame&& stepFrame)
{
    const SteppedTimeHold hold;
    while (!done())
        stepFrame();
}

} // namespace Zentrel
