// The new-game question: start normally or in New Game Plus mode (the mode the save
// data calls pirate mode), with a Back button. It returns the answer and stores
// nothing; its caller keeps the answer in the current file.
#pragma once

#include <cstdint>

class AppContext;

namespace Zentrel
{
class ExpiryTracker;
}

namespace NewGameOptions
{
inline constexpr int32_t kNormalGame = 0;
inline constexpr int32_t kNewGamePlus = 1;
inline constexpr int32_t kBack = 999999;
// The key inputs wait while the bracket is this far from its target or farther.
inline constexpr float kKeyDistance = 40.0f;
} // namespace NewGameOptions

// 0 (normal game), 1 (New Game Plus) or 999999 (Back). An answer is confirmed with
// "save_successful" and the screen fades out; Back returns without either.
int32_t RunNewGameOptions(AppContext& app, Zentrel::ExpiryTracker& tracker);
