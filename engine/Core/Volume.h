// Resource volumes: mounted by name, loaded in the background by the "VolumeLoader"
// thread, and, once loaded, searched by File::open and File::exists through the hash
// of a file's name. A volume stays mounted while a VolumeRef or a file handle into
// it exists.
#pragma once

#include "engine/Core/File.h"
#include "engine/Core/FileEntry.h"
#include "engine/Core/Lifetime.h"
#include "engine/Core/SystemTime.h"
#include "engine/Core/VolumeFormat.h"

#include <cstdint>
#include <string>

namespace Zentrel
{

class Volume;
using VolumeRef = IntrusivePtr<Volume>;

class Volume
{
public:
    enum State : uint32_t
    {
        Queued = 0, // waiting for the loader, or being read by it
        Read = 1,   // read, waiting for the next poll
        Loaded = 2,
        Failed = 3,
    };

    class GlobalData;

    // Returns the mounted volume of that name (in any letter case) with one more
    // reference, or mounts and queues it. Never fails for a missing file: the load
    // fails later.
    static VolumeRef mount(const char* name, const FileOptions& options = FileOptions());

    void addRef();
    // Drops one reference; the last one destroys the volume (a volume being read is
    // abandoned by the loader and destroyed by the next poll).
    void release();

    // Polls; raises the failure of the first failed volume; true while any volume is
    // queued, being read or read but not yet polled.
    static bool isAnyLoading();
    // Raises the volume's failure; true once loaded (polling when not yet).
    bool isLoaded();
    // Step frames until no volume is loading, or until this one is loaded, as
    // stepFramesUntil does (engine/Core/SystemTime.h); a failed load raises its failure.
    template <class StepFrame>
    static void waitForLoads(StepFrame&& stepFrame)
    {
        stepFramesUntil([] { return !isAnyLoading(); }, stepFrame);
    }
    template <class StepFrame>
    void waitUntilLoaded(StepFrame&& stepFrame)
    {
        stepFramesUntil([this] { return isLoaded(); }, stepFrame);
    }
    const char* getName() const;
    // Raises the volume's failure, then 0: a volume's files live in memory of its own.
    uint32_t getAllocSize();
    static uint32_t getMountedCount();
    // Up to maximum references to the mounted volumes, in mounting order.
    static uint32_t getMounted(VolumeRef* out, uint32_t maximum);
    // The entry with that name hash in this loaded volume, or null.
    FileEntry* lookup(uint32_t hash);
    // Moves read volumes on: to loaded, failed, queued again or destroyed.
    static void poll();

    State getState() const;
    uint32_t getRefCount() const;

    // Called by the loader thread, holding no lock, before each step of reading a
    // volume (loadEnded false) and when the read has stopped, finished or not
    // (loadEnded true). Lets tests act at a chosen point of a load; null removes it.
    using LoaderHook = void (*)(void* context, Volume& volume, bool loadEnded);
    static void setLoaderHook(LoaderHook hook, void* context);

    Volume(const Volume&) = delete;
    Volume& operator=(const Volume&) = delete;

private:
    friend class GlobalData;
    Volume() = default;
    ~Volume() = default;

    struct Links
    {
        Volume* next = nullptr;
        Volume* prev = nullptr;
    };

    uint32_t m_hash = 0;
    Links m_nameLinks;
    uint32_t m_refCount = 0;
    Links m_mountedLinks;
    GlobalData* m_global = nullptr; // counted reference held through the shared-state holder
    uint32_t m_state = Queued;
    Links m_stateLinks;
    uint32_t m_dataLibraryId = 0; // with a reference on the data-library tables
    bool m_loose = true;
    uint32_t m_compressedLength = 0xFFFFFFFF;
    uint32_t m_decompressedLength = 0xFFFFFFFF;
    bool m_failed = false;
    std::string m_failure;
    VolumeContents m_contents; // the table of contents, its blocks and the bytes read
    std::string m_name;
};

} // namespace Zentrel
