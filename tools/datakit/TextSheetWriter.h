// Writes compiled text sheets (".text"): named columns, rows of strings keyed by
// name, both found through hashed bucket tables.
#pragma once

#include "tools/datakit/Bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace datakit
{

struct TextRow
{
    std::string key;
    std::vector<std::string> strings; // one per column; missing ones are empty
};

struct TextSheetSource
{
    std::vector<std::string> columns; // language names, or any other column names
    std::vector<TextRow> rows;
    // log2 of the bucket counts; -1 picks a size from the counts.
    int columnBucketBits = -1;
    int keyBucketBits = -1;
};

Bytes writeTextSheet(const TextSheetSource& source);

// Reads a tab-separated table: the first line is "Key" and the column names, every
// further non-empty line a key and its strings. "\n" and "\t" inside a field stand
// for a line feed and a tab.
TextSheetSource parseTextTable(const std::string& text);

} // namespace datakit
