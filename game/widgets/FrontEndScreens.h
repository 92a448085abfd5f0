// The screens and services that the front-end flow and the pause menu reach through
// registrations: each is set at start-up by the code that builds it (the file select,
// the new-game options, the island select, the intro, credits, tally, unlock and
// ending screens, the options menu, the game session and the save data). A call of
// one that nothing has registered is a fatal error naming it; tests register their own.
#pragma once

#include "engine/Core/Exception.h"

#include <cstdint>
#include <functional>
#include <memory>

class AppContext;

namespace Zentrel
{
class ExpiryTracker;
}

// A screen object that the flow constructs, runs and destroys at different points
// (the file select saves in its destructor, after the flow's fade-out).
class FrontEndScreen
{
public:
    virtual ~FrontEndScreen() = default;
    virtual int32_t run(AppContext& app) = 0;
};

struct FrontEndScreens
{
    // Constructs the file select; its run gives the next front-end state: 0 (back to
    // the title), 4 (play from the file's save point) or 8 (a new file's intro).
    std::function<std::unique_ptr<FrontEndScreen>(AppContext&)> fileSelect;
    // 999999 when the player backed out; any other value starts the game.
    std::function<int32_t(AppContext&, Zentrel::ExpiryTracker&)> newGameOptions;
    // The chosen island, 0 to 6.
    std::function<int32_t(AppContext&)> islandSelect;
    std::function<void(AppContext&)> intro;
    std::function<void(AppContext&)> credits;
    std::function<void(AppContext&)> tally;
    std::function<void(AppContext&)> unlockScreens;
    std::function<void(AppContext&)> shipSailingEnding;
    std::function<void(AppContext&)> newGamePlusSelect;
    // The options menu over the pause menu.
    std::function<void(AppContext&, Zentrel::ExpiryTracker&)> optionsMenu;
    // One play session from the level's door in the mode; its result code: 1 back to
    // the title, 2 game over, 3 the game was finished, 4 sail to another island.
    std::function<int32_t(AppContext&, const char* level, int32_t door, int32_t mode)> gameSession;
    // A play session in the room of the save point; its result code.
    std::function<int32_t(AppContext&, int32_t savePointId)> startGameAtSavePoint;
    // Waits (with a fade) for the save data to be loaded and applies it, once per run.
    std::function<void(AppContext&)> ensureSaveLoaded;
    // Applies the last loaded save image to the slots again.
    std::function<void()> applyLoadedSave;
};

// The registrations; empty until their code sets them.
FrontEndScreens& frontEndScreens();

// The registered screen or service, or a fatal error naming what is missing.
template <typename Function>
Function& requireScreen(Function& function, const char* name)
{
    if (!function)
        Zentrel::fatalf("The front end has no %s", name);
    return function;
}

// The file select's music track while its screen runs; -1 makes it choose again.
extern int32_t fileSelectMusicIndex;
