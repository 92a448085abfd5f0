/*
 * Lays a caption out into pages, hands the kept page to the typed-out text and raises a one-shot
 * revealed flag. setText clears the flag and arms it. checkRevealed runs as the node's draw
 * callback: on the first draw that finds the text fully shown, it sets the flag and disarms, so
 * later draws leave the flag alone until the next setText.
 */
#include "game/frontend/BottomIntroText.h"

#include "game/widgets/UiResources.h"

BottomIntroText::BottomIntroText(Zentrel::Process* process, Zentrel::Ui::Visible* parent, float offsetX,
                                 float offsetY)
    : Visible(parent, Zentrel::makeDelegate<&BottomIntroText::checkRevealed>(this), offsetX, offsetY),
      m_text(process, parent)
{
}

BottomIntroText::~BottomIntroText() = default;

void BottomIntroText::setText(const char* text)
{
    m_revealed = 0;
    m_armed = 1;
    // If the text yields no glyphs, the loop below never runs and the format stays empty with zero
    // lines. The caption then sits at kOneLineY.
    m_format.clear();

    const Zentrel::Text::FontRef font = loadFont(kFontName);
    Zentrel::Text::FontSet fonts;
    fonts.setStyle(0, font.get(), font.get(), font.get(), font.get(), '*', 0);
    fonts.setStyle(1, font.get(), font.get(), font.get(), font.get(), '*', 1);
    Zentrel::Text::GlyphQueue* queue = Zentrel::Text::GlyphQueue::create();
    Zentrel::Text::MarkupState markup;
    queue->appendMarkup(markup, fonts, text, -1, -1);
    while (!queue->isEmpty())
    {
        Zentrel::Text::Format page;
        while (!queue->isEmpty() && page.getLineCount() < kLinesPerPage)
        {
            Zentrel::Text::GlyphLine line;
            queue->takeLine(kLineWidth, 2, line);
            page.appendLine(line, 0);
        }
        page.shiftLines(kLineShift);
        page.alignLayoutBounds(4);
        // assign replaces the format rather than adding to it, so each finished page overwrites
        // the one before.
        m_format.assign(page);
    }
    queue->release();

    m_text.setText(m_format, kColour, kMarkedColour);
    m_text.progress = 0.0f;
    m_text.speed = kRevealStep;
    m_text.setOutlined();
    // A page of two or three lines both use kTwoLinesY.
    m_text.setPosition(0.0f, m_format.getLineCount() <= 1 ? kOneLineY : kTwoLinesY);
}

void BottomIntroText::checkRevealed()
{
    if (m_text.isFullyRevealed() && m_armed)
    {
        m_revealed = 1;
        m_armed = 0;
    }
}
