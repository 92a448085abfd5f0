/*
 * Draws one conversation text bubble: a background image that grows and shrinks vertically with a
 * tween, and a typed-out text split into pages. setText strips an optional voice prefix and plays
 * it, turns colour tags into style switches, and breaks the text into pages of kLinesPerPage lines
 * of width kLineWidth. update, run every frame by the process node, drives the opening, shown and
 * closing states and lets the advance button first reveal the page, then turn to the next one. It
 * keeps the text pinned to the background's top left and expires the bubble after a closing slide
 * when close asked for it.
 */
#include "game/conversation/ConversationTextBubble.h"

#include "engine/Core/Strings.h"
#include "game/app/GameControls.h"
#include "game/conversation/ConversationManager.h"
#include "game/sound/Snd.h"
#include "game/widgets/UiResources.h"

#include <algorithm>
#include <cstdint>

namespace
{

constexpr float kConversationTextBubbleTick = 1.0f / 60.0f;
constexpr float kConversationTextBubbleDepth = -4.0f;
// The text's offset in from the background's left edge and down from its top edge.
constexpr float kTextInsetX = 32.0f + 10.0f;
constexpr float kTextInsetY = 24.0f + 25.0f;

// "[RRGGBB]" starts highlighted text and "[/RRGGBB]" ends it; both become the glyph
// queue's style switches. Every other character is copied.
std::string convertHighlights(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        if (text[i] == '[')
        {
            // An opening tag needs all eight characters "[RRGGBB]" inside the text.
            if (i + 8 <= text.size() && text[i + 7] == ']' && Zentrel::isHexString(text.substr(i + 1, 6)))
            {
                out += "<1>";
                i += 8;
                continue;
            }
            // A closing tag is nine characters long because of the "/".
            if (i + 9 <= text.size() && text[i + 1] == '/' && text[i + 8] == ']' &&
                Zentrel::isHexString(text.substr(i + 2, 6)))
            {
                out += "<0>";
                i += 9;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

} // namespace

ConversationTextBubble::ConversationTextBubble(ConversationManager* manager, Zentrel::Ui::Control* parent,
                                               const char* text, const char* backgroundName)
    : Control(parent), m_manager(manager),
      m_background(parent->getVisible(), loadUiImage(backgroundName).get(), Zentrel::Ui::Transform()),
      m_text(parent->getProcess(), parent->getVisible()),
      m_node(getProcess(), Zentrel::makeDelegate<&ConversationTextBubble::update>(this))
{
    // The tween stays paused until slideUp or close starts it.
    m_slide.paused = 1;
    m_background.setDrawParamValue(kConversationTextBubbleDepth);
    m_text.setDepth(kConversationTextBubbleDepth);
    setText(text);
}

ConversationTextBubble::~ConversationTextBubble() = default;

void ConversationTextBubble::restartSlide(uint32_t easing, float seconds)
{
    m_slide.setDuration(seconds, true);
    m_slide.setEasing(easing, true);
    m_slide.paused = 0;
    Snd::playOnce(kSlideSound, 4);
}

void ConversationTextBubble::slideUp(uint32_t easing, float seconds)
{
    restartSlide(easing, seconds);
    m_state = kOpening;
}

void ConversationTextBubble::close(bool expire, uint32_t easing, float seconds)
{
    restartSlide(easing, seconds);
    m_state = kClosing;
    m_expireWhenClosed = expire ? 1 : 0;
    // Typing stops and the text is hidden while the bubble closes.
    m_text.progress = 0.0f;
    m_text.speed = 0.0f;
}

void ConversationTextBubble::setTextVisible(bool visible) { m_text.setAlpha(visible ? 255 : 0); }

void ConversationTextBubble::setText(const char* text)
{
    std::string shown = text ? text : "";
    // "#voice#text": a name between the first and the last "#". A lone "#" is text.
    const size_t lastHash = shown.rfind('#');
    // For example, "#hello#Hi there" plays "hello" and shows "Hi there"; for "#Hi", lastHash is 0,
    // so the "#" stays as text.
    if (!shown.empty() && shown[0] == '#' && lastHash != 0)
    {
        const std::string voice = shown.substr(1, lastHash - 1);
        // A name that is too long is not played, but it is still cut from the text.
        if (voice.size() <= kMaxVoiceName)
        {
            // Stops the heroine's current voice before this one starts.
            if (ConversationWorld* world = m_manager ? m_manager->getWorld() : nullptr)
                world->stopHeroineVoice();
            Snd::playOnce(voice.c_str(), 20);
        }
        shown.erase(0, lastHash + 1);
    }
    m_shownText = convertHighlights(shown);

    m_pages.clear();
    m_page = 0;
    const Zentrel::Text::FontRef font = loadFont(kFontName);
    Zentrel::Text::FontSet fonts;
    fonts.setStyle(0, font.get(), font.get(), font.get(), font.get(), 0, 0);
    // Style 1 is the highlighted style that "<1>" switches to; it differs from style 0 only in its
    // last argument.
    fonts.setStyle(1, font.get(), font.get(), font.get(), font.get(), 0, 1);
    Zentrel::Text::GlyphQueue* queue = Zentrel::Text::GlyphQueue::create();
    Zentrel::Text::MarkupState markup;
    queue->appendMarkup(markup, fonts, m_shownText.c_str(), -1, -1);
    // Each pass builds one page of up to kLinesPerPage lines. An empty text makes no pages, and
    // then the shown text is left as it was.
    while (!queue->isEmpty())
    {
        Zentrel::Text::Format page;
        while (!queue->isEmpty() && page.getLineCount() < kLinesPerPage)
        {
            Zentrel::Text::GlyphLine line;
            queue->takeLine(kLineWidth, 0, line);
            page.appendLine(line, 0);
        }
        // The first line's top left corner at the origin.
        page.alignLayoutBounds(1 | 8);
        m_pages.push_back(std::move(page));
    }
    queue->release();
    if (!m_pages.empty())
        m_text.setText(m_pages[0], kTextColour, kHighlightColour);

    // A "Name: " prefix shows at once; typing starts after it.
    const size_t colon = m_shownText.find(": ");
    // For example, "Ana: Hello" has its colon at 3, so typing starts at index 5, the "H".
    m_revealStart = colon == std::string::npos ? -1 : int32_t(std::min<size_t>(colon + 2, INT32_MAX));
    // A text replaced while the bubble is already shown jumps straight past its prefix.
    if (m_state == kShown && m_revealStart >= 0)
        m_text.progress = float(m_revealStart);
}

void ConversationTextBubble::showPage(int32_t page)
{
    m_page = page;
    m_text.setText(m_pages[size_t(page)], kTextColour, kHighlightColour);
    m_text.progress = 0.0f;
    m_text.speed = 1.0f;
}

void ConversationTextBubble::update()
{
    m_slide.update(kConversationTextBubbleTick);
    const bool slideDone = m_slide.elapsed >= m_slide.duration;
    float scaleY = 0.0f;
    switch (m_state)
    {
    case kOpening:
        scaleY = m_slide.getValue();
        if (!slideDone)
        {
            m_text.progress = 0.0f;
            m_text.speed = 0.0f;
            break;
        }
        // Option bubbles get progress -1 and keep speed 0 instead of typing.
        if (role == kOption)
            m_text.progress = -1.0f;
        else
        {
            m_text.progress = m_revealStart < 0 ? 0.0f : float(m_revealStart);
            m_text.speed = 1.0f;
        }
        m_state = kShown;
        break;
    case kShown:
        scaleY = m_slide.getValue();
        if (hasAutoProgress())
            m_autoProgressElapsed += kConversationTextBubbleTick;
        // The first press reveals the rest of the page and the next turns the page; on a fully
        // shown last page the press does nothing here.
        if (GameControls::isAdvancePressed())
        {
            if (!m_text.isFullyRevealed())
                m_text.revealAll();
            else if (!isOnLastPage())
                showPage(m_page + 1);
        }
        break;
    case kClosing:
        // Closing shrinks the background from full height back to 0.
        scaleY = 1.0f - m_slide.getValue();
        m_text.progress = 0.0f;
        m_text.speed = 0.0f;
        break;
    default:
        m_text.progress = 0.0f;
        m_text.speed = 0.0f;
        break;
    }

    const float* position = getPositionPtr();
    const Zentrel::Ui::ImageSource* image = m_background.getImage();
    const float width = image ? image->getFloatWidth() : 0.0f;
    const float height = image ? image->getFloatHeight() : 0.0f;
    // With a 600-wide background at x 0, the text starts at x -258, that is the left edge -300
    // plus 42.
    m_text.setPosition(position[0] - width / 2.0f + kTextInsetX, position[1] + height / 2.0f - kTextInsetY);
    m_background.setLinear(1.0f, 0.0f, 0.0f, scaleY);
    m_background.setPosition(position[0], position[1]);

    // Only a bubble closed with expire set removes itself, and only once its slide has finished.
    if (slideDone && m_expireWhenClosed)
        expire();
}
