// The front end's outer loop: a state machine over fifteen numbered states, each
// running one screen (or one play session) to its end and choosing the next. It never
// returns; the program ends through the exit confirmation.
#pragma once

#include <cstdint>

class AppContext;

namespace FrontEnd
{

enum State : int32_t
{
    kTitle = 0,
    kFileSelect = 1,
    kNone = 2,
    kNewGameOptions = 3,
    kPlay = 4,
    kCredits = 5,
    kGameOver = 6,
    kIslandSelect = 7,
    kIntro = 8,
    kTally = 9,
    kUnlocks = 10,
    kShipSailingEnding = 11,
    kRestartSession = 12,
    kThankYou = 13,
    kNewGamePlusChoice = 14,
};

// The first level of each island, by the island select's index.
inline constexpr const char* kIslandLevels[7] = {"ST_01", "IW_01", "ID_01", "IG_01", "IS_01", "IB_01", "II_01"};

// The development level a restarted session runs: 0 "DEMO_01", 1 "TANK", any other
// value none.
inline constexpr int32_t kStartLevel = 255;

} // namespace FrontEnd

[[noreturn]] void RunFrontEnd(AppContext& app, int32_t startState);
