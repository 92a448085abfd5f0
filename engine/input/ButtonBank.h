// The state of up to 32 digital buttons, advanced once per frame: what is down,
// what went down or up this frame, how many frames each has been held, and
// auto-repeat.
#pragma once

#include <cstdint>

namespace Zentrel
{

class ButtonBank
{
public:
    explicit ButtonBank(uint32_t count = 32);

    // Advances one frame with the new down mask.
    void update(uint32_t downMask);
    // Sets the down mask without making presses or releases (a controller that
    // becomes usable with buttons already held).
    void setDownMask(uint32_t downMask) { m_down = downMask; }

    // The pressed mask plus every button held for n frames with n >= delay and
    // (n - delay) a multiple of the interval (below 2 counts as 1). Cached until
    // the next update.
    uint32_t getRepeatMask(uint32_t delay, uint32_t interval);

    uint32_t getCount() const { return m_count; }
    uint32_t getDownMask() const { return m_down; }
    uint32_t getPressedMask() const { return m_pressed; }
    uint32_t getReleasedMask() const { return m_released; }
    uint32_t getHeldFrames(uint32_t button) const { return button < 32 ? m_held[button] : 0; }

private:
    uint32_t m_count;
    uint32_t m_down = 0;
    uint32_t m_pressed = 0;
    uint32_t m_released = 0;
    uint32_t m_held[32] = {};
    uint32_t m_repeatKey = 0;
    uint32_t m_repeatMask = 0;
    bool m_repeatCached = false;
};

} // namespace Zentrel
