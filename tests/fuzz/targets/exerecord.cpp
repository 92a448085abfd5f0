// The program's data-library record and the file table embedded in it.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/Core/DataLibrary.h"
#include "tools/datakit/DataLibraryWriter.h"

// Parses the record, and only when it points at a table parses that table from its offset to the
// input's end and looks up each hash it lists.
ZENTREL_FUZZ_TARGET()
{
    const Zentrel::ResourceRecord record = Zentrel::parseResourceRecord(data, size);
    // An offset of 0 is taken as no embedded table.
    if (record.tableOffset == 0)
        return;
    Zentrel::FileTable table;
    Zentrel::parseFileTable(data + record.tableOffset, size - record.tableOffset, false, "embedded files", table);
    for (uint32_t hash : table.hashes)
        table.find(hash);
}

ZENTREL_FUZZ_SEEDS()
{
    std::vector<datakit::EmbeddedResource> resources;
    const datakit::Bytes table = datakit::writeEmbeddedTable(
        {{"Boot.vol", datakit::Bytes(40, 1), {}, {}}, {"Icon.bin", datakit::Bytes(9, 2), {}, {}}}, resources);
    // One seed names an outside data file; the other embeds the two-file table.
    return {datakit::writeExecutableRecord({false, "TavessaMoorn.data", {}}),
            datakit::writeExecutableRecord({true, "", table})};
}
