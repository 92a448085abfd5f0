#include "game/app/LootTable.h"

#include "engine/Core/File.h"
#include "engine/Core/Random.h"
#include "game/app/NumberText.h"

#include <string>

namespace
{

std::vector<LootTable> g_tables;

// Reads the space-separated numbers of the loot text; the data may end anywhere.
class NumberReader
{
public:
    NumberReader(const char* text, size_t length) : m_text(text), m_length(length) {}

    bool next(int32_t& value)
    {
        if (m_at >= m_length)
            return false;
        size_t end = m_at;
        while (end < m_length && m_text[end] != ' ')
            ++end;
        const std::string token(m_text + m_at, end - m_at);
        value = parseLeadingInt(token.c_str());
        m_at = end < m_length ? end + 1 : end;
        return true;
    }

private:
    const char* m_text;
    size_t m_length;
    size_t m_at = 0;
};

} // namespace

void LootTable::allocEntries(int32_t count)
{
    entries.assign(static_cast<size_t>(count > 0 ? count : 0), LootEntry{});
}

void LootTable::loadFromText(const char* text, size_t length)
{
    unloadAll();
    NumberReader reader(text, length);
    int32_t tableCount = 0;
    if (!reader.next(tableCount) || tableCount <= 0)
        return;
    // Each table needs at least two numbers, so the data bounds the count.
    if (static_cast<size_t>(tableCount) > length / 2 + 1)
        tableCount = static_cast<int32_t>(length / 2 + 1);
    g_tables.assign(static_cast<size_t>(tableCount), LootTable{});
    for (LootTable& table : g_tables)
    {
        int32_t entryCount = 0;
        if (!reader.next(table.id) || !reader.next(entryCount))
            return;
        if (static_cast<size_t>(entryCount > 0 ? entryCount : 0) > length / 2 + 1)
            entryCount = static_cast<int32_t>(length / 2 + 1);
        table.allocEntries(entryCount);
        // The entries fill from the front and a free pair leaves its entry free, so the
        // first free entry is always the one after the last filled.
        size_t firstFree = 0;
        for (int32_t i = 0; i < entryCount; ++i)
        {
            LootEntry entry;
            if (!reader.next(entry.itemType) || !reader.next(entry.threshold))
                return;
            table.entries[firstFree] = entry;
            if (entry.itemType != -1)
                ++firstFree;
        }
    }
}

void LootTable::loadAll()
{
    // Without the table file the tables stay as they are: empty at a session's start, so
    // that nothing drops.
    if (!Zentrel::File::exists("LootTable.txt"))
        return;
    const Zentrel::File file = Zentrel::File::open("LootTable.txt");
    loadFromText(reinterpret_cast<const char*>(file.getData()), file.getSize());
}

void LootTable::unloadAll()
{
    g_tables.clear();
}

int32_t LootTable::count()
{
    return static_cast<int32_t>(g_tables.size());
}

int32_t LootTable::roll(int32_t tableId)
{
    for (const LootTable& table : g_tables)
    {
        if (table.id != tableId)
            continue;
        const int32_t r = Zentrel::randomInt(100);
        for (const LootEntry& entry : table.entries)
            if (entry.itemType != -1 && entry.threshold > r)
                return entry.itemType;
        return 0;
    }
    return 0;
}
