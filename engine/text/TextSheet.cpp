/*
 * Parses a compiled string table held in memory. The constructor checks the header, reads the
 * column hashes, the column and key bucket offsets and every row, and copies key hashes and string
 * offsets into vectors, failing through the ByteReader on any inconsistency. Lookups hash a name
 * without regard to case, mask the hash to pick a bucket and scan that bucket's slice of columns
 * or rows. Returned strings point into bytes that m_owner keeps alive. The last release destroys
 * the sheet, first unlinking it from the global cache under the cache lock if it was cached.
 */
#include "engine/text/TextSheet.h"

#include "engine/Core/Alloc.h"
#include "engine/Core/Hash.h"
#include "engine/Core/ByteReader.h"

namespace Zentrel::Text
{

namespace
{

// Bucket tables of more than 2^24 entries cannot belong to a sheet that fits in memory.
constexpr unsigned kMaxSheetBucketBits = 24;

} // namespace

// Declaration order sets the construction order, so m_resources is built first and each sheet
// holds a reference on the text resource global for its whole life.
TextSheet::TextSheet(std::string name, const uint8_t* data, size_t size, std::shared_ptr<const void> owner)
    : m_owner(std::move(owner)), m_data(data), m_name(std::move(name))
{
    const ByteReader file(data, size, "Text sheet", m_name);
    const unsigned columnBits = file.u8(8, "header cut short");
    const unsigned keyBits = file.u8(9, "header cut short");
    const uint32_t columnCount = file.u16(10, "header cut short");
    const uint32_t columnHashes = file.u32(12, "header cut short");
    const uint32_t columnBuckets = file.u32(16, "header cut short");
    const uint32_t rows = file.u32(24, "header cut short");
    const uint32_t keyBuckets = file.u32(28, "header cut short");
    // Capping both bit counts at 24 keeps the shifts below, and the bucket vectors, within bounds
    // before any table is read.
    if (columnBits > kMaxSheetBucketBits || keyBits > kMaxSheetBucketBits) file.fail("bucket table too large");

    // The product is taken in 64 bits, so a huge column count cannot wrap past the file size
    // check.
    file.require(columnHashes, uint64_t(columnCount) * 4, "column table outside the file");
    m_columnHashes.resize(columnCount);
    for (uint32_t i = 0; i < columnCount; ++i)
        m_columnHashes[i] = file.u32(uint64_t(columnHashes) + 4 * i, "column table outside the file");

    // A table with 2^bits buckets stores 2^bits + 1 offsets: bucket b covers columns [offset b,
    // offset b + 1). For example, columnBits 2 gives 5 offsets and findColumn's mask 3.
    const uint64_t columnBucketCount = (uint64_t(1) << columnBits) + 1;
    file.require(columnBuckets, columnBucketCount * 2, "column buckets outside the file");
    m_columnBuckets.resize(columnBucketCount);
    for (uint64_t b = 0; b < columnBucketCount; ++b)
    {
        m_columnBuckets[b] = file.u16(columnBuckets + 2 * b, "column buckets outside the file");
        // Offsets that never decrease and never exceed columnCount keep every bucket's range
        // inside m_columnHashes.
        if (m_columnBuckets[b] > columnCount || (b > 0 && m_columnBuckets[b] < m_columnBuckets[b - 1]))
            file.fail("column buckets out of order");
    }

    const uint64_t keyBucketCount = (uint64_t(1) << keyBits) + 1;
    file.require(keyBuckets, keyBucketCount * 4, "key buckets outside the file");
    m_keyBuckets.resize(keyBucketCount);
    for (uint64_t b = 0; b < keyBucketCount; ++b)
    {
        m_keyBuckets[b] = file.u32(keyBuckets + 4 * b, "key buckets outside the file");
        // Only order is checked here, because the last offset itself becomes the row count below,
        // so every row range ends inside the rows.
        if (b > 0 && m_keyBuckets[b] < m_keyBuckets[b - 1]) file.fail("key buckets out of order");
    }

    const uint64_t rowCount = m_keyBuckets.back();
    const uint64_t rowWords = uint64_t(columnCount) + 1;
    // Each row is a key followed by one string offset per column, so it takes (columnCount + 1) x
    // 4 bytes. Comparing by division first means the multiplication on the next line cannot
    // overflow.
    if (rowCount > file.size() / (rowWords * 4)) file.fail("rows outside the file");
    file.require(rows, rowCount * rowWords * 4, "rows outside the file");
    m_rowKeys.resize(rowCount);
    m_stringOffsets.resize(rowCount * columnCount);
    // A string is terminated when a 0 byte lies at or after its start, that is when it
    // starts no later than the file's last 0 byte: one scan of the file answers for
    // every string, however many cells share one.
    size_t stringsEnd = size;
    while (stringsEnd > 0 && data[stringsEnd - 1] != 0)
        --stringsEnd;
    for (uint64_t r = 0; r < rowCount; ++r)
    {
        const uint64_t row = rows + r * rowWords * 4;
        m_rowKeys[r] = file.u32(row, "rows outside the file");
        for (uint32_t c = 0; c < columnCount; ++c)
        {
            const uint32_t offset = file.u32(row + 4 * (1 + c), "rows outside the file");
            // For example, if the file is 10 bytes long and its last 0 byte is at index 7, then
            // stringsEnd is 8. Offset 7 then reads as an empty string, and offset 8 is rejected. A
            // file with no 0 byte rejects every cell.
            if (offset >= stringsEnd)
                file.fail("a string lies outside the file");
            // Row-major order: getStringAt finds row r, column c at r x columnCount + c.
            m_stringOffsets[r * columnCount + c] = offset;
        }
    }
}

TextSheet* TextSheet::fromBytes(const std::string& name, std::vector<uint8_t> bytes)
{
    sourceFileTag(__FILE__);
    // The bytes are moved into the shared vector before data() is taken, so the pointer stays
    // valid for as long as m_owner lives.
    auto owned = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    TextSheet* sheet = new TextSheet(name, owned->data(), owned->size(), owned);
    // m_cached stays false, so destroy never touches the cache for such a sheet, even though it
    // has a key.
    sheet->cacheKey = hashStringNoCase(name.c_str());
    sheet->m_refCount = 1;
    return sheet;
}

void TextSheet::addRef()
{
    atomicIncrement(m_refCount);
}

void TextSheet::release()
{
    // When the decremented count reaches zero or less, the sheet is destroyed. A concurrent cache
    // lookup uses addRefIfAlive and so skips a sheet in this state instead of reviving it.
    if (atomicDecrement(m_refCount) <= 0) destroy(this);
}

int32_t TextSheet::getRefCount() const
{
    return atomicLoad(m_refCount);
}

void TextSheet::destroy(TextSheet* sheet)
{
    if (sheet->m_cached)
    {
        TextResources& resources = *sheet->m_resources.get();
        // The cache lock is held while unlinking, so a load running at the same time cannot find
        // the sheet halfway out of its bucket.
        CriticalSectionLock lock(resources.sheets.lock);
        resources.sheets.unlink(sheet);
    }
    delete sheet;
}

int TextSheet::findColumn(uint32_t languageHash) const
{
    // Since size - 2 equals 2^bits - 1, this is the bucket mask. With columnBits 4, hash 0x1235
    // lands in bucket 5 and scans from m_columnBuckets[5] up to m_columnBuckets[6] - 1; -1 means
    // no match.
    const size_t bucket = languageHash & (m_columnBuckets.size() - 2);
    for (uint32_t i = m_columnBuckets[bucket]; i < m_columnBuckets[bucket + 1]; ++i)
        if (m_columnHashes[i] == languageHash) return int(i);
    return -1;
}

int TextSheet::findRow(uint32_t keyHash) const
{
    const size_t bucket = keyHash & (m_keyBuckets.size() - 2);
    for (uint32_t r = m_keyBuckets[bucket]; r < m_keyBuckets[bucket + 1]; ++r)
        if (m_rowKeys[r] == keyHash) return int(r);
    return -1;
}

const char* TextSheet::getStringByHash(uint32_t keyHash, uint32_t languageHash) const
{
    // The column is checked first, so a request with both an unknown language and an unknown key
    // reports the missing localization.
    const int column = findColumn(languageHash);
    if (column < 0) return kLocalizationNotFound;
    const int row = findRow(keyHash);
    if (row < 0) return kStringNotFound;
    return getStringAt(uint32_t(row), uint32_t(column));
}

const char* TextSheet::getString(const char* key, const char* language) const
{
    return getStringByHash(hashStringNoCase(key), hashStringNoCase(language));
}

bool TextSheet::hasKeyHash(uint32_t keyHash) const
{
    return findRow(keyHash) >= 0;
}

bool TextSheet::hasKey(const char* key) const
{
    return hasKeyHash(hashStringNoCase(key));
}

const char* TextSheet::getStringAt(uint32_t row, uint32_t column) const
{
    // Every stored offset was checked to start no later than the file's last 0 byte, so the
    // returned text is terminated within the file.
    return reinterpret_cast<const char*>(m_data +
                                         m_stringOffsets[size_t(row) * m_columnHashes.size() + column]);
}

} // namespace Zentrel::Text
