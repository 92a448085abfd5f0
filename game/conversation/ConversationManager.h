// The conversation manager of a room: the one place where the room's spoken
// conversations run, one at a time, line by line, from the sheet
// "Conversations.text". Each line shows a speaker portrait and a text bubble; a line
// can offer options, and the chosen option can branch to another conversation,
// charge gems or trade backpack items. The room loader creates it with the world and
// the world deletes it with itself. NPCs, bosses, props and the heroine start
// conversations through it, poll it every frame, read the key of the branch that
// ended the talk and clear it; the room loop refuses a pause while one runs.
//
// It updates in the application's process list, so it also runs in frames in which
// the world stands still. Game thread only.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/NoCopy.h"
#include "engine/Core/Process.h"
#include "engine/Ui/Control.h"
#include "engine/Ui/Nodes.h"
#include "engine/text/TextSheet.h"
#include "game/conversation/ConversationServices.h"
#include "game/conversation/ConversationWorld.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ConversationPortrait;
class ConversationText;
class ConversationTextBubble;

class ConversationManager : Zentrel::NoCopy, Zentrel::NoMove
{
public:
    // 0 idle; 1 between lines or closing, 2 opening a line, 3 a line shown (running);
    // 4 finished until cleared.
    enum State : int32_t
    {
        kIdle = 0,
        kBetweenLines = 1,
        kOpening = 2,
        kShowingLine = 3,
        kFinished = 4,
    };

    static constexpr const char* kMoveSound = "menu_tap_select_item";
    static constexpr const char* kAdvanceSound = "interface_text_advance_prompt";
    static constexpr const char* kTradeSound = "pickup_gem_large_2";
    static constexpr const char* kMainImage = "textbox_main.image";
    static constexpr const char* kOptionImage = "textbox_option.image";
    static constexpr const char* kOptionArrowImage = "textbox_arrow.image";
    static constexpr const char* kAdvanceArrowImage = "advance_arrow.image";
    // A move in the same direction repeats when more than this many frames have passed.
    static constexpr uint32_t kMoveRepeatFrames = 8;
    static constexpr float kBubbleSlide = 0.15f;
    static constexpr float kPortraitSlide = 0.3333f;

    // Loads the sheet and the speaker lists; the bubbles hang under visibleObjects'
    // root and update in processes. The second tree is unused.
    ConversationManager(const char* sheetName, Zentrel::Process* processes, Zentrel::Ui::VisibleTree* visibleObjects,
                        Zentrel::Ui::VisibleTree* uiVisibleObjects, ConversationWorld* world);
    virtual ~ConversationManager();

    // Starts the conversation at its line 0 unless one runs; the letterbox comes out
    // unless noLetterbox is set, and the special keys act, even while one runs.
    void startConversation(const char* key, bool skippable, bool returnToIdle, bool noLetterbox);
    // Shows the text itself in one bubble without speaker.
    void showText(const char* text, bool skippable, bool returnToIdle);
    // Forgets the conversation: idle again, the bubbles left to finish as they are.
    void clear(bool hideLetterbox);

    bool isIdle() const { return m_state == kIdle; }
    bool isRunning() const { return m_state >= kBetweenLines && m_state <= kShowingLine; }
    bool isFinished() const { return m_state == kFinished; }
    int32_t getState() const { return m_state; }
    // The conversation being shown; after an answer, the branch it switched to.
    const char* getConversationKey() const { return m_conversationKey.c_str(); }
    int32_t getLineIndex() const { return m_lineIndex; }

    // A caller may stop the player from skipping while a conversation runs.
    void setSkippable(bool skippable) { m_skippable = skippable ? 1 : 0; }
    bool isSkippable() const { return m_skippable != 0; }
    // A caller may hold the conversation between two lines: while held, the next line
    // (or the end) waits; the line on screen can still be read and answered.
    void holdBetweenLines(bool hold) { m_heldByCaller = hold ? 1 : 0; }
    bool isHeldBetweenLines() const { return m_heldByCaller != 0; }

    // A typed-out text updating in the manager's process list, under the tree's root.
    std::shared_ptr<ConversationText> createText();

    // The cell of the row, from the row with "_pc" appended when the sheet has it;
    // "<String not found>" when missing.
    const char* getCell(const std::string& key, const char* column) const;
    bool hasRow(const std::string& key) const;
    // A speaker name, or a name, "_" and an emotion, byte for byte.
    bool isSpeaker(const char* text) const;
    bool isSameCharacter(const std::string& a, const std::string& b) const;
    bool isSameEmotion(const std::string& a, const std::string& b) const;
    const std::vector<std::string>& getSpeakerNames() const { return m_speakerNames; }
    const std::vector<std::string>& getSpeakerEmotions() const { return m_speakerEmotions; }

    // The backpack and HUD the answers and lines consult; null restores the
    // current save slot's backpack and no HUD messages.
    void setBackpack(Backpack* backpack) { m_backpack = backpack ? backpack : &m_slotBackpack; }
    void setHudMessages(const HudMessages* hud) { m_hud = hud; }

