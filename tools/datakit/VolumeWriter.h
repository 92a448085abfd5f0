// Writes resource volumes: a 16-byte header (8 unread bytes, compressed length,
// decompressed length) and one raw deflate stream holding the table of contents
// followed by the files. The headerless form is the one stored in a data library.
#pragma once

#include "tools/datakit/Bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datakit
{

struct VolumeFile
{
    std::string name;
    Bytes data;
    // A hash to store instead of the name's own (to make collisions or mismatches).
    std::optional<uint32_t> hash;
};

// Order of the files' data in the stream, relative to the order of the entries.
enum class DataOrder
{
    EntryOrder, // data offsets ascend with the entries
    Reversed,   // the last entry's data comes first
    Interleaved // even entries first, then odd ones
};

// Faults written on purpose so that readers can be tested against them.
enum class VolumeDamage
{
    None,
    TruncatedStream,         // the compressed stream is cut in half (lengths as written)
    CorruptStream,           // a byte early in the compressed stream is flipped
    ShortFile,               // the file ends before the compressed length the header gives
    MissingHeader,           // the file is shorter than its 16-byte header
    DecompressedLengthShort, // the header's decompressed length ends inside the last file
    DecompressedLengthLong,  // the header claims more decompressed bytes than the stream holds
    TocShorterThanHead,      // table-of-contents length below 28
    TocBeyondStream,         // table-of-contents length beyond the decompressed length
    BucketTableOutsideToc,   // bucket table offset past the table of contents
    BucketIndexBeyondCount,  // a bucket index larger than the file count
    BucketsBackwards,        // bucket indices that decrease
    EntriesOutsideToc,       // entry array runs past the table of contents
    NameOutsideToc,          // a name offset past the table of contents
    NameNotTerminated,       // the last name has no NUL inside the table of contents
    DataInsideToc,           // a data offset inside the table of contents
    DataBeyondEnd,           // a file's data run past the decompressed length
    OverlappingData,         // two files' data overlap
    DataWithoutOffset,       // data offset 0 with a non-zero length
};

struct VolumeOptions
{
    // The volume's name, for the errors that refuse its files.
    std::string name{};
    uint8_t bucketBits = 4;
    DataOrder dataOrder = DataOrder::EntryOrder;
    // Bytes of padding between one file's data and the next (and before the first).
    uint32_t paddingGap = 0;
    bool storeNames = true;
    // Zero-length files get data offset 0 ("none") instead of a position.
    bool zeroLengthWithoutOffset = false;
    // Bytes after the last file, counted in the decompressed length.
    uint32_t trailingBytes = 0;
    // Without the 16-byte header, as stored inside a data library.
    bool headerless = false;
    int level = 6;
    VolumeDamage damage = VolumeDamage::None;
    // Entries with the same name hash are written (only the first can ever be found);
    // otherwise they are refused.
    bool allowEqualHashes = false;
};

struct VolumeImage
{
    Bytes file;         // what goes on disk (header included unless headerless)
    Bytes contents;     // the decompressed stream
    uint32_t compressedLength = 0;
    uint32_t decompressedLength = 0;
    uint32_t tocLength = 0;
};

// The decompressed stream: table of contents then data, laid out as the options say.
// A lookup finds a file by its name's case-insensitive hash alone: two entries with the
// same hash (names that differ only in letter case, or that collide) are refused with a
// std::invalid_argument naming both and the volume, unless the options allow them.
Bytes buildVolumeContents(const std::vector<VolumeFile>& files, const VolumeOptions& options,
                          uint32_t* tocLength = nullptr);
VolumeImage writeVolume(const std::vector<VolumeFile>& files, const VolumeOptions& options = VolumeOptions());

} // namespace datakit
