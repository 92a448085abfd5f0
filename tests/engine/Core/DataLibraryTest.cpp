/*
 * Tests how NonVolatileResource finds files across up to three tables: a payload appended to the
 * executable, a data library file named by an executable record, and files embedded as executable
 * resources. ExeResourcesScope and TempDir supply the record, resources and files, and datakit
 * writers build every input and can inject named damage. A lookup id holds its table in its top
 * two bits, one more than the table number, and 0 means not found. Tests cover lookup precedence,
 * streaming versus mapping, stored and loaded lengths, the exact errors for damaged tables,
 * records and payloads, and a bit-flip fuzz that may fail only with an Exception.
 */
#include "engine/Core/DataLibrary.h"
#include "engine/Core/Exception.h"
#include "engine/Core/Hash.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tests/support/ErrorText.h"
#include "tools/datakit/DataLibraryWriter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace Zentrel;
using datakit::Bytes;
using datakit::LibraryFile;
using resource_test::ExeResourcesScope;
using resource_test::TempDir;
using zentrel_test::errorOf;
using zentrel_test::errorOf;

namespace
{

// Four files whose contents differ from the payload and embedded copies, including an empty file
// and a 5000-byte one; the two trailing fields are left empty.
std::vector<LibraryFile> libraryFiles()
{
    return {
        {"Global.cfg", datakit::bytesOf("library cfg"), {}, {}},
        {"Shared.bin", datakit::bytesOf("from the library"), {}, {}},
        {"Empty.txt", {}, {}, {}},
        {"Music.wave", Bytes(5000, 0x42), {}, {}},
    };
}

// Opens a stream and reads the file's stored length in one call, expecting a full read; the string
// is sized first so that the read fills it in place.
std::string readThrough(const NonVolatileResource& resource, uint32_t id)
{
    File::Stream stream;
    resource.open(id, stream);
    std::string out(resource.getStoredLength(id), '\0');
    EXPECT_EQ(stream.read(out.data(), out.size()), out.size());
    return out;
}

} // namespace

TEST(DataLibrary, ReadsTheTablesNamedByTheRecordInTableOrder)
{
    TempDir dir;
    ExeResourcesScope resources;
    // Table 0: payload appended to a stand-in executable.
    dir.write("game", datakit::appendPayload(datakit::bytesOf("#!not really a program\n"),
                                             {{"Shared.bin", datakit::bytesOf("from the payload"), {}, {}},
                                              {"Payload.only", datakit::bytesOf("p"), {}, {}}}));
    // Makes the payload file count as the running executable, so it is read as table 0.
    platform::setExecutablePathOverride(dir / "game");
    // Table 1: the data library.
    dir.write("Game.data", datakit::writeDataLibrary(libraryFiles(), {}, 5));
    // Table 2: embedded files.
    std::vector<datakit::EmbeddedResource> embedded;
    const Bytes table = datakit::writeEmbeddedTable(
        {{"Shared.bin", datakit::bytesOf("embedded"), {}, {}}, {"Icon.image", datakit::bytesOf("icon bytes"), {}, {}}},
        embedded);
    // Each embedded file becomes its own resource under the name the table writer chose, so
    // lookups can map it.
    for (const auto& e : embedded)
        resources.add(kEmbeddedFileType, e.name, e.data);
    resources.setRecord(datakit::writeExecutableRecord({true, dir / "Game.data", table}));

    NonVolatileResource resource;
    // The payload wins over the library and the embedded files.
    const uint32_t shared = resource.lookup("SHARED.BIN");
    // Top bits of 1 mean table 0, the payload.
    EXPECT_EQ(shared >> 30, 1u);
    EXPECT_EQ(readThrough(resource, shared), "from the payload");
    // Payload files are streamed, and map returns null for them.
    EXPECT_EQ(resource.map(shared), nullptr);

    const uint32_t cfg = resource.lookup("global.cfg");
    EXPECT_EQ(cfg >> 30, 2u);
    EXPECT_EQ(readThrough(resource, cfg), "library cfg");
    // Bytes(5000, 0x42) reads back as 5000 'B' characters.
    EXPECT_EQ(readThrough(resource, resource.lookup("Music.wave")), std::string(5000, 'B'));
    EXPECT_EQ(resource.getStoredLength(resource.lookup("Empty.txt")), 0u);

    const uint32_t icon = resource.lookup("Icon.image");
    EXPECT_EQ(icon >> 30, 3u);
    const uint8_t* mapped = resource.map(icon);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped), resource.getStoredLength(icon)), "icon bytes");
    // Embedded files work the other way round: they are mapped in place, and opening a stream
    // raises.
    EXPECT_EQ(errorOf([&] { readThrough(resource, icon); }),
              "NonVolatileResource::open() - cannot open a stream to memory mapped embedded resource");

    EXPECT_EQ(resource.lookup("Nowhere.bin"), 0u);
}

