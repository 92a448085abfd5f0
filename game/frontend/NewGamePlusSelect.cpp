/*
 * Shows the New Game Plus prompt with yes above no and a four-corner bracket whose y springs
 * toward the focused button. The dialog's process node calls update each frame, which steps the
 * spring, places the corners around the yes button's image at the bracket's y, and sets the result
 * on accept. RunNewGamePlusSelect loads a volume, waits for a result, stores it in the current
 * slot and fades screen and music out; the destructor unloads volumes and resets the transition
 * duration.
 */
#include "game/frontend/NewGamePlusSelect.h"

#include "engine/Audio/Audio.h"
#include "engine/text/Font.h"
#include "game/app/Analytics.h"
#include "game/app/AppContext.h"
#include "game/app/FadeWaits.h"
#include "game/app/GameControls.h"
#include "game/app/SaveSlot.h"
#include "game/app/Text.h"
#include "game/app/Transition.h"
#include "game/app/VolumeLists.h"
#include "game/sound/Snd.h"
#include "game/widgets/UiResources.h"

#include <cfloat>

using Zentrel::Ui::Transform;

NewGamePlusSelectDialog::NewGamePlusSelectDialog(AppContext& app)
    : Dialog(app.getProcesses(), app.getUiVisibleObjects()->getRoot()),
      m_node(app.getProcesses(), Zentrel::makeDelegate<&NewGamePlusSelectDialog::update>(this)),
      m_prompt(getVisible())
{
    const auto bracket = loadUiImage(SelectionBracket::kImageName);
    for (size_t i = 0; i < m_corners.size(); ++i)
    {
        // The corners are children of the dialog and stay at the origin until the first update
        // places them.
        m_corners[i] = std::make_unique<Zentrel::Ui::StaticImage>(this, bracket.get(), Transform());
        m_corners[i]->setFlip(kCornerFlips[i]);
    }

    const Zentrel::Text::FontRef font = loadFont("UiNormal.font");
    Zentrel::Text::Format prompt;
    Zentrel::Text::layoutText(Text::getString("Activate_NewGamePlus"), -1, -1, font.get(), font->findGlyph('*', 0),
                              kPromptWidth, 2, 0, prompt);
    m_prompt.reset(getVisible(), prompt, Transform::translation(0.0f, kPromptY));
    m_prompt.setOutline(0, 0x000000);

    makeTextButton(m_yesButton, this, Text::getString("NGPlusYes"), kYes);
    makeTextButton(m_noButton, this, Text::getString("NGPlusNo"), kNo);
    setNeighbours(kYes, kNo, kNo, kYes, kYes);
    setNeighbours(kNo, kYes, kYes, kNo, kNo);
    m_yesButton->setPosition(0.0f, 45.0f);
    m_noButton->setPosition(0.0f, -45.0f);
}

NewGamePlusSelectDialog::~NewGamePlusSelectDialog()
{
    m_yesButton.reset();
    m_noButton.reset();
    UnloadGameVolumes(true);
    Snd::unloadSpecialMusicVolumes(true);
    Transition::setDuration(0.5f);
}

void NewGamePlusSelectDialog::update()
{
    // The spring steps before retargeting, so each frame it moves toward the previous frame's
    // target.
    m_bracket.step(kAcceleration, kSpeedPerUnit, FLT_MAX);
    if (const Zentrel::Ui::Control* focused = findChild(uint32_t(getFocusId())))
        m_bracket.targetY = focused->getPositionPtr()[1];

    const float x = m_yesButton->getPositionPtr()[0];
    const Zentrel::Ui::ImageSource* image = m_yesButton->getImages()[0].get();
    // Both buttons sit at x = 0, so the yes button's normal image sizes the bracket: a 300 × 80
    // image puts the corners 150 to each side and 40 above and below the bracket's y.
    const float hw = image ? image->getFloatWidth() / 2 : 0.0f;
    const float hh = image ? image->getFloatHeight() / 2 : 0.0f;
    const float y = m_bracket.y;
    m_corners[0]->setPosition(x + hw, y + hh);
    m_corners[1]->setPosition(x - hw, y + hh);
    m_corners[2]->setPosition(x + hw, y - hh);
    m_corners[3]->setPosition(x - hw, y - hh);

    if (GameControls::isAcceptPressed())
        setResult(getFocusId());
}

int32_t RunNewGamePlusSelect(AppContext& app)
{
    LoadGameVolume("TallySequence.vol", false);
    const AnalyticsScreen analytics("NewGamePlusSelect");
    Transition::setDuration(0.5f);
    Transition::fadeIn();
    {
        NewGamePlusSelectDialog dialog(app);
        dialog.clearResult();
        dialog.clearResult();
        app.stepFrame();
        while (dialog.getResult() < 0)
        {
            dialog.updateInput(true);
            app.stepFrame();
        }
        // Only kYes turns the mode on; any other result turns it off.
        SaveData::getCurrentSlot().setPirateMode(dialog.getResult() == NewGamePlusSelectDialog::kYes);

        fadeOutScreenAndMusic(app, 0.5f);
        Snd::stopMusic();
        app.stepFrame();
        // Voices are stopped with a frame stepped on each side, and the dialog is destroyed only
        // after that, at the end of the block.
        Zentrel::Audio::stopAllVoices();
        app.stepFrame();
    }
    return 0;
}
