// The save a room's character makes during play. The session's save flow is reached
// through these pointers, which the session registers when the game starts; the room's
// characters sit in a lower band than the session. Null (no save flow) skips the write.
#pragma once

class AppContext;

namespace SaveData
{

// Serialises the save data and starts the cloud write when it changed; the sound (or
// none) plays when a write starts; the progress shows only when asked. True when it
// started a write and left it running (no progress shown): SaveData::pollWrite then
// tells how it ends.
using PlaySaveFlow = bool (*)(AppContext& app, const char* soundName, bool showProgress);
inline PlaySaveFlow g_playSaveFlow = nullptr;

// Tells the player that the store refused the write, as the save flow tells a failed
// save: a box that stays until the program ends.
using PlaySaveFailure = void (*)(AppContext& app);
inline PlaySaveFailure g_playSaveFailed = nullptr;

} // namespace SaveData
