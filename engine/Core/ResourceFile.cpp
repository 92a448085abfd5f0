/*
 * Opens resources by name and keeps each open file's entry alive through reference counts. open
 * looks a name's hash up in the loaded volumes under loaderLock, then in a 64-bucket table of
 * loose entries under nameLock, and otherwise builds a loose entry from the data library or from
 * the resource directory on disk. Every File holds one handleCount on its entry, and a
 * volume-backed one also a volume reference; a linked loose entry holds references on the global
 * data and, when it came from the library, on the data library, all given back by reset.
 */
#include "engine/Core/DataLibrary.h"
#include "engine/Core/Exception.h"
#include "engine/Core/File.h"
#include "engine/Core/Format.h"
#include "engine/Core/Hash.h"
#include "engine/Core/NumericCast.h"
#include "engine/Core/Path.h"
#include "engine/Core/Volume.h"
#include "engine/Core/VolumeSystem.h"

#include <algorithm>
#include <cstring>

namespace Zentrel
{

// Callers raise the entry's handleCount, and the volume's reference when there is a volume, before
// making the File; reset gives them back.
struct FileAccess
{
    static File make(Volume* volume, FileEntry* entry) { return File(volume, entry); }
};

namespace
{

using GlobalData = Volume::GlobalData;

LooseEntry* findLoose(GlobalData& global, uint32_t hash)
{
    // The low six bits of the hash pick the bucket, e.g. 0x1234 goes to bucket 52; entries match
    // on the hash alone.
    for (LooseEntry* entry = global.looseBuckets[hash & 63]; entry; entry = entry->next)
    {
        if (entry->hash == hash)
            return entry;
    }
    return nullptr;
}

void linkLoose(GlobalData& global, LooseEntry* entry)
{
    // Appended at the tail of its bucket.
    LooseEntry** slot = &global.looseBuckets[entry->hash & 63];
    // prev stays null for an empty bucket, marking the new entry as its head for unlinkLoose.
    LooseEntry* prev = nullptr;
    while (*slot)
    {
        prev = *slot;
        slot = &(*slot)->next;
    }
    entry->prev = prev;
    entry->next = nullptr;
    *slot = entry;
}

void unlinkLoose(GlobalData& global, LooseEntry* entry)
{
    // Only a head entry has no prev, so the bucket itself must be repointed.
    if (entry->prev)
        entry->prev->next = entry->next;
    else
        global.looseBuckets[entry->hash & 63] = entry->next;
    if (entry->next)
        entry->next->prev = entry->prev;
    entry->next = entry->prev = nullptr;
}

// Reads length bytes from the stream into a new block of at least minimumSize bytes.
std::unique_ptr<uint8_t[]> readBlock(File::Stream& stream, uint32_t length, uint32_t minimumSize, const char* name)
{
    // At least one byte is allocated so a zero-length file still has a block; e.g. length 10 with
    // minimumSize 16 gives 16 bytes, of which 10 are read and 6 left unset.
    std::unique_ptr<uint8_t[]> block(new uint8_t[std::max<uint32_t>({length, minimumSize, 1u})]);
    if (stream.read(block.get(), length) != length)
        throwExceptionf("Unexpected eof reading file \"%s\"", name);
    return block;
}

} // namespace

File::File(const File& other) : m_volume(other.m_volume), m_entry(other.m_entry)
{
    // An empty handle copies nothing; loose entries have no volume, so only their count is raised.
    if (m_entry)
    {
        atomicIncrement(m_entry->handleCount);
        if (m_volume)
            m_volume->addRef();
    }
}

File::File(File&& other) noexcept : m_volume(other.m_volume), m_entry(other.m_entry)
{
    other.m_volume = nullptr;
    other.m_entry = nullptr;
}

File& File::operator=(const File& other)
{
    if (this != &other)
    {
        // The copy raises the counts before the move releases the old ones, so assigning a handle
        // that shares this one's entry cannot free it in between.
        File copy(other);
        *this = std::move(copy);
    }
    return *this;
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other)
    {
        reset();
        m_volume = other.m_volume;
        m_entry = other.m_entry;
        other.m_volume = nullptr;
        other.m_entry = nullptr;
    }
    return *this;
}

void File::reset()
{
    // Members are cleared first so the handle is empty on every return path.
    FileEntry* entry = m_entry;
    Volume* volume = m_volume;
    m_entry = nullptr;
    m_volume = nullptr;
    if (!entry)
        return;
    if (volume)
    {
        atomicDecrement(entry->handleCount);
        volume->release();
        return;
    }
    LooseEntry* loose = static_cast<LooseEntry*>(entry);
    GlobalData* global = loose->global;
    {
        // The count drops and the entry leaves its bucket under nameLock, the lock open takes to
        // find and raise it, so no thread can revive an entry that has reached zero.
        CriticalSectionLock names(global->nameLock);
        if (atomicDecrement(loose->handleCount) != 0)
            return;
        unlinkLoose(*global, loose);
    }
    // Read before delete, as the entry is gone afterwards; the releases below match the references
    // open added when linking it.
    const bool fromLibrary = loose->dataLibraryId != 0;
    delete loose;
    if (fromLibrary)
        dataLibraryHolder().release();
    GlobalData::holder().release();
}

