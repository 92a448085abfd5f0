/*
 * Each update call advances the blink by a fixed 1/60 s, whatever the real frame time; the
 * constructor picks the phase times per mode, and toggle flips the clip once the current phase's
 * time has run out.
 */
#include "game/widgets/ControllerButtonBlink.h"

namespace
{
constexpr float kFrameTime = 1.0f / 60.0f;
}

ControllerButtonBlink::ControllerButtonBlink(uint8_t mode) : m_mode(mode)
{
    // Modes above 2 set nothing, so their clip stays 0; mode 2 starts pressed and update never
    // changes it.
    if (mode == 0)
        m_onTime = m_offTime = 0.5f;
    else if (mode == 1)
    {
        m_onTime = m_offTime = 0.25f;
        m_blinkLimit = 2;
    }
    else if (mode == 2)
        m_shownClip = 1;
}

bool ControllerButtonBlink::toggle()
{
    // The timer restarts on every flip, so each phase lasts its full time; starting released, the
    // first press comes after offTime.
    if (m_shownClip == 1 && m_timer >= m_onTime)
    {
        m_shownClip = 0;
        m_timer = 0.0f;
        return true;
    }
    if (m_shownClip == 0 && m_timer >= m_offTime)
    {
        m_shownClip = 1;
        m_timer = 0.0f;
    }
    return false;
}

uint8_t ControllerButtonBlink::update()
{
    m_timer += kFrameTime;
    if (m_mode == 0)
        toggle();
    else if (m_mode == 1)
    {
        // Each pressed-to-released flip counts one blink; after the second, the clip is held
        // released.
        if (m_blinkCount < m_blinkLimit || m_blinkLimit == kNoLimit)
        {
            if (toggle())
            {
                m_pauseTimer = 0.0f;
                ++m_blinkCount;
            }
        }
        else
        {
            m_shownClip = 0;
            m_pauseTimer += kFrameTime;
            // The last counted blink zeroed pauseTimer, so the rest lasts 1 s from it, then the
            // cycle restarts pressed.
            if (m_pauseTimer >= m_pauseTime)
            {
                m_blinkCount = 0;
                m_shownClip = 1;
                m_timer = 0.0f;
            }
        }
    }
    return m_shownClip;
}
