/*
 * Reads the volume format. A loose file starts with a header that gives the compressed and
 * decompressed lengths, and then raw deflate data follows. The decompressed bytes begin with a
 * table of contents (a head, a bucket table of 16-bit entry starts and an entry array), followed
 * by the files' data. CompressedStreamReader inflates exactly the bytes asked for from a
 * File::Stream. readVolumeContents uses it to read and check the table, lay out one block for
 * every file and fill it front to back, asking shouldStop between steps. Each inconsistency is
 * thrown as an exception naming the volume.
 */
#include "engine/Core/VolumeFormat.h"

#include "engine/Core/ByteReader.h"
#include "engine/Core/Deflate.h"
#include "engine/Core/Exception.h"
#include "engine/Core/Format.h"

#include <cstdarg>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace Zentrel
{
namespace
{

// The largest piece read between two shouldStop checks, and the smallest growth of the
// table-of-contents block.
constexpr uint32_t kStep = 65536;
// Each file's slice of the block starts on a 16-byte boundary.
constexpr size_t kSliceAlign = 16;
// What the entries of files without data point at.
alignas(kSliceAlign) const uint8_t kNoBytes[kSliceAlign] = {};

// Formats the fault printf-style after the volume name and always throws.
[[noreturn]] void damaged(const std::string& volumeName, const char* fault, ...)
{
    va_list args;
    va_start(args, fault);
    std::string text = "Volume \"" + volumeName + "\" is damaged: ";
    appendFormatv(text, fault, args);
    va_end(args);
    throwException(text);
}

} // namespace

VolumeHeader parseVolumeHeader(const uint8_t* bytes)
{
    // The caller supplies at least 16 bytes; the lengths are little-endian words at bytes 8 and
    // 12.
    return {loadLE32(bytes + 8), loadLE32(bytes + 12)};
}

uint32_t parseVolumeTocLength(const uint8_t* head, uint32_t decompressedLength, const std::string& volumeName)
{
    // The table's full length is stored at byte 20 of its head and must lie between the head size
    // and the decompressed length.
    const uint32_t length = loadLE32(head + 20);
    if (length < kVolumeTocHeadSize)
        damaged(volumeName, "its table of contents length %u is shorter than the %u-byte head", length,
                kVolumeTocHeadSize);
    if (length > decompressedLength)
        damaged(volumeName, "its table of contents length %u runs past the decompressed length %u", length,
                decompressedLength);
    return length;
}

void checkVolumeLengths(uint32_t compressedLength, uint32_t decompressedLength, const std::string& volumeName)
{
    // Rejects a decompressed length that the compressed bytes could not produce, before any memory
    // is sized from it.
    if (decompressedLength > maxInflatedLength(compressedLength))
        damaged(volumeName, "its decompressed length %u is more than its %u compressed bytes can hold",
                decompressedLength, compressedLength);
}

// Bucket b holds the entries from buckets[b] up to buckets[b + 1], and the low bucketBits bits of
// the hash choose it. With 4 bits, hash 0x1235 picks bucket 5. A default table has no buckets and
// finds nothing.
const FileEntry* VolumeToc::lookup(uint32_t hash) const
{
    if (buckets.empty())
        return nullptr;
    const uint32_t bucket = hash & ((1u << bucketBits) - 1);
    for (uint32_t i = buckets[bucket]; i < buckets[bucket + 1]; ++i)
    {
        if (entries[i].hash == hash)
            return &entries[i];
    }
    return nullptr;
}

FileEntry* VolumeToc::lookup(uint32_t hash)
{
    return const_cast<FileEntry*>(static_cast<const VolumeToc*>(this)->lookup(hash));
}

std::vector<uint32_t> VolumeToc::dataOrder() const
{
    // Entry indices sorted by data offset, with ties sorted by length. The sort is stable, so
    // equal pairs keep entry order, and entries without data (offset 0) come first.
    std::vector<uint32_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [this](uint32_t a, uint32_t b) {
                         if (dataOffsets[a] != dataOffsets[b])
                             return dataOffsets[a] < dataOffsets[b];
                         return entries[a].length < entries[b].length;
                     });
    return order;
}

