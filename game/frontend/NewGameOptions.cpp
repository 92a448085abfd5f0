/*
 * Runs the new-game question: the two answer buttons slide in from the sides and Back from below,
 * then a four-corner bracket springs toward whichever control has focus while menu input is read
 * each frame. Input is held back while the bracket is kKeyDistance or more from its target. Once a
 * result appears the bracket fades over 30 frames while the chosen control blinks, then everything
 * slides out. QuestionBracket holds the two springs and the corner images; RunNewGameOptions owns
 * the loops and calls retarget and step once per frame in each.
 */
#include "game/frontend/NewGameOptions.h"

#include "engine/Core/Language.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/Visible.h"
#include "game/app/Analytics.h"
#include "game/app/AppContext.h"
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/frontend/FileButton.h"
#include "game/sound/Snd.h"
#include "game/widgets/Dialog.h"
#include "game/widgets/MenuWidgets.h"
#include "game/widgets/SelectionBracket.h"
#include "game/widgets/UiResources.h"

#include <cfloat>
#include <cmath>
#include <memory>

using namespace NewGameOptions;
using Zentrel::Ui::Transform;

namespace
{

// Indexed by button id: 0 is the normal game, 1 New Game Plus.
constexpr const char* kLabelKeys[2] = {"NGPlusNo", "NGPlusYes"};
// Answer 0 sits above answer 1, and each slides in and out from its own side.
constexpr float kButtonY[2] = {120.0f, -120.0f};
constexpr float kButtonSlideX[2] = {-1600.0f, 1600.0f};
constexpr float kBackSlideY = -600.0f;
constexpr uint32_t kBackSlideDelay = 20;

// The question's own bracket: four corners around a rectangle that springs toward
// the focused control, moved once per frame by the screen's loop.
class QuestionBracket
{
public:
    explicit QuestionBracket(Zentrel::Ui::Visible* parent)
    {
        const auto image = loadUiImage(SelectionBracket::kImageName);
        // Top-left, top-right, bottom-left, bottom-right; the image is the lower-left corner.
        static constexpr uint32_t kFlips[4] = {2, 3, 0, 1};
        for (int i = 0; i < 4; ++i)
        {
            m_corners[i].reset(parent, image.get(), Transform());
            m_corners[i].setFlip(kFlips[i]);
        }
        // The corners start invisible and appear once the slide-in is nearly done.
        setAlpha(0.0f);
    }

    void setAlpha(float alpha)
    {
        m_alpha = alpha;
        for (Zentrel::Ui::VisibleImage& corner : m_corners)
            corner.setAlpha(alpha);
    }
    float getAlpha() const { return m_alpha; }

    // From the focus: one of the two answers or the Back button; with no focus the
    // target stays.
    void retarget(int32_t focusId, const Zentrel::Ui::Control* const buttons[2], const Zentrel::Ui::Control& back)
    {
        // The answer ids double as indexes into buttons.
        if (focusId == kNormalGame || focusId == kNewGamePlus)
        {
            const float* at = buttons[focusId]->getPositionPtr();
            setTarget(at[0] - 4.0f, at[1] + 6.0f, 792.0f, 164.0f);
        }
        else if (focusId == kBack)
        {
            const float* at = back.getPositionPtr();
            setTarget(at[0] - 8.0f, at[1] - 8.0f, 120.0f, 120.0f);
        }
    }

    // One 1/60 s step of both springs, then the corners around the rectangle.
    void step()
    {
        m_position.step(100000.0f, 30.0f, FLT_MAX);
        m_size.step(200000.0f, 30.0f, FLT_MAX);
        // Corner 0 ends up top-left: for the answer target of 792 × 164 the corners sit 396 to
        // each side and 82 above and below the centre.
        const float halfWidth = m_size.x / 2;
        const float halfHeight = m_size.y / 2;
        m_corners[0].setPosition(m_position.x - halfWidth, m_position.y + halfHeight);
        m_corners[1].setPosition(m_position.x + halfWidth, m_position.y + halfHeight);
        m_corners[2].setPosition(m_position.x - halfWidth, m_position.y - halfHeight);
        m_corners[3].setPosition(m_position.x + halfWidth, m_position.y - halfHeight);
    }

    float distanceToTarget() const
    {
        // Only the position spring counts; the size may still be changing.
        return std::hypot(m_position.targetX - m_position.x, m_position.targetY - m_position.y);
    }

private:
    void setTarget(float x, float y, float width, float height)
    {
        m_position.targetX = x;
        m_position.targetY = y;
        m_size.targetX = width;
        m_size.targetY = height;
    }

    Zentrel::Ui::VisibleImage m_corners[4];
    Spring2 m_position;
    Spring2 m_size;
    float m_alpha = 0.0f;
};

} // namespace

