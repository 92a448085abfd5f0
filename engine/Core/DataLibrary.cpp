/*
 * Reads up to three file tables: a payload appended to the executable, a separate data library
 * file, and one inside the executable's resource record. It resolves name hashes to file ids that
 * encode both table and index. Each table's 48-byte head is checked, the table is copied into
 * memory, and its arrays are parsed with every offset bounded by the table length. For the two
 * streamed tables, files are then checked to lie inside their container without overlapping. It
 * also builds the message saying where a missing resource was looked for.
 */
#include "engine/Core/DataLibrary.h"

#include "engine/Core/ByteReader.h"
#include "engine/Core/Environment.h"
#include "engine/Core/Exception.h"
#include "engine/Core/Format.h"
#include "engine/Core/Hash.h"
#include "engine/Core/Path.h"
#include "platform/ExeResources.h"
#include "platform/File.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <numeric>

namespace Zentrel
{
namespace
{

// Used only to tell a table written in the other byte order from one with a wrong id.
uint32_t byteSwap(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

[[noreturn]] void damagedTable(const std::string& where, const char* fault, ...)
{
    va_list args;
    va_start(args, fault);
    std::string text = "NonVolatileFileTable of \"" + where + "\" is damaged: ";
    appendFormatv(text, fault, args);
    va_end(args);
    throwException(text);
}

// File ids keep the table number plus one in the top two bits and the index in the low 30 bits;
// e.g. index 5 in table 1 gives (2 << 30) | 5 = 0x80000005.
constexpr uint32_t kTableShift = 30;
constexpr uint32_t kIndexMask = (1u << kTableShift) - 1;

} // namespace

int64_t FileTable::find(uint32_t hash) const
{
    if (buckets.empty())
        return -1;
    // Bucket b holds files buckets[b] up to buckets[b + 1]; with bucketBits 4, hash 0x1234ABCD
    // falls in bucket 0xD = 13.
    const uint32_t bucket = hash & ((1u << bucketBits) - 1);
    for (uint32_t i = buckets[bucket]; i < buckets[bucket + 1]; ++i)
    {
        // Only the hash is compared, so two names that hash alike resolve to the lower index.
        if (hashes[i] == hash)
            return i;
    }
    return -1;
}

uint32_t checkFileTableHead(const uint8_t* head, bool checkPositionWidth)
{
    const uint32_t id = loadLE32(head);
    // Checked before the plain id test so a byte-swapped table gets its own message.
    if (id != kFileTableId && byteSwap(id) == kFileTableId)
        throwException("NonVolatileFileTable is wrong endian");
    if (id != kFileTableId)
        throwException("NonVolatileFileTable has invalid id");
    const uint16_t version = loadLE16(head + 4);
    if (version != 1)
        throwExceptionf("NonVolatileFileTable is version %u - expecting version %u", version, 1u);
    // Bytes 6 and 7 hold widths as powers of two, so 6 means 64 bits; capping the shift at 31
    // keeps it defined for any byte value.
    const uint32_t sizeBits = 1u << std::min<uint32_t>(head[6], 31);
    if (head[6] != 6)
        throwExceptionf("NonVolatileFileTable uses %u bit file sizes - expecting %u", sizeBits, 64u);
    const uint32_t positionBits = 1u << std::min<uint32_t>(head[7], 31);
    // The constructor passes false for the embedded table, whose files are found by resource name
    // rather than by position.
    if (checkPositionWidth && head[7] != 6)
        throwExceptionf("NonVolatileFileTable uses %u bit file positions - expecting %u", positionBits, 64u);
    // Bytes 44 to 47 hold the length of the whole table, head included.
    return loadLE32(head + 44);
}

void parseFileTable(const uint8_t* bytes, size_t size, bool checkPositionWidth, const std::string& where,
                    FileTable& out)
{
    out = FileTable();
    if (size < kFileTableHeadSize)
        damagedTable(where, "%u bytes are fewer than its %u-byte head", uint32_t(size), kFileTableHeadSize);
    const uint32_t total = checkFileTableHead(bytes, checkPositionWidth);
    // Later offsets are checked against total, not size, so every array must lie inside the table
    // proper.
    if (total < kFileTableHeadSize || total > size)
        damagedTable(where, "its length %u is outside %u to %u", total, kFileTableHeadSize, uint32_t(size));
    const uint8_t bits = bytes[10];
    // The cap limits the bucket index array to 2^24 + 1 entries before its bounds are checked.
    if (bits > 24)
        damagedTable(where, "bucket bits %u are more than 24", bits);
    const uint64_t bucketCount = uint64_t(1) << bits;
    const uint32_t bucketTable = loadLE32(bytes + 12);
    // Offsets inside the head are rejected too, and the sum is taken in 64 bits so a large offset
    // plus length cannot wrap.
    auto inside = [&](uint32_t offset, uint64_t length, const char* what) {
        if (offset < kFileTableHeadSize || uint64_t(offset) + length > total)
            damagedTable(where, "its %s at %u lie outside the table (%u bytes)", what, offset, total);
    };
    // One extra index past the last bucket marks where it ends, and that final value is the file
    // count.
    inside(bucketTable, (bucketCount + 1) * 4, "bucket indices");
    out.bucketBits = bits;
    out.totalLength = total;
    out.buckets.resize(bucketCount + 1);
    for (uint64_t b = 0; b <= bucketCount; ++b)
    {
        out.buckets[b] = loadLE32(bytes + bucketTable + b * 4);
        // Indices must not decrease, so each bucket's range in find stays between 0 and the file
        // count.
        if (b > 0 && out.buckets[b] < out.buckets[b - 1])
            damagedTable(where, "bucket %u starts at file %u before the previous bucket", uint32_t(b), out.buckets[b]);
    }
    const uint32_t count = out.buckets[bucketCount];
    if (out.buckets[0] > count)
        damagedTable(where, "bucket 0 starts at file %u beyond the file count %u", out.buckets[0], count);
    // The count must fit the 30-bit index of a file id.
    if (count > kIndexMask)
        damagedTable(where, "its file count %u is too large", count);

    // Head offsets: 24 hashes, 28 flags, 32 stored lengths, 36 loaded lengths, 40 positions, each
    // from the table start.
    const uint32_t hashes = loadLE32(bytes + 24);
    const uint32_t flags = loadLE32(bytes + 28);
    const uint32_t stored = loadLE32(bytes + 32);
    const uint32_t loaded = loadLE32(bytes + 36);
    const uint32_t positions = loadLE32(bytes + 40);
    inside(hashes, uint64_t(count) * 4, "name hashes");
    inside(flags, count, "file flags");
    inside(stored, uint64_t(count) * 8, "stored lengths");
    inside(loaded, uint64_t(count) * 8, "loaded lengths");
    // A zero position offset means no positions; the vector stays empty and checkFilePlacement
    // accepts that only when there are no files.
    if (positions != 0)
        inside(positions, uint64_t(count) * 8, "file positions");

    out.hashes.resize(count);
    out.storedLengths.resize(count);
    out.loadedLengths.resize(count);
    if (positions != 0)
        out.positions.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        out.hashes[i] = loadLE32(bytes + hashes + i * 4);
        out.storedLengths[i] = loadLE64(bytes + stored + uint64_t(i) * 8);
        out.loadedLengths[i] = loadLE64(bytes + loaded + uint64_t(i) * 8);
        if (positions != 0)
            out.positions[i] = loadLE64(bytes + positions + uint64_t(i) * 8);
    }
}

void checkFilePlacement(const FileTable& table, uint64_t start, uint64_t end, const std::string& where)
{
    if (table.positions.empty())
    {
        if (table.count() != 0)
            damagedTable(where, "it has no file positions");
        return;
    }
    // Files are visited by position, ties broken by stored length, so an empty file at a shared
    // position comes before the file occupying it.
    std::vector<uint32_t> order(table.count());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) {
                         if (table.positions[a] != table.positions[b])
                             return table.positions[a] < table.positions[b];
                         return table.storedLengths[a] < table.storedLengths[b];
                     });
    uint64_t previousEnd = start;
    for (uint32_t i : order)
    {
        const uint64_t position = table.positions[i];
        const uint64_t length = table.storedLengths[i];
        // Written as length > end - position, after position <= end is known, so a file's end is
        // never computed where it could wrap.
        if (position < start || position > end || length > end - position)
            damagedTable(where, "file %u (%08x) at %llu of %llu bytes lies outside %llu to %llu", i, table.hashes[i],
                         (unsigned long long)position, (unsigned long long)length, (unsigned long long)start,
                         (unsigned long long)end);
        // Empty files are exempt from the overlap test and do not move previousEnd; e.g. files at
        // 100 (50 bytes), 150 (0 bytes) and 150 (20 bytes) pass, but one at 140 after the first
        // fails.
        if (length != 0 && position < previousEnd)
            damagedTable(where, "file %u (%08x) at %llu overlaps the file before it", i, table.hashes[i],
                         (unsigned long long)position);
        if (length != 0)
            previousEnd = position + length;
    }
}

