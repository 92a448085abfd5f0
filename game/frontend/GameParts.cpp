#include "game/frontend/GameParts.h"

#include "game/app/FrontEnd.h"
#include "game/bosses/BossRegistry.h"
#include "game/effects/GameEntityServices.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/frontend/EndingScreens.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/IntroSequence.h"
#include "game/frontend/IslandSelect.h"
#include "game/frontend/OptionsMenu.h"
#include "game/frontend/SaveSelectScreen.h"
#include "game/npc/NpcRegistry.h"
#include "game/platforms/PlatformRegistry.h"
#include "game/player/Hud.h"
#include "game/props/PropRegistry.h"
#include "game/session/GameContext.h"
#include "game/session/GameSession.h"
#include "game/session/PlayServices.h"
#include "game/session/SaveFlow.h"
#include "game/widgets/FrontEndScreens.h"
#include "game/widgets/PauseMenu.h"

// The program's parts reach each other through registrations, filled before the
// guarded run: start-up enters the front end last; the front end runs the file select,
// the new-game question and the intro, and starts play through the game session and
// the save flows; the room loop reaches the pause menu and the save flow. The in-game
// sub-screen shows the heads-up display's pages.
void connectGameParts()
{
    setFrontEnd(&RunFrontEnd);
    SaveData::registerFlows();
    registerFileSelectScreens(frontEndScreens());
    frontEndScreens().gameSession = [](AppContext& app, const char* level, int32_t door, int32_t mode) {
        return RunGameSession(app, level, door, static_cast<uint8_t>(mode));
    };
    registerIntroSequence(frontEndScreens());
    registerEndingScreens(frontEndScreens());
    registerIslandSelect(frontEndScreens());
    registerOptionsMenu(frontEndScreens());
    playServices().pauseMenu = [](AppContext& app, Zentrel::ExpiryTracker&, bool) { return RunPauseMenu(app); };
    playServices().save = &SaveData::save;
    playServices().subScreen = [](AppContext& app, Zentrel::ExpiryTracker& tracker, GameContext* context) {
        if (Hud* hud = context ? context->player.getHud() : nullptr)
            RunSubScreen(app, tracker, *hud);
    };
    // The entity factory builds the enemy, NPC, platform, prop and boss classes.
    registerEnemyCreators();
    registerNpcCreators();
    registerPlatformCreators();
    registerPropCreators();
    registerBossCreators();
    installGameEntityServices();
}
