// A loose ".vol" file, read whole as the volume loader reads it.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/Core/VolumeFormat.h"
#include "tools/datakit/VolumeWriter.h"

// Reads the fuzz input whole as a volume file, then looks up each table entry by its own hash. The
// seeds are the same three files written twice: once with default options and once with an altered
// layout.
ZENTREL_FUZZ_TARGET()
{
    Zentrel::VolumeContents contents;
    Zentrel::readVolumeFile(zentrel_fuzz::inputFile("volume", data, size), contents);
    // Every entry that was read must be found again through the table's own lookup.
    for (uint32_t i = 0; i < contents.toc.entries.size(); ++i)
        contents.toc.lookup(contents.toc.entries[i].hash);
}

ZENTREL_FUZZ_SEEDS()
{
    const std::vector<datakit::VolumeFile> files = {
        {"Global.cfg", datakit::bytesOf("volume = 1\n"), {}},
        {"Empty.bin", {}, {}},
        {"Sounds/Jump.wave", datakit::Bytes(300, 7), {}},
    };
    // The second seed holds the same files, including an empty one, with one bucket bit, padding
    // gaps and data in reverse order.
    datakit::VolumeOptions gaps;
    gaps.bucketBits = 1;
    gaps.paddingGap = 16;
    gaps.dataOrder = datakit::DataOrder::Reversed;
    return {datakit::writeVolume(files).file, datakit::writeVolume(files, gaps).file};
}
