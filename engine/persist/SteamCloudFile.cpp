#include "engine/persist/SteamCloudFile.h"

#include "engine/Core/ExitHook.h"
#include "engine/Core/Lifetime.h"
#include "engine/Core/Sync.h"
#include "engine/Core/SystemTime.h"
#include "engine/Core/Thread.h"
#include "engine/store/SteamGlobal.h"

#include "platform/Store.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace Zentrel::Persist
{

struct SteamCloudFile::GlobalData
{
    GlobalData();
    ~GlobalData();

    // Collects a worker that has ended (or, with wait, waits for it first).
    void pollLocked(bool wait);
    void joinWorker();
    void startLocked(uint32_t operation);
    void readWorker();
    void writeWorker();
    uint32_t writeRecord(const std::vector<uint8_t>& image);

    static bool exitPoll(void* context);

    Steam::Global store;
    CriticalSection lock;
    uint32_t signature = 0;
    std::vector<uint8_t> image;
    uint32_t status = kCloudDone;
    std::vector<uint8_t> workerBuffer;
    uint8_t noCreate = 0;
    uint32_t delayMs = 0;
    Thread worker;
    uint8_t running = 0;
    uint32_t result = 0; // written by the worker, read after it has ended
    ExitHook exitHook;
};

namespace
{

using Holder = SingularResourceRef<SteamCloudFile::GlobalData, 1>;
constinit Holder g_holder;

std::mutex g_sleepLock;
std::function<void(uint32_t)> g_sleep;

void sleepBeforeWrite(uint32_t milliseconds)
{
    std::function<void(uint32_t)> sleep;
    {
        std::lock_guard<std::mutex> guard(g_sleepLock);
        sleep = g_sleep;
    }
    if (sleep)
        sleep(milliseconds);
    else if (milliseconds > 0)
        sleepOnClock(milliseconds);
}

} // namespace

SteamCloudFile::GlobalData::GlobalData() : store(Steam::Global::acquire())
{
    // A write in progress at a normal exit completes before the process ends.
    exitHook.set(nullptr, &GlobalData::exitPoll, this);
}

SteamCloudFile::GlobalData::~GlobalData()
{
    exitHook.clear();
    CriticalSectionLock guard(lock);
    if (running)
    {
        if (worker.isCurrent())
            worker.detach(); // the worker dropped the last reference itself
        else
            joinWorker();
        running = 0;
    }
    workerBuffer.clear();
    image.clear();
    store.release();
}

bool SteamCloudFile::GlobalData::exitPoll(void* context)
{
    GlobalData* data = static_cast<GlobalData*>(context);
    CriticalSectionLock guard(data->lock);
    data->pollLocked(false);
    return !data->running;
}

void SteamCloudFile::GlobalData::joinWorker()
{
    // A write's delay waits on the clocks, which under stepped time only the frames of
    // the thread waiting here move on.
    const SteppedTimeStandstill standstill;
    worker.join();
}

void SteamCloudFile::GlobalData::pollLocked(bool wait)
{
    if (!running)
        return;
    if (wait)
        joinWorker();
    else if (!worker.tryJoin())
        return;
    running = 0;
    if (status == kCloudReading && result == kCloudDone)
        image = workerBuffer;
    workerBuffer.clear();
    workerBuffer.shrink_to_fit();
    status = result;
}

void SteamCloudFile::GlobalData::startLocked(uint32_t operation)
{
    status = operation;
    result = 0;
    workerBuffer = image;
    Holder::Ref self(g_holder);
    ThreadParams params;
    params.name = "SteamCloudFile";
    try
    {
        worker.start(
            [this, self, operation] {
                // Nothing may leave the thread: a failure is reported as unavailable
                // storage, which never replaces the player's record.
                std::string failure;
                if (!runCatchingEverything(
                        [this, operation] { operation == kCloudReading ? readWorker() : writeWorker(); }, failure))
                    result = kCloudUnavailable;
            },
            params);
    }
    catch (...)
    {
        // No worker: the operation fails like an unavailable store.
        workerBuffer.clear();
        status = kCloudUnavailable;
        return;
    }
    running = 1;
}

uint32_t SteamCloudFile::GlobalData::writeRecord(const std::vector<uint8_t>& data)
{
    const std::vector<uint8_t> record =
        encodeCloudRecord(data.data(), static_cast<uint32_t>(data.size()), signature);
    if (record.size() > static_cast<size_t>(INT32_MAX))
        return kCloudUnavailable;
    if (!platform::store::fileWrite(kRecordName, record.data(), static_cast<int32_t>(record.size())))
        return kCloudUnavailable;
    return kCloudDone;
}

void SteamCloudFile::GlobalData::readWorker()
{
    if (!platform::store::remoteStorageAvailable())
    {
        result = kCloudUnavailable;
        return;
    }
    const int32_t size = platform::store::fileSize(kRecordName);
    // Level 9 never grows an image by more than a small fraction; anything much
    // larger is not a record of this image (and is not worth allocating).
    const uint64_t largest = 4 + uint64_t{workerBuffer.size()} + workerBuffer.size() / 64 + 1024;
    if (size > 0 && static_cast<uint64_t>(size) > largest)
    {
        result = kCloudDamaged;
        return;
    }
    if (size > 0)
    {
        std::vector<uint8_t> record(static_cast<size_t>(size));
        const int32_t count = platform::store::fileRead(kRecordName, record.data(), size);
        if (count < 0)
        {
            // A failed read is not a missing record: creating one would overwrite it.
            result = kCloudUnavailable;
            return;
        }
        if (count != size || count < 4)
        {
            result = kCloudDamaged;
            return;
        }
        std::vector<uint8_t> decoded(workerBuffer.size());
        result = decodeCloudRecord(record.data(), record.size(), signature, decoded.data(),
                                   static_cast<uint32_t>(decoded.size()));
        if (result == kCloudDone)
            workerBuffer.swap(decoded);
        return;
    }
    if (noCreate)
    {
        result = kCloudMissing;
        return;
    }
    result = writeRecord(workerBuffer);
}

void SteamCloudFile::GlobalData::writeWorker()
{
    sleepBeforeWrite(delayMs);
    result = writeRecord(workerBuffer);
}

void SteamCloudFile::load(const void* defaultImage, uint32_t size, uint32_t signature, uint32_t flags)
{
    Holder::Ref data(g_holder);
    CriticalSectionLock guard(data->lock);
    data->pollLocked(true);
    data->signature = signature;
    const uint8_t* bytes = static_cast<const uint8_t*>(defaultImage);
    data->image.assign(bytes, bytes + (bytes ? size : 0));
    data->image.resize(size);
    data->noCreate = (flags & 1) ? 1 : 0;
    data->startLocked(kCloudReading);
}

void SteamCloudFile::save(uint32_t delayMs)
{
    Holder::Ref data(g_holder);
    CriticalSectionLock guard(data->lock);
    data->pollLocked(true);
    data->delayMs = delayMs;
    data->startLocked(kCloudWriting);
}

uint32_t SteamCloudFile::getStatus()
{
    Holder::Ref data = Holder::Ref::ifBuilt(g_holder);
    if (!data)
        return kCloudDone;
    CriticalSectionLock guard(data->lock);
    data->pollLocked(false);
    return data->status;
}

uint8_t* SteamCloudFile::getData()
{
    Holder::Ref data = Holder::Ref::ifBuilt(g_holder);
    if (!data)
        return nullptr;
    CriticalSectionLock guard(data->lock);
    return data->image.data();
}

void SteamCloudFile::setSleepFunction(std::function<void(uint32_t milliseconds)> sleep)
{
    std::lock_guard<std::mutex> guard(g_sleepLock);
    g_sleep = std::move(sleep);
}

} // namespace Zentrel::Persist