int32_t RunNewGameOptions(AppContext& app, Zentrel::ExpiryTracker&)
{
    const LetterboxScope letterbox(app);
    const AnalyticsScreen analytics("Difficulty");
    Transition::fadeIn();

    auto dialog = std::make_shared<Dialog>(app.getProcesses(), app.getUiVisibleObjects()->getRoot());
    const auto normal = loadUiImage("Small_button.image");
    const auto pressed = loadUiImage("Small_button_pressed.image");
    const auto font = loadFont("FileSelectButton.font");
    const TextSheetRef sheet = TextSheetRef::adopt(Zentrel::Text::TextSheet::load("TavessaMoorn.text"));

    std::shared_ptr<Zentrel::Ui::Button> buttons[2];
    for (int32_t id = 0; id < 2; ++id)
    {
        Zentrel::Text::Format label;
        // Each label is laid out in the current language and wrapped at 1200.
        Zentrel::Text::layoutText(sheet->getString(kLabelKeys[id], Zentrel::Language::getName()), -1, -1, font.get(),
                                  0, 1200, 2, 0, label);
        buttons[id] = std::make_shared<Zentrel::Ui::Button>(
            app.getProcesses(), dialog->getVisible(),
            Zentrel::Ui::ButtonImages{normal.get(), pressed.get(), normal.get()});
        // Ids equal array indexes, so results and focus ids 0 and 1 index buttons directly.
        buttons[id]->setId(uint32_t(id));
        buttons[id]->setPosition(0.0f, kButtonY[id]);
        dialog->addChild(buttons[id].get());
        // Answers get no activation sound of their own.
        dialog->setActivateSound(id, "");
        buttons[id]->setHighlighted(false);
        buttons[id]->setText(label);
    }
    ButtonPtr back;
    makeBackButton(back, dialog.get());

    QuestionBracket bracket(dialog->getVisible());
    // Each answer leads to the other answer and to Back, and Back leads back to the answers.
    dialog->setNeighbours(kNormalGame, kNewGamePlus, kNewGamePlus, kBack, kBack);
    dialog->setNeighbours(kNewGamePlus, kNormalGame, kNormalGame, kBack, kBack);
    dialog->setNeighbours(kBack, kNewGamePlus, kNormalGame, kNewGamePlus, kNewGamePlus);

    for (int id = 0; id < 2; ++id)
        buttons[id]->slideIn(kButtonSlideX[id], 0.0f, 0);
    back->slideIn(0.0f, kBackSlideY, kBackSlideDelay);
    Snd::playOnce("menu_portrait_slides_in", 15);
    // The corners show once the buttons are in.
    while (!back->isSlideInNearlyDone())
        app.stepFrame();
    bracket.setAlpha(1.0f);
    // Drops any result set during the slide-in frames.
    dialog->clearResult();

    const Zentrel::Ui::Control* const answers[2] = {buttons[0].get(), buttons[1].get()};
    while (dialog->getResult() < 0)
    {
        dialog->updateMenuInput(bracket.distanceToTarget() < kKeyDistance);
        // Retargeting after input lets the bracket head for the new focus on the same frame.
        bracket.retarget(dialog->getFocusId(), answers, *back);
        bracket.step();
        app.stepFrame();
        Global::incrementFrameCount();
    }
    const int32_t result = dialog->getResult();
    if (result != kBack)
        Snd::playOnce("save_successful", 15);

    // The result is Back or an answer id, which then indexes buttons.
    Zentrel::Ui::Control* chosen = result == kBack ? static_cast<Zentrel::Ui::Control*>(back.get())
                                                   : static_cast<Zentrel::Ui::Control*>(buttons[result].get());
    // Over 30 frames the alpha falls by 1/30 each frame from 1 to 0, and the highlight is on for 3
    // frames and off for 3, giving 5 blinks.
    for (int frame = 0; frame < 30; ++frame)
    {
        bracket.retarget(dialog->getFocusId(), answers, *back);
        bracket.step();
        bracket.setAlpha(bracket.getAlpha() - 1.0f / 30.0f);
        chosen->setHighlighted(frame % 6 < 3);
        app.stepFrame();
    }

    for (int id = 0; id < 2; ++id)
        buttons[id]->slideOut(kButtonSlideX[id], 0.0f, 0);
    back->slideOut(0.0f, kBackSlideY, kBackSlideDelay);
    Snd::playOnce("menu_portrait_slides_out", 15);
    // The function returns only after the slide-out has finished, then fades out for an answer.
    while (!dialog->isSlideOutDone())
        app.stepFrame();

    if (result != kBack)
        app.fadeOutAndWait();
    return result;
}
