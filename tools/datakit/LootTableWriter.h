// Writes "LootTable.txt": decimal numbers separated by single spaces, no line breaks:
// the table count, then per table its id, its entry count and the entries' item type
// and cumulative threshold pairs.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace datakit
{

struct LootTableSource
{
    int32_t id = 0;
    std::vector<std::pair<int32_t, int32_t>> entries; // item type, cumulative threshold
};

// Raises when a number does not fit the format's three characters.
std::string writeLootTable(const std::vector<LootTableSource>& tables);

} // namespace datakit
