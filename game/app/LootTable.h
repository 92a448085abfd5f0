// What defeated enemies and opened chests drop: tables of cumulative percentages read
// from "LootTable.txt" at the start of every game session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct LootEntry
{
    int32_t itemType = -1; // -1 marks a free entry
    int32_t threshold = 0; // chosen for a roll below it and below no earlier entry's
};

class LootTable
{
public:
    std::vector<LootEntry> entries;
    int32_t id = -1;

    // Makes count free entries.
    void allocEntries(int32_t count);

    // Reads "LootTable.txt"; a missing file keeps the current tables.
    static void loadAll();
    // Replaces the tables with those of a loot text: numbers separated by single spaces.
    static void loadFromText(const char* text, size_t length);
    static void unloadAll();
    static int32_t count();
    // The item type for a roll of 0..99 on the first table with the id; 0 for no drop.
    static int32_t roll(int32_t tableId);
};
