// The tally after the credits: four centred lines type out at once (the headline, the
// play time, the heart squids found out of 32 and the cursed bats defeated out of
// 20). Skip inputs count after a three-second lockout; the first one ends the screen.
// A slot with all 32 heart squids, each collected once, earns "SquidSavior".
#pragma once

#include "engine/Core/Process.h"
#include "engine/text/Layout.h"
#include "game/widgets/ConversationText.h"
#include "game/widgets/Dialog.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class AppContext;
class SaveSlot;

class TallyDialog : public Dialog
{
public:
    static constexpr int kLineCount = 4;
    static constexpr uint8_t kLockFrames = 180;
    // A line holds at most this many bytes.
    static constexpr size_t kLineBytes = 95;
    static constexpr float kRevealSpeed = 0.2f;

    explicit TallyDialog(AppContext& app);
    ~TallyDialog() override;

    // The four lines from the game text and the current slot, and the fade-in.
    void buildLines();
    // Lays the marked-up text out as line i (0 to 3) and starts it typing.
    void setLine(const char* text, int index);
    void update();

    ConversationText& getLine(int index) const { return *m_lines[size_t(index)]; }
    const Zentrel::Text::Format& getLayout(int index) const { return m_layouts[size_t(index)]; }
    uint8_t getLockFrames() const { return m_lockFrames; }

    // The label and the value as the line holds them: cut to kLineBytes before a
    // character that would not fit whole.
    static std::string fitLine(const std::string& text);
    // " hh : mm : ss" of the play frames (60 a second).
    static std::string formatTime(uint32_t frames);
    // The number of even ids 2 to 60 of defeated cursed bats.
    static int countMagic(const SaveSlot& slot);

private:
    Zentrel::Process::Node m_node;
    std::array<std::unique_ptr<ConversationText>, kLineCount> m_lines;
    std::array<Zentrel::Text::Format, kLineCount> m_layouts;
    uint8_t m_lockFrames = kLockFrames;
};

// Runs the tally to its end and its fade-out; returns 0.
int32_t RunTally(AppContext& app);