ResourceRecord parseResourceRecord(const uint8_t* bytes, size_t size)
{
    if (size == 0)
        throwException("SizeofResource() failed");
    // The record's 16 bytes: id at 0, version at 4, payload flag at 5, library name offset at 8,
    // embedded table offset at 12.
    if (size < 16)
        throwException("NonVolatileResources binary structure is invalid");
    if (loadLE32(bytes) != kResourceRecordId)
        throwException("NonVolatileFilesResource has invalid id");
    if (bytes[4] != 0)
        throwExceptionf("NonVolatileFilesResource table is version %u - expecting version %u", bytes[4], 0u);
    ResourceRecord record;
    record.payload = bytes[5] != 0;
    const uint32_t nameOffset = loadLE32(bytes + 8);
    if (nameOffset != 0)
    {
        // The name must end with a NUL inside the record; memchr runs only when the offset is
        // below size, so an offset at or past the end fails.
        const void* end = nameOffset < size ? std::memchr(bytes + nameOffset, 0, size - nameOffset) : nullptr;
        if (nameOffset < 16 || !end)
            throwException("NonVolatileResources binary structure is invalid");
        record.libraryName.assign(reinterpret_cast<const char*>(bytes + nameOffset));
    }
    record.tableOffset = loadLE32(bytes + 12);
    // An offset equal to size passes here but leaves zero bytes, which parseFileTable rejects as
    // fewer than a head.
    if (record.tableOffset != 0 && (record.tableOffset < 16 || record.tableOffset > size))
        throwException("NonVolatileResources binary structure is invalid");
    return record;
}

