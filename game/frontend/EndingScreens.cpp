/*
 * Fills the front-end table's ending entries and runs the loop the ending dialogs share: it feeds
 * input to a dialog until it answers, then winds the screen and audio down.
 */
#include "game/frontend/EndingScreens.h"

#include "engine/Audio/Audio.h"
#include "game/app/AppContext.h"
#include "game/app/FadeWaits.h"
#include "game/sound/Snd.h"
#include "game/widgets/Dialog.h"

#include "game/frontend/Credits.h"
#include "game/frontend/NewGamePlusSelect.h"
#include "game/frontend/ShipSailingScene.h"
#include "game/frontend/TallyScreen.h"
#include "game/frontend/UnlockScreen.h"
#include "game/widgets/FrontEndScreens.h"

void registerEndingScreens(FrontEndScreens& screens)
{
    screens.credits = &RunCredits;
    screens.tally = [](AppContext& app) { RunTally(app); };
    screens.unlockScreens = [](AppContext& app) { RunUnlockScreens(app); };
    screens.shipSailingEnding = [](AppContext& app) { RunShipSailingEnding(app); };
    screens.newGamePlusSelect = [](AppContext& app) { RunNewGamePlusSelect(app); };
}

void runEndingDialog(AppContext& app, Dialog& dialog)
{
    dialog.clearResult();
    dialog.clearResult();
    // A negative result means the dialog has not answered yet.
    while (dialog.getResult() < 0)
    {
        dialog.updateInput(true);
        app.stepFrame();
    }
    // Fade screen and music over three seconds, stop the music, step a frame, stop every voice,
    // then step once more.
    fadeOutScreenAndMusic(app, 3.0f);
    Snd::stopMusic();
    app.stepFrame();
    Zentrel::Audio::stopAllVoices();
    app.stepFrame();
}
