/*
 * Runs the conversation bubbles, portraits and arrows for conversations read from a text sheet,
 * where each line is a row named by the conversation key plus a line number and each choice is a
 * row named by the key plus "Option" plus a number. startConversation or showText calls begin,
 * which shows the first line and enters kOpening. After that, update moves through a state machine
 * each frame: kOpening waits for the main bubble to open, kShowingLine reads input for a line or a
 * choice, and kBetweenLines waits for slides to finish before it shows the next line or ends. An
 * answer's cells can redirect the conversation to another key, and a payment code in the
 * redirected row can charge gems, check a count or trade backpack food.
 */
#include "game/conversation/ConversationManager.h"

#include "engine/Core/Language.h"
#include "engine/Core/Strings.h"
#include "game/app/Achievements.h"
#include "game/app/GameControls.h"
#include "game/app/Global.h"
#include "game/app/NumberText.h"
#include "game/app/SaveSlot.h"
#include "game/app/Tween.h"
#include "game/conversation/ConversationPortrait.h"
#include "game/conversation/ConversationTextBubble.h"
#include "game/sound/Snd.h"
#include "game/widgets/ConversationText.h"
#include "game/widgets/UiResources.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

constexpr const char* kLeft = "leftCharacter";
constexpr const char* kRight = "rightCharacter";
constexpr const char* kAutoProgress = "auto progress time";
constexpr const char* kRefusal = "suppress name prefix";
constexpr const char* kOptionWord = "Option";
constexpr float kDepth = -4.0f;
constexpr float kPi = 3.14159265358979f;

// The main bubble's place by the line's position index: left speaker, right
// speaker, none.
constexpr float kBubbleX[3] = {420.0f, -192.0f, 0.0f};
constexpr float kBubbleY = 212.0f;

// The trades of backpack food for gems: code -2 to -7.
struct Trade
{
    int32_t kind;
    int32_t amount;
    uint32_t gems;
};
constexpr Trade kTrades[] = {
    {23, 1, 50},  // AngryFood
    {19, 5, 75},  // SmallFood
    {18, 9, 50},  // FleshPop
    {21, 3, 100}, // LargeFood
    {24, 2, 75},  // SuperAngryFood
    {20, 9, 800}, // MedFood
};

// A null text contains nothing.
bool contains(const char* text, const char* part) { return text && std::strstr(text, part) != nullptr; }

std::string withNumber(const std::string& key, int64_t number) { return key + std::to_string(number); }

std::string optionRow(const std::string& key, int32_t option) { return key + kOptionWord + std::to_string(option); }

} // namespace

ConversationManager::ConversationManager(const char* sheetName, Zentrel::Process* processes,
                                         Zentrel::Ui::VisibleTree* visibleObjects,
                                         Zentrel::Ui::VisibleTree* uiVisibleObjects, ConversationWorld* world)
    : m_sheetName(sheetName ? sheetName : ""), m_processes(processes), m_visibleObjects(visibleObjects),
      m_uiVisibleObjects(uiVisibleObjects), m_bubbleLayer(processes, visibleObjects->getRoot()),
      m_sheet(Zentrel::IntrusivePtr<Zentrel::Text::TextSheet>::adopt(
          Zentrel::Text::TextSheet::load(m_sheetName.c_str()))),
      m_optionArrow(m_bubbleLayer.getVisible(), loadUiImage(kOptionArrowImage).get(), Zentrel::Ui::Transform()),
      m_world(world), m_node(processes, Zentrel::makeDelegate<&ConversationManager::update>(this))
{
    // Starting the repeat clock here lets the first choice move wait kMoveRepeatFrames like any
    // later one.
    m_lastMoveFrame = Global::getFrameCount();
    loadSpeakerList("possibleName", m_speakerNames);
    loadSpeakerList("possibleEmotion", m_speakerEmotions);
}

ConversationManager::~ConversationManager() = default;

void ConversationManager::loadSpeakerList(const char* prefix, std::vector<std::string>& out)
{
    // Reads prefix0, prefix1 and so on, and stops at the first missing index, so a gap in the
    // numbering hides every later entry.
    for (int32_t i = 0; hasRow(withNumber(prefix, i)); ++i)
        out.emplace_back(getCell(withNumber(prefix, i), kLeft));
}

// ---------------------------------------------------------------------------
// Sheet lookups.

