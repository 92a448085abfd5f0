// The modal question box: a framed message with up to two text buttons under it,
// sliding in from the left and out to the right, answered with keys, controller or
// pointer. Without buttons it is the save flow's status popup; in the unlock style
// its OK button waits for the "m_item_obtain" jingle.
#pragma once

#include "engine/Audio/Audio.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/Nodes.h"
#include "game/widgets/Dialog.h"
#include "game/widgets/SelectionBracket.h"
#include "game/widgets/WindowFrame.h"

#include <cstdint>
#include <memory>

class MessageBoxDialog : public Dialog
{
public:
    // Button sets of ask and askUnder.
    enum ButtonSet : int
    {
        kOk = 0,
        kOkCancel = 1,
        kYesNo = 2,
        kNoButtons = 3,
        kOkCancelKeysInactive = 4,
    };

    static constexpr float kSlideDistance = 2048.0f;
    static constexpr float kButtonY = -140.0f;
    static constexpr float kTextWidth = 1400.0f;

    // Either button text may be null.
    MessageBoxDialog(Zentrel::Process* process, Zentrel::Ui::Visible* parent, const char* message,
                     const char* button0, const char* button1, bool unlockStyle, bool bareLayout);
    ~MessageBoxDialog() override;

    // Creates a box under the parent, runs it modally and slides it out; the index of
    // the chosen button.
    static int32_t runModal(AppContext& app, Zentrel::ExpiryTracker& tracker, Zentrel::Ui::Visible* parent,
                            const char* message, const char* button0, const char* button1, bool keysActive,
                            bool slideSound, bool unlockStyle, bool bareLayout);
    // 1 when the first button was chosen, else 0.
    static int32_t askUnder(AppContext& app, Zentrel::ExpiryTracker& tracker, Zentrel::Ui::Visible* parent,
                            const char* message, int buttonSet, bool slideSound = false, bool unlockStyle = false,
                            bool bareLayout = false);
    // askUnder under the root of the current UI tree.
    static int32_t ask(AppContext& app, Zentrel::ExpiryTracker& tracker, const char* message, int buttonSet,
                       bool slideSound = false, bool unlockStyle = false, bool bareLayout = false);
    // runModal under the root of the current UI tree. `unused` is passed as 0.
    static int32_t runCustom(AppContext& app, Zentrel::ExpiryTracker& tracker, const char* message,
                             const char* button0, const char* button1, bool keysActive, int unused = 0,
                             bool slideSound = false, bool unlockStyle = false, bool bareLayout = false);
    // A box without buttons, sliding in; the caller slides it out and lets it expire.
    static void createPopup(std::shared_ptr<MessageBoxDialog>& out, Zentrel::Process* process,
                            Zentrel::Ui::Visible* parent, const char* message);

    void update();

    const Zentrel::Ui::Button* getButton(int index) const { return m_buttons[index & 1].get(); }
    const Zentrel::Ui::VisibleText& getMessage() const { return m_message; }
    const WindowFrame* getFrame() const { return m_frame.get(); }
    float getBracketX() const { return m_bracket.x; }
    Zentrel::Ui::StaticImage& getCorner(int index) const { return *m_corners[index & 3]; }
    bool isJinglePlaying() const;

private:
    void drawFrame();
    void setButtonNeighbours();
    void answer(int32_t index);

    Zentrel::Process::Node m_node;
    Zentrel::Ui::Visible m_frameNode;
    std::shared_ptr<WindowFrame> m_frame;
    std::shared_ptr<Zentrel::Ui::StaticImage> m_corners[4];
    Zentrel::Ui::VisibleText m_message;
    std::shared_ptr<Zentrel::Ui::Button> m_buttons[2];
    // Along x only: the bracket's x, target x and velocity.
    Spring2 m_bracket;
    uint8_t m_unlockStyle = 0;
    uint8_t m_jinglePending = 0;
    uint8_t m_answered = 0;
    Zentrel::Audio::VoiceHandle m_jingleVoice = 0;
    uint8_t m_skipFirstUpdate = 1;
    uint8_t m_bareLayout = 0;
};

// Throws Zentrel::ThreadCancellation carrying the code.
[[noreturn]] void throwThreadCancellation(uint32_t code);
