/*
 * Builds the binary file table and the containers that carry it. writeFileTable groups entries by
 * hash bucket, then lays out a 48-byte head, a bucket start table and parallel per-entry arrays,
 * and can overwrite one field with a chosen damage. writeDataLibrary places files after the table,
 * and writeEmbeddedTable builds a table without positions plus one named resource per file.
 * appendPayload adds a data library and a 16-byte trailer to an executable, and
 * writeExecutableRecord writes the record that names a library and holds an embedded table.
 */
#include "tools/datakit/DataLibraryWriter.h"

#include "engine/Core/Format.h"
#include "engine/Core/Hash.h"
#include "tools/datakit/Buckets.h"

#include <algorithm>
#include <stdexcept>

namespace datakit
{
namespace
{

constexpr uint32_t kTableHead = 48;

uint32_t align8(uint32_t n)
{
    return (n + 7) & ~7u;
}

// A hash set on the file replaces the one computed from its name.
uint32_t hashOf(const LibraryFile& file)
{
    return file.hash ? *file.hash : Zentrel::hashStringNoCase(file.name.c_str());
}

// Each file is preceded by `gap` bytes, and its loaded length defaults to its stored length.
// Example: start 100, gap 4, files of 10 and 20 bytes get positions 104 and 118, ending at 138.
std::vector<FileTableEntry> placeFiles(const std::vector<LibraryFile>& files, uint64_t start, uint32_t gap)
{
    std::vector<FileTableEntry> entries;
    uint64_t position = start;
    for (const LibraryFile& file : files)
    {
        position += gap;
        entries.push_back({hashOf(file), file.stored.size(), file.loadedLength ? *file.loadedLength : file.stored.size(),
                           position});
        position += file.stored.size();
    }
    return entries;
}

} // namespace

// The name and headerless flag override whatever the caller set in options, and the volume's
// decompressed length becomes the loaded length.
LibraryFile libraryVolume(const std::string& name, const std::vector<VolumeFile>& files, VolumeOptions options)
{
    options.name = name;
    options.headerless = true;
    const VolumeImage image = writeVolume(files, options);
    LibraryFile file;
    file.name = name;
    file.stored = image.file;
    file.loadedLength = image.decompressedLength;
    return file;
}

Bytes writeFileTable(std::vector<FileTableEntry> entries, const FileTableOptions& options)
{
    if (options.bucketBits > 20)
        throw std::invalid_argument("bucket bits above 20");
    // With the 20-bit limit, the bucket table holds at most 2^20 + 1 four-byte starts.
    const uint32_t buckets = 1u << options.bucketBits;
    const uint32_t mask = buckets - 1;
    // Stable sort keeps the caller's order within a bucket, and bucketStarts below requires
    // entries already in bucket order.
    std::stable_sort(entries.begin(), entries.end(),
                     [mask](const FileTableEntry& a, const FileTableEntry& b) { return (a.hash & mask) < (b.hash & mask); });
    const uint32_t n = static_cast<uint32_t>(entries.size());

    // Each array starts where the previous one ends. Example: 3 bucket bits and 5 entries give
    // offsets 48, 84, 104, 124, then stored at align8(129) = 136, loaded at 176 and positions at
    // 216, for a total of 256, or 216 without positions. Aligning stored also keeps the two arrays
    // after it 8-aligned.
    const uint32_t bucketTable = kTableHead;
    const uint32_t unread = bucketTable + (buckets + 1) * 4;
    const uint32_t hashes = unread + n * 4;
    const uint32_t flags = hashes + n * 4;
    const uint32_t stored = align8(flags + n);
    const uint32_t loaded = stored + n * 8;
    const uint32_t positions = loaded + n * 8;
    const uint32_t total = options.positions ? positions + n * 8 : positions;

    // The buffer is allocated zero-filled at full size up front, so the puts below never grow it.
    Bytes t(total, 0);
    putU32(t, 0, kFileTableId);
    putU16(t, 4, 1);
    putU8(t, 6, 6);
    putU8(t, 7, 6);
    putU8(t, 10, options.bucketBits);
    putU32(t, 12, bucketTable);
    putU32(t, 20, unread);
    putU32(t, 24, hashes);
    putU32(t, 28, flags);
    putU32(t, 32, stored);
    putU32(t, 36, loaded);
    // Without the positions array, the head stores 0 as its offset.
    putU32(t, 40, options.positions ? positions : 0);
    putU32(t, 44, total);
    // The last of the buckets + 1 starts is n, so a bucket b spans starts[b] up to starts[b + 1].
    const std::vector<uint32_t> starts = bucketStarts(n, buckets, [&](size_t i) { return entries[i].hash; });
    for (uint32_t b = 0; b <= buckets; ++b)
        putU32(t, bucketTable + b * 4, starts[b]);
    for (uint32_t i = 0; i < n; ++i)
    {
        putU32(t, unread + i * 4, 0x11111111u * (i & 15));
        putU32(t, hashes + i * 4, entries[i].hash);
        putU8(t, flags + i, uint8_t(i));
        putU64(t, stored + i * 8, entries[i].storedLength);
        putU64(t, loaded + i * 8, entries[i].loadedLength);
        if (options.positions)
            putU64(t, positions + i * 8, entries[i].position + options.positionBase);
    }

    // Each damage overwrites a single field after the whole table is written, so every other field
    // stays consistent.
    switch (options.damage)
    {
    case FileTableDamage::WrongEndian:
        putU32(t, 0, 0x122FF318);
        break;
    case FileTableDamage::BadId: putU32(t, 0, 0x12345678); break;
    case FileTableDamage::BadVersion: putU16(t, 4, 2); break;
    case FileTableDamage::SizeWidth32: putU8(t, 6, 5); break;
    case FileTableDamage::PositionWidth32: putU8(t, 7, 5); break;
    case FileTableDamage::TotalShorterThanHead: putU32(t, 44, 40); break;
    // The stored-length array is moved to begin 4 bytes before the end, so its 8-byte values run
    // past the table.
    case FileTableDamage::ArrayOutsideTable: putU32(t, 32, total - 4); break;
    case FileTableDamage::BucketIndexBeyondCount: putU32(t, bucketTable, n + 1); break;
    case FileTableDamage::BucketsBackwards:
        // The second start becomes n and the third 0, so the starts decrease.
        putU32(t, bucketTable + 4, n);
        putU32(t, bucketTable + 8, 0);
        break;
    case FileTableDamage::PositionBeyondFile:
        if (n && options.positions)
            putU64(t, positions + (n - 1) * 8, 0x7FFFFFFFull);
        break;
    case FileTableDamage::StoredLengthBeyondFile:
        if (n)
            putU64(t, stored + (n - 1) * 8, entries[n - 1].storedLength + 0x10000);
        break;
    case FileTableDamage::OverlappingFiles:
        // The loops find the entries with the lowest and second-lowest positions. Example:
        // positions 300, 100, 200 give first = 1 and second = 2, and entry 2's position is
        // rewritten to 101 + positionBase.
        if (n >= 2 && options.positions)
        {
            // The entry placed second starts one byte into the one placed first.
            uint32_t first = 0, second = 1;
            for (uint32_t i = 0; i < n; ++i)
            {
                if (entries[i].position < entries[first].position)
                    first = i;
            }
            second = first == 0 ? 1 : 0;
            for (uint32_t i = 0; i < n; ++i)
            {
                if (i != first && entries[i].position < entries[second].position)
                    second = i;
            }
            putU64(t, positions + second * 8, entries[first].position + options.positionBase + 1);
        }
        break;
    case FileTableDamage::HugeLoadedLength:
        // Only the first stored entry's loaded length is changed.
        if (n)
            putU64(t, loaded, 0x100000000ull);
        break;
    default: break;
    }
    return t;
}

// The first pass uses only bucketBits from the options, so the measured size always includes a
// positions array.
Bytes writeDataLibrary(const std::vector<LibraryFile>& files, const FileTableOptions& options, uint32_t gap)
{
    // The table's size does not depend on the positions, so measure it first.
    const uint32_t tableSize = static_cast<uint32_t>(writeFileTable(placeFiles(files, 0, gap), FileTableOptions{options.bucketBits}).size());
    const auto entries = placeFiles(files, tableSize, gap);
    Bytes out = writeFileTable(entries, options);
    // This pads a table written without positions back to the measured size, so the positions
    // computed from tableSize still match where the files land.
    out.resize(tableSize, 0);
    for (size_t i = 0; i < files.size(); ++i)
    {
        // Bytes between files are filled with 0xCC up to each file's position.
        out.resize(entries[i].position, 0xCC);
        append(out, files[i].stored);
    }
    return out;
}

// A 16-byte head of id, version byte, payload flag, name length (without its terminator), name
// offset and table offset. Example: name "abc" sits at 16 with its terminator, and the table is
// aligned from 20 to 24.
Bytes writeExecutableRecord(const RecordOptions& options)
{
    Bytes r(16, 0);
    putU32(r, 0, kRecordId);
    putU8(r, 4, 0);
    putU8(r, 5, options.payload ? 1 : 0);
    putU16(r, 6, static_cast<uint16_t>(options.libraryName.size()));
    if (!options.libraryName.empty())
    {
        putU32(r, 8, static_cast<uint32_t>(r.size()));
        append(r, bytesOf(options.libraryName));
        r.push_back(0);
    }
    if (!options.embeddedTable.empty())
    {
        r.resize(align8(static_cast<uint32_t>(r.size())), 0);
        putU32(r, 12, static_cast<uint32_t>(r.size()));
        append(r, options.embeddedTable);
    }
    switch (options.damage)
    {
    // Cutting the record to 12 bytes also drops the embedded-table offset field.
    case RecordDamage::TooShort: r.resize(12); break;
    case RecordDamage::BadId: putU32(r, 0, 0xC5E39878); break;
    case RecordDamage::BadVersion: putU8(r, 4, 1); break;
    case RecordDamage::NameOutside: putU32(r, 8, static_cast<uint32_t>(r.size()) + 4); break;
    default: break;
    }
    return r;
}

// The hash is zero-padded to eight lower-case hex digits, so 0x1A becomes "0000001a".
std::string embeddedResourceName(uint32_t hash)
{
    return Zentrel::format("%08x", hash);
}

Bytes writeEmbeddedTable(const std::vector<LibraryFile>& files, std::vector<EmbeddedResource>& resources,
                         FileTableOptions options)
{
    // Positions are forced off and written as 0, because the files live in separate resources.
    options.positions = false;
    std::vector<FileTableEntry> entries;
    for (const LibraryFile& file : files)
    {
        const uint32_t hash = hashOf(file);
        entries.push_back({hash, file.stored.size(), file.loadedLength ? *file.loadedLength : file.stored.size(), 0});
        // Resources are appended in input order to whatever the vector already holds, while the
        // table keeps its own bucket order.
        resources.push_back({embeddedResourceName(hash), file.stored});
    }
    return writeFileTable(entries, options);
}

Bytes appendPayload(const Bytes& executable, const std::vector<LibraryFile>& files, const FileTableOptions& options,
                    PayloadDamage damage)
{
    Bytes payload = writeDataLibrary(files, options);
    Bytes out = executable;
    append(out, payload);
    appendU32(out, damage == PayloadDamage::BadMagic ? 0x5F8F5680 : kPayloadMagic);
    appendU32(out, damage == PayloadDamage::NonZeroWord ? 1 : 0);
    // LengthTooLong writes the size of everything so far, which counts the executable, the payload
    // and the 8 trailer bytes already added.
    appendU64(out, damage == PayloadDamage::LengthTooLong ? out.size() : payload.size());
    // Dropping 5 bytes leaves the 64-bit length incomplete.
    if (damage == PayloadDamage::TrailerCut)
        out.resize(out.size() - 5);
    return out;
}

} // namespace datakit