void parseVolumeToc(const uint8_t* toc, uint32_t tocLength, uint32_t decompressedLength, const std::string& volumeName,
                    VolumeToc& out)
{
    // Reset first so that a throw leaves no entries from an earlier table.
    out = VolumeToc();
    if (tocLength < kVolumeTocHeadSize)
        damaged(volumeName, "its table of contents length %u is shorter than the %u-byte head", tocLength,
                kVolumeTocHeadSize);
    const uint8_t bits = toc[6];
    const uint32_t bucketTable = loadLE32(toc + 8);
    const uint32_t count = loadLE32(toc + 12);
    const uint32_t entryArray = loadLE32(toc + 16);

    if (bits > 16)
        damaged(volumeName, "bucket bits %u are more than 16", bits);
    const uint64_t bucketCount = uint64_t(1) << bits;
    // The table holds 2^bits + 1 starts of 2 bytes each; with 16 bits that is 131074 bytes, and
    // the 64-bit count keeps the sum from wrapping.
    if (bucketTable < kVolumeTocHeadSize || bucketTable + (bucketCount + 1) * 2 > tocLength)
        damaged(volumeName, "its bucket table at %u lies outside the table of contents (%u bytes)", bucketTable,
                tocLength);
    if (count > 0xFFFF)
        damaged(volumeName, "its file count %u is more than 65535", count);
    // Widened so that a large count or offset cannot wrap past tocLength.
    if (entryArray < kVolumeTocHeadSize || uint64_t(entryArray) + uint64_t(count) * kVolumeEntrySize > tocLength)
        damaged(volumeName, "its %u entries at %u lie outside the table of contents (%u bytes)", count, entryArray,
                tocLength);

    out.bucketBits = bits;
    out.buckets.resize(bucketCount + 1);
    for (uint64_t b = 0; b <= bucketCount; ++b)
    {
        const uint16_t index = loadLE16(toc + bucketTable + b * 2);
        // The starts must never decrease and must stay within count, so each lookup range lies
        // inside entries.
        if (index > count)
            damaged(volumeName, "bucket %u starts at entry %u beyond the file count %u", uint32_t(b), index, count);
        if (b > 0 && index < out.buckets[b - 1])
            damaged(volumeName, "bucket %u starts at entry %u before the previous bucket", uint32_t(b), index);
        out.buckets[b] = index;
    }

    out.entries.resize(count);
    out.dataOffsets.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* e = toc + entryArray + i * kVolumeEntrySize;
        FileEntry& entry = out.entries[i];
        entry.hash = loadLE32(e);
        const uint32_t nameOffset = loadLE32(e + 4);
        const uint32_t dataOffset = loadLE32(e + 8);
        entry.length = loadLE32(e + 16);
        // Offset 0 means no name. A name must end inside the table, and entry.name then points
        // into the table's memory, which must outlive the entry.
        if (nameOffset != 0)
        {
            if (nameOffset >= tocLength)
                damaged(volumeName, "entry %u has its name at %u outside the table of contents (%u bytes)", i,
                        nameOffset, tocLength);
            if (!std::memchr(toc + nameOffset, 0, tocLength - nameOffset))
                damaged(volumeName, "entry %u has a name without its end inside the table of contents", i);
            entry.name = reinterpret_cast<const char*>(toc + nameOffset);
        }
        // An entry without data must have length 0. Data must start after the table and end within
        // the decompressed length.
        if (dataOffset == 0)
        {
            if (entry.length != 0)
                damaged(volumeName, "entry %u has %u bytes of data but no data offset", i, entry.length);
        }
        else
        {
            if (dataOffset < tocLength)
                damaged(volumeName, "entry %u has its data at %u inside the table of contents (%u bytes)", i,
                        dataOffset, tocLength);
            if (uint64_t(dataOffset) + entry.length > decompressedLength)
                damaged(volumeName, "entry %u has data at %u of %u bytes past the decompressed length %u", i,
                        dataOffset, entry.length, decompressedLength);
        }
        out.dataOffsets[i] = dataOffset;
    }

    // The files' data must not overlap: each starts at or after the end of the one before.
    uint64_t end = 0;
    uint32_t previous = 0;
    // Walks in data order, skipping empty files. For example, a file at 100 of 50 bytes ends at
    // 150, so one starting at 140 is damaged.
    for (uint32_t i : out.dataOrder())
    {
        if (out.dataOffsets[i] == 0 || out.entries[i].length == 0)
            continue;
        if (out.dataOffsets[i] < end)
            damaged(volumeName, "entry %u has data at %u overlapping entry %u, which ends at %u", i,
                    out.dataOffsets[i], previous, uint32_t(end));
        end = uint64_t(out.dataOffsets[i]) + out.entries[i].length;
        previous = i;
    }
}