    ConversationWorld* getWorld() const { return m_world; }
    const std::string& getSheetName() const { return m_sheetName; }
    Zentrel::Process* getProcesses() const { return m_processes.get(); }
    Zentrel::Ui::VisibleTree* getVisibleObjects() const { return m_visibleObjects.get(); }
    Zentrel::Ui::Control& getBubbleLayer() { return m_bubbleLayer; }

    // What is on screen, for the room's owner and for tests.
    const std::vector<std::shared_ptr<ConversationTextBubble>>& getBubbles() const { return m_bubbles; }
    ConversationTextBubble* getMainBubble() const { return m_mainBubble.get(); }
    ConversationPortrait* getPortrait() const { return m_portrait.get(); }
    const Zentrel::Ui::VisibleImage& getOptionArrow() const { return m_optionArrow; }
    const Zentrel::Ui::VisibleImage* getAdvanceArrow() const { return m_advanceArrow.get(); }
    int32_t getSelectedOption() const { return m_selectedOption; }
    bool areOptionsActive() const { return m_optionsActive != 0; }
    bool isWaitingForHudMessage() const { return m_waitHudMessage != 0; }
    bool isHeldForSavePoint() const { return m_holdForSavePoint != 0; }

    // The value of the digits ending the text, looking no further back than its
    // second character; none when the last character is no digit or the text is
    // shorter than two. Saturates at the largest i32.
    static std::optional<int32_t> parseTrailingNumber(const std::string& text);
    // Null, empty or "<String not found>".
    static bool isMissingText(const char* text);

private:
    struct Speaker
    {
        int32_t side = 2; // 0 left, 1 right, 2 none
        std::string text;
    };

    void loadSpeakerList(const char* prefix, std::vector<std::string>& out);
    void begin(const char* key, bool skippable, bool returnToIdle, bool literal);
    std::string lineRow(int64_t line) const;
    Speaker findSpeaker(const std::string& row, bool rightWins) const;
    bool isOptionLine(const std::string& row) const;
    int32_t findLastEmotion(const std::string& text) const;

    void update();
    void updateBetweenLines();
    void updateOpening();
    void updateOptions();
    void moveSelection(bool down, uint32_t now);
    void updateLine();
    void endConversation();

    void showLine();
    void answer();
    // Reads the branch's payment or trade code and applies it; a requirement not met
    // replaces the branch.
    void applyPayment();
    void advanceLine();
    void jumpToLine(int32_t line);
    // Closes, keeps or slides out what the move from the current line to the next
    // (or the branch) needs; hideTextOnEmotion hides the kept bubble's text.
    void prepareMove(bool hideTextOnEmotion);
    void moveToNext();
    void placeAdvanceArrow();
    void placeOptionArrow();
    bool areBubblesOpen() const;
    // The line's text is whole on its last page: only then may an answer be chosen.
    bool isQuestionRead() const;
    void closeBubbles(bool closeMain);
    void hideArrows();

    uint8_t m_waitHudMessage = 0;
    uint8_t m_holdForSavePoint = 0;
    uint8_t m_heldByCaller = 0;
    std::string m_sheetName;
    Zentrel::IntrusivePtr<Zentrel::Process> m_processes;
    Zentrel::IntrusivePtr<Zentrel::Ui::VisibleTree> m_visibleObjects;
    Zentrel::IntrusivePtr<Zentrel::Ui::VisibleTree> m_uiVisibleObjects;
    Zentrel::Ui::Control m_bubbleLayer;
    std::string m_conversationKey;
    std::string m_resultKey;
    int32_t m_lineIndex = 0;
    int32_t m_state = kIdle;
    uint8_t m_optionsActive = 0;
    int32_t m_selectedOption = 0;
    int32_t m_lastOption = 0;
    uint8_t m_lastMoveUp = 1;
    uint8_t m_lastMoveDown = 0;
    uint32_t m_lastMoveFrame = 0;
    uint8_t m_ending = 0;
    Zentrel::IntrusivePtr<Zentrel::Text::TextSheet> m_sheet;
    Zentrel::Ui::VisibleImage m_optionArrow;
    std::vector<std::shared_ptr<ConversationTextBubble>> m_bubbles;
    std::shared_ptr<ConversationPortrait> m_portrait;
    std::shared_ptr<ConversationTextBubble> m_mainBubble;
    std::shared_ptr<Zentrel::Ui::VisibleImage> m_advanceArrow;
    uint8_t m_skippable = 1;
    uint8_t m_optionLineAhead = 0;
    uint8_t m_returnToIdle = 0;
    int32_t m_optionLine = -1;
    std::vector<std::string> m_speakerNames;
    std::vector<std::string> m_speakerEmotions;
    float m_optionBaseExtra = 0.0f;
    float m_optionStepExtra = 0.0f;
    ConversationWorld* m_world;
    uint8_t m_literalText = 0;
    float m_arrowPhase = 0.0f;
    SaveSlotBackpack m_slotBackpack;
    Backpack* m_backpack = &m_slotBackpack;
    const HudMessages* m_hud = nullptr;
    Zentrel::Process::Node m_node;
};
