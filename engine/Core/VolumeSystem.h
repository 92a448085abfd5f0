// The volume system's shared state: the name and loader locks, the mounted volumes by
// name and by state, the files opened outside volumes, the data-library tables, the
// resource directory and the "VolumeLoader" thread. Internal to the file and volume
// code.
#pragma once

#include "engine/Core/DataLibrary.h"
#include "engine/Core/ExitHook.h"
#include "engine/Core/Lifetime.h"
#include "engine/Core/Sync.h"
#include "engine/Core/Thread.h"
#include "engine/Core/Volume.h"

#include <memory>
#include <string>
#include <vector>

namespace Zentrel
{

using DataLibraryHolder = SingularResourceRef<NonVolatileResource, 0>;
DataLibraryHolder& dataLibraryHolder();

// A file read whole from the data library or the disk (or mapped from the program's
// resources), shared by every handle opened on its name.
struct LooseEntry : FileEntry
{
    LooseEntry* next = nullptr;
    LooseEntry* prev = nullptr;
    std::string nameStorage;
    std::unique_ptr<uint8_t[]> block;
    uint32_t dataLibraryId = 0; // with a reference on the data-library tables
    Volume::GlobalData* global = nullptr; // with a reference on the shared state
};

class Volume::GlobalData
{
public:
    using Holder = SingularResourceRef<GlobalData, 0>;
    static Holder& holder();

    GlobalData();
    ~GlobalData();
    GlobalData(const GlobalData&) = delete;
    GlobalData& operator=(const GlobalData&) = delete;

    template <Links Volume::*L>
    struct List
    {
        Volume* head = nullptr;
        Volume* tail = nullptr;

        bool empty() const { return head == nullptr; }
        void pushBack(Volume* v)
        {
            Links& links = v->*L;
            links.prev = tail;
            links.next = nullptr;
            if (tail)
                (tail->*L).next = v;
            else
                head = v;
            tail = v;
        }
        void remove(Volume* v)
        {
            Links& links = v->*L;
            if (links.prev)
                (links.prev->*L).next = links.next;
            else
                head = links.next;
            if (links.next)
                (links.next->*L).prev = links.prev;
            else
                tail = links.prev;
            links.next = links.prev = nullptr;
        }
        static Volume* next(Volume* v) { return (v->*L).next; }
    };

    // Everything below is guarded as noted; the name lock is always taken first.
    DataLibraryHolder::Ref library;
    std::string resourceDirectory;

    CriticalSection nameLock;
    LooseEntry* looseBuckets[64] = {};
    List<&Volume::m_nameLinks> nameBuckets[32];
    List<&Volume::m_mountedLinks> mounted;
    uint32_t mountedCount = 0;

    CriticalSection loaderLock;
    List<&Volume::m_stateLinks> states[4];
    Volume* current = nullptr;

    // Under the name lock: the mounted volume with the hash, with one more reference.
    Volume* findLocked(uint32_t hash);
    // Under both locks: moves read volumes on; volumes to destroy are unlinked and
    // collected for freeVolumes, which runs after the locks are left.
    void pollLocked(std::vector<Volume*>& dead);
    void unlinkLocked(Volume* volume);
    void moveLocked(Volume* volume, uint32_t state);
    // Frees the volumes and drops their references; may destroy this object, so it
    // is the caller's last use of it.
    void freeVolumes(const std::vector<Volume*>& dead);
    void requeueLocked(Volume* volume);
    // Under the loader lock: the first loaded volume holding the hash, and its entry.
    FileEntry* findLoadedLocked(uint32_t hash, Volume*& volume);
    // Counts one more piece of work for the loader.
    void wakeLoader() { m_semaphore.release(1); }

private:
    static uint32_t loaderEntry(void* self);
    void loaderLoop();
    void load(Volume* volume);
    void fail(Volume* volume, const char* message);
    static void exitBegin(void* self);
    static bool exitPoll(void* self);
    void joinLoader();

    Semaphore m_semaphore;
    CompressedStreamReader m_reader;
    Thread m_thread;
    uint32_t m_stop = 0;
    bool* m_destroyedFlag = nullptr;
    uint8_t m_joined = 0;
    uint32_t m_joinLock = 0;
    ExitHook m_exitHook;
};

} // namespace Zentrel
