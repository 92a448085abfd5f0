// A game session: one stretch of play from the front end or a save point until the
// player dies, quits, reaches an ending or leaves an island. It runs one room after
// another, each in the room loop, and tells the front end how it ended.
#pragma once

#include "game/world/World.h"

#include <cstdint>

class AppContext;
class GameContext;

// What a session returns to the front end.
enum GameSessionResult : int32_t
{
    kSessionTitle = 1,
    kSessionGameOver = 2,
    kSessionCredits = 3,
    kSessionIslandSelect = 4,
};

// Start modes of a session.
enum GameSessionMode : uint8_t
{
    kSessionModeOther = 0,
    kSessionModeNewGame = 1,
    kSessionModeContinue = 2,
};

// Plays from the level's door until a room ends the session; the result code.
int32_t RunGameSession(AppContext& app, const char* level, int32_t door, uint8_t mode);

// The result of a session that ended with the door: 4 for -5, 3 for -4, 2 for -3
// and 1 for any other.
int32_t sessionResultForDoor(int32_t door);

// Plays one room of the context from the door or arrival point; where to go next,
// or how the session ends.
World::WarpLocation RunRoom(AppContext& app, GameContext* context, const char* level, int32_t door, float x,
                            float y);