// ---------------------------------------------------------------------------

CompressedStreamReader::CompressedStreamReader(uint32_t bufferSize)
    : m_bufferSize(bufferSize), m_buffer(new uint8_t[bufferSize]), m_discard(new uint8_t[kDiscardSize]),
      m_inflater(Inflater::createRaw())
{
}

CompressedStreamReader::~CompressedStreamReader() = default;

void CompressedStreamReader::reset(File::Stream& stream, uint32_t compressedLength, uint32_t decompressedLength,
                                   const std::string& volumeName)
{
    // The lengths are checked before any counter is set, so a rejected pair leaves the reader
    // untouched.
    checkVolumeLengths(compressedLength, decompressedLength, volumeName);
    m_inflater->reset(ZlibMode::Raw);
    m_stream = &stream;
    m_name = volumeName;
    m_compressedLeft = compressedLength;
    m_decompressedLeft = decompressedLength;
    m_filled = 0;
    m_consumed = 0;
}

void CompressedStreamReader::read(void* destination, uint32_t count)
{
    // Each call produces exactly count bytes or throws, and it never asks for more than the stream
    // has left.
    if (count > m_decompressedLeft)
        damaged(m_name, "%u more bytes wanted with only %u left of the decompressed length", count,
                m_decompressedLeft);
    m_inflater->setOutput(destination, count);
    while (m_inflater->getProduced() < count)
    {
        if (m_inflater->isFinished())
            damaged(m_name, "its compressed stream ends %u bytes before the decompressed length",
                    m_decompressedLeft - m_inflater->getProduced());
        // The buffer is refilled only when all of its input has been consumed.
        if (m_consumed == m_filled)
        {
            if (m_compressedLeft == 0)
            {
                // The inflater may have taken in the last input while it still holds
                // output for which the previous read had no room.
                const uint32_t before = m_inflater->getProduced();
                try
                {
                    // Only new output matters here, so an exception from this call with no input
                    // is ignored.
                    m_inflater->inflate(m_buffer.get(), 0);
                }
                catch (const Exception&)
                {
                }
                if (m_inflater->getProduced() != before)
                    continue;
                damaged(m_name, "its compressed data end %u bytes before the decompressed length",
                        m_decompressedLeft - m_inflater->getProduced());
            }
            const uint32_t want = std::min(m_compressedLeft, m_bufferSize);
            const size_t got = m_stream->read(m_buffer.get(), want);
            // A stream shorter than its stated compressed length ends here.
            if (got != want)
                throwExceptionf("Unexpected eof reading volume \"%s\"", m_name.c_str());
            m_filled = want;
            m_consumed = 0;
        }
        const uint32_t before = m_inflater->getProduced();
        uint32_t used = 0;
        try
        {
            used = m_inflater->inflate(m_buffer.get() + m_consumed, m_filled - m_consumed);
        }
        catch (const Exception& error)
        {
            damaged(m_name, "%s", error.what());
        }
        m_consumed += used;
        m_compressedLeft -= used;
        // Neither input taken nor output made while the stream is unfinished would loop forever.
        if (used == 0 && m_inflater->getProduced() == before && !m_inflater->isFinished())
            damaged(m_name, "its compressed stream makes no progress");
    }
    // Lowered only after every requested byte has been produced.
    m_decompressedLeft -= count;
}

void CompressedStreamReader::skip(uint64_t count)
{
    while (count > 0)
    {
        // Skipped bytes are inflated into the discard buffer, at most kDiscardSize at a time.
        const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(count, kDiscardSize));
        read(m_discard.get(), piece);
        count -= piece;
    }
}

// ---------------------------------------------------------------------------

void VolumeContents::clear()
{
    // Assigning a fresh vector gives back the block's memory instead of only emptying it.
    tocBlock = std::vector<uint8_t>();
    tocLength = 0;
    toc = VolumeToc();
    files.reset();
    bytesRead = 0;
}

