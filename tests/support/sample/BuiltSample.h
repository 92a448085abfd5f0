// The sample data set as the build wrote it (make-sample-data): a test reads a file's
// bytes from its volume there instead of making them afresh, which under the
// sanitizers costs most of a room test's set-up. The set comes from the same
// generators (a tools test checks every file against them).
#pragma once

#include "engine/Core/FileEntry.h"
#include "engine/Core/VolumeFormat.h"
#include "tools/make-sample-data/SampleData.h"

#include <string>

namespace sample_test
{

// The volume that holds the run-wide files: the lists of the append...Files functions,
// the foe groups' files and the machines' files.
inline constexpr const char* kGlobalVolume = "Global.vol";

// The directory the build writes the set into.
const std::string& builtSetPath();

// The built volume's contents, or null when the set has no such volume. Each volume is
// read once per process.
const Zentrel::VolumeContents* builtVolume(const std::string& volume);

// The file's entry in the built volume (its data included), or null when the set has no
// such volume or the volume no file of that name. The volume is read once per process.
const Zentrel::FileEntry* builtEntry(const std::string& volume, const std::string& name);

// The file's bytes as the built volume holds them; made afresh when it holds no such file.
sample_data::Bytes bytesOf(const std::string& volume, const sample_data::SampleFile& file);

// Writes the file into the directory as the built volume holds it (straight from the
// volume's data, without a copy); made afresh when the volume holds no such file.
void writeFile(const std::string& directory, const std::string& volume, const sample_data::SampleFile& file);

// Writes every sound (".wave") of the built volume into the directory as loose files.
void writeSounds(const std::string& directory, const std::string& volume);

// The whole volume file as the build wrote it; written from its files' bytes when the set
// has no volume of that name.
sample_data::Bytes volumeBytes(const sample_data::SampleVolume& volume);

} // namespace sample_test
