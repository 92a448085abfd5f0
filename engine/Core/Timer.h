// A stopwatch on the tick count (milliseconds), with pause and resume.
#pragma once

#include <cstdint>

namespace Zentrel
{

class Timer
{
public:
    // Running: starts now. Not running: reports 0 until resumed.
    explicit Timer(bool running = true);

    // The running time in seconds: (now, or the tick when paused) minus the start,
    // as an unsigned 32-bit millisecond count, so it survives the tick count's wrap.
    float getSeconds() const;
    // Starts again from now; a paused timer stays paused, at 0.
    void restart();
    void pause();
    void resume();
    bool isRunning() const { return m_running; }

private:
    uint32_t m_start = 0;
    uint32_t m_pausedAt = 0;
    bool m_running = false;
};

} // namespace Zentrel