TEST(DataLibrary, WithoutRecordOrLibraryFileThereAreNoTables)
{
    ExeResourcesScope resources;
    // With no record at all, construction still succeeds and finds nothing.
    EXPECT_EQ(NonVolatileResource().lookup("Global.cfg"), 0u);
    // A record naming a library file that does not exist gives no library table, and lookups
    // return 0 rather than raising.
    resources.setRecord(datakit::writeExecutableRecord({false, "/nonexistent/Game.data", {}}));
    NonVolatileResource resource;
    EXPECT_EQ(resource.lookup("Global.cfg"), 0u);
    EXPECT_EQ(resource.table(1), nullptr);
}

TEST(DataLibrary, VolumesInsideKeepTheirLengths)
{
    TempDir dir;
    const LibraryFile volume =
        datakit::libraryVolume("Boot.vol", {{"a.txt", datakit::bytesOf("aaa"), {}}, {"b.txt", Bytes(100000, 1), {}}});
    dir.write("Game.data", datakit::writeDataLibrary({volume}));
    // fromDataLibrary reads one library file directly, without an executable record.
    const NonVolatileResource resource = NonVolatileResource::fromDataLibrary(dir / "Game.data");
    const uint32_t id = resource.lookup("boot.vol");
    ASSERT_NE(id, 0u);
    // Stored and loaded lengths are reported separately and must match what the writer recorded;
    // the loaded length exceeds the 100000 bytes of b.txt.
    EXPECT_EQ(resource.getStoredLength(id), volume.stored.size());
    EXPECT_EQ(resource.getLoadedLength(id), *volume.loadedLength);
    EXPECT_GT(resource.getLoadedLength(id), 100000u);
}

TEST(DataLibrary, DamagedTablesRaiseClearErrors)
{
    using D = datakit::FileTableDamage;
    // Each kind of damage is paired with text that its error must contain.
    const struct
    {
        D damage;
        const char* message;
    } cases[] = {
        {D::WrongEndian, "NonVolatileFileTable is wrong endian"},
        {D::BadId, "NonVolatileFileTable has invalid id"},
        {D::BadVersion, "NonVolatileFileTable is version 2 - expecting version 1"},
        {D::SizeWidth32, "NonVolatileFileTable uses 32 bit file sizes - expecting 64"},
        {D::PositionWidth32, "NonVolatileFileTable uses 32 bit file positions - expecting 64"},
        {D::TotalShorterThanHead, "its length 40 is outside"},
        {D::ArrayOutsideTable, "its stored lengths at"},
        {D::BucketIndexBeyondCount, "starts at file"},
        {D::BucketsBackwards, "before the previous bucket"},
        {D::PositionBeyondFile, "lies outside"},
        {D::StoredLengthBeyondFile, "lies outside"},
        {D::OverlappingFiles, "overlaps the file before it"},
    };
    TempDir dir;
    for (const auto& c : cases)
    {
        datakit::FileTableOptions options;
        options.damage = c.damage;
        // The same path is rewritten each round, so each case loads only its own damaged file.
        dir.write("Game.data", datakit::writeDataLibrary(libraryFiles(), options));
        const std::string error = errorOf([&] { NonVolatileResource::fromDataLibrary(dir / "Game.data"); });
        EXPECT_NE(error.find(c.message), std::string::npos) << int(c.damage) << ": " << error;
    }
    // A 20-byte file fails with the generic read error naming the path, not with a table message.
    dir.write("Short.data", Bytes(20, 0));
    EXPECT_EQ(errorOf([&] { NonVolatileResource::fromDataLibrary(dir / "Short.data"); }),
              "Error reading data library file \"" + (dir / "Short.data") + "\"");
}

