/*
 * Shows one line of text for its control, typed out a byte per step: each draw counts
 * revealCountdown down and, once it reaches 0, lays out one more byte and restarts the countdown
 * from revealInterval.
 */
#include "game/frontend/IslandSelectText.h"

#include <algorithm>
#include <cstring>

IslandSelectText::IslandSelectText(Zentrel::Ui::Control* parent, float x, float y, Zentrel::Text::Font* font)
    : Control(parent), m_node(parent->getVisible(), Zentrel::makeDelegate<&IslandSelectText::draw>(this)),
      m_layout(Zentrel::Text::Format::create()), m_font(font)
{
    setPosition(x, y);
    setEnabled(false);
    // Starts with an empty layout, so the default text also types out rather than appearing at
    // once.
    relayout("");
}

IslandSelectText::~IslandSelectText()
{
    m_font.reset();
    Zentrel::Text::Format::destroy(m_layout);
}

void IslandSelectText::setText(const char* text)
{
    // Only content is compared; a new text restarts the typing from 0 bytes but keeps the
    // countdown already running.
    if (std::strcmp(text, m_text) == 0)
        return;
    m_text = text;
    m_revealed = 0;
    m_finished = 0;
    m_textLength = uint16_t(std::min<size_t>(std::strlen(text), UINT16_MAX));
}

void IslandSelectText::clear()
{
    if (m_text[0] == '\0')
        return;
    m_text = "";
    m_textLength = 0;
    m_revealed = 0;
    m_finished = 0;
}

void IslandSelectText::relayout(const char* text)
{
    m_layout->clear();
    Zentrel::Text::layoutText(text, -1, -1, m_font.get(), 0, kWrapWidth, 0, 0, *m_layout);
}

void IslandSelectText::draw()
{
    if (revealCountdown > 0)
        --revealCountdown;
    else if (!m_finished)
    {
        // With an interval of 0 the whole text is laid out again on each draw, and m_finished
        // stays 0.
        if (revealInterval == 0)
            relayout(m_text);
        else
        {
            m_revealed = std::min(uint16_t(m_revealed + 1), m_textLength);
            m_finished = m_revealed == m_textLength ? 1 : 0;
            revealCountdown = revealInterval;
            char shown[kTypingBuffer];
            // At most 255 bytes are shown: a revealed count of 300 still lays out only the first
            // 255.
            const size_t bytes = std::min<size_t>(m_revealed, kTypingBuffer - 1);
            std::memcpy(shown, m_text, bytes);
            shown[bytes] = '\0';
            relayout(shown);
        }
    }
    const float* at = getPositionPtr();
    Zentrel::Text::Format::draw(Zentrel::Ui::Transform::translation(at[0], at[1]), *m_layout, -1, 0, -1, 0xFFFFFF,
                                0x000000, 0x000000, 255);
}
