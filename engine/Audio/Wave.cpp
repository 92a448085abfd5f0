/*
 * Loads and caches waves and counts their references. `get` searches the hash bucket in the audio
 * global under the wave cache lock and takes a reference on a live match; otherwise it parses the
 * file and links a new wave at the bucket tail. `release` unlinks a cached wave under the same
 * lock before deleting it. Each wave holds one reference on the global, dropped after the wave is
 * deleted. Waves made by `createFromBytes` are never linked into a bucket.
 */
#include "engine/Audio/Wave.h"

#include "engine/Audio/Global.h"
#include "engine/Core/Alloc.h"
#include "engine/Core/Sync.h"

namespace Zentrel::Audio
{

void Wave::load(Wave*& out, const char* name)
{
    File file;
    // The wave takes its own copy of the file in `get`, so the local handle can go when this
    // returns.
    File::open(file, name, FileOptions());
    get(out, file);
}

void Wave::get(Wave*& out, const File& file)
{
    // This reference either passes to a new wave or is released before returning.
    Global_impl* global = Global::acquire();
    const uint32_t hash = file.getHash();
    Wave* found = nullptr;
    try
    {
        CriticalSectionLock lock(global->getWaveCacheLock());
        for (Wave* wave = global->waveBucketHead(hash); wave; wave = wave->m_next)
            if (wave->m_hash == hash && wave->m_file == file)
            {
                // A wave whose last reference is being dropped is not revived.
                if (atomicIncrement(wave->m_refCount) > 1)
                {
                    found = wave;
                    break;
                }
                // Undoes the increment while the lock is still held, so `release` never sees it.
                atomicDecrement(wave->m_refCount);
            }
        if (!found)
        {
            (void)sourceFileTag(__FILE__);
            WaveLayout layout = parseWave(file.getData(), file.getSize(), file.getName());
            found = new Wave();
            found->m_file = file;
            found->m_layout = std::move(layout);
            found->m_hash = hash;
            found->m_cached = true;
            found->m_global = global; // the wave keeps the reference
            // Cleared so that the releases below do not drop the reference the new wave now holds.
            global = nullptr;
            Wave*& tail = found->m_global->waveBucketTail(hash);
            found->m_prev = tail;
            (tail ? tail->m_next : found->m_global->waveBucketHead(hash)) = found;
            tail = found;
        }
    }
    catch (...)
    {
        // Linking is the last step, so nothing is in the bucket when parsing or allocation raises;
        // only the global reference is dropped.
        Global::release(global);
        throw;
    }
    Global::release(global);
    out = found;
}

Wave* Wave::createFromBytes(const std::string& name, std::vector<uint8_t> bytes)
{
    WaveLayout layout = parseWave(bytes.data(), bytes.size(), name);
    (void)sourceFileTag(__FILE__);
    auto* wave = new Wave();
    wave->m_bytes = std::move(bytes); // the buffer moves, so the layout's pointers stay valid
    wave->m_layout = std::move(layout);
    // Taken after parsing, so a bad wave raises without holding the global.
    wave->m_global = Global::acquire();
    return wave;
}

void Wave::addRef()
{
    atomicIncrement(m_refCount);
}

uint32_t Wave::getRefCount() const
{
    return atomicLoad(m_refCount);
}

void Wave::release()
{
    // The count is compared as signed; any count still above zero keeps the wave.
    if (static_cast<int32_t>(atomicDecrement(m_refCount)) > 0)
        return;
    Global_impl* global = m_global;
    if (m_cached)
    {
        CriticalSectionLock lock(global->getWaveCacheLock());
        // `get` counts under this lock too, so the count seen here is settled before the wave is
        // unlinked.
        if (static_cast<int32_t>(atomicLoad(m_refCount)) > 0)
            return;
        (m_prev ? m_prev->m_next : global->waveBucketHead(m_hash)) = m_next;
        (m_next ? m_next->m_prev : global->waveBucketTail(m_hash)) = m_prev;
    }
    delete this; // closes the file
    // The global was saved before the delete, because `m_global` goes with the wave.
    Global::release(global);
}

uint32_t Wave::getLastStreamFormat() const
{
    return m_layout.streams.empty() ? 0 : m_layout.streams.back().format;
}

} // namespace Zentrel::Audio
