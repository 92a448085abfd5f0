// The save a room's character makes during play. The session's save flow is reached
// through this pointer, which the session registers when the game starts; the room's
// characters sit in a lower band than the session. Null (no save flow) skips the write.
#pragma once

class AppContext;

namespace SaveData
{

// Serialises the save data and starts the cloud write when it changed; the sound (or
// none) plays when a write starts; the progress shows only when asked.
using PlaySaveFlow = void (*)(AppContext& app, const char* soundName, bool showProgress);
inline PlaySaveFlow g_playSaveFlow = nullptr;

} // namespace SaveData
