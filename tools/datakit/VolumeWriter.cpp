/*
 * Lays out a resource volume's decompressed contents, deflates them and wraps the result in a
 * header, optionally with one deliberate fault. buildVolumeContents hashes each name and groups
 * entries by the low bucketBits of their hash. It then writes the 28-byte head, the u16 bucket
 * start table, the 20-byte entries, the names and the file data in the chosen placement order, and
 * applies damage to the table of contents last. writeVolume deflates those contents raw, records
 * both lengths, then applies the stream and header faults.
 */
#include "tools/datakit/VolumeWriter.h"

#include "engine/Core/Deflate.h"
#include "engine/Core/Format.h"
#include "engine/Core/Hash.h"
#include "tools/datakit/Buckets.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

namespace datakit
{
namespace
{

constexpr uint32_t kHeadSize = 28;
// Entry: hash, name offset, data offset, a zero word, data size.
constexpr uint32_t kEntrySize = 20;

uint32_t align4(uint32_t n)
{
    // Rounds up to a multiple of 4, so 62 becomes 64.
    return (n + 3) & ~3u;
}

struct Laid
{
    uint32_t hash;
    size_t file; // index into the caller's files
};

// A lookup compares name hashes only: of two entries with one hash it finds the first.
[[noreturn]] void refuseEqualHashes(const std::string& volume, const std::string& first, const std::string& second,
                                    uint32_t hash)
{
    throw std::invalid_argument(Zentrel::format(
        "volume \"%s\": \"%s\" and \"%s\" have the same case-insensitive name hash %08x; a lookup would only "
        "ever find the first",
        volume.empty() ? "(unnamed)" : volume.c_str(), first.c_str(), second.c_str(), hash));
}

} // namespace

Bytes buildVolumeContents(const std::vector<VolumeFile>& files, const VolumeOptions& options, uint32_t* tocLength)
{
    if (options.bucketBits > 16)
        throw std::invalid_argument("bucket bits above 16");
    const uint32_t bucketCount = 1u << options.bucketBits;
    const uint32_t mask = bucketCount - 1;

    // Entries grouped by bucket, in the callers' order inside a bucket.
    std::vector<Laid> entries;
    std::unordered_map<uint32_t, size_t> firstWithHash;
    for (size_t i = 0; i < files.size(); ++i)
    {
        // A given hash replaces the name's own; the map keeps the first file with each hash so
        // that a repeat can be reported together with it.
        const uint32_t hash = files[i].hash ? *files[i].hash : Zentrel::hashStringNoCase(files[i].name.c_str());
        const auto [first, added] = firstWithHash.emplace(hash, i);
        if (!added && !options.allowEqualHashes)
            refuseEqualHashes(options.name, files[first->second].name, files[i].name, hash);
        entries.push_back({hash, i});
    }
    // Only the bucket bits are compared, and the stable sort keeps the callers' order within a
    // bucket.
    std::stable_sort(entries.begin(), entries.end(),
                     [mask](const Laid& a, const Laid& b) { return (a.hash & mask) < (b.hash & mask); });
    const uint32_t n = static_cast<uint32_t>(entries.size());

    const uint32_t bucketTable = kHeadSize;
    // The bucketCount + 1 u16 starts follow the head: with 4 bits, 28 + 34 = 62, aligned to 64.
    const uint32_t entryArray = align4(bucketTable + (bucketCount + 1) * 2);
    uint32_t cursor = entryArray + n * kEntrySize;
    std::vector<uint32_t> nameOffsets(n, 0);
    // Names are packed after the entries in entry order, and their terminating zero comes from the
    // zero-filled buffer; without names every name offset stays 0.
    if (options.storeNames)
    {
        for (uint32_t i = 0; i < n; ++i)
        {
            nameOffsets[i] = cursor;
            cursor += static_cast<uint32_t>(files[entries[i].file].name.size()) + 1;
        }
    }
    const uint32_t toc = align4(cursor);

    // Data placement order.
    std::vector<uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    // Reversed places the last entry first; Interleaved with 5 entries places 0, 2, 4, 1, 3.
    if (options.dataOrder == DataOrder::Reversed)
        std::reverse(order.begin(), order.end());
    else if (options.dataOrder == DataOrder::Interleaved)
        std::stable_partition(order.begin(), order.end(), [](uint32_t i) { return i % 2 == 0; });

    std::vector<uint32_t> dataOffsets(n, 0);
    uint32_t end = toc;
    for (uint32_t i : order)
    {
        const Bytes& data = files[entries[i].file].data;
        // A skipped file keeps data offset 0; each placed file is preceded by the padding gap, the
        // first one included.
        if (data.empty() && options.zeroLengthWithoutOffset)
            continue;
        end += options.paddingGap;
        dataOffsets[i] = end;
        end += static_cast<uint32_t>(data.size());
    }

    Bytes out(end + options.trailingBytes, 0);
    // Byte 6 holds the bucket bits; bytes 5 and 7 stay zero.
    for (uint32_t i = 0; i < 5; ++i)
        out[i] = uint8_t(0xA0 + i); // unread bytes
    putU8(out, 6, options.bucketBits);
    putU32(out, 8, bucketTable);
    putU32(out, 12, n);
    putU32(out, 16, entryArray);
    putU32(out, 20, toc);
    putU32(out, 24, 0xDEADBEEF); // unread
    // The entries are already sorted by bucket, so the starts index into the entry array;
    // bucketCount + 1 values are written.
    const std::vector<uint32_t> starts = bucketStarts(n, bucketCount, [&](size_t i) { return entries[i].hash; });
    for (uint32_t b = 0; b <= bucketCount; ++b)
        putU16(out, bucketTable + b * 2, static_cast<uint16_t>(starts[b]));
    for (uint32_t i = 0; i < n; ++i)
    {
        const VolumeFile& file = files[entries[i].file];
        const uint32_t at = entryArray + i * kEntrySize;
        putU32(out, at, entries[i].hash);
        putU32(out, at + 4, nameOffsets[i]);
        putU32(out, at + 8, dataOffsets[i]);
        putU32(out, at + 12, 0);
        putU32(out, at + 16, static_cast<uint32_t>(file.data.size()));
        // Offset 0 means there is nothing to copy: either names are not stored, or a zero-length
        // file was left without an offset.
        if (nameOffsets[i])
            std::copy(file.name.begin(), file.name.end(), out.begin() + nameOffsets[i]);
        if (dataOffsets[i])
            std::copy(file.data.begin(), file.data.end(), out.begin() + dataOffsets[i]);
    }
    // The trailing filler runs 1, 8, 15 and so on, truncated to a byte.
    for (uint32_t i = 0; i < options.trailingBytes; ++i)
        out[end + i] = uint8_t(i * 7 + 1);

    // Faults inside the table of contents.
    const uint32_t lastEntry = entryArray + (n ? n - 1 : 0) * kEntrySize;
    switch (options.damage)
    {
    case VolumeDamage::TocShorterThanHead: putU32(out, 20, 20); break;
    case VolumeDamage::TocBeyondStream: putU32(out, 20, static_cast<uint32_t>(out.size()) + 100); break;
    case VolumeDamage::BucketTableOutsideToc: putU32(out, 8, toc - 2); break;
    // The closing start, normally n, becomes n + 1.
    case VolumeDamage::BucketIndexBeyondCount: putU16(out, bucketTable + bucketCount * 2, uint16_t(n + 1)); break;
    case VolumeDamage::BucketsBackwards:
        putU16(out, bucketTable, uint16_t(n));
        putU16(out, bucketTable + 2, 0);
        break;
    // The count adds every 20-byte slot up to the table's end to n, plus one more, so the entries
    // must run past the table.
    case VolumeDamage::EntriesOutsideToc: putU32(out, 12, n + (toc - entryArray) / kEntrySize + 1); break;
    case VolumeDamage::NameOutsideToc: putU32(out, entryArray + 4, toc + 1); break;
    case VolumeDamage::NameNotTerminated:
        // Fill the table of contents' tail from the last name onwards without a NUL.
        for (uint32_t i = nameOffsets.empty() ? toc : nameOffsets.back(); i < toc; ++i)
            out[i] = 'x';
        break;
    // Places the last entry's data four bytes before the table of contents ends.
    case VolumeDamage::DataInsideToc: putU32(out, lastEntry + 8, toc - 4); break;
    case VolumeDamage::DataBeyondEnd:
        putU32(out, lastEntry + 16, static_cast<uint32_t>(out.size()) + 1);
        break;
    case VolumeDamage::OverlappingData:
        // The second file (in data order) starts one byte before the first one ends.
        if (n >= 2)
            putU32(out, entryArray + order[1] * kEntrySize + 8, dataOffsets[order[0]] + 1);
        break;
    case VolumeDamage::DataWithoutOffset:
        putU32(out, entryArray + 8, 0);
        putU32(out, entryArray + 16, 5);
        break;
    default: break;
    }
    if (tocLength)
        *tocLength = toc;
    return out;
}

VolumeImage writeVolume(const std::vector<VolumeFile>& files, const VolumeOptions& options)
{
    VolumeImage image;
    image.contents = buildVolumeContents(files, options, &image.tocLength);
    Bytes stream;
    // Both lengths are taken from the undamaged stream; only truncation updates the compressed
    // length afterwards.
    Zentrel::deflateAll(image.contents.data(), image.contents.size(), options.level, Zentrel::ZlibMode::Raw, stream);
    image.decompressedLength = static_cast<uint32_t>(image.contents.size());
    image.compressedLength = static_cast<uint32_t>(stream.size());

    switch (options.damage)
    {
    case VolumeDamage::TruncatedStream: stream.resize(stream.size() / 2); break;
    case VolumeDamage::CorruptStream:
        // The first byte of a raw stream holds the block type; 3 is invalid.
        stream[0] = static_cast<uint8_t>(stream[0] | 0x06);
        break;
    case VolumeDamage::DecompressedLengthShort:
        // Claims end - 1: one byte short of where the placed data ends, with the trailing bytes
        // removed.
        image.decompressedLength = image.decompressedLength - options.trailingBytes - 1;
        break;
    case VolumeDamage::DecompressedLengthLong: image.decompressedLength += 4096; break;
    default: break;
    }
    if (options.damage == VolumeDamage::TruncatedStream)
        image.compressedLength = static_cast<uint32_t>(stream.size());

    if (!options.headerless)
    {
        Bytes header(16, 0);
        for (int i = 0; i < 8; ++i)
            header[size_t(i)] = uint8_t(0x50 + i);
        putU32(header, 8, image.compressedLength);
        putU32(header, 12, image.decompressedLength);
        append(image.file, header);
    }
    append(image.file, stream);
    // Cuts half the compressed length off the end, so the stream stops short of what the header
    // gives.
    if (options.damage == VolumeDamage::ShortFile)
        image.file.resize(image.file.size() - image.compressedLength / 2);
    if (options.damage == VolumeDamage::MissingHeader)
        image.file.resize(10);
    return image;
}

} // namespace datakit
