// A loaded ".wave" resource: a counted object that keeps its file open and reads
// its samples straight from the file's bytes. Waves are cached by name hash in the
// audio global, so each file is opened once however many voices play it.
#pragma once

#include "engine/Audio/WaveFormat.h"
#include "engine/Core/File.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zentrel::Audio
{

class Global_impl;

class Wave
{
public:
    // Opens the named resource and returns the cached wave of that file, with one
    // more reference. A missing name or a bad file raises.
    static void load(Wave*& out, const char* name);
    // The cached wave of the file with one more reference, else a new one.
    static void get(Wave*& out, const File& file);
    // A wave over bytes that it keeps, outside the cache (generated sounds, tests).
    // A bad wave raises, naming it.
    static Wave* createFromBytes(const std::string& name, std::vector<uint8_t> bytes);

    void addRef();
    // Drops one reference; the last one destroys the wave.
    void release();

    // The format code of the last stream, 0 when there are no streams.
    uint32_t getLastStreamFormat() const;
    uint8_t getHeaderByte5() const { return m_layout.channelCount; }
    uint32_t getSampleRate() const { return m_layout.sampleRate; }
    const WaveLayout& getLayout() const { return m_layout; }
    const File& getFile() const { return m_file; }
    uint32_t getRefCount() const;

private:
    friend class Global_impl;
    Wave() = default;
    ~Wave() = default;

    uint32_t m_refCount = 1;
    uint32_t m_hash = 0;
    Wave* m_next = nullptr;
    Wave* m_prev = nullptr;
    Global_impl* m_global = nullptr; // counted
    File m_file;
    std::vector<uint8_t> m_bytes; // a wave made from bytes keeps them here
    bool m_cached = false;
    WaveLayout m_layout;
};

} // namespace Zentrel::Audio
