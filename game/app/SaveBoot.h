// The start of the save data's life: reading the cloud save begins at boot, long
// before anything needs the slots. (Defined with the save flows, whose state a new
// read resets.)
#pragma once

namespace SaveData
{

// Serialises every persisted block as it stands (the image a missing cloud file is
// created from) and starts reading the cloud file against it. Nothing is applied to
// the blocks until the game first needs them (ensureLoaded).
void beginLoad();

} // namespace SaveData
