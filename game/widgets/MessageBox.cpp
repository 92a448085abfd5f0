/*
 * Implements the message box. The constructor lays out the message, sizes the frame to the number
 * of lines, places one or two text buttons and four bracket corners, and sets the first focus.
 * Every process frame, update moves the bracket toward the focused button and holds back button 0
 * while the unlock jingle is pending or playing. It then answers on Back, or on accept or a
 * pointer release over a button. answer stores the result, and the shared Dialog code ends the box
 * once the result is non-negative.
 */
#include "game/widgets/MessageBox.h"

#include "engine/Core/Exception.h"
#include "game/app/GameControls.h"
#include "game/sound/Snd.h"
#include "game/widgets/MenuWidgets.h"
#include "game/widgets/UiResources.h"

#include <algorithm>
#include <cfloat>

using Zentrel::Ui::Transform;

namespace
{

// Each row gives the x and y signs of one corner's offset from the bracket centre; a positive x
// sets flip bit 1 and a positive y sets flip bit 2.
constexpr float kCornerSigns[4][2] = {{-1.0f, 1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};

// Lays the message out centred within the box's width; characters the font lacks
// show its asterisk.
void layoutMessage(const char* message, Zentrel::Text::Font* font, Zentrel::Text::Format& out)
{
    out.clear();
    Zentrel::Text::layoutText(message, -1, -1, font, font->findGlyph('*', 0), int32_t(MessageBoxDialog::kTextWidth),
                              2, 0, out);
}

} // namespace

MessageBoxDialog::MessageBoxDialog(Zentrel::Process* process, Zentrel::Ui::Visible* parent, const char* message,
                                   const char* button0, const char* button1, bool unlockStyle, bool bareLayout)
    : Dialog(process, parent), m_node(process, Zentrel::makeDelegate<&MessageBoxDialog::update>(this)),
      m_frameNode(getVisible(), Zentrel::makeDelegate<&MessageBoxDialog::drawFrame>(this)),
      m_unlockStyle(unlockStyle ? 1 : 0), m_jinglePending(unlockStyle ? 1 : 0), m_bareLayout(bareLayout ? 1 : 0)
{
    const Zentrel::Ui::ImageRef bracketImage = loadUiImage(SelectionBracket::kImageName);
    for (int k = 0; k < 4; ++k)
    {
        m_corners[k] = std::make_shared<Zentrel::Ui::StaticImage>(this, bracketImage.get(), Transform());
        // The corners get flips 2, 3, 0 and 1 in order, so one bracket image is mirrored into four
        // corners.
        m_corners[k]->setFlip((kCornerSigns[k][0] > 0.0f ? 1u : 0u) | (kCornerSigns[k][1] > 0.0f ? 2u : 0u));
    }

    // The message, in the unlock font or the normal one; a long unlock message in
    // the small unlock font.
    Zentrel::Text::Format format;
    Zentrel::Text::FontRef font = loadFont(unlockStyle ? "UiUnlock.font" : "UiNormal.font");
    layoutMessage(message, font.get(), format);
    // Only the unlock style tries a smaller font; a normal message stays in UiNormal.font however
    // many lines it takes.
    if (unlockStyle && format.getLineCount() > 1)
    {
        font = loadFont("UiUnlockSmall.font");
        layoutMessage(message, font.get(), format);
    }
    // Fewer than two lines count as two. At two lines the frame spans -672..672 and -216..216, and
    // each extra line adds 80 to the last frame coordinate and moves the message up by 40. For
    // example, 4 lines give 376 and a message at y 208.
    const int32_t lines = std::max<int32_t>(int32_t(format.getLineCount()), 2);
    makeWindowFrame(m_frame, FrameRect{-672, -216, 672, 216 + 80 * (lines - 2)});
    m_message.reset(getVisible(), format, Transform::translation(0.0f, float(128 + 40 * (lines - 2))));
    m_message.setOutline(0, 0);

    // Ids 0 and 1 point at each other for left and right and at themselves for up and down; this
    // is set even when a button is missing.
    setButtonNeighbours();
    // One button is centred at x 0; two buttons sit at -296 and 304.
    const bool two = button0 && button1;
    if (button0)
    {
        makeTextButton(m_buttons[0], this, button0, 0);
        m_buttons[0]->setPosition(two ? -296.0f : 0.0f, kButtonY);
    }
    if (button1)
    {
        makeTextButton(m_buttons[1], this, button1, 1);
        m_buttons[1]->setPosition(two ? 304.0f : 0.0f, kButtonY);
    }
    // With fewer than two buttons the corners are hidden, yet update still places them whenever
    // button 0 exists.
    if (!two)
        for (auto& corner : m_corners)
            corner->setAlpha(0.0f);
    // The position and the target start equal: -320 with two buttons, 0 otherwise.
    m_bracket.x = m_bracket.targetX = two ? -320.0f : 0.0f;

    setResult(-1);
    setFocusId(0);

    // The unlock OK button starts disabled, unhighlighted and without text, with the focus on id
    // 1. update re-enables it once the jingle is neither pending nor playing.
    if (unlockStyle && m_buttons[0])
    {
        m_buttons[0]->setDisabledImage(loadUiImage("ButtonBg_Disable.image").get());
        m_buttons[0]->setHighlighted(false);
        m_buttons[0]->setEnabled(false);
        m_buttons[0]->setTextAlpha(0.0f);
        setFocusId(1);
    }
    // Bare layout drops the frame, so drawFrame then draws nothing. It pins the message's top-left
    // corner at (-900, -475) and button 0 at (740, -420), and update keeps the focus on 0.
    if (bareLayout)
    {
        m_frame.reset();
        format.alignInkBounds(1 | 8); // left and top edges on the node
        m_message.setFormat(format);
        m_message.setPosition(-900.0f, -475.0f);
        if (m_buttons[0])
            m_buttons[0]->setPosition(740.0f, -420.0f);
    }
}

MessageBoxDialog::~MessageBoxDialog() = default;

void MessageBoxDialog::setButtonNeighbours()
{
    setNeighbours(0, 0, 0, 1, 1);
    setNeighbours(1, 1, 1, 0, 0);
}

void MessageBoxDialog::drawFrame()
{
    if (!m_frame)
        return;
    Transform world;
    m_frameNode.getWorldTransform(world);
    m_frame->draw(world, 0xFFFFFF, 255);
}

bool MessageBoxDialog::isJinglePlaying() const
{
    // A zero handle means the jingle never started, so the audio system is not asked.
    return m_jingleVoice != 0 && Snd::audio().isVoicePlaying(&m_jingleVoice);
}

void MessageBoxDialog::answer(int32_t index)
{
    setResult(index);
    // The result is updated on every call, but the sound plays only on the first answer:
    // save_successful in the unlock style, otherwise interface_pause_02 for button 0 and
    // interface_pause_01 for any other index.
    if (!m_answered)
        Snd::playOnce(m_unlockStyle ? "save_successful" : index == 0 ? "interface_pause_02" : "interface_pause_01", 15);
    m_answered = 1;
}

void MessageBoxDialog::update()
{
    // The first process frame after construction does nothing, not even the bracket step.
    if (m_skipFirstUpdate)
    {
        m_skipFirstUpdate = 0;
        return;
    }
    if (m_bareLayout)
        setFocusId(0);

    // The bracket follows the focused button, at the height of button 0.
    Zentrel::Ui::Control* focused = getFocusId() >= 0 ? findChild(uint32_t(getFocusId())) : nullptr;
    // A negative focus, or a focus with no child, leaves the bracket's target where it was.
    if ((m_buttons[0] || m_buttons[1]) && focused)
        m_bracket.targetX = focused->getPositionPtr()[0];
    m_bracket.step(SelectionBracket::kAcceleration, SelectionBracket::kSpeedPerUnit, FLT_MAX);
    if (m_buttons[0])
    {
        const Zentrel::Ui::ImageSource* image = m_buttons[0]->getImages()[0].get();
        // The corners sit 20 in from the sides and 12 in from the top and bottom of button 0's
        // first image, centred on the bracket's x at button 0's height; with no image they
        // collapse onto that centre.
        const float halfWidth = image ? image->getFloatWidth() * 0.5f - 20.0f : 0.0f;
        const float halfHeight = image ? image->getFloatHeight() * 0.5f - 12.0f : 0.0f;
        const float y = m_buttons[0]->getPositionPtr()[1];
        for (int k = 0; k < 4; ++k)
            m_corners[k]->setPosition(m_bracket.x + halfWidth * kCornerSigns[k][0],
                                      y + halfHeight * kCornerSigns[k][1]);
    }

    // Once the box has answered, only the bracket and the corners keep moving; input and jingle
    // handling stop.
    if (getResult() >= 0)
        return;

    const bool jinglePlaying = isJinglePlaying();
    // While the jingle plays, button 0 is disabled and shows no text. After an unlock box's jingle
    // has been started and has ended, every later frame re-enables and highlights it.
    if (jinglePlaying && m_buttons[0])
    {
        m_buttons[0]->setEnabled(false);
        m_buttons[0]->setTextAlpha(0.0f);
    }
    else if (m_unlockStyle && !m_jinglePending && m_buttons[0])
    {
        m_buttons[0]->setTextAlpha(1.0f);
        m_buttons[0]->setEnabled(true);
        setButtonNeighbours();
        m_buttons[0]->setHighlighted(true);
    }

    // Left and right taps make a sound only when there are at least two focusable controls and the
    // jingle is not playing.
    if (!jinglePlaying && getFocusableCount() >= 2 &&
        (GameControls::isMenuLeftRepeated() || GameControls::isMenuRightRepeated()))
        playMenuTapSound();

    const bool jingleBusy = jinglePlaying || m_jinglePending;
    // Back answers 1 only when button 1 exists, and it does so even before the slide-in ends and
    // while the jingle plays.
    if (m_buttons[1] && GameControls::isMenuBackPressed())
    {
        answer(1);
        return;
    }
    bool releasedOnButton = false;
    // A release over either button counts, but the answer goes to the focused id, not to the
    // button under the pointer.
    if (GameControls::isPointerReleased())
    {
        Vec2 pointer;
        GameControls::getPointerPosition(pointer);
        for (const auto& button : m_buttons)
            if (button && button->hitTest(pointer.x, pointer.y))
                releasedOnButton = true;
    }
    // Only a focused button answers: a box without buttons stays until the program ends.
    const int32_t focus = getFocusId();
    // The focus is checked to be 0 or 1 before m_buttons is indexed, so any other focus id never
    // answers.
    const bool focusIsButton = (focus == 0 || focus == 1) && m_buttons[focus];
    if ((GameControls::isAcceptPressed() || releasedOnButton) && focusIsButton && !jingleBusy &&
        isSlideInNearlyDone())
    {
        answer(getFocusId());
        return;
    }

    // The jingle starts once the box has nearly slid in. Clearing m_jinglePending lets the branch
    // above re-enable button 0 after the jingle stops.
    if (m_unlockStyle && m_jinglePending && isSlideInNearlyDone())
    {
        Snd::playSound(&m_jingleVoice, "m_item_obtain", 15, 1, 1.0f, 0.0f, -1.0f);
        m_jinglePending = 0;
    }
    if ((isJinglePlaying() || m_jinglePending) && m_buttons[0])
        m_buttons[0]->setHighlighted(false);
    // Pointer mode is on only while some button is enabled; Dialog::runModal holds the pointer on
    // exactly those frames.
    setPointerMode((m_buttons[0] && m_buttons[0]->isEnabled()) || (m_buttons[1] && m_buttons[1]->isEnabled()));
}

void MessageBoxDialog::createPopup(std::shared_ptr<MessageBoxDialog>& out, Zentrel::Process* process,
                                   Zentrel::Ui::Visible* parent, const char* message)
{
    out = std::make_shared<MessageBoxDialog>(process, parent, message, nullptr, nullptr, false, false);
    // The box slides in from -kSlideDistance on x.
    out->slideIn(-kSlideDistance, 0.0f, 0);
}

void throwThreadCancellation(uint32_t code)
{
    // The unsigned code is cast to int32_t, so codes above INT32_MAX become negative.
    throw Zentrel::ThreadCancellation{static_cast<int32_t>(code)};
}
