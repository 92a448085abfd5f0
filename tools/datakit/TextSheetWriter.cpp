/*
 * Compiles a text table into the binary sheet and parses the tab-separated source into it.
 * writeTextSheet hashes column names and row keys case-insensitively and orders both by bucket. It
 * then lays out a 32-byte head, the column hashes, a u16 column bucket table, the row table, a u32
 * key bucket table and finally the deduplicated strings. Each row holds its key hash and one
 * string offset per column, with columns in their bucketed order.
 */
#include "tools/datakit/TextSheetWriter.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Hash.h"
#include "tools/datakit/Buckets.h"

#include <map>

namespace datakit
{

namespace
{

// Returns indices into hashes, in the order orderByBucket groups them for bucketCount buckets.
std::vector<size_t> bucketOrder(const std::vector<uint32_t>& hashes, uint32_t bucketCount)
{
    return orderByBucket(hashes.size(), bucketCount, [&](size_t i) { return hashes[i]; });
}

std::vector<uint32_t> startsOf(const std::vector<uint32_t>& sortedHashes, uint32_t bucketCount)
{
    return bucketStarts(sortedHashes.size(), bucketCount, [&](size_t i) { return sortedHashes[i]; });
}

} // namespace

Bytes writeTextSheet(const TextSheetSource& source)
{
    const size_t columnCount = source.columns.size();
    if (columnCount > 0xFFFF) Zentrel::throwException("Text sheet: too many columns");
    // A negative setting asks bucketBitsFor; keys are sized from half the row count plus one, so
    // 10 rows pass 6.
    const int columnBits = source.columnBucketBits >= 0 ? source.columnBucketBits : bucketBitsFor(columnCount, 16);
    const int keyBits =
        source.keyBucketBits >= 0 ? source.keyBucketBits : bucketBitsFor(source.rows.size() / 2 + 1, 16);
    const uint32_t columnBuckets = 1u << columnBits;
    const uint32_t keyBuckets = 1u << keyBits;

    std::vector<uint32_t> columnHashes;
    for (const std::string& column : source.columns)
        columnHashes.push_back(Zentrel::hashStringNoCase(column.c_str()));
    std::vector<uint32_t> keyHashes;
    for (const TextRow& row : source.rows)
        keyHashes.push_back(Zentrel::hashStringNoCase(row.key.c_str()));

    const std::vector<size_t> columnOrder = bucketOrder(columnHashes, columnBuckets);
    const std::vector<size_t> rowOrder = bucketOrder(keyHashes, keyBuckets);

    // Bytes 0..7 and 20..23 stay zero; 8 and 9 hold the bucket bits, 10 the column count, and 12,
    // 16, 24 and 28 the offsets of the tables written below.
    Bytes out(32, 0);
    putU8(out, 8, uint8_t(columnBits));
    putU8(out, 9, uint8_t(keyBits));
    putU16(out, 10, uint16_t(columnCount));

    std::vector<uint32_t> sortedColumnHashes;
    putU32(out, 12, uint32_t(out.size()));
    for (size_t column : columnOrder)
    {
        sortedColumnHashes.push_back(columnHashes[column]);
        appendU32(out, columnHashes[column]);
    }
    const size_t columnTable = out.size();
    putU32(out, 16, uint32_t(columnTable));
    const std::vector<uint32_t> columnStarts = startsOf(sortedColumnHashes, columnBuckets);
    // There are bucketCount + 1 starts, the last closing the final bucket; with 3 columns and 4
    // bits the hashes fill 32..43, the table 44..77, and padding puts the row table at 80.
    for (uint32_t bucket = 0; bucket <= columnBuckets; ++bucket)
        putU16(out, columnTable + 2 * bucket, uint16_t(columnStarts[bucket]));
    while (out.size() % 4)
        out.push_back(0);

    const size_t rowTable = out.size();
    putU32(out, 24, uint32_t(rowTable));
    const size_t rowWords = columnCount + 1;
    // The row table is reserved here and filled once the strings are placed: columnCount + 1 u32
    // words per row.
    out.resize(rowTable + rowOrder.size() * rowWords * 4);

    const size_t keyTable = out.size();
    putU32(out, 28, uint32_t(keyTable));
    std::vector<uint32_t> sortedKeyHashes;
    for (size_t row : rowOrder)
        sortedKeyHashes.push_back(keyHashes[row]);
    const std::vector<uint32_t> keyStarts = startsOf(sortedKeyHashes, keyBuckets);
    for (uint32_t bucket = 0; bucket <= keyBuckets; ++bucket)
        putU32(out, keyTable + 4 * bucket, keyStarts[bucket]);

    // Strings, each stored once.
    std::map<std::string, uint32_t> stored;
    // Returns the offset of text, appending it with a terminating zero only the first time; equal
    // strings, including the empty ones of missing columns, share one copy.
    auto storeString = [&](const std::string& text)
    {
        auto found = stored.find(text);
        if (found != stored.end()) return found->second;
        const uint32_t offset = uint32_t(out.size());
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
        stored.emplace(text, offset);
        return offset;
    };
    for (size_t r = 0; r < rowOrder.size(); ++r)
    {
        const TextRow& row = source.rows[rowOrder[r]];
        const size_t at = rowTable + r * rowWords * 4;
        putU32(out, at, keyHashes[rowOrder[r]]);
        for (size_t c = 0; c < columnCount; ++c)
        {
            const size_t column = columnOrder[c];
            // A row with fewer strings than columns gets empty strings for the rest.
            const std::string text = column < row.strings.size() ? row.strings[column] : std::string();
            const uint32_t offset = storeString(text);
            putU32(out, at + 4 * (1 + c), offset);
        }
    }
    return out;
}

namespace
{

std::vector<std::string> splitFields(const std::string& line)
{
    // Starts with one field, so even a line without tabs yields one; each tab opens a new field,
    // and a backslash not followed by n, t or backslash stays literal.
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < line.size(); ++i)
    {
        const char ch = line[i];
        if (ch == '\t')
            fields.emplace_back();
        else if (ch == '\\' && i + 1 < line.size() &&
                 (line[i + 1] == 'n' || line[i + 1] == 't' || line[i + 1] == '\\'))
        {
            const char next = line[++i];
            fields.back().push_back(next == 'n' ? '\n' : next == 't' ? '\t' : '\\');
        }
        else
            fields.back().push_back(ch);
    }
    return fields;
}

} // namespace

TextSheetSource parseTextTable(const std::string& text)
{
    TextSheetSource source;
    bool header = true;
    size_t start = 0;
    // Using <= lets a last line without a line feed be read; a text ending in a line feed reads
    // one empty tail and stops.
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> fields = splitFields(line);
        if (header)
        {
            // The header's first field, the title of the key column, is dropped.
            source.columns.assign(fields.begin() + 1, fields.end());
            header = false;
            continue;
        }
        TextRow row;
        row.key = fields[0];
        row.strings.assign(fields.begin() + 1, fields.end());
        if (row.strings.size() > source.columns.size())
            Zentrel::throwExceptionf("Text table: the row \"%s\" has more fields than there are columns",
                                     row.key.c_str());
        source.rows.push_back(std::move(row));
    }
    // A text holding only empty lines also raises here.
    if (header) Zentrel::throwException("Text table: no header line");
    return source;
}

} // namespace datakit
