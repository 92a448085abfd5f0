/*
 * Keeps one registry of callbacks in a function-local static, created on first use. Each run
 * function checks that its callback is set and stops with a fatal error naming it before calling
 * through.
 */
#include "game/session/PlayServices.h"

#include "engine/Core/Exception.h"

PlayServices& playServices()
{
    static PlayServices services;
    return services;
}

int32_t runPauseMenu(AppContext& app, Zentrel::ExpiryTracker& tracker, bool flag)
{
    if (!playServices().pauseMenu)
        Zentrel::fatal("runPauseMenu: no pause menu is registered");
    return playServices().pauseMenu(app, tracker, flag);
}

void runSubScreen(AppContext& app, Zentrel::ExpiryTracker& tracker, GameContext* context)
{
    if (!playServices().subScreen)
        Zentrel::fatal("runSubScreen: no sub-screen is registered");
    playServices().subScreen(app, tracker, context);
}

void runSaveFlow(AppContext& app, const char* soundName, bool showProgress)
{
    if (!playServices().save)
        Zentrel::fatal("SaveData::save: no save flow is registered");
    playServices().save(app, soundName, showProgress);
}
