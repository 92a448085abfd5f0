// Controller state as the polling thread records it, and its mapping to button
// bits and axes with dead zones and stick/trigger hysteresis.
#pragma once

#include "engine/input/ButtonBank.h"

#include <cstdint>

namespace Zentrel
{

struct ControllerRecord
{
    uint8_t connected = 0;
    uint32_t packet = 0;
    uint16_t buttons = 0;
    uint8_t leftTrigger = 0;
    uint8_t rightTrigger = 0;
    int16_t leftX = 0;
    int16_t leftY = 0;
    int16_t rightX = 0;
    int16_t rightY = 0;
};

struct ControllerSnapshot
{
    uint32_t connectedMask = 0; // bit i: slot i
    ControllerRecord slots[4];
};

// Left x, left y, right x, right y (y up), left trigger, right trigger.
struct ControllerAxes
{
    float values[6] = {};
};

// Extra button bits made from sticks and triggers.
inline constexpr uint32_t kLeftStickLeft = 1u << 22;
inline constexpr uint32_t kLeftStickRight = 1u << 23;
inline constexpr uint32_t kLeftStickUp = 1u << 24;
inline constexpr uint32_t kLeftStickDown = 1u << 25;
inline constexpr uint32_t kRightStickLeft = 1u << 26;
inline constexpr uint32_t kRightStickRight = 1u << 27;
inline constexpr uint32_t kRightStickUp = 1u << 28;
inline constexpr uint32_t kRightStickDown = 1u << 29;
inline constexpr uint32_t kLeftTriggerPulled = 1u << 30;
inline constexpr uint32_t kRightTriggerPulled = 1u << 31;

// One controller's per-frame state: its bank, axes and the primed flag that keeps
// buttons held when it becomes usable from counting as presses.
class ControllerMapping
{
public:
    ControllerMapping() : m_bank(32) {}

    // Advances one frame with the slot's record; foreground tells whether one of
    // this program's windows has input focus.
    void apply(const ControllerRecord& record, bool foreground);

    ButtonBank& bank() { return m_bank; }
    const ControllerAxes& axes() const { return m_axes; }

    // The button mask and axes of a connected record; currentDown chooses the
    // release threshold (0.4) over the press threshold (0.5) for each direction bit.
    static uint32_t map(const ControllerRecord& record, uint32_t currentDown, ControllerAxes& axes);

private:
    ButtonBank m_bank;
    ControllerAxes m_axes;
    bool m_primed = false;
};

} // namespace Zentrel
