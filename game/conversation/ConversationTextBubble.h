// One box of a conversation line: the main bubble with the line's text, or one
// option bubble. It opens by growing vertically, types its text out page by page,
// turns pages on the advance control and closes again. A child control of the
// manager's bubble layer, held by shared pointers; its tween steps 1/60 s per update.
#pragma once

#include "engine/Core/Expirable.h"
#include "engine/Core/Process.h"
#include "engine/Ui/Control.h"
#include "engine/Ui/Nodes.h"
#include "engine/text/Layout.h"
#include "game/app/Tween.h"
#include "game/widgets/ConversationText.h"

#include <cstdint>
#include <string>
#include <vector>

class ConversationManager;

class ConversationTextBubble : public Zentrel::Ui::Control, public Zentrel::Expirable
{
public:
    enum Role : int32_t
    {
        kMain = 0,
        kOption = 1,
    };
    enum State : int32_t
    {
        kOpening = 0,
        kShown = 1,
        kClosing = 2,
        kWaiting = 3,
    };

    static constexpr const char* kFontName = "Conversation.font";
    static constexpr const char* kSlideSound = "menu_text_box_slides_up_01";
    static constexpr int32_t kLineWidth = 782;
    static constexpr uint32_t kLinesPerPage = 3;
    static constexpr uint32_t kTextColour = 0xFFFFFF;
    static constexpr uint32_t kHighlightColour = 0xFFFF00;
    // A voice name between the two "#" of a prefix is at most this long.
    static constexpr size_t kMaxVoiceName = 31;
    // Time an open or a close must have run past its end before the bubble counts as open.
    static constexpr float kSettleTime = 0.06666667f;

    ConversationTextBubble(ConversationManager* manager, Zentrel::Ui::Control* parent, const char* text,
                           const char* backgroundName);
    ~ConversationTextBubble() override;

    // Opening and closing restart the slide with the easing kind and duration.
    void slideUp(uint32_t easing, float seconds);
    void close(bool expire, uint32_t easing, float seconds);
    void setTextVisible(bool visible);
    // Plays a "#name#" voice prefix, turns "[RRGGBB]" and "[/RRGGBB]" into highlight
    // switches, lays the text out in pages of three lines and shows the first.
    void setText(const char* text);

    void setAutoProgress(float seconds)
    {
        m_autoProgressTime = seconds;
        m_autoProgressElapsed = 0.0f;
    }
    bool hasAutoProgress() const { return m_autoProgressTime > 0.0f; }
    bool isAutoProgressDone() const { return hasAutoProgress() && m_autoProgressElapsed >= m_autoProgressTime; }

    // The last open or close has settled.
    bool isOpen() const { return m_slide.timePastEnd >= kSettleTime; }
    bool isOnLastPage() const { return size_t(m_page) + 1 >= m_pages.size(); }
    bool isTextRevealed() const { return m_text.isFullyRevealed(); }
    bool isLastPageRevealed() const { return isOnLastPage() && isTextRevealed(); }

    int32_t role = kMain;

    int32_t getState() const { return m_state; }
    size_t getPageCount() const { return m_pages.size(); }
    const Zentrel::Text::Format& getPageFormat(size_t page) const { return m_pages[page]; }
    int32_t getPage() const { return m_page; }
    int32_t getRevealStart() const { return m_revealStart; }
    // The text after the voice prefix, with the highlight markup converted.
    const std::string& getShownText() const { return m_shownText; }
    ConversationText& getText() { return m_text; }
    Zentrel::Ui::VisibleImage& getBackground() { return m_background; }
    bool expiresWhenClosed() const { return m_expireWhenClosed != 0; }

private:
    void update();
    void restartSlide(uint32_t easing, float seconds);
    void showPage(int32_t page);

    int32_t m_state = kWaiting;
    ConversationManager* m_manager;
    Tween m_slide;
    uint8_t m_expireWhenClosed = 0;
    Zentrel::Ui::VisibleImage m_background;
    ConversationText m_text;
    std::vector<Zentrel::Text::Format> m_pages;
    int32_t m_page = 0;
    float m_autoProgressTime = 0.0f;
    float m_autoProgressElapsed = 0.0f;
    int32_t m_revealStart = -1;
    std::string m_shownText;
    Zentrel::Process::Node m_node;
};
