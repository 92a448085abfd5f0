// What the room loop calls in the front end and the save flow, registered by them at
// start-up (tests register their own). Calling one that nothing registered is a
// fatal error naming it.
#pragma once

#include <cstdint>
#include <functional>

class AppContext;
class GameContext;

namespace Zentrel
{
class ExpiryTracker;
}

struct PlayServices
{
    // The pause menu in its own frame loop; 1 when the player confirmed the return to
    // the title, else 0.
    std::function<int32_t(AppContext& app, Zentrel::ExpiryTracker& tracker, bool flag)> pauseMenu;
    // The in-game sub-screen (map, key items, inventory) in its own frame loop.
    std::function<void(AppContext& app, Zentrel::ExpiryTracker& tracker, GameContext* context)> subScreen;
    // The save flow of play: saves the slots, with the sound (or none) and the
    // progress popup.
    std::function<void(AppContext& app, const char* soundName, bool showProgress)> save;
};

PlayServices& playServices();

int32_t runPauseMenu(AppContext& app, Zentrel::ExpiryTracker& tracker, bool flag);
void runSubScreen(AppContext& app, Zentrel::ExpiryTracker& tracker, GameContext* context);
void runSaveFlow(AppContext& app, const char* soundName, bool showProgress);
