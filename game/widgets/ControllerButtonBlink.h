// The timing of the on-screen controller glyph: which of the two clips of
// "ControllerButtons.anim" shows (0 released, 1 pressed), frame by frame. Mode 0
// blinks steadily (0.5 s each way), mode 1 gives two quick presses (0.25 s) and then
// rests one second released, mode 2 stays pressed.
#pragma once

#include <cstdint>

class ControllerButtonBlink
{
public:
    static constexpr uint8_t kNoLimit = 255;

    explicit ControllerButtonBlink(uint8_t mode);

    // One 1/60 s frame; returns the clip to show.
    uint8_t update();

    uint8_t getMode() const { return m_mode; }
    uint8_t getShownClip() const { return m_shownClip; }
    uint8_t getBlinkCount() const { return m_blinkCount; }

private:
    // Toggles the clip like mode 0; true when it went from pressed to released.
    bool toggle();

    uint8_t m_mode;
    uint8_t m_shownClip = 0;
    float m_onTime = 0.0f;
    float m_offTime = 0.0f;
    float m_pauseTime = 1.0f;
    float m_timer = 0.0f;
    float m_pauseTimer = 0.0f;
    uint8_t m_blinkCount = 0;
    uint8_t m_blinkLimit = kNoLimit;
};
