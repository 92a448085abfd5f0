// The data library and the program's own resource files: the file table shared by
// the data library, the payload appended to the executable and the embedded
// resources; the executable's record that names the data library; and the lookup of
// files in those three tables by name hash.
#pragma once

#include "engine/Core/File.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Zentrel
{

inline constexpr uint32_t kFileTableId = 0x18F32F12;
inline constexpr uint32_t kFileTableHeadSize = 48;
inline constexpr uint32_t kResourceRecordId = 0xC5E39879;
inline constexpr uint32_t kPayloadMagic = 0x5F8F568F;
inline constexpr const char* kResourceRecordName = "c5e39879";
inline constexpr const char* kEmbeddedFileType = "55489b94";

// A parsed file table. Files are grouped by bucket (hash AND 2^bucketBits - 1).
struct FileTable
{
    uint8_t bucketBits = 0;
    uint32_t totalLength = 0;
    std::vector<uint32_t> buckets; // 2^bucketBits + 1 file indices
    std::vector<uint32_t> hashes;
    std::vector<uint64_t> storedLengths;
    std::vector<uint64_t> loadedLengths;
    std::vector<uint64_t> positions; // empty when the table has none

    uint32_t count() const { return static_cast<uint32_t>(hashes.size()); }
    // The index of the first file with the hash in its bucket, or -1.
    int64_t find(uint32_t hash) const;
};

// Checks a 48-byte table head and returns the table's total length.
uint32_t checkFileTableHead(const uint8_t* head, bool checkPositionWidth);
// Parses and checks a whole table: every array inside the table, bucket indices in
// order and within the file count.
void parseFileTable(const uint8_t* bytes, size_t size, bool checkPositionWidth, const std::string& where,
                    FileTable& out);
// Checks that every file lies inside [start, end) of its container and that no two overlap.
void checkFilePlacement(const FileTable& table, uint64_t start, uint64_t end, const std::string& where);

struct ResourceRecord
{
    bool payload = false;
    std::string libraryName; // empty: no data library
    uint32_t tableOffset = 0; // embedded table inside the record; 0 = none
};

// Parses the executable's data-library record.
ResourceRecord parseResourceRecord(const uint8_t* bytes, size_t size);

// The data-library tables: the executable payload (table 0), the data library
// (table 1) and the embedded files (table 2). File ids are
// ((table + 1) << 30) | index; 0 means not found.
class NonVolatileResource
{
public:
    // Reads the tables named by the program's resource record; without a record
    // there are no tables. A data library file that does not exist gives no table.
    NonVolatileResource();
    // Only the data library at the path (tools).
    static NonVolatileResource fromDataLibrary(const std::string& path);

    uint32_t lookup(const char* name) const;
    uint32_t lookupHash(uint32_t hash) const;
    // A stream positioned at the file; raises for embedded files.
    void open(uint32_t id, File::Stream& stream) const;
    // The memory of an embedded file; null for the other tables.
    const uint8_t* map(uint32_t id) const;
    uint64_t getStoredLength(uint32_t id) const;
    uint64_t getLoadedLength(uint32_t id) const;

    const FileTable* table(uint32_t index) const { return index < 3 && m_tables[index] ? &*m_tables[index] : nullptr; }
    const std::string& libraryName() const { return m_libraryName; }

private:
    struct Empty
    {
    };
    explicit NonVolatileResource(Empty) {}
    void readPayload();
    void readDataLibrary(const std::string& name, bool mustExist);
    const FileTable& tableOf(uint32_t id, uint32_t& index) const;

    std::optional<FileTable> m_tables[3];
    std::string m_exePath;
    uint64_t m_payloadStart = 0;
    std::string m_libraryName;
};

// The directory of loose resource files: ZENTREL_RESOURCE_PATH when set and not
// empty, else the first existing of the candidate data directories, else "" (the
// working directory).
std::string findResourceDirectory();

// The message of a resource that is nowhere, followed on a line of its own by where
// it was looked for: the directory of loose files (and how it was chosen, or which
// data directories were missing) and the data library that the program names.
std::string withResourceLookup(std::string message, const std::string& resourceDirectory);

} // namespace Zentrel
