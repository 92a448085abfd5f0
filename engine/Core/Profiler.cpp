#include "engine/Core/Profiler.h"

namespace Zentrel
{

namespace
{

struct ZoneState
{
    Profiler* profiler = nullptr;
    ProfileZone* innermost = nullptr;
};

thread_local ZoneState t_zones;

} // namespace

Profiler* Profiler::attach(Profiler* profiler)
{
    Profiler* previous = t_zones.profiler;
    t_zones.profiler = profiler;
    return previous;
}

Profiler* Profiler::getAttached()
{
    return t_zones.profiler;
}

ProfileZone::ProfileZone(uint32_t colour) : m_colour(colour)
{
    ZoneState& state = t_zones;
    if (!state.profiler)
        return;
    m_profiler = state.profiler;
    m_enclosing = state.innermost;
    m_index = m_enclosing ? m_enclosing->m_index + 1 : 0;
    m_active = 1;
    state.innermost = this;
    m_profiler->beginZone(*this);
}

ProfileZone::~ProfileZone()
{
    if (!m_profiler)
        return;
    suspend();
    t_zones.innermost = m_enclosing;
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
