// The data library beside the program: its file table, then every file in it read
// as a volume the way the volume loader reads one stored there.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/Core/DataLibrary.h"
#include "engine/Core/File.h"
#include "engine/Core/NumericCast.h"
#include "engine/Core/VolumeFormat.h"
#include "tools/datakit/DataLibraryWriter.h"

// Reads the library from a file holding the input, takes table 1, and reads each of its files as
// volume contents through one shared reader.
ZENTREL_FUZZ_TARGET()
{
    const Zentrel::NonVolatileResource library =
        Zentrel::NonVolatileResource::fromDataLibrary(zentrel_fuzz::inputFile("datalibrary", data, size));
    const Zentrel::FileTable* table = library.table(1);
    // A library without table 1 has nothing more to read.
    if (!table)
        return;
    // One reader is reset for each file instead of being created anew per file.
    Zentrel::CompressedStreamReader reader(4096);
    for (uint32_t i = 0; i < table->count(); ++i)
    {
        // File 3 of this table gets id 0x80000003.
        const uint32_t id = (2u << 30) | i; // table 1, file i
        Zentrel::File::Stream stream;
        library.open(id, stream);
        // Both lengths are narrowed to the 32 bits the reader takes.
        const uint32_t compressed = Zentrel::numericCastU32(library.getStoredLength(id));
        const uint32_t decompressed = Zentrel::numericCastU32(library.getLoadedLength(id));
        // The reader gets the stored length to read and the length it should yield, so the volume
        // parse sees only this file's bytes.
        reader.reset(stream, compressed, decompressed, "in the library");
        Zentrel::VolumeContents contents;
        Zentrel::readVolumeContents(reader, decompressed, "in the library", contents);
    }
}

ZENTREL_FUZZ_SEEDS()
{
    const std::vector<datakit::VolumeFile> files = {
        {"Global.cfg", datakit::bytesOf("from the library"), {}},
        {"Empty.bin", {}, {}},
    };
    // The first seed holds one volume; the second holds two in one library, the first built with
    // bucketBits 1, giving a second table shape.
    return {datakit::writeDataLibrary({datakit::libraryVolume("Startup.vol", files)}),
            datakit::writeDataLibrary({datakit::libraryVolume("Boot.vol", files, {.bucketBits = 1}),
                                       datakit::libraryVolume("Title.vol", files)},
                                      {}, 12)};
}
