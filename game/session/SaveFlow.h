// The save data's flows in the game: the whole save state (the three slots and the
// past achievement unlocks) is one image of the persisted blocks, kept as the cloud
// file "save". These apply the image read at boot the first time the game needs the
// slots, write it when the player saves (no write when nothing changed), show the busy
// popups and the error boxes while the cloud file works, and start a game session at
// the room of a save point. Game thread only.
#pragma once

#include "game/app/SaveBoot.h"

#include <cstdint>

class AppContext;

namespace Zentrel
{
class ExpiryTracker;
}

namespace SaveData
{

// How long a busy popup shows at least, in frames.
inline constexpr int kBusyPopupFrames = 119;
// The pause before a write starts, so that the save feedback shows first.
inline constexpr uint32_t kWriteDelayMs = 500;

// Waits for the cloud file (the status loop under the UI parent) when it is busy and
// applies its image to the blocks; once per run.
void ensureLoaded(AppContext& app, Zentrel::ExpiryTracker& uiParent);
// The same with a UI parent of its own, inside a fade-in and a fade-out.
void ensureLoadedWithFade(AppContext& app);

// Saves from the front end: writes the blocks' image unless it is the one the store
// already holds (force writes anyway), then waits for the write under the UI parent.
// The sound (or none) plays when a write starts.
void saveNow(AppContext& app, Zentrel::ExpiryTracker& uiParent, const char* soundName, bool force);
// Saves from play; the write's progress is shown (inside a fade) only when asked. True
// when a write was started and left running (pollWrite tells how it ends).
bool save(AppContext& app, const char* soundName, bool showProgress);
// Tells the player how a write left running by a save from play failed, as the status
// loop tells it: the store's failure in a box that stays, so the game goes no further.
void reportPlaySaveFailure(AppContext& app);

// The status loop: runs frames with a busy popup while the cloud file reads or writes,
// reports a damaged record and writes it anew, and stops the game with a box that never
// closes when the store fails. Returns once the cloud file is idle.
void waitForCloudFile(AppContext& app, Zentrel::ExpiryTracker& uiParent, bool isDelete);

// Starts a game session in the room of the save point (from the resource "savelist");
// the session's result.
int32_t startGameAtSavePoint(AppContext& app, int32_t savePointId);

// Registers the flows where the front end and play reach them: the save data's loading
// and re-application, the start at a save point and the save from play.
void registerFlows();

} // namespace SaveData
