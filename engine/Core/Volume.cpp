/*
 * Keeps the mounted resource volumes and loads them on one background thread. The shared state is
 * built when first needed and owns the "VolumeLoader" thread. Each volume sits in a name bucket
 * chosen by hash & 31, in the mounted list and in one of four state lists. The loader takes the
 * head of the Queued list and reads it without holding any lock. Then, holding nameLock and then
 * loaderLock (the order every path here uses), it moves the volume to Read and polls, which moves
 * Read volumes on to Loaded, Failed or Queued, or destroys them when no reference is left.
 */
#include "engine/Core/Volume.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Hash.h"
#include "engine/Core/MessagePump.h"
#include "engine/Core/NumericCast.h"
#include "engine/Core/Path.h"
#include "engine/Core/VolumeSystem.h"

#include <atomic>

namespace Zentrel
{
namespace
{

// Holds the shared state; mount takes a reference that builds it, while poll, isAnyLoading and the
// mounted queries use ifBuilt and return early when it is not built.
constinit Volume::GlobalData::Holder g_global;
constinit DataLibraryHolder g_dataLibrary;

struct LoaderHookSlot
{
    // setLoaderHook stores the context before the hook, so a loader that acquires the new hook
    // also sees the context stored with it.
    std::atomic<Volume::LoaderHook> hook{nullptr};
    std::atomic<void*> context{nullptr};
};
constinit LoaderHookSlot g_loaderHook;

// Does nothing while no hook is set.
void callLoaderHook(Volume& volume, bool loadEnded)
{
    if (Volume::LoaderHook hook = g_loaderHook.hook.load(std::memory_order_acquire))
        hook(g_loaderHook.context.load(std::memory_order_acquire), volume, loadEnded);
}

} // namespace

DataLibraryHolder& dataLibraryHolder()
{
    return g_dataLibrary;
}

void Volume::setLoaderHook(LoaderHook hook, void* context)
{
    g_loaderHook.context.store(context, std::memory_order_release);
    g_loaderHook.hook.store(hook, std::memory_order_release);
}

Volume::GlobalData::Holder& Volume::GlobalData::holder()
{
    return g_global;
}

// ---------------------------------------------------------------------------
// Shared state

Volume::GlobalData::GlobalData() : library(dataLibraryHolder()), resourceDirectory(findResourceDirectory())
{
    // At exit, exitBegin stops and wakes the loader, and exitPoll joins it.
    m_exitHook.set(&GlobalData::exitBegin, &GlobalData::exitPoll, this);
    Thread::startLowLevel(m_thread, &GlobalData::loaderEntry, this, 0, {0, "VolumeLoader"});
}

// When the last holder reference goes inside the loader's own freeVolumes, the thread cannot join
// itself. It sets the loop's local flag instead, so the loop returns without touching this object,
// and it detaches.
Volume::GlobalData::~GlobalData()
{
    m_exitHook.clear();
    if (m_thread.isCurrent())
    {
        // The last reference went during the loader's own poll: the loop ends after it.
        if (m_destroyedFlag)
            *m_destroyedFlag = true;
        m_thread.detach();
        return;
    }
    // The stop flag is set before the wake so that the woken loader sees it and returns.
    atomicStore(m_stop, 1u);
    m_semaphore.release(1);
    joinLoader();
}

void Volume::GlobalData::joinLoader()
{
    // The destructor and exitPoll can both reach this; m_joined makes sure the thread is joined
    // once.
    SpinLockGuard guard(m_joinLock);
    if (!m_joined)
    {
        m_thread.join();
        m_joined = 1;
    }
}

void Volume::GlobalData::exitBegin(void* self)
{
    GlobalData* global = static_cast<GlobalData*>(self);
    atomicStore(global->m_stop, 1u);
    global->m_semaphore.release(1);
}

bool Volume::GlobalData::exitPoll(void* self)
{
    static_cast<GlobalData*>(self)->joinLoader();
    return true;
}

uint32_t Volume::GlobalData::loaderEntry(void* self)
{
    static_cast<GlobalData*>(self)->loaderLoop();
    return 0;
}

void Volume::GlobalData::loaderLoop()
{
    bool destroyed = false;
    // Points at a local so that a destructor running on this thread can end the loop after this
    // object is gone.
    m_destroyedFlag = &destroyed;
    for (;;)
    {
        waitHandle(m_semaphore);
        if (atomicLoad(m_stop))
            return;
        Volume* volume = nullptr;
        {
            CriticalSectionLock lock(loaderLock);
            // The volume stays in the Queued list while it is read; current marks it so that
            // release leaves its destruction to the poll below.
            volume = states[Queued].head;
            current = volume;
        }
        // A wake can find the queue empty, for example after the volume it was meant for was
        // released.
        if (!volume)
            continue;

        load(volume);
        callLoaderHook(*volume, true);

        std::vector<Volume*> dead;
        {
            CriticalSectionLock names(nameLock);
            CriticalSectionLock lock(loaderLock);
            states[Queued].remove(volume);
            // A read cut short while references remain goes to the back of the queue with a fresh
            // wake. For example, a 1000-byte volume stopped at 400 by a quit request with two
            // references left is queued again. A failed, finished or unreferenced one goes to
            // Read.
            if (!volume->m_failed && volume->m_contents.bytesRead < volume->m_decompressedLength &&
                atomicLoad(volume->m_refCount) > 0)
            {
                states[Queued].pushBack(volume);
                m_semaphore.release(1);
            }
            else
            {
                volume->m_state = Read;
                states[Read].pushBack(volume);
            }
            // Cleared before polling so that the poll may destroy this volume if it has lost its
            // last reference.
            current = nullptr;
            pollLocked(dead);
        }
        // Runs outside the locks because the last holder release may destroy this object;
        // destroyed then ends the loop.
        freeVolumes(dead);
        if (destroyed)
            return;
    }
}

// Opens the volume from the data library by its id, or as a loose file under resourceDirectory,
// then reads it through the shared reader. Every exception becomes a failure recorded on the
// volume.
void Volume::GlobalData::load(Volume* volume)
{
    try
    {
        File::Stream stream;
        uint32_t compressed = 0;
        uint32_t decompressed = 0;
        if (!volume->m_loose)
        {
            library->open(volume->m_dataLibraryId, stream);
            compressed = numericCastU32(library->getStoredLength(volume->m_dataLibraryId));
            decompressed = numericCastU32(library->getLoadedLength(volume->m_dataLibraryId));
        }
        else
        {
            const std::string path = joinPath(resourceDirectory, volume->m_name);
            VolumeHeader header;
            try
            {
                header = openLooseVolume(stream, path, volume->m_name);
            }
            catch (const Exception& error)
            {
                // Only a missing file gets the message with the resource lookup added; an error in
                // an existing file is rethrown as it is.
                if (fileExists(path))
                    throw;
                throwException(withResourceLookup(error.what(), resourceDirectory));
            }
            compressed = header.compressedLength;
            decompressed = header.decompressedLength;
        }
        {
            // Other threads read the lengths under loaderLock, for example findLocked when
            // deciding whether to restart a read.
            CriticalSectionLock lock(loaderLock);
            volume->m_compressedLength = compressed;
            volume->m_decompressedLength = decompressed;
        }
        m_reader.reset(stream, compressed, decompressed, volume->m_name);
        readVolumeContents(m_reader, decompressed, volume->m_name, volume->m_contents,
                           [&] {
                               callLoaderHook(*volume, false);
                               // The read stops before its next step once the volume has no
                               // references, the loader is told to stop or a quit is requested.
                               return atomicLoad(volume->m_refCount) == 0 || atomicLoad(m_stop) != 0 ||
                                      MessagePump::isQuitRequested();
                           });
    }
    catch (const Exception& error)
    {
        fail(volume, error.what());
    }
    catch (const std::exception& error)
    {
        fail(volume, error.what());
    }
    catch (...)
    {
        fail(volume, "An unknown exception was thrown");
    }
}

// The cleared contents and the lengths set to 0xFFFFFFFF leave nothing of the partial read;
// m_failed sends the volume to Failed at the next poll.
void Volume::GlobalData::fail(Volume* volume, const char* message)
{
    CriticalSectionLock lock(loaderLock);
    volume->m_contents.clear();
    volume->m_compressedLength = 0xFFFFFFFF;
    volume->m_decompressedLength = 0xFFFFFFFF;
    volume->m_failed = true;
    volume->m_failure = message;
}

// The caller holds loaderLock. Moving to the same state puts the volume at the back of that list.
void Volume::GlobalData::moveLocked(Volume* volume, uint32_t state)
{
    states[volume->m_state].remove(volume);
    volume->m_state = state;
    states[state].pushBack(volume);
}

void Volume::GlobalData::requeueLocked(Volume* volume)
{
    if (volume->m_failed)
        moveLocked(volume, Failed);
    else if (volume->m_contents.bytesRead < volume->m_decompressedLength)
    {
        moveLocked(volume, Queued);
        m_semaphore.release(1);
    }
    else
        moveLocked(volume, Loaded);
}

// Each pass takes the head out of Read, and requeueLocked never moves a volume to Read, so the
// loop ends with Read empty.
void Volume::GlobalData::pollLocked(std::vector<Volume*>& dead)
{
    while (Volume* volume = states[Read].head)
    {
        if (atomicLoad(volume->m_refCount) == 0)
        {
            unlinkLocked(volume);
            dead.push_back(volume);
        }
        else
            requeueLocked(volume);
    }
}

// Takes the volume out of all three lists; the caller holds both nameLock and loaderLock.
void Volume::GlobalData::unlinkLocked(Volume* volume)
{
    states[volume->m_state].remove(volume);
    nameBuckets[volume->m_hash & 31].remove(volume);
    mounted.remove(volume);
    --mountedCount;
}

FileEntry* Volume::GlobalData::findLoadedLocked(uint32_t hash, Volume*& found)
{
    // Returns the first match in the order the volumes reached Loaded.
    for (Volume* volume = states[Loaded].head; volume; volume = volume->m_stateLinks.next)
    {
        if (FileEntry* entry = volume->m_contents.toc.lookup(hash))
        {
            found = volume;
            return entry;
        }
    }
    return nullptr;
}

// The caller holds nameLock. The reference is added before the state is checked, so the loader,
// which needs nameLock to finish a volume, sees a count above zero.
Volume* Volume::GlobalData::findLocked(uint32_t hash)
{
    for (Volume* volume = nameBuckets[hash & 31].head; volume; volume = volume->m_nameLinks.next)
    {
        if (volume->m_hash != hash)
            continue;
        atomicIncrement(volume->m_refCount);
        CriticalSectionLock lock(loaderLock);
        if (volume->m_state == Read)
        {
            // A load cut short because its last reference went starts again; a
            // finished one waits for the poll as before.
            if (volume->m_failed || volume->m_contents.bytesRead < volume->m_decompressedLength)
                requeueLocked(volume);
            else
                moveLocked(volume, Read);
        }
        return volume;
    }
    return nullptr;
}

void Volume::GlobalData::freeVolumes(const std::vector<Volume*>& dead)
{
    // Copies first: the last release below may destroy this object and the vector's owner.
    const std::vector<Volume*> volumes = dead;
    for (Volume* volume : volumes)
    {
        // Read before delete: a library volume also gives back its reference on the data-library
        // tables.
        const bool fromLibrary = volume->m_dataLibraryId != 0;
        delete volume;
        if (fromLibrary)
            dataLibraryHolder().release();
        // Each volume holds one holder reference; releasing it may destroy the shared state.
        holder().release();
    }
}

// ---------------------------------------------------------------------------
// Volumes

VolumeRef Volume::mount(const char* name, const FileOptions& options)
{
    (void)options; // pool and flag go to an allocator that does not use them
    // Holds the shared state for this call, building it on first use.
    GlobalData::Holder::Ref global(GlobalData::holder());
    const uint32_t hash = hashStringNoCase(name);
    CriticalSectionLock names(global->nameLock);
    if (Volume* found = global->findLocked(hash))
        return VolumeRef::adopt(found);

    // An id of 0 means the library has no such volume, and it is read as a loose file.
    const uint32_t id = global->library->lookup(name);
    Volume* volume = new Volume();
    volume->m_hash = hash;
    volume->m_name = name;
    // The one reference that the returned VolumeRef adopts.
    volume->m_refCount = 1;
    volume->m_global = global.get();
    GlobalData::holder().addReference();
    if (id != 0)
    {
        volume->m_dataLibraryId = id;
        volume->m_loose = false;
        dataLibraryHolder().addReference();
    }
    global->nameBuckets[hash & 31].pushBack(volume);
    {
        // The volume is queued and the loader is woken under loaderLock, so the loader cannot miss
        // it.
        CriticalSectionLock lock(global->loaderLock);
        volume->m_state = Queued;
        global->states[Queued].pushBack(volume);
        global->wakeLoader();
        global->mounted.pushBack(volume);
        ++global->mountedCount;
    }
    return VolumeRef::adopt(volume);
}

void Volume::addRef()
{
    atomicIncrement(m_refCount);
}

void Volume::release()
{
    // Copied first because this volume may be deleted before the shared state is used again.
    GlobalData* global = m_global;
    std::vector<Volume*> dead;
    {
        CriticalSectionLock names(global->nameLock);
        // The count drops under nameLock, so findLocked cannot hand out the volume between the
        // drop and the unlink.
        if (atomicDecrement(m_refCount) != 0)
            return;
        CriticalSectionLock lock(global->loaderLock);
        if (global->current == this)
            return; // the loader abandons it; the poll after the load destroys it
        global->unlinkLocked(this);
        dead.push_back(this);
    }
    // The volume is freed after both locks are let go.
    global->freeVolumes(dead);
}

void Volume::poll()
{
    // Polling before any mount neither builds the shared state nor starts the thread.
    GlobalData::Holder::Ref global = GlobalData::Holder::Ref::ifBuilt(GlobalData::holder());
    if (!global)
        return;
    std::vector<Volume*> dead;
    {
        CriticalSectionLock names(global->nameLock);
        CriticalSectionLock lock(global->loaderLock);
        global->pollLocked(dead);
    }
    global->freeVolumes(dead);
}

bool Volume::isAnyLoading()
{
    GlobalData::Holder::Ref global = GlobalData::Holder::Ref::ifBuilt(GlobalData::holder());
    if (!global)
        return false;
    std::vector<Volume*> dead;
    bool failed = false;
    std::string failure;
    bool loading = false;
    {
        CriticalSectionLock names(global->nameLock);
        CriticalSectionLock lock(global->loaderLock);
        global->pollLocked(dead);
        // The failure is copied under the lock and thrown only after the locks are let go and dead
        // volumes are freed. A failed volume stays in Failed until it is released, so each later
        // call throws again.
        if (Volume* first = global->states[Failed].head)
        {
            failed = true;
            failure = first->m_failure;
        }
        // The poll just emptied Read, so this is true only while some volume is queued or being
        // read.
        loading = !global->states[Queued].empty() || !global->states[Read].empty();
    }
    global->freeVolumes(dead);
    if (failed)
        throwException(failure);
    return loading;
}

bool Volume::isLoaded()
{
    bool failed = false;
    std::string failure;
    {
        CriticalSectionLock lock(m_global->loaderLock);
        // A failure is raised whatever the state, even when a poll has not yet moved the volume to
        // Failed.
        if (m_failed)
        {
            failed = true;
            failure = m_failure;
        }
        else if (m_state == Loaded)
            return true;
    }
    if (failed)
        throwException(failure);
    // Moves read volumes on, so a finished read counts as loaded without waiting for another poll.
    poll();
    CriticalSectionLock lock(m_global->loaderLock);
    return m_state == Loaded;
}

const char* Volume::getName() const
{
    return m_name.c_str();
}

uint32_t Volume::getAllocSize()
{
    std::string failure;
    bool failed = false;
    {
        CriticalSectionLock lock(m_global->loaderLock);
        failed = m_failed;
        failure = m_failure;
    }
    if (failed)
        throwException(failure);
    // The lock is not held here because a failure is only raised and no contents are read.
    return 0;
}

uint32_t Volume::getMountedCount()
{
    GlobalData::Holder::Ref global = GlobalData::Holder::Ref::ifBuilt(GlobalData::holder());
    if (!global)
        return 0;
    CriticalSectionLock names(global->nameLock);
    return global->mountedCount;
}

uint32_t Volume::getMounted(VolumeRef* out, uint32_t maximum)
{
    GlobalData::Holder::Ref global = GlobalData::Holder::Ref::ifBuilt(GlobalData::holder());
    if (!global)
        return 0;
    CriticalSectionLock names(global->nameLock);
    uint32_t filled = 0;
    // The mounted list keeps mounting order because mount appends to it.
    for (Volume* volume = global->mounted.head; volume && filled < maximum;
         volume = volume->m_mountedLinks.next)
        out[filled++] = VolumeRef(volume);
    return filled;
}

FileEntry* Volume::lookup(uint32_t hash)
{
    CriticalSectionLock lock(m_global->loaderLock);
    // Only a Loaded volume answers, so a partly read table of contents is never searched.
    if (m_state != Loaded)
        return nullptr;
    return m_contents.toc.lookup(hash);
}

Volume::State Volume::getState() const
{
    CriticalSectionLock lock(m_global->loaderLock);
    return static_cast<State>(m_state);
}

uint32_t Volume::getRefCount() const
{
    // Read without a lock, so the value can change as soon as it is returned.
    return atomicLoad(m_refCount);
}

} // namespace Zentrel