const char* ConversationManager::getCell(const std::string& key, const char* column) const
{
    // A row with the "_pc" suffix takes precedence over the plain row of the same key.
    const std::string pcKey = key + "_pc";
    const char* text = m_sheet->getString(m_sheet->hasKey(pcKey.c_str()) ? pcKey.c_str() : key.c_str(), column);
    // A sheet without the column has no such cell either.
    return std::strcmp(text, Zentrel::Text::kLocalizationNotFound) == 0 ? Zentrel::Text::kStringNotFound : text;
}

bool ConversationManager::hasRow(const std::string& key) const
{
    // A row exists when either its "_pc" form or its plain form is in the sheet, which matches the
    // lookup getCell makes.
    return m_sheet->hasKey((key + "_pc").c_str()) || m_sheet->hasKey(key.c_str());
}

bool ConversationManager::isMissingText(const char* text)
{
    // Null, empty and the not-found sentinel all count as missing, so callers need only this one
    // test.
    return !text || !*text || std::strcmp(text, Zentrel::Text::kStringNotFound) == 0;
}

bool ConversationManager::isSpeaker(const char* text) const
{
    // A speaker cell is either a listed name or a name joined to a listed emotion by "_", such as
    // "Mayor_Happy" when both parts are listed.
    if (isMissingText(text))
        return false;
    for (const std::string& name : m_speakerNames)
    {
        if (name == text)
            return true;
        for (const std::string& emotion : m_speakerEmotions)
            if (name + "_" + emotion == text)
                return true;
    }
    return false;
}

bool ConversationManager::isSameCharacter(const std::string& a, const std::string& b) const
{
    // This is a substring test, so "Mayor_Happy" and "Mayor" count as the same character because
    // both contain "Mayor".
    for (const std::string& name : m_speakerNames)
        if (a.find(name) != std::string::npos && b.find(name) != std::string::npos)
            return true;
    return false;
}

int32_t ConversationManager::findLastEmotion(const std::string& text) const
{
    // Gives the index of the last listed emotion found in the text, or the list size when none is
    // found, so two texts without an emotion compare as equal.
    int32_t found = int32_t(m_speakerEmotions.size());
    for (size_t i = 0; i < m_speakerEmotions.size(); ++i)
        if (text.find(m_speakerEmotions[i]) != std::string::npos)
            found = int32_t(i);
    return found;
}

bool ConversationManager::isSameEmotion(const std::string& a, const std::string& b) const
{
    return findLastEmotion(a) == findLastEmotion(b) && isSameCharacter(a, b);
}

std::optional<int32_t> ConversationManager::parseTrailingNumber(const std::string& text)
{
    // A single character is never parsed, and the scan back stops before index 0, so at least one
    // character is always left for the key. For example, "abc12" gives 12 and "12" gives 2. Values
    // are capped at INT32_MAX.
    if (text.size() < 2 || !std::isdigit(static_cast<unsigned char>(text.back())))
        return std::nullopt;
    size_t first = text.size();
    while (first > 1 && std::isdigit(static_cast<unsigned char>(text[first - 1])))
        --first;
    int64_t value = 0;
    for (size_t i = first; i < text.size(); ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), INT32_MAX);
    return int32_t(value);
}

std::string ConversationManager::lineRow(int64_t line) const { return withNumber(m_conversationKey, line); }

ConversationManager::Speaker ConversationManager::findSpeaker(const std::string& row, bool rightWins) const
{
    const char* left = getCell(row, kLeft);
    const char* right = getCell(row, kRight);
    Speaker speaker;
    // With rightWins a right-column speaker takes precedence, and otherwise the left one does.
    // When neither cell names a speaker, the default Speaker is returned.
    if (rightWins && isSpeaker(right))
        speaker = {1, right};
    else if (isSpeaker(left))
        speaker = {0, left};
    else if (isSpeaker(right))
        speaker = {1, right};
    return speaker;
}

bool ConversationManager::isOptionLine(const std::string& row) const
{
    // A line marked for options without option rows would leave nothing to choose.
    return (contains(getCell(row, kLeft), kOptionWord) || contains(getCell(row, kRight), kOptionWord)) &&
           hasRow(optionRow(m_conversationKey, 0));
}

// ---------------------------------------------------------------------------
// Starting and ending.