// ---------------------------------------------------------------------------

NonVolatileResource::NonVolatileResource()
{
    // Without the record every table stays empty and every lookup returns 0.
    const platform::ExeResource* resource = platform::findExeResource(kResourceRecordName, kResourceRecordName);
    if (!resource)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(resource->data);
    const ResourceRecord record = parseResourceRecord(bytes, resource->size);
    // A failure reading the payload, or a library file that exists but is bad, raises out of the
    // constructor.
    if (record.payload)
        readPayload();
    if (!record.libraryName.empty())
        readDataLibrary(record.libraryName, false);
    if (record.tableOffset != 0)
    {
        FileTable table;
        parseFileTable(bytes + record.tableOffset, resource->size - record.tableOffset, false, "embedded files", table);
        m_tables[2] = std::move(table);
    }
}

NonVolatileResource NonVolatileResource::fromDataLibrary(const std::string& path)
{
    NonVolatileResource resource{Empty()};
    resource.readDataLibrary(path, true);
    return resource;
}

void NonVolatileResource::readDataLibrary(const std::string& name, bool mustExist)
{
    File::Stream stream;
    if (mustExist)
        stream.open(name);
    else if (!stream.tryOpen(name))
        return; // no data library beside the program: files come from volumes and the disk
    uint8_t head[kFileTableHeadSize];
    if (stream.read(head, kFileTableHeadSize) != kFileTableHeadSize)
        throwExceptionf("Error reading data library file \"%s\"", name.c_str());
    const uint32_t total = checkFileTableHead(head, true);
    const uint64_t size = stream.size();
    if (total < kFileTableHeadSize || total > size)
        damagedTable(name, "its length %u is outside %u to %llu", total, kFileTableHeadSize, (unsigned long long)size);
    std::vector<uint8_t> block(total);
    std::memcpy(block.data(), head, kFileTableHeadSize);
    if (stream.read(block.data() + kFileTableHeadSize, total - kFileTableHeadSize) != total - kFileTableHeadSize)
        throwExceptionf("Error reading data library file \"%s\"", name.c_str());
    FileTable table;
    parseFileTable(block.data(), block.size(), true, name, table);
    // Library positions are offsets from the start of the library file, so files must lie between
    // the end of the table and the end of the file.
    checkFilePlacement(table, total, size, name);
    m_tables[1] = std::move(table);
    m_libraryName = name;
}

