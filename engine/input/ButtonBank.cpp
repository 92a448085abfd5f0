/*
 * Updates per-frame button masks and held-frame counters from a down mask, and computes
 * auto-repeat masks that stay cached until the next update.
 */
#include "engine/input/ButtonBank.h"

namespace Zentrel
{

ButtonBank::ButtonBank(uint32_t count) : m_count(count > 32 ? 32 : count) {}

void ButtonBank::update(uint32_t downMask)
{
    // Release means down before and up now; press means up before and down now. The counter loop
    // is skipped when nothing was or is down.
    m_released = m_down & ~downMask;
    m_pressed = downMask & ~m_down;
    if (m_down != 0 || downMask != 0)
    {
        m_down = downMask;
        for (uint32_t i = 0; i < m_count; ++i)
            m_held[i] = (downMask >> i) & 1 ? m_held[i] + 1 : 0;
    }
    m_repeatCached = false;
}

uint32_t ButtonBank::getRepeatMask(uint32_t delay, uint32_t interval)
{
    if (interval < 2)
        interval = 1;
    // The delay goes in the upper 16 bits and the interval in the lower. For example, delay 30 and
    // interval 6 give a held button repeat bits at n = 30, 36 and 42 frames.
    const uint32_t key = (delay << 16) | interval;
    if (m_repeatCached && key == m_repeatKey)
        return m_repeatMask;
    uint32_t mask = m_pressed;
    const bool powerOfTwo = (interval & (interval - 1)) == 0;
    for (uint32_t i = 0; i < m_count; ++i)
    {
        const uint32_t n = m_held[i];
        if (n == 0 || n < delay)
            continue;
        const uint32_t since = n - delay;
        if (powerOfTwo ? (since & (interval - 1)) == 0 : since % interval == 0)
            mask |= 1u << i;
    }
    m_repeatKey = key;
    m_repeatMask = mask;
    m_repeatCached = true;
    return mask;
}

} // namespace Zentrel
