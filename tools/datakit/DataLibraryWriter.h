// Writes the file table shared by the data library, the executable's appended
// payload and the embedded resources; the data library file itself; the
// executable's data-library record; and the payload appended to an executable.
#pragma once

#include "tools/datakit/Bytes.h"
#include "tools/datakit/VolumeWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datakit
{

inline constexpr uint32_t kFileTableId = 0x18F32F12;
inline constexpr uint32_t kRecordId = 0xC5E39879;
inline constexpr uint32_t kPayloadMagic = 0x5F8F568F;

struct LibraryFile
{
    std::string name;
    Bytes stored;
    // The loaded length: the decompressed length for a volume, else the stored length.
    std::optional<uint64_t> loadedLength;
    std::optional<uint32_t> hash;
};

// A headerless volume ready to store in a data library under the name.
LibraryFile libraryVolume(const std::string& name, const std::vector<VolumeFile>& files,
                          VolumeOptions options = VolumeOptions());

enum class FileTableDamage
{
    None,
    WrongEndian,            // the id stored byte-swapped
    BadId,
    BadVersion,             // version 2
    SizeWidth32,            // 32-bit sizes
    PositionWidth32,        // 32-bit positions
    TotalShorterThanHead,   // total length below 48
    ArrayOutsideTable,      // the stored-length array runs past the table
    BucketIndexBeyondCount, // the first bucket index beyond the last
    BucketsBackwards,
    PositionBeyondFile,     // a file placed past the end of its container
    StoredLengthBeyondFile, // a file running past the end of its container
    OverlappingFiles,       // the second file starts inside the first one
    HugeLoadedLength,       // a loaded length of 2^32
};

struct FileTableOptions
{
    uint8_t bucketBits = 3;
    bool positions = true;      // false for an embedded table
    uint64_t positionBase = 0;  // added to every position
    FileTableDamage damage = FileTableDamage::None;
};

struct FileTableEntry
{
    uint32_t hash;
    uint64_t storedLength;
    uint64_t loadedLength;
    uint64_t position;
};

// The table: 48-byte head, bucket table, per-file arrays. Entries are grouped by bucket.
Bytes writeFileTable(std::vector<FileTableEntry> entries, const FileTableOptions& options = FileTableOptions());

// A data library: the table at offset 0, then the files at their positions, with
// `gap` bytes between files.
Bytes writeDataLibrary(const std::vector<LibraryFile>& files, const FileTableOptions& options = FileTableOptions(),
                       uint32_t gap = 0);

enum class RecordDamage
{
    None,
    TooShort,   // fewer than 16 bytes
    BadId,
    BadVersion, // version 1
    NameOutside // name offset past the record
};

struct RecordOptions
{
    bool payload = false;
    std::string libraryName; // empty: no data library
    Bytes embeddedTable;     // empty: none
    RecordDamage damage = RecordDamage::None;
};

// The "c5e39879" resource: id, version, payload flag, name length, name offset,
// embedded-table offset, then the name and the table.
Bytes writeExecutableRecord(const RecordOptions& options);

// The embedded files' table (no positions) and the resources that hold the files,
// each named by the file's hash in eight lower-case hex digits.
struct EmbeddedResource
{
    std::string name;
    Bytes data;
};
Bytes writeEmbeddedTable(const std::vector<LibraryFile>& files, std::vector<EmbeddedResource>& resources,
                         FileTableOptions options = FileTableOptions());
std::string embeddedResourceName(uint32_t hash);

enum class PayloadDamage
{
    None,
    BadMagic,
    NonZeroWord,
    LengthTooLong, // payload length beyond the file
    TrailerCut     // the file ends inside the trailer
};

// The executable followed by the payload (table and files) and its 16-byte trailer.
Bytes appendPayload(const Bytes& executable, const std::vector<LibraryFile>& files,
                    const FileTableOptions& options = FileTableOptions(), PayloadDamage damage = PayloadDamage::None);

} // namespace datakit
