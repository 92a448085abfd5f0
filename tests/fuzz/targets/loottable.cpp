// Loot tables: ids and thresholds of the items enemies drop, then a roll on each.
#include "tests/fuzz/FuzzTarget.h"

#include "game/app/LootTable.h"
#include "tools/datakit/LootTableWriter.h"

ZENTREL_FUZZ_TARGET()
{
    LootTable::loadFromText(reinterpret_cast<const char*>(data), size);
    for (int32_t id = 0; id < 8; ++id)
        for (int32_t roll = 0; roll < 100; roll += 33)
            LootTable::roll(id);
    LootTable::unloadAll();
}

ZENTREL_FUZZ_SEEDS()
{
    const std::string text = datakit::writeLootTable({{1, {{3, 20}, {5, 60}}}, {2, {{7, 100}}}});
    return {zentrel_fuzz::Input(text.begin(), text.end())};
}
