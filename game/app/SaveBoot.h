// The start of the save data's life, and what the game knows of the stored image:
// reading the cloud save begins at boot, long before anything needs the slots; the
// save flows (game/session/SaveFlow.h) apply the image the first time the game needs
// it, and skip a write of the image the store already holds.
#pragma once

#include <cstdint>
#include <vector>

namespace SaveData
{

// Serialises every persisted block as it stands (the image a missing cloud file is
// created from) and starts reading the cloud file against it. Nothing is applied to
// the blocks until the game first needs them (ensureLoaded). A new read forgets what
// the store was known to hold and that the image was applied.
void beginLoad();
// Applies the cloud file's image to every block again.
void applyLoaded();
// True once the image has been applied (markLoaded).
bool isLoaded();
void markLoaded();

// Polls the cloud file; when it is idle after a success, its image is what the store holds.
uint32_t pollCloudFile();
// How the write started last stands: still running, stored, or refused by the store.
enum class WriteState : uint8_t
{
    Running,
    Stored,
    Failed,
};
WriteState pollWrite();
// The store's image is unknown again (a write that may or may not succeed has started).
void forgetStoredImage();
// Whether saving the image can be skipped: it is what the store holds, or what the
// write still running will store. After a failed write only the image known to be
// stored counts.
bool isAlreadyStored(const std::vector<uint8_t>& image);

} // namespace SaveData
