// The start of the save data's life: reading the cloud save begins at boot, long
// before anything needs the slots.
#pragma once

namespace SaveData
{

// Serialises every persisted block as it stands (the image a missing cloud file is
// created from) and starts reading the cloud file against it.
void beginLoad();

} // namespace SaveData
