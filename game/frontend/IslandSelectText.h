// The one line of text at the top of the island select: the name of the island in
// the middle of the view, or nothing. A small control that draws its text in one
// font with a dark outline; it can type the text out a byte at a time after a delay,
// or, with a reveal interval of 0, show the whole text at once.
#pragma once

#include "engine/Ui/Control.h"
#include "engine/Ui/Visible.h"
#include "engine/text/Layout.h"

#include <cstdint>
#include <memory>

class IslandSelectText : public Zentrel::Ui::Control
{
public:
    static constexpr const char* kDefaultText = "Choose a destination";
    static constexpr int32_t kWrapWidth = 1200;
    static constexpr uint16_t kDefaultInterval = 20;
    // Bytes of a typed-out prefix, its terminator included.
    static constexpr size_t kTypingBuffer = 256;

    IslandSelectText(Zentrel::Ui::Control* parent, float x, float y, Zentrel::Text::Font* font);
    ~IslandSelectText() override;

    // Shows the text (kept by pointer: the caller keeps it alive). A text with the
    // same content as the current one changes nothing.
    void setText(const char* text);
    // Shows nothing.
    void clear();
    // Lays the whole text out afresh.
    void relayout(const char* text);
    // The scene node's draw callback: one typing step, then the text.
    void draw();

    const char* getText() const { return m_text; }
    uint16_t getTextLength() const { return m_textLength; }
    uint16_t getRevealed() const { return m_revealed; }
    bool isFinished() const { return m_finished != 0; }
    const Zentrel::Text::Format& getLayout() const { return *m_layout; }

    // The owner may change the typing's timing directly.
    uint16_t revealCountdown = kDefaultInterval;
    uint16_t revealInterval = kDefaultInterval;

private:
    Zentrel::Ui::Visible m_node;
    const char* m_text = kDefaultText;
    uint16_t m_textLength = 20;
    uint16_t m_revealed = 0;
    uint8_t m_finished = 0;
    std::unique_ptr<Zentrel::Text::Format> m_layout;
    Zentrel::Text::FontRef m_font;
};
