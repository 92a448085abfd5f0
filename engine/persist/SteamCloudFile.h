// The persisted image kept as the record "save" in the store's remote storage. Reads
// and writes run on a worker thread ("SteamCloudFile") so that the game thread keeps
// drawing; the game polls a status word (CloudStatus).
#pragma once

#include "engine/persist/CloudRecord.h"

#include <cstdint>
#include <functional>

namespace Zentrel::Persist
{

class SteamCloudFile
{
public:
    // Name of the record in remote storage.
    static constexpr const char* kRecordName = "save";

    // Waits for an operation still running, replaces the current image with a copy of
    // the default image and starts a read; flags bit 0 = do not create a missing record.
    static void load(const void* defaultImage, uint32_t size, uint32_t signature, uint32_t flags);
    // Waits for an operation still running and starts a write of the current image
    // after the delay.
    static void save(uint32_t delayMs);
    // 0 when nothing was started; else collects a finished worker and returns the status.
    static uint32_t getStatus();
    // The current image (writable, of the size given to load), or null before the first
    // load or save.
    static uint8_t* getData();

    // The sleep before a write; empty = really sleep. Tests pass a clock.
    static void setSleepFunction(std::function<void(uint32_t milliseconds)> sleep);

    struct GlobalData;
};

} // namespace Zentrel::Persist