void ConversationManager::startConversation(const char* key, bool skippable, bool returnToIdle, bool noLetterbox)
{
    const char* name = key ? key : "";
    // The achievement counter survives only into "ammoHaveModule". Any other start resets it, so
    // answer's FoolMeOnce count needs two "ammoNoModule" answers with no other conversation
    // starting between them.
    if (!Zentrel::equalsNoCase(name, "ammoHaveModule"))
        Achievements::resetCounter();
    if (Zentrel::equalsNoCase(name, "plinxNakedRun"))
        Achievements::arm("ZombieSurvivalGuide");
    if (Zentrel::equalsNoCase(name, "dremmetRemembers"))
        Achievements::completeArmed("ZombieSurvivalGuide");
    // The letterbox is shown even when a conversation is already running. That conversation is not
    // replaced, and the new key is dropped.
    if (!noLetterbox && m_world)
        m_world->showLetterbox();
    if (isRunning())
        return;
    begin(name, skippable, returnToIdle, false);
}

void ConversationManager::showText(const char* text, bool skippable, bool returnToIdle)
{
    // showText behaves like startConversation, except that the text itself becomes the key and is
    // shown word for word, with no sheet lookup.
    if (m_world)
        m_world->showLetterbox();
    if (isRunning())
        return;
    begin(text ? text : "", skippable, returnToIdle, true);
}

void ConversationManager::begin(const char* key, bool skippable, bool returnToIdle, bool literal)
{
    // Every field that a previous conversation could leave set is reset here, before showLine
    // reads them.
    m_skippable = skippable ? 1 : 0;
    m_returnToIdle = returnToIdle ? 1 : 0;
    m_ending = 0;
    m_portrait.reset();
    // A bubble left from a conversation cleared while it ran leaves the screen too.
    if (m_mainBubble)
        std::erase(m_bubbles, m_mainBubble);
    m_mainBubble.reset();
    m_optionsActive = 0;
    m_resultKey.clear();
    m_conversationKey = key;
    m_lineIndex = 0;
    m_literalText = literal ? 1 : 0;
    showLine();
    // The state is set after showLine, so the new bubble has already started its slide when
    // kOpening begins waiting for it.
    m_state = kOpening;
}

void ConversationManager::clear(bool hideLetterbox)
{
    // Bubbles and the portrait stay in place here. The next begin removes the leftover main
    // bubble. Setting m_optionLine back to -1 makes the next showLine search for the option line
    // again.
    m_conversationKey.clear();
    m_resultKey.clear();
    m_lineIndex = 0;
    m_literalText = 0;
    m_state = kIdle;
    m_optionLineAhead = 0;
    m_optionLine = -1;
    if (hideLetterbox && m_world)
        m_world->hideLetterbox();
}

std::shared_ptr<ConversationText> ConversationManager::createText()
{
    return std::make_shared<ConversationText>(m_processes.get(), m_visibleObjects->getRoot());
}

// ---------------------------------------------------------------------------
// The per-frame update.

void ConversationManager::update()
{
    // Expired bubbles leave the list before any state reads it.
    std::erase_if(m_bubbles, [](const std::shared_ptr<ConversationTextBubble>& bubble) { return bubble->isExpired(); });
    switch (m_state)
    {
    case kIdle:
    case kFinished: hideArrows(); break;
    case kBetweenLines: updateBetweenLines(); break;
    case kOpening: updateOpening(); break;
    case kShowingLine:
        if (m_optionsActive)
            updateOptions();
        else
            updateLine();
        break;
    default: break;
    }
}

void ConversationManager::hideArrows()
{
    m_optionArrow.setAlpha(0.0f);
    if (m_advanceArrow)
        m_advanceArrow->setAlpha(0.0f);
}