void NonVolatileResource::readPayload()
{
    const std::string path = getExecutablePath();
    File::Stream stream;
    if (!stream.tryOpen(path))
        throwException("Error reading exe payload");
    const uint64_t size = stream.size();
    if (size < 16)
        throwException("Error reading exe payload");
    // The executable ends with 16 bytes: magic at 0, a zero word at 4 and the payload length at 8,
    // with the payload just before them.
    uint8_t trailer[16];
    stream.seek(size - 16);
    if (stream.read(trailer, 16) != 16)
        throwException("Error reading exe payload");
    const uint64_t length = loadLE64(trailer + 8);
    // Requiring length <= size - 16 keeps start from wrapping; e.g. a 1,000,000-byte file with
    // length 200,000 puts the payload at 1,000,000 - 16 - 200,000 = 799,984.
    if (loadLE32(trailer) != kPayloadMagic || loadLE32(trailer + 4) != 0 || length > size - 16 ||
        length < kFileTableHeadSize)
        throwException("Error reading exe payload");
    const uint64_t start = size - 16 - length;
    stream.seek(start);
    uint8_t head[kFileTableHeadSize];
    if (stream.read(head, kFileTableHeadSize) != kFileTableHeadSize)
        throwException("Error reading exe payload");
    const uint32_t total = checkFileTableHead(head, true);
    if (total < kFileTableHeadSize || total > length)
        throwException("Error reading exe payload");
    std::vector<uint8_t> block(total);
    std::memcpy(block.data(), head, kFileTableHeadSize);
    if (stream.read(block.data() + kFileTableHeadSize, total - kFileTableHeadSize) != total - kFileTableHeadSize)
        throwException("Error reading exe payload");
    FileTable table;
    parseFileTable(block.data(), block.size(), true, "exe payload", table);
    // Payload positions are offsets from the payload start, so they are checked against the
    // payload length, and open adds m_payloadStart.
    checkFilePlacement(table, total, length, "exe payload");
    m_tables[0] = std::move(table);
    m_exePath = path;
    m_payloadStart = start;
}

uint32_t NonVolatileResource::lookup(const char* name) const
{
    return lookupHash(hashStringNoCase(name));
}

uint32_t NonVolatileResource::lookupHash(uint32_t hash) const
{
    // Tables are tried in order, so a hash present in both the payload and the library resolves to
    // the payload.
    for (uint32_t t = 0; t < 3; ++t)
    {
        if (!m_tables[t])
            continue;
        const int64_t index = m_tables[t]->find(hash);
        // Adding one to the table number keeps index 0 of table 0 from giving 0, the not-found id.
        if (index >= 0)
            return ((t + 1) << kTableShift) | static_cast<uint32_t>(index);
    }
    return 0;
}

const FileTable& NonVolatileResource::tableOf(uint32_t id, uint32_t& index) const
{
    // Top bits 0, including the not-found id, or an index past the table's count raise instead of
    // returning a table.
    const uint32_t t = (id >> kTableShift);
    index = id & kIndexMask;
    if (t == 0 || !m_tables[t - 1] || index >= m_tables[t - 1]->count())
        throwExceptionf("NonVolatileResource - invalid file id %08x", id);
    return *m_tables[t - 1];
}

void NonVolatileResource::open(uint32_t id, File::Stream& stream) const
{
    uint32_t index = 0;
    const FileTable& table = tableOf(id, index);
    // Top bits 1 is the payload inside the executable, 2 the data library, 3 the embedded table,
    // which has no stream.
    switch (id >> kTableShift)
    {
    case 1:
        stream.open(m_exePath);
        stream.seek(m_payloadStart + table.positions[index]);
        break;
    case 2:
        stream.open(m_libraryName);
        stream.seek(table.positions[index]);
        break;
    default: throwException("NonVolatileResource::open() - cannot open a stream to memory mapped embedded resource");
    }
}

