/*
 * Counts, per thread, the ComInit objects that still hold an initialisation. uninitialise clears
 * the flag before counting down, and moves hand the flag over, so each initialisation is counted
 * down once.
 */
#include "engine/Core/Lifetime.h"

namespace Zentrel
{
namespace
{

thread_local uint32_t t_comInitCount = 0;

} // namespace

ComInit::ComInit(uint32_t flags) : m_initialised(1)
{
    ++t_comInitCount;
}

ComInit& ComInit::operator=(ComInit&& other) noexcept
{
    if (this != &other)
    {
        uninitialise();
        m_initialised = std::exchange(other.m_initialised, uint8_t(0));
    }
    return *this;
}

ComInit::~ComInit()
{
    uninitialise();
}

void ComInit::uninitialise()
{
    if (m_initialised)
    {
        m_initialised = 0;
        --t_comInitCount;
    }
}

uint32_t ComInit::threadInitCount()
{
    return t_comInitCount;
}

} // namespace Zentrel
