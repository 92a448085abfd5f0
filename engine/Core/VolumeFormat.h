// The resource volume format: a 16-byte header (8 unread bytes, u32 compressed length,
// u32 decompressed length) and a raw deflate stream that begins with a table of
// contents (28-byte head, bucket table of u16, 20-byte entries, names) followed by the
// files' data. All integers are little-endian; offsets count from the first
// decompressed byte. Everything is parsed and checked, nothing is used in place.
#pragma once

#include "engine/Core/File.h"
#include "engine/Core/FileEntry.h"
#include "engine/Core/Lifetime.h"
#include "engine/Core/Deflate.h"
#include "engine/Core/VolumeMemory.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Zentrel
{

inline constexpr uint32_t kVolumeHeaderSize = 16;
inline constexpr uint32_t kVolumeTocHeadSize = 28;
inline constexpr uint32_t kVolumeEntrySize = 20;

struct VolumeHeader
{
    uint32_t compressedLength = 0;
    uint32_t decompressedLength = 0;
};

VolumeHeader parseVolumeHeader(const uint8_t* bytes);

// Deflate turns one compressed byte into at most 1032 decompressed bytes (a 258-byte
// match coded in two bits), so a compressed stream of n bytes never holds more than
// 1032 n bytes, plus a little for the shortest streams.
inline constexpr uint64_t kDeflateMaxRatio = 1032;
inline constexpr uint64_t kDeflateRatioSlack = 258;

// The largest decompressed length a compressed stream of that length can hold.
constexpr uint64_t maxInflatedLength(uint32_t compressedLength)
{
    return uint64_t(compressedLength) * kDeflateMaxRatio + kDeflateRatioSlack;
}

// Raises when the decompressed length is more than the compressed length can hold.
void checkVolumeLengths(uint32_t compressedLength, uint32_t decompressedLength, const std::string& volumeName);

// The table-of-contents length of a 28-byte head, checked against the head's size
// and the decompressed length.
uint32_t parseVolumeTocLength(const uint8_t* head, uint32_t decompressedLength, const std::string& volumeName);

// A parsed table of contents. Entry names point into the table-of-contents block,
// which must outlive this table.
struct VolumeToc
{
    uint8_t bucketBits = 0;
    std::vector<uint16_t> buckets;   // 2^bucketBits + 1 indices
    std::vector<FileEntry> entries;  // data pointers unset until the data are read
    std::vector<uint32_t> dataOffsets; // 0 = no data

    // The first entry with the hash in its bucket, or null.
    const FileEntry* lookup(uint32_t hash) const;
    FileEntry* lookup(uint32_t hash);
    // Entry indices in ascending data-offset order.
    std::vector<uint32_t> dataOrder() const;
};

// Parses and checks the whole table of contents block (tocLength bytes, head
// included). Any offset, count or length outside its place raises an exception
// naming the volume and the fault.
void parseVolumeToc(const uint8_t* toc, uint32_t tocLength, uint32_t decompressedLength, const std::string& volumeName,
                    VolumeToc& out);

// Reads a raw deflate stream from a file stream through a fixed input buffer.
class CompressedStreamReader
{
public:
    static constexpr uint32_t kDefaultBufferSize = 1 << 20;
    static constexpr uint32_t kDiscardSize = 65536;

    explicit CompressedStreamReader(uint32_t bufferSize = kDefaultBufferSize);
    ~CompressedStreamReader();
    CompressedStreamReader(const CompressedStreamReader&) = delete;
    CompressedStreamReader& operator=(const CompressedStreamReader&) = delete;

    // Starts a new stream at the file's current position; raises when the
    // decompressed length is more than the compressed length can hold.
    void reset(File::Stream& stream, uint32_t compressedLength, uint32_t decompressedLength,
               const std::string& volumeName);
    // Inflates exactly count bytes into the destination or raises.
    void read(void* destination, uint32_t count);
    // Inflates and drops count bytes.
    void skip(uint64_t count);

    uint32_t compressedLeft() const { return m_compressedLeft; }
    uint32_t decompressedLeft() const { return m_decompressedLeft; }

private:
    File::Stream* m_stream = nullptr;
    std::string m_name;
    uint32_t m_compressedLeft = 0;
    uint32_t m_decompressedLeft = 0;
    uint32_t m_bufferSize;
    uint32_t m_filled = 0;
    uint32_t m_consumed = 0;
    std::unique_ptr<uint8_t[]> m_buffer;
    std::unique_ptr<uint8_t[]> m_discard;
    IntrusivePtr<Inflater> m_inflater;
};

// Everything read from one volume: the table of contents block, its parsed table and
// the block that holds the files, each in a 16-byte aligned slice of its own (files
// without data point at shared zero bytes).
struct VolumeContents
{
    std::vector<uint8_t> tocBlock; // tocLength bytes
    uint32_t tocLength = 0;
    VolumeToc toc;
    VolumeBlock files;
    uint32_t bytesRead = 0; // decompressed bytes consumed, table of contents included

    void clear();
};

// Reads a volume's stream (the reader already reset on it) into the contents: the
// table of contents, then every file in data-offset order, then the bytes after the
// last file up to the decompressed length. The table of contents grows with the bytes
// the stream delivers, so a damaged length costs no more memory than the stream holds. shouldStop is asked before every step of
// at most 64 KB; when it answers true the read stops and the result is false.
bool readVolumeContents(CompressedStreamReader& reader, uint32_t decompressedLength, const std::string& volumeName,
                        VolumeContents& out, const std::function<bool()>& shouldStop = {});

// Opens a loose volume file and reads its header; checks the compressed length
// against the file's size. The stream is left at the start of the deflate stream.
VolumeHeader openLooseVolume(File::Stream& stream, const std::string& path, const std::string& volumeName);

// Reads a whole loose volume file synchronously (tools and benchmarks).
void readVolumeFile(const std::string& path, VolumeContents& out);

} // namespace Zentrel