const uint8_t* NonVolatileResource::map(uint32_t id) const
{
    uint32_t index = 0;
    const FileTable& table = tableOf(id, index);
    // The id is still validated by tableOf first, so a bad id raises even though payload and
    // library files give null.
    if ((id >> kTableShift) != 3)
        return nullptr;
    // Each embedded file is its own resource named by its hash in eight lowercase hex digits, e.g.
    // hash 0x1A2B3C4D gives "1a2b3c4d".
    const std::string name = format("%08x", table.hashes[index]);
    const platform::ExeResource* resource = platform::findExeResource(kEmbeddedFileType, name.c_str());
    if (!resource || !resource->data)
        throwException("LoadResource() failed");
    if (resource->size == 0)
        throwException("SizeofResource() failed");
    // Only the stored length is checked; a resource larger than the file is accepted.
    if (table.storedLengths[index] > resource->size)
        throwException("resource size is invalid");
    return static_cast<const uint8_t*>(resource->data);
}

uint64_t NonVolatileResource::getStoredLength(uint32_t id) const
{
    uint32_t index = 0;
    return tableOf(id, index).storedLengths[index];
}

uint64_t NonVolatileResource::getLoadedLength(uint32_t id) const
{
    uint32_t index = 0;
    return tableOf(id, index).loadedLengths[index];
}

namespace
{

// Tried in this order by findResourceDirectory and listed in this order by withResourceLookup.
const char* const kDataDirectories[] = {
    "Data_pc", "Build/Data_pc", "../Build/Data_pc", "../../Build/Data_pc",
    "DataPc",  "Build/DataPc",  "../Build/DataPc",  "../../Build/DataPc",
    "Data",    "Build/Data",    "../Build/Data",    "../../Build/Data",
};

// The data library that the program's record names, or "" (no record, or none named).
std::string recordedLibraryName()
{
    const platform::ExeResource* resource = platform::findExeResource(kResourceRecordName, kResourceRecordName);
    if (!resource)
        return std::string();
    // A damaged record gives no name rather than an exception, so building the message cannot
    // raise from here.
    try
    {
        return parseResourceRecord(static_cast<const uint8_t*>(resource->data), resource->size).libraryName;
    }
    catch (const Exception&)
    {
        return std::string();
    }
}

} // namespace

std::string withResourceLookup(std::string message, const std::string& resourceDirectory)
{
    const std::string workingDirectory = platform::currentDirectory();
    // Makes a path absolute against the working directory unless it starts with a slash or
    // backslash; an empty path is the working directory itself.
    auto absolute = [&](const std::string& path)
    {
        if (path.empty())
            return workingDirectory;
        if (path.front() == '/' || path.front() == '\\')
            return path;
        return joinPath(workingDirectory, path);
    };
    std::string environment;
    // The variable counts as the source only when set, not empty and equal to the directory passed
    // in.
    const bool named = getEnvironmentVariable("ZENTREL_RESOURCE_PATH", environment) && !environment.empty() &&
                       environment == resourceDirectory;
    if (message.empty() || message.back() != '\n')
        message += '\n';
    if (named)
        message += format("Looked in \"%s\" (named by ZENTREL_RESOURCE_PATH%s)", absolute(resourceDirectory).c_str(),
                          directoryExists(resourceDirectory) ? "" : ", which does not exist");
    else if (!resourceDirectory.empty())
        message += format("Looked in \"%s\" (ZENTREL_RESOURCE_PATH is not set; the first data directory found)",
                          absolute(resourceDirectory).c_str());
    else
    {
        std::string candidates;
        for (const char* candidate : kDataDirectories)
            candidates += (candidates.empty() ? "" : ", ") + std::string(candidate);
        message += format("Looked in the working directory \"%s\" (ZENTREL_RESOURCE_PATH is not set and none of the "
                          "data directories %s is there)",
                          workingDirectory.c_str(), candidates.c_str());
    }
    // The message states whether the named library exists, since the constructor skips a missing
    // one silently.
    const std::string library = recordedLibraryName();
    if (library.empty())
        message += ".";
    else if (fileExists(library))
        message += format(" and in the data library \"%s\".", absolute(library).c_str());
    else
        message += format("; there is no data library \"%s\".", absolute(library).c_str());
    return message;
}

std::string findResourceDirectory()
{
    std::string value;
    if (getEnvironmentVariable("ZENTREL_RESOURCE_PATH", value) && !value.empty())
        return value;
    for (const char* candidate : kDataDirectories)
    {
        if (directoryExists(candidate))
            return candidate;
    }
    return std::string();
}

} // namespace Zentrel
