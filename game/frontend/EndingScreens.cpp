#include "game/frontend/EndingScreens.h"

#include "game/frontend/Credits.h"
#include "game/frontend/FrontEndScreens.h"
#include "game/frontend/NewGamePlusSelect.h"
#include "game/frontend/ShipSailingScene.h"
#include "game/frontend/TallyScreen.h"
#include "game/frontend/UnlockScreen.h"

void registerEndingScreens(FrontEndScreens& screens)
{
    screens.credits = &RunCredits;
    screens.tally = [](AppContext& app) { RunTally(app); };
    screens.unlockScreens = [](AppContext& app) { RunUnlockScreens(app); };
    screens.shipSailingEnding = [](AppContext& app) { RunShipSailingEnding(app); };
    screens.newGamePlusSelect = [](AppContext& app) { RunNewGamePlusSelect(app); };
}
