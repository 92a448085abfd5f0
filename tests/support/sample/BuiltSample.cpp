/*
 * Serves the sample files from the volumes the build wrote, and falls back to each SampleFile's
 * generator when the set lacks the volume or the name. builtVolume alone reads a volume and keeps
 * its contents in a process-wide cache. builtEntry, bytesOf, writeFile and writeSounds all go
 * through that cache. The cache is never emptied, so entry pointers and data handed out stay valid
 * until exit. volumeBytes instead reads the whole volume file straight from disk.
 */
#include "tests/support/sample/BuiltSample.h"

#include "engine/Core/Hash.h"
#include "engine/Core/VolumeFormat.h"
#include "tools/datakit/Bytes.h"
#include "tools/datakit/VolumeWriter.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace sample_test
{

namespace
{

// A volume missing from disk is cached too, as null, so later calls skip the file check.
struct BuiltVolumes
{
    std::mutex mutex;
    // Null for a volume the set does not have.
    std::map<std::string, std::unique_ptr<Zentrel::VolumeContents>> read;
};

BuiltVolumes& builtVolumes()
{
    static BuiltVolumes volumes;
    return volumes;
}

std::string volumePath(const std::string& volume)
{
    return (std::filesystem::path(builtSetPath()) / volume).string();
}

} // namespace

const std::string& builtSetPath()
{
    // The build setting is copied once into a static, so callers may keep the returned reference.
    static const std::string path = ZENTREL_SAMPLE_DATA;
    return path;
}

const Zentrel::VolumeContents* builtVolume(const std::string& volume)
{
    BuiltVolumes& volumes = builtVolumes();
    // The lock covers both the lookup and the read, so two threads asking for the same volume read
    // it only once.
    const std::lock_guard<std::mutex> lock(volumes.mutex);
    auto found = volumes.read.find(volume);
    if (found == volumes.read.end())
    {
        std::unique_ptr<Zentrel::VolumeContents> contents;
        const std::string path = volumePath(volume);
        // When no such file exists, contents stays null and that null is cached.
        if (std::filesystem::is_regular_file(path))
        {
            contents = std::make_unique<Zentrel::VolumeContents>();
            Zentrel::readVolumeFile(path, *contents);
        }
        found = volumes.read.emplace(volume, std::move(contents)).first;
    }
    return found->second.get();
}

const Zentrel::FileEntry* builtEntry(const std::string& volume, const std::string& name)
{
    const Zentrel::VolumeContents* contents = builtVolume(volume);
    if (!contents)
        return nullptr;
    const Zentrel::VolumeToc& toc = contents->toc;
    // The volume finds a name by its hash, which no two of the set's names share (the
    // volume writer refuses them); the entry is the sample's file of that very name.
    const Zentrel::FileEntry* entry = toc.lookup(Zentrel::hashStringNoCase(name.c_str()));
    // The name check rejects an entry found by a hash that matches another file's name, so a name
    // the volume lacks gives null rather than a different file.
    return entry && name == entry->name ? entry : nullptr;
}

sample_data::Bytes bytesOf(const std::string& volume, const sample_data::SampleFile& file)
{
    // Copies the volume's data into fresh bytes; with no entry, the file's generator makes them.
    if (const Zentrel::FileEntry* entry = builtEntry(volume, file.name))
        return sample_data::Bytes(entry->data, entry->data + entry->length);
    return file.make();
}

namespace
{

void writeBytes(const std::filesystem::path& path, const uint8_t* data, size_t length)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(length));
    // A stream that failed to open also fails here, so both an open failure and a write failure
    // throw.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

void writeFile(const std::string& directory, const std::string& volume, const sample_data::SampleFile& file)
{
    const std::filesystem::path path = std::filesystem::path(directory) / file.name;
    if (const Zentrel::FileEntry* entry = builtEntry(volume, file.name))
        writeBytes(path, entry->data, entry->length);
    else
    {
        const sample_data::Bytes made = file.make();
        writeBytes(path, made.data(), made.size());
    }
}

void writeSounds(const std::string& directory, const std::string& volume)
{
    const Zentrel::VolumeContents* contents = builtVolume(volume);
    // Unlike bytesOf and writeFile, there is no generator to fall back on here, so a missing
    // volume throws.
    if (!contents)
        throw std::runtime_error("the built sample set has no " + volume);
    for (const Zentrel::FileEntry& entry : contents->toc.entries)
    {
        const std::string name = entry.name;
        // Only names longer than the suffix match. For "Step.wave" (9 characters), the last 5
        // characters are compared, and a bare ".wave" is skipped.
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".wave") == 0)
            writeBytes(std::filesystem::path(directory) / name, entry.data, entry.length);
    }
}

sample_data::Bytes volumeBytes(const sample_data::SampleVolume& volume)
{
    sample_data::Bytes bytes;
    // Reads the file from disk without the cache. When that fails, the volume is assembled from
    // its files' generated bytes.
    if (datakit::readFileBytes(volumePath(volume.name), bytes))
        return bytes;
    std::vector<datakit::VolumeFile> files;
    for (const sample_data::SampleFile& file : volume.files)
        files.push_back({file.name, file.make(), {}});
    return datakit::writeVolume(files).file;
}

} // namespace sample_test