void ConversationManager::updateBetweenLines()
{
    // m_holdForSavePoint is set by answer for "saveManTest". The flags are only tested here and
    // never cleared, so the conversation stays between lines until other code clears them.
    if (m_holdForSavePoint || m_heldByCaller)
        return;
    bool done = true;
    if (m_portrait)
    {
        // A portrait that has finished sliding out is dropped here, so the next showLine builds a
        // new one for the next speaker.
        if (!m_portrait->isSlideDone())
            done = false;
        else if (m_portrait->getSlideState() == ConversationPortrait::kSlidingOut)
            m_portrait.reset();
    }
    if (m_mainBubble)
    {
        if (!m_mainBubble->isOpen())
            done = false;
        else if (m_mainBubble->getState() == ConversationTextBubble::kClosing)
        {
            std::erase(m_bubbles, m_mainBubble);
            m_mainBubble.reset();
        }
    }
    hideArrows();
    if (!done)
        return;
    if (m_ending)
    {
        if (Zentrel::equalsNoCase(m_conversationKey.c_str(), "ammoFireCannon"))
            Achievements::unlock("ItAin'tNotGonnaMiss");
        // m_returnToIdle chooses whether the manager goes back to kIdle or stops in kFinished.
        m_state = m_returnToIdle ? kIdle : kFinished;
        return;
    }
    const bool messageShows = m_hud && m_hud->getMessageTimer() != 0;
    // m_waitHudMessage first waits for a HUD message to appear and then clears itself. On later
    // frames the timer is still above zero, so neither branch runs until the message ends and the
    // next line can show.
    if (!m_waitHudMessage && !messageShows)
    {
        showLine();
        m_state = kOpening;
    }
    else if (m_waitHudMessage && messageShows)
        m_waitHudMessage = 0;
}

void ConversationManager::updateOpening()
{
    // Option bubbles start sliding in the same frame the main bubble reports open, because that
    // frame also moves the state to kShowingLine.
    if (m_mainBubble && m_mainBubble->isOpen())
        for (const auto& bubble : m_bubbles)
            if (bubble->role == ConversationTextBubble::kOption)
                bubble->slideUp(Tween::Linear, kBubbleSlide);
    hideArrows();
    if (m_mainBubble && m_mainBubble->isOpen())
    {
        m_mainBubble->setTextVisible(true);
        m_state = kShowingLine;
        m_selectedOption = 0;
    }
}

void ConversationManager::updateOptions()
{
    Vec2 move;
    GameControls::getMoveVector(move);
    const uint32_t now = Global::getFrameCount();
    // The unsigned subtraction still gives the elapsed frames when the frame count wraps.
    const bool repeatDue = now - m_lastMoveFrame > kMoveRepeatFrames;
    // A press that reverses the last direction moves at once. Holding the same direction repeats
    // only after kMoveRepeatFrames. A negative y passes down as true, which moves the selection to
    // a higher option index.
    if (move.y < 0.0f && (repeatDue || m_lastMoveUp))
        moveSelection(true, now);
    else if (move.y > 0.0f && (repeatDue || m_lastMoveDown))
        moveSelection(false, now);
    else if (GameControls::isAdvancePressed() && areBubblesOpen() && isQuestionRead())
        answer();
    else
        placeOptionArrow();
}

void ConversationManager::moveSelection(bool down, uint32_t now)
{
    // The selection is held between 0 and m_lastOption, so holding past either end does nothing.
    m_selectedOption = down ? std::min(m_selectedOption + 1, m_lastOption) : std::max(m_selectedOption - 1, 0);
    m_lastMoveFrame = now;
    // Only a change of direction is heard.
    if (!(down ? m_lastMoveDown : m_lastMoveUp))
        Snd::playOnce(kMoveSound, 15);
    // The flags are set opposite to the direction just taken, so updateOptions lets the reverse
    // direction through at once.
    m_lastMoveUp = down ? 0 : 1;
    m_lastMoveDown = down ? 1 : 0;
    placeOptionArrow();
}

void ConversationManager::updateLine()
{
    hideArrows();
    placeAdvanceArrow();
    // When the cancel skip applies and an option line lies ahead, the skip lands on that question
    // instead of ending the conversation, so no choice can be skipped.
    if (GameControls::isCancelPressed() && m_skippable)
    {
        Snd::playOnce(kAdvanceSound, 3);
        if (!m_optionLineAhead)
            endConversation();
        else
        {
            m_optionLineAhead = 0;
            jumpToLine(m_optionLine);
            m_state = kBetweenLines;
        }
        return;
    }
    if (!m_mainBubble || !m_mainBubble->isLastPageRevealed())
        return;
    // A line with an auto-progress time advances on its own and ignores the advance button.
    const bool advance = m_mainBubble->hasAutoProgress() ? m_mainBubble->isAutoProgressDone()
                                                         : GameControls::isAdvancePressed();
    if (!advance)
        return;
    Snd::playOnce(kAdvanceSound, 3);
    if (hasRow(lineRow(int64_t(m_lineIndex) + 1)))
    {
        advanceLine();
        m_state = kBetweenLines;
    }
    else
        endConversation();
}

