#include "engine/Core/Profiler.h"

#include "engine/Core/ThreadContext.h"

namespace Zentrel
{

namespace
{

// A thread's zone stack. It exists while a profiler is attached to the thread or
// a zone that one recorded is still open; attaching holds one reference and
// every recording zone another.
struct ZoneState
{
    Profiler* profiler = nullptr;
    ProfileZone* innermost = nullptr;
};

thread_local ThreadLocalHolder<ZoneState> t_zones;

} // namespace

Profiler* Profiler::attach(Profiler* profiler)
{
    ZoneState* state = t_zones.instance();
    Profiler* previous = state ? state->profiler : nullptr;
    if (profiler && !previous)
        state = t_zones.acquire();
    if (state)
        state->profiler = profiler;
    if (!profiler && previous)
        t_zones.release();
    return previous;
}

Profiler* Profiler::getAttached()
{
    ZoneState* state = t_zones.instance();
    return state ? state->profiler : nullptr;
}

ProfileZone::ProfileZone(uint32_t colour) : m_colour(colour)
{
    ZoneState* state = t_zones.instance();
    if (!state || !state->profiler)
        return;
    t_zones.acquire();
    m_profiler = state->profiler;
    m_enclosing = state->innermost;
    m_index = m_enclosing ? m_enclosing->m_index + 1 : 0;
    m_active = 1;
    state->innermost = this;
    m_profiler->beginZone(*this);
}

ProfileZone::~ProfileZone()
{
    if (!m_profiler)
        return;
    suspend();
    t_zones.instance()->innermost = m_enclosing;
    t_zones.release();
}

void ProfileZone::setColour(uint32_t colour)
{
    m_colour = colour;
    if (m_active)
        m_profiler->colourChanged(*this);
}

void ProfileZone::suspend()
{
    if (!m_active)
        return;
    m_active = 0;
    m_profiler->endZone(*this);
}

} // namespace Zentrel
