/*
 * Turns one controller record into normalised axes and a 32-bit button mask, and feeds that mask
 * to the mapping's bank once per frame. apply is the entry point: it clears state when the pad is
 * gone or the program lacks focus, and otherwise calls map with the bank's current down mask so
 * that stick and trigger bits get hysteresis.
 */
#include "engine/input/ControllerMapping.h"

#include <cmath>

namespace Zentrel
{
namespace
{

constexpr float kLeftStickDeadZone = 7849.0f / 32767.0f;
constexpr float kRightStickDeadZone = 8689.0f / 32767.0f;
constexpr float kTriggerDeadZone = 30.0f / 255.0f;

void radialDeadZone(float& x, float& y, float deadZone)
{
    // A centred stick gives m = 0, which is below any positive dead zone, so the division below
    // never sees zero.
    const float m = std::sqrt(x * x + y * y);
    if (m < deadZone)
    {
        x = 0.0f;
        y = 0.0f;
        return;
    }
    // Rescales the length from [deadZone, 1] to [0, 1] and keeps the direction: with deadZone 0.25
    // and m 0.625, scale is 0.375 / (0.75 × 0.625) = 0.8, giving length 0.5.
    const float scale = (m - deadZone) / ((1.0f - deadZone) * m);
    x *= scale;
    y *= scale;
}

float triggerDeadZone(float t)
{
    return t < kTriggerDeadZone ? 0.0f : (t - kTriggerDeadZone) / (1.0f - kTriggerDeadZone);
}

} // namespace

uint32_t ControllerMapping::map(const ControllerRecord& record, uint32_t currentDown, ControllerAxes& axes)
{
    float* v = axes.values;
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1; triggers map 0–255
    // onto 0–1.
    v[0] = record.leftX / 32768.0f;
    v[1] = record.leftY / 32768.0f;
    v[2] = record.rightX / 32768.0f;
    v[3] = record.rightY / 32768.0f;
    v[4] = record.leftTrigger / 255.0f;
    v[5] = record.rightTrigger / 255.0f;
    radialDeadZone(v[0], v[1], kLeftStickDeadZone);
    radialDeadZone(v[2], v[3], kRightStickDeadZone);
    v[4] = triggerDeadZone(v[4]);
    v[5] = triggerDeadZone(v[5]);

    // Record buttons keep the low 16 bits with bits 10 and 11 cleared; stick and trigger bits fill
    // bits 22–31.
    uint32_t mask = record.buttons & 0xF3FFu;
    // A bit already down stays down until its value falls to 0.4, and an up bit needs more than
    // 0.5, so a stick held at 0.45 keeps whichever state it had.
    auto threshold = [&](uint32_t bit) { return (currentDown & bit) ? 0.4f : 0.5f; };
    auto axis = [&](float value, uint32_t negativeBit, uint32_t positiveBit) {
        if (value < -threshold(negativeBit))
            mask |= negativeBit;
        if (value > threshold(positiveBit))
            mask |= positiveBit;
    };
    axis(v[0], kLeftStickLeft, kLeftStickRight);
    axis(v[1], kLeftStickDown, kLeftStickUp);
    axis(v[2], kRightStickLeft, kRightStickRight);
    axis(v[3], kRightStickDown, kRightStickUp);
    if (v[4] > threshold(kLeftTriggerPulled))
        mask |= kLeftTriggerPulled;
    if (v[5] > threshold(kRightTriggerPulled))
        mask |= kRightTriggerPulled;
    return mask;
}

void ControllerMapping::apply(const ControllerRecord& record, bool foreground)
{
    if (!record.connected)
    {
        m_bank.update(0);
        m_axes = {};
        return;
    }
    if (!foreground)
    {
        m_bank.update(0);
        m_axes = {};
        // Only a focus loss clears m_primed; a disconnect leaves it as it is.
        m_primed = false;
        return;
    }
    const uint32_t mask = map(record, m_bank.getDownMask(), m_axes);
    if (!m_primed)
    {
        // Seeding the bank with the first mask after regaining focus keeps buttons already held
        // from counting as presses.
        m_bank.setDownMask(mask);
        m_primed = true;
    }
    m_bank.update(mask);
}

} // namespace Zentrel
