/*
 * Serializes loot tables as one line of decimal numbers. writeLootTable walks the table count,
 * then each table's id, its entry count and its pairs; append converts each number, refuses text
 * over three characters and puts a space before every number but the first.
 */
#include "tools/datakit/LootTableWriter.h"

#include <stdexcept>

namespace datakit
{

namespace
{

void append(std::string& out, long long value)
{
    const std::string text = std::to_string(value);
    // The sign counts toward the three characters: -99 passes, -100 raises.
    if (text.size() > 3)
        throw std::invalid_argument("loot table number " + text + " is longer than three characters");
    if (!out.empty())
        out += ' ';
    out += text;
}

} // namespace

std::string writeLootTable(const std::vector<LootTableSource>& tables)
{
    std::string out;
    append(out, static_cast<long long>(tables.size()));
    for (const LootTableSource& table : tables)
    {
        append(out, table.id);
        append(out, static_cast<long long>(table.entries.size()));
        for (const auto& [itemType, threshold] : table.entries)
        {
            append(out, itemType);
            append(out, threshold);
        }
    }
    return out;
}

} // namespace datakit