const char* File::getName() const
{
    return m_entry ? m_entry->name : "";
}

const uint8_t* File::getData() const
{
    return m_entry ? m_entry->data : nullptr;
}

uint32_t File::getSize() const
{
    return m_entry ? m_entry->length : 0;
}

uint32_t File::getHash() const
{
    return m_entry ? m_entry->hash : 0;
}

File File::open(const char* name, const FileOptions& options)
{
    File file;
    open(file, name, options);
    return file;
}

void File::open(File& out, const char* name, const FileOptions& options)
{
    GlobalData::Holder::Ref global(GlobalData::holder());
    const uint32_t hash = hashStringNoCase(name);

    // Loaded volumes, in the order in which they were loaded.
    {
        CriticalSectionLock lock(global->loaderLock);
        Volume* volume = nullptr;
        if (FileEntry* entry = global->findLoadedLocked(hash, volume))
        {
            // Both counts are raised before loaderLock is left, so the volume and entry are held
            // while still known to be loaded.
            volume->addRef();
            atomicIncrement(entry->handleCount);
            lock.leave();
            out = FileAccess::make(volume, entry);
            return;
        }
    }
    // Files already open outside volumes.
    {
        CriticalSectionLock names(global->nameLock);
        if (LooseEntry* entry = findLoose(*global, hash))
        {
            atomicIncrement(entry->handleCount);
            names.leave();
            out = FileAccess::make(nullptr, entry);
            return;
        }
    }

    // Built without any lock held; if reading throws, the unique_ptr frees it.
    std::unique_ptr<LooseEntry> entry(new LooseEntry());
    entry->hash = hash;
    entry->nameStorage = name;
    const NonVolatileResource& library = *global->library;
    const uint32_t id = library.lookup(name);
    // An id of 0 means the data library does not know the name.
    if (id != 0)
    {
        const uint32_t length = numericCastU32(library.getStoredLength(id));
        if (const uint8_t* mapped = library.map(id))
            entry->data = mapped; // embedded in the program: used where it lies
        else
        {
            File::Stream stream;
            library.open(id, stream);
            entry->block = readBlock(stream, length, options.minimumSize, name);
            entry->data = entry->block.get();
        }
        entry->length = length;
    }
    else
    {
        const std::string path = joinPath(global->resourceDirectory, name);
        if (!fileExists(path))
            throwException(withResourceLookup(
                format("Cannot find file \"%s\" in any mounted volumes or as a loose-file.", name),
                global->resourceDirectory));
        File::Stream stream;
        stream.open(path);
        const uint32_t length = numericCastU32(stream.size());
        entry->block = readBlock(stream, length, options.minimumSize, name);
        entry->data = entry->block.get();
        entry->length = length;
    }
    entry->name = entry->nameStorage.c_str();
    entry->handleCount = 1;
    entry->global = global.get();
    entry->dataLibraryId = id;

    CriticalSectionLock names(global->nameLock);
    // nameLock was not held while reading, so another thread may have linked the same hash; its
    // entry is used and the one built here is freed on return.
    if (LooseEntry* raced = findLoose(*global, hash))
    {
        // Opened meanwhile on another thread: share that entry.
        atomicIncrement(raced->handleCount);
        names.leave();
        out = FileAccess::make(nullptr, raced);
        return;
    }
    // These references belong to the linked entry and are released by reset when its last handle
    // goes.
    GlobalData::holder().addReference();
    if (id != 0)
        dataLibraryHolder().addReference();
    LooseEntry* linked = entry.release();
    linkLoose(*global, linked);
    names.leave();
    out = FileAccess::make(nullptr, linked);
}

bool File::exists(const char* name)
{
    const uint32_t hash = hashStringNoCase(name);
    // Takes the global data only when it already exists, so checking for a file builds nothing.
    GlobalData::Holder::Ref global = GlobalData::Holder::Ref::ifBuilt(GlobalData::holder());
    if (global)
    {
        {
            CriticalSectionLock lock(global->loaderLock);
            Volume* volume = nullptr;
            if (global->findLoadedLocked(hash, volume))
                return true;
        }
        if (global->library->lookupHash(hash) != 0)
            return true;
        return fileExists(joinPath(global->resourceDirectory, name));
    }
    // Nothing mounted or open: ask the data-library tables and the disk directly.
    DataLibraryHolder::Ref library(dataLibraryHolder());
    if (library->lookupHash(hash) != 0)
        return true;
    return fileExists(joinPath(findResourceDirectory(), name));
}

} // namespace Zentrel
