// The intro's single caption line: a centred text near the bottom of the screen,
// revealed glyph by glyph, white with marked words in yellow over a dark outline.
// The caption's own node draws nothing; its draw callback reports, once per caption,
// the moment the text has been fully revealed. The text itself is drawn by the
// typed-out text's node, the caption node's next sibling.
#pragma once

#include "engine/Ui/Visible.h"
#include "engine/text/Layout.h"
#include "game/widgets/ConversationText.h"

#include <cstdint>

namespace Zentrel
{
class Process;
}

class BottomIntroText : public Zentrel::Ui::Visible
{
public:
    static constexpr const char* kFontName = "IntroSequence.font";
    static constexpr int32_t kLineWidth = 1720;
    static constexpr uint32_t kLinesPerPage = 3;
    static constexpr int32_t kLineShift = -10;
    static constexpr uint32_t kColour = 0xFFFFFF;
    static constexpr uint32_t kMarkedColour = 0xFFFF00;
    static constexpr float kRevealStep = 0.2f;
    static constexpr float kOneLineY = -485.0f;
    static constexpr float kTwoLinesY = -515.0f;

    BottomIntroText(Zentrel::Process* process, Zentrel::Ui::Visible* parent, float offsetX, float offsetY);
    ~BottomIntroText();

    // Lays the marked-up text out and starts revealing it; a text longer than a page
    // keeps its last page only.
    void setText(const char* text);

    // The current caption has been fully revealed (set by the draw that saw it).
    bool isRevealed() const { return m_revealed != 0; }
    bool isArmed() const { return m_armed != 0; }
    const Zentrel::Text::Format& getFormat() const { return m_format; }
    ConversationText& getText() { return m_text; }

    // The node's draw callback.
    void checkRevealed();

private:
    uint8_t m_revealed = 0;
    uint8_t m_armed = 0;
    ConversationText m_text;
    Zentrel::Text::Format m_format;
};