void ConversationManager::endConversation()
{
    if (m_portrait)
        m_portrait->slideOut(Tween::CubicIn, kPortraitSlide);
    // closeBubbles(true) closes the main bubble as well as the option bubbles. The state moves to
    // kBetweenLines, which finishes once the slides end.
    closeBubbles(true);
    m_ending = 1;
    m_state = kBetweenLines;
}

void ConversationManager::closeBubbles(bool closeMain)
{
    // Option bubbles and the main bubble are closed with different first arguments. The main
    // bubble closes only when closeMain is set.
    for (const auto& bubble : m_bubbles)
    {
        if (bubble->role == ConversationTextBubble::kOption)
            bubble->close(true, Tween::Linear, kBubbleSlide);
        else if (closeMain)
            bubble->close(false, Tween::Linear, kBubbleSlide);
    }
}

bool ConversationManager::areBubblesOpen() const
{
    return std::all_of(m_bubbles.begin(), m_bubbles.end(), [](const auto& bubble) { return bubble->isOpen(); });
}

bool ConversationManager::isQuestionRead() const
{
    // The bubbles join the update list after the manager, so in the frame of the press
    // that completes the typing the question still counts as unread here: that press
    // only completes it, and a later one answers.
    return m_mainBubble && m_mainBubble->isLastPageRevealed();
}

// ---------------------------------------------------------------------------
// Lines, options and branches.

void ConversationManager::showLine()
{
    const std::string row = lineRow(m_lineIndex);
    const Speaker speaker = findSpeaker(row, false);
    int32_t position = speaker.side;
    // showText's literal text replaces the language column's cell.
    const char* text = m_literalText ? m_conversationKey.c_str() : getCell(row, Zentrel::Language::getName());

    if (m_mainBubble)
        m_mainBubble->setText(text);
    else
    {
        // The main bubble is created only when none is kept, and it gets the advance arrow at the
        // same time. A kept bubble only has its text changed.
        auto bubble = std::make_shared<ConversationTextBubble>(this, &m_bubbleLayer, text, kMainImage);
        bubble->role = ConversationTextBubble::kMain;
        bubble->setPosition(kBubbleX[position], kBubbleY);
        bubble->slideUp(Tween::Linear, kBubbleSlide);
        m_advanceArrow = std::make_shared<Zentrel::Ui::VisibleImage>(
            m_visibleObjects->getRoot(), loadUiImage(kAdvanceArrowImage).get(), Zentrel::Ui::Transform());
        m_advanceArrow->setAlpha(0.0f);
        m_advanceArrow->setDrawParamValue(kDepth);
        m_bubbles.push_back(bubble);
        m_mainBubble = std::move(bubble);
    }

    // A portrait kept from the last line is not replaced. prepareMove has already slid out any
    // portrait that needed changing, and updateBetweenLines has dropped it. Position 2 here only
    // affects where the option bubbles sit, because the main bubble is already placed.
    if (!m_portrait)
    {
        if (ConversationPortrait::exists(speaker.text))
        {
            m_portrait = std::make_shared<ConversationPortrait>(this, &m_bubbleLayer, speaker.text.c_str(), position);
            m_portrait->slideIn(Tween::CubicOut, kPortraitSlide);
        }
        else
            position = 2;
    }

    // A kept bubble does not carry the previous line's timer over.
    float seconds = 0.0f;
    const char* autoProgress = getCell(row, kAutoProgress);
    if (!m_literalText && !isMissingText(autoProgress) && std::sscanf(autoProgress, "%f", &seconds) == 1 &&
        std::isfinite(seconds))
        m_mainBubble->setAutoProgress(seconds);
    else
        m_mainBubble->setAutoProgress(0.0f);

    m_optionsActive = 0;
    if (m_literalText)
        return;
    // The search runs only while no option line is recorded. It starts at the current line, stops
    // at the first option line, and gives updateLine's skip its target.
    for (int64_t line = m_lineIndex; m_optionLine == -1 && line <= INT32_MAX && hasRow(lineRow(line)); ++line)
        if (isOptionLine(lineRow(line)))
        {
            m_optionLine = int32_t(line);
            m_optionLineAhead = 1;
        }

    if (!isOptionLine(row))
        return;
    m_selectedOption = 0;
    m_optionsActive = 1;
    int32_t count = 0;
    while (count < INT32_MAX && hasRow(optionRow(m_conversationKey, count)))
        ++count;
    // With three or more choices the rows sit closer and start lower. With 3 choices the y values
    // are -38, -216 and -394. With 2 choices they are -48 and -240. placeOptionArrow uses the same
    // formula.
    m_optionBaseExtra = count >= 3 ? 10.0f : 0.0f;
    m_optionStepExtra = count >= 3 ? 14.0f : 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        auto bubble = std::make_shared<ConversationTextBubble>(
            this, &m_bubbleLayer, getCell(optionRow(m_conversationKey, i), Zentrel::Language::getName()),
            kOptionImage);
        bubble->role = ConversationTextBubble::kOption;
        bubble->setPosition(position == 1 ? -100.0f : 100.0f,
                            (m_optionStepExtra - 192.0f) * float(i) + (m_optionBaseExtra - 48.0f));
        m_bubbles.push_back(std::move(bubble));
    }
    // isOptionLine requires an Option0 row, so count is at least 1 and m_lastOption is not
    // negative.
    m_lastOption = count - 1;
}