bool readVolumeContents(CompressedStreamReader& reader, uint32_t decompressedLength, const std::string& volumeName,
                        VolumeContents& out, const std::function<bool()>& shouldStop)
{
    out.clear();
    if (decompressedLength < kVolumeTocHeadSize)
        damaged(volumeName, "its decompressed length %u is shorter than the %u-byte table of contents head",
                decompressedLength, kVolumeTocHeadSize);
    uint8_t head[kVolumeTocHeadSize];
    reader.read(head, kVolumeTocHeadSize);
    // bytesRead tracks the position in the decompressed stream; the loader compares it with the
    // decompressed length to tell a finished read from a cut-short one.
    out.bytesRead = kVolumeTocHeadSize;
    const uint32_t tocLength = parseVolumeTocLength(head, decompressedLength, volumeName);
    // The block doubles as the stream delivers it: a length the stream cannot back
    // fails at the stream's end, having cost no more than the stream held.
    out.tocBlock.assign(head, head + kVolumeTocHeadSize);
    while (out.tocBlock.size() < tocLength)
    {
        const size_t have = out.tocBlock.size();
        // The first step is 64 KiB and each later step equals what is already held, until the
        // remainder is smaller.
        const size_t step = std::min<size_t>(tocLength - have, std::max<size_t>(have, kStep));
        out.tocBlock.resize(have + step);
        reader.read(out.tocBlock.data() + have, uint32_t(step));
        out.bytesRead += uint32_t(step);
    }
    out.tocLength = tocLength;
    parseVolumeToc(out.tocBlock.data(), tocLength, decompressedLength, volumeName, out.toc);

    // One block for all the files, laid out in data order so that it is written front to back.
    const std::vector<uint32_t> order = out.toc.dataOrder();
    std::vector<size_t> slices(order.size());
    size_t total = 0;
    // Slices are placed in data order and rounded up to 16 bytes. Lengths 5 then 20 get slices at
    // 0 and 16, for a 48-byte block; empty files take no space.
    for (uint32_t i : order)
    {
        slices[i] = total;
        total += (size_t(out.toc.entries[i].length) + kSliceAlign - 1) & ~(kSliceAlign - 1);
    }
    out.files = VolumeBlock::allocate(total);
    for (uint32_t i : order)
    {
        FileEntry& entry = out.toc.entries[i];
        // Empty files point at kNoBytes, so no entry's data is null.
        entry.data = entry.length ? out.files.data() + slices[i] : kNoBytes;
    }

    for (uint32_t i : order)
    {
        const FileEntry& entry = out.toc.entries[i];
        const uint32_t offset = out.toc.dataOffsets[i];
        if (offset == 0 || entry.length == 0)
            continue;
        // A stop returns false, with bytesRead showing how far the read got.
        if (shouldStop && shouldStop())
            return false;
        // Data offsets rise in data order, never overlap and start after the table, so this skip
        // never goes backwards.
        reader.skip(offset - out.bytesRead);
        out.bytesRead = offset;
        uint32_t done = 0;
        while (done < entry.length)
        {
            if (shouldStop && shouldStop())
                return false;
            const uint32_t step = std::min(entry.length - done, kStep);
            reader.read(out.files.data() + slices[i] + done, step);
            done += step;
            out.bytesRead += step;
        }
    }
    // Whatever follows the last file is read past, so the whole stream is consumed.
    while (out.bytesRead < decompressedLength)
    {
        if (shouldStop && shouldStop())
            return false;
        const uint32_t step = std::min(decompressedLength - out.bytesRead, kStep);
        reader.skip(step);
        out.bytesRead += step;
    }
    // True only once the whole decompressed length has been consumed.
    return true;
}

VolumeHeader openLooseVolume(File::Stream& stream, const std::string& path, const std::string& volumeName)
{
    stream.open(path);
    uint8_t bytes[kVolumeHeaderSize];
    if (stream.read(bytes, kVolumeHeaderSize) != kVolumeHeaderSize)
        throwExceptionf("Unexpected eof reading volume \"%s\"", volumeName.c_str());
    const VolumeHeader header = parseVolumeHeader(bytes);
    const uint64_t size = stream.size();
    // Summed in 64 bits; the size in the message is capped at the 32-bit maximum.
    if (uint64_t(header.compressedLength) + kVolumeHeaderSize > size)
        damaged(volumeName, "its compressed length %u runs past the end of the file (%u bytes)",
                header.compressedLength, uint32_t(std::min<uint64_t>(size, 0xFFFFFFFFu)));
    return header;
}

void readVolumeFile(const std::string& path, VolumeContents& out)
{
    File::Stream stream;
    // The path doubles as the volume name in messages. The read is synchronous and has no stop
    // callback.
    const VolumeHeader header = openLooseVolume(stream, path, path);
    CompressedStreamReader reader;
    reader.reset(stream, header.compressedLength, header.decompressedLength, path);
    readVolumeContents(reader, header.decompressedLength, path, out);
}

} // namespace Zentrel
