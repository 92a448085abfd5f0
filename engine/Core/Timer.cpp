#include "engine/Core/Timer.h"

#include "engine/Core/SystemTime.h"

namespace Zentrel
{

Timer::Timer(bool running) : m_running(running)
{
    if (running)
        m_start = getTickCount();
}

float Timer::getSeconds() const
{
    uint32_t now = m_running ? getTickCount() : m_pausedAt;
    return float(uint32_t(now - m_start)) / 1000.0f;
}

void Timer::restart()
{
    m_start = getTickCount();
    // A paused timer restarted reports 0 until resumed (not the distance back to
    // its old pause tick, which would wrap).
    if (!m_running)
        m_pausedAt = m_start;
}

void Timer::pause()
{
    if (!m_running)
        return;
    m_pausedAt = getTickCount();
    m_running = false;
}

void Timer::resume()
{
    if (m_running)
        return;
    m_start += getTickCount() - m_pausedAt;
    m_running = true;
}

} // namespace Zentrel