void ConversationManager::answer()
{
    m_optionLineAhead = 0;
    const std::string row = optionRow(m_conversationKey, m_selectedOption);
    for (const char* column : {kLeft, kRight})
    {
        const char* branch = getCell(row, column);
        // A cell holding a speaker name or nothing is skipped. Any other text is taken as the key
        // to branch to.
        if (isSpeaker(branch) || isMissingText(branch))
            continue;
        m_resultKey = branch;
        if (Zentrel::equalsNoCase(branch, "ammoNoModule") && Achievements::incrementCounter() >= 2)
            Achievements::unlock("FoolMeOnce");
        applyPayment();
        advanceLine();
        // These checks read the key after advanceLine, so they test the conversation being moved
        // into, not the one answered.
        if (m_conversationKey == "royalGateKeyYes" || m_conversationKey == "IPrisonDoor_Yes" ||
            m_conversationKey == "spookyGateKeyYes")
            m_waitHudMessage = 1;
        if (m_conversationKey == "saveManTest")
            m_holdForSavePoint = 1;
        // After an answer, the first negative-y press on the next question moves at once.
        m_lastMoveUp = 1;
        m_lastMoveDown = 0;
        m_state = kBetweenLines;
    }
    placeOptionArrow();
}

void ConversationManager::applyPayment()
{
    const std::string firstLine = m_resultKey + "0";
    // The payment code is read from the branch's first row, in the left column. When that row's
    // check fails, the right column (or for a trade, the kRefusal column) names the key to use
    // instead.
    const int32_t code = parseLeadingInt(getCell(firstLine, kLeft));
    SaveSlot& slot = SaveData::getCurrentSlot();
    if (code > 0)
    {
        // Charged only after the test, so the count never passes through the cap.
        if (slot.getGems() >= uint32_t(code))
            slot.spendGems(uint32_t(code));
        else
            m_resultKey = getCell(firstLine, kRight);
        return;
    }
    if (code == -1)
    {
        // Code -1 charges nothing. It sets the NPC flag only when the slot holds at least 4 heart
        // squids.
        if (slot.getHeartSquidCount() >= 4)
            Global::setNpcFlag(1);
        else
            m_resultKey = getCell(firstLine, kRight);
        return;
    }
    // Code 0, and any code below -7, leave the branch unchanged.
    if (code > -2 || code < -7)
        return;
    const Trade& trade = kTrades[-code - 2];
    // Only the first slot that holds the kind is used. If that slot has too few items, the loop
    // stops and the refusal branch is taken, even when another slot holds more. Taking the exact
    // amount empties the slot.
    for (int slotIndex = 0; slotIndex < Backpack::kSlotCount; ++slotIndex)
    {
        if (m_backpack->getBackpackItem(slotIndex) != trade.kind)
            continue;
        const int32_t count = m_backpack->getBackpackCount(slotIndex);
        if (count < trade.amount)
            break;
        if (count == trade.amount)
            m_backpack->putInBackpack(slotIndex, 0);
        else
            m_backpack->setBackpackCount(slotIndex, count - trade.amount);
        slot.addGems(trade.gems);
        Snd::playOnce(kTradeSound, 15);
        return;
    }
    m_resultKey = getCell(firstLine, kRefusal);
}