TEST(DataLibrary, DamagedRecordsAndPayloadsRaiseClearErrors)
{
    using R = datakit::RecordDamage;
    const struct
    {
        R damage;
        const char* message;
    } records[] = {
        {R::TooShort, "NonVolatileResources binary structure is invalid"},
        {R::BadId, "NonVolatileFilesResource has invalid id"},
        {R::BadVersion, "NonVolatileFilesResource table is version 1 - expecting version 0"},
        {R::NameOutside, "NonVolatileResources binary structure is invalid"},
    };
    // A fresh scope for each case installs only that damaged record, and the failure surfaces in
    // the constructor.
    for (const auto& c : records)
    {
        ExeResourcesScope resources;
        datakit::RecordOptions options;
        options.libraryName = "x.data";
        options.damage = c.damage;
        resources.setRecord(datakit::writeExecutableRecord(options));
        EXPECT_EQ(errorOf([] { NonVolatileResource(); }), c.message);
    }
    {
        ExeResourcesScope resources;
        // An empty record fails at the query for the resource's size.
        resources.setRecord({});
        EXPECT_EQ(errorOf([] { NonVolatileResource(); }), "SizeofResource() failed");
    }

    using P = datakit::PayloadDamage;
    TempDir dir;
    // Every kind of payload damage gives the same generic error.
    for (P damage : {P::BadMagic, P::NonZeroWord, P::LengthTooLong, P::TrailerCut})
    {
        ExeResourcesScope resources;
        dir.write("game", datakit::appendPayload(Bytes(100, 0x90), libraryFiles(), {}, damage));
        // The executable path points at the damaged file before construction, so the payload read
        // is what fails.
        platform::setExecutablePathOverride(dir / "game");
        resources.setRecord(datakit::writeExecutableRecord({true, "", {}}));
        EXPECT_EQ(errorOf([] { NonVolatileResource(); }), "Error reading exe payload") << int(damage);
    }
    {
        ExeResourcesScope resources;
        // A 10-byte executable also reports the payload error.
        dir.write("tiny", Bytes(10, 0));
        platform::setExecutablePathOverride(dir / "tiny");
        resources.setRecord(datakit::writeExecutableRecord({true, "", {}}));
        EXPECT_EQ(errorOf([] { NonVolatileResource(); }), "Error reading exe payload");
    }
}

TEST(DataLibrary, EmbeddedFilesAreCheckedAgainstTheirResources)
{
    ExeResourcesScope resources;
    std::vector<datakit::EmbeddedResource> embedded;
    const Bytes table =
        datakit::writeEmbeddedTable({{"Icon.image", datakit::bytesOf("icon bytes"), {}, {}}}, embedded);
    resources.setRecord(datakit::writeExecutableRecord({false, "", table}));
    {
        NonVolatileResource resource;
        // The table lists the file but no resource is registered yet, so mapping fails to load it.
        EXPECT_EQ(errorOf([&] { resource.map(resource.lookup("Icon.image")); }), "LoadResource() failed");
    }
    // A resource shorter than the listed "icon bytes" makes the size check fail.
    resources.add(kEmbeddedFileType, embedded[0].name, datakit::bytesOf("icon"));
    NonVolatileResource resource;
    EXPECT_EQ(errorOf([&] { resource.map(resource.lookup("Icon.image")); }), "resource size is invalid");
    // The resource name comes from the case-insensitive hash of the lowercased file name, and here
    // it is eight characters long.
    EXPECT_EQ(embedded[0].name, datakit::embeddedResourceName(hashStringNoCase("icon.image")));
    EXPECT_EQ(embedded[0].name.size(), 8u);
}

TEST(DataLibrary, RandomDamageToTheTableNeverReadsOutOfBounds)
{
    TempDir dir;
    const Bytes clean = datakit::writeDataLibrary(libraryFiles(), {}, 3);
    // Bytes 44 and 45, read little-endian, give the length that bounds the flips, so the damage
    // stays inside that leading region.
    const uint32_t tableLength = uint32_t(clean[44]) | (uint32_t(clean[45]) << 8);
    // A fixed seed keeps the 300 rounds reproducible.
    std::mt19937 rng(7);
    int failures = 0;
    for (int round = 0; round < 300; ++round)
    {
        Bytes bytes = clean;
        // One to three single-bit flips per round.
        for (int flips = 1 + int(rng() % 3); flips > 0; --flips)
            bytes[rng() % tableLength] ^= static_cast<uint8_t>(1u << (rng() % 8));
        dir.write("Game.data", bytes);
        try
        {
            const NonVolatileResource resource = NonVolatileResource::fromDataLibrary(dir / "Game.data");
            for (const LibraryFile& file : libraryFiles())
            {
                // Files whose lookup still succeeds are read in full; any failure other than an
                // Exception escapes and fails the test.
                if (const uint32_t id = resource.lookup(file.name.c_str()))
                    readThrough(resource, id);
            }
        }
        catch (const Exception&)
        {
            ++failures;
        }
    }
    // At least one round must be caught, so the checks are shown to detect some damage.
    EXPECT_GT(failures, 0);
}