void ConversationManager::prepareMove(bool hideTextOnEmotion)
{
    const Speaker current = findSpeaker(lineRow(m_lineIndex), true);
    std::string nextRow;
    if (m_resultKey.empty())
        nextRow = lineRow(int64_t(m_lineIndex) + 1);
    else if (parseTrailingNumber(m_resultKey))
        nextRow = m_resultKey;
    else
        nextRow = m_resultKey + "0";
    const Speaker next = findSpeaker(nextRow, true);
    const bool sameSpeaker = isSameCharacter(current.text, next.text) && current.side == next.side;
    const bool sameEmotion = isSameEmotion(current.text, next.text);

    // Option bubbles always close. The main bubble stays open only when the same speaker keeps the
    // same side and no choice was showing, so that showLine can reuse it.
    closeBubbles(false);
    if (m_optionsActive && m_mainBubble)
        m_mainBubble->close(false, Tween::Linear, kBubbleSlide);
    if (!sameSpeaker)
    {
        if (m_portrait)
            m_portrait->slideOut(Tween::CubicIn, kPortraitSlide);
        if (m_mainBubble)
            m_mainBubble->close(false, Tween::Linear, kBubbleSlide);
    }
    else if (!sameEmotion && m_portrait)
    {
        if (hideTextOnEmotion && m_mainBubble)
            m_mainBubble->setTextVisible(false);
        m_portrait->slideOut(Tween::CubicIn, kPortraitSlide);
    }
}

void ConversationManager::moveToNext()
{
    if (m_resultKey.empty())
    {
        // The line index stops at INT32_MAX instead of overflowing.
        m_lineIndex = m_lineIndex < INT32_MAX ? m_lineIndex + 1 : INT32_MAX;
        return;
    }
    if (const std::optional<int32_t> line = parseTrailingNumber(m_resultKey))
    {
        size_t end = m_resultKey.size();
        while (end > 1 && std::isdigit(static_cast<unsigned char>(m_resultKey[end - 1])))
            --end;
        m_conversationKey = m_resultKey.substr(0, end);
        m_lineIndex = *line;
    }
    else
    {
        m_conversationKey = m_resultKey;
        m_lineIndex = 0;
    }
    m_resultKey.clear();
}

void ConversationManager::advanceLine()
{
    prepareMove(true);
    moveToNext();
}

void ConversationManager::jumpToLine(int32_t line)
{
    // The result key is normally empty here, so the index stays on the option line and the next
    // showLine shows that question.
    m_lineIndex = line;
    prepareMove(false);
    if (!m_resultKey.empty())
        moveToNext();
}

void ConversationManager::placeAdvanceArrow()
{
    if (!m_advanceArrow || !m_mainBubble)
        return;
    // The phase grows 5 degrees per call, so one bob up and down takes 72 calls and moves 8 units
    // each way.
    m_arrowPhase += 5.0f;
    if (m_arrowPhase > 360.0f)
        m_arrowPhase -= 360.0f;
    const float* bubble = m_mainBubble->getPositionPtr();
    const bool rightPortrait = m_portrait && m_portrait->getSide() == 1;
    // The arrow moves to the bubble's opposite side when the portrait is on the right.
    m_advanceArrow->setPosition(bubble[0] + (rightPortrait ? -472.0f : 240.0f),
                                bubble[1] - 100.0f + 8.0f * std::sin(m_arrowPhase * kPi / 180.0f));
    // updateLine hides the arrow every frame before calling this, so it shows only on frames where
    // the bubbles are open, the text is fully revealed and the line does not advance on its own.
    if (areBubblesOpen() && m_mainBubble->isTextRevealed() && !m_mainBubble->hasAutoProgress())
        m_advanceArrow->setAlpha(1.0f);
}

void ConversationManager::placeOptionArrow()
{
    const float y = (m_optionStepExtra - 192.0f) * float(m_selectedOption) + (m_optionBaseExtra - 48.0f);
    // Without a portrait the arrow sits at the left. With a left portrait it is mirrored to the
    // right. With a right portrait it sits further left.
    if (!m_portrait)
        m_optionArrow.setTransform({1.0f, 0.0f, 0.0f, 1.0f, -436.0f, y});
    else if (m_portrait->getSide() == 0)
        m_optionArrow.setTransform({-1.0f, 0.0f, 0.0f, 1.0f, 636.0f, y});
    else
        m_optionArrow.setTransform({1.0f, 0.0f, 0.0f, 1.0f, -636.0f, y});
    if (areBubblesOpen())
        m_optionArrow.setAlpha(1.0f);
}
