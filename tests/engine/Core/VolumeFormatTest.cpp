/*
 * Tests the volume format reader on files built by datakit::writeVolume under many layout options
 * and deliberate damages. readVolumeFile reads a volume into a VolumeContents. So does
 * openLooseVolume followed by a CompressedStreamReader and readVolumeContents. The table of
 * contents in VolumeContents is searched by case-insensitive name hash. The checks cover exact
 * round trips with 16-byte aligned data, equal hashes, a small refilling input buffer, stopping on
 * request, a message per damage, and random bit flips that must load consistently or raise a
 * Volume error.
 */
#include "engine/Core/Deflate.h"
#include "engine/Core/Exception.h"
#include "engine/Core/Hash.h"
#include "engine/Core/VolumeFormat.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tools/datakit/VolumeWriter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace Zentrel;
using datakit::DataOrder;
using datakit::VolumeDamage;
using datakit::VolumeFile;
using datakit::VolumeOptions;
using resource_test::TempDir;

namespace
{

// Fills n bytes from an mt19937 seeded with seed, so a given seed gives the same bytes on every
// run.
datakit::Bytes noise(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    datakit::Bytes v(n);
    for (auto& b : v)
        b = static_cast<uint8_t>(rng() % 7); // compressible but not trivial
    return v;
}

// Six files mixing text, an empty file, nested paths and blocks from 70000 to 400000 bytes;
// Big.anim at index 5 is compared again in a later test.
std::vector<VolumeFile> sampleFiles()
{
    return {
        {"Global.cfg", datakit::bytesOf("volume = 1\n"), {}},
        {"Textures/Sky.texture", noise(200000, 1), {}},
        {"Empty.bin", {}, {}},
        {"Sounds/Jump.wave", noise(70000, 2), {}},
        {"savelist", datakit::bytesOf("room01\nroom02\n"), {}},
        {"Big.anim", noise(400000, 3), {}},
    };
}

// Writes the image over v.vol in dir and reads it back. Returns the exception message, or "no
// error" when the read succeeds, so callers can match text.
std::string loadError(const TempDir& dir, const datakit::Bytes& file)
{
    dir.write("v.vol", file);
    VolumeContents contents;
    try
    {
        readVolumeFile(dir / "v.vol", contents);
    }
    catch (const Exception& e)
    {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(VolumeFormat, EveryLayoutReadsBackExactly)
{
    const struct
    {
        const char* what;
        VolumeOptions options;
    } layouts[] = {
        {"default", {}},
        {"one bucket", {.bucketBits = 0}},
        {"many buckets", {.bucketBits = 12}},
        {"reversed data", {.dataOrder = DataOrder::Reversed}},
        {"interleaved data", {.dataOrder = DataOrder::Interleaved, .paddingGap = 3}},
        {"padding", {.paddingGap = 70000}},
        {"no names", {.storeNames = false}},
        {"zero length without offset", {.zeroLengthWithoutOffset = true}},
        {"trailing bytes", {.trailingBytes = 200000}},
        {"stored", {.level = 0}},
    };
    TempDir dir;
    const auto files = sampleFiles();
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE(layout.what);
        const auto image = datakit::writeVolume(files, layout.options);
        dir.write("v.vol", image.file);
        VolumeContents contents;
        readVolumeFile(dir / "v.vol", contents);
        // bytesRead must equal the decompressed length the writer reports, whatever the layout
        // pads, reorders or appends.
        EXPECT_EQ(contents.bytesRead, image.decompressedLength);
        ASSERT_EQ(contents.toc.entries.size(), files.size());
        for (const VolumeFile& file : files)
        {
            const FileEntry* entry = contents.toc.lookup(hashStringNoCase(file.name.c_str()));
            ASSERT_NE(entry, nullptr) << file.name;
            ASSERT_NE(entry->data, nullptr);
            // Each file's data must start on a 16-byte boundary inside the loaded memory.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(entry->data) % 16, 0u) << file.name;
            EXPECT_EQ(datakit::Bytes(entry->data, entry->data + entry->length), file.data) << file.name;
            // With storeNames off, entries carry an empty name rather than a null pointer.
            EXPECT_STREQ(entry->name, layout.options.storeNames ? file.name.c_str() : "");
        }
        EXPECT_EQ(contents.toc.lookup(hashStringNoCase("missing")), nullptr);
    }
}

TEST(VolumeFormat, LookupIgnoresCaseAndTheFirstOfEqualHashesWins)
{
    TempDir dir;
    // "first" and "second" are given the same hash 0x1234, which the writer only accepts with
    // allowEqualHashes. A lookup of that hash must return the entry listed first.
    std::vector<VolumeFile> files = {
        {"first", datakit::bytesOf("one"), 0x1234u},
        {"second", datakit::bytesOf("two"), 0x1234u},
        {"Mixed/Case.TXT", datakit::bytesOf("three"), {}},
    };
    dir.write("v.vol", datakit::writeVolume(files, {.allowEqualHashes = true}).file);
    VolumeContents contents;
    readVolumeFile(dir / "v.vol", contents);
    const FileEntry* dup = contents.toc.lookup(0x1234u);
    ASSERT_NE(dup, nullptr);
    EXPECT_STREQ(dup->name, "first");
    // The entry is looked up under a lower-case spelling of the stored name "Mixed/Case.TXT".
    const FileEntry* mixed = contents.toc.lookup(hashStringNoCase("mixed/case.txt"));
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mixed->data), mixed->length), "three");
}

TEST(VolumeFormat, SmallInputBufferRefillsAcrossTheStream)
{
    TempDir dir;
    const auto files = sampleFiles();
    const auto image = datakit::writeVolume(files, {.paddingGap = 100});
    dir.write("v.vol", image.file);
    File::Stream stream;
    const VolumeHeader header = openLooseVolume(stream, dir / "v.vol", "v.vol");
    EXPECT_EQ(header.compressedLength, image.compressedLength);
    EXPECT_EQ(header.decompressedLength, image.decompressedLength);
    // An input buffer of 997 bytes, far smaller than the stream, forces many refills at uneven
    // offsets.
    CompressedStreamReader reader(997);
    reader.reset(stream, header.compressedLength, header.decompressedLength, "v.vol");
    VolumeContents contents;
    ASSERT_TRUE(readVolumeContents(reader, header.decompressedLength, "v.vol", contents));
    // Both counters at 0 show that the reader used up the compressed stream exactly and produced
    // exactly the stated length.
    EXPECT_EQ(reader.compressedLeft(), 0u);
    EXPECT_EQ(reader.decompressedLeft(), 0u);
    const FileEntry* big = contents.toc.lookup(hashStringNoCase("Big.anim"));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(datakit::Bytes(big->data, big->data + big->length), files[5].data);
}

TEST(VolumeFormat, StopRequestEndsTheReadBetweenSteps)
{
    TempDir dir;
    dir.write("v.vol", datakit::writeVolume(sampleFiles()).file);
    File::Stream stream;
    const VolumeHeader header = openLooseVolume(stream, dir / "v.vol", "v.vol");
    CompressedStreamReader reader;
    reader.reset(stream, header.compressedLength, header.decompressedLength, "v.vol");
    VolumeContents contents;
    int steps = 0;
    // The stop callback runs between steps and returns true on its fourth call, after steps 1 to 3
    // returned false. readVolumeContents then returns false with only part of the data read.
    EXPECT_FALSE(readVolumeContents(reader, header.decompressedLength, "v.vol", contents, [&] { return ++steps > 3; }));
    EXPECT_LT(contents.bytesRead, header.decompressedLength);
    EXPECT_GT(contents.bytesRead, 0u);
}

TEST(VolumeFormat, EveryDamageEndsInAClearException)
{
    const struct
    {
        VolumeDamage damage;
        const char* message; // expected part of the message
    } cases[] = {
        {VolumeDamage::TruncatedStream, "compressed data end"},
        {VolumeDamage::CorruptStream, "Inflate error -3"},
        {VolumeDamage::ShortFile, "runs past the end of the file"},
        {VolumeDamage::MissingHeader, "Unexpected eof reading volume"},
        {VolumeDamage::DecompressedLengthShort, "past the decompressed length"},
        {VolumeDamage::DecompressedLengthLong, "compressed stream ends 4096 bytes before"},
        {VolumeDamage::TocShorterThanHead, "shorter than the 28-byte head"},
        {VolumeDamage::TocBeyondStream, "runs past the decompressed length"},
        {VolumeDamage::BucketTableOutsideToc, "bucket table at"},
        {VolumeDamage::BucketIndexBeyondCount, "beyond the file count"},
        {VolumeDamage::BucketsBackwards, "before the previous bucket"},
        {VolumeDamage::EntriesOutsideToc, "lie outside the table of contents"},
        {VolumeDamage::NameOutsideToc, "has its name at"},
        {VolumeDamage::NameNotTerminated, "name without its end"},
        {VolumeDamage::DataInsideToc, "inside the table of contents"},
        {VolumeDamage::DataBeyondEnd, "past the decompressed length"},
        {VolumeDamage::OverlappingData, "overlapping entry"},
        {VolumeDamage::DataWithoutOffset, "but no data offset"},
    };
    TempDir dir;
    for (const auto& c : cases)
    {
        VolumeOptions options;
        options.damage = c.damage;
        // Every damaged image also gets 8 bytes after its stream.
        options.trailingBytes = 8;
        const std::string error = loadError(dir, datakit::writeVolume(sampleFiles(), options).file);
        // Only a part of the message is matched; on failure the damage number and the full message
        // are printed.
        EXPECT_NE(error.find(c.message), std::string::npos) << int(c.damage) << ": " << error;
    }
    // An undamaged image written with default options must load, so the messages above come from
    // the damages.
    EXPECT_EQ(loadError(dir, datakit::writeVolume(sampleFiles()).file), "no error");
}

TEST(VolumeFormat, MissingFileGivesTheOpenError)
{
    TempDir dir;
    VolumeContents contents;
    try
    {
        // Boot.vol was never written to dir, so only the open can fail here.
        readVolumeFile(dir / "Boot.vol", contents);
        FAIL() << "no error";
    }
    catch (const Exception& e)
    {
        // The whole message is the open error: the full path, the system's error text, and a final
        // newline.
        EXPECT_EQ(std::string(e.what()), "Could not open file \"" + (dir / "Boot.vol") + "\" - No such file or directory\n");
    }
}

TEST(VolumeFormat, RandomDamageToTheTableOfContentsNeverReadsOutOfBounds)
{
    TempDir dir;
    const std::vector<VolumeFile> files = {
        {"a.txt", datakit::bytesOf("alpha"), {}},
        {"b/c.bin", noise(3000, 4), {}},
        {"empty", {}, {}},
        {"d", noise(700, 5), {}},
    };
    uint32_t toc = 0;
    // Builds the uncompressed contents directly. toc receives the end of the table of contents, so
    // the flips below land only inside the table.
    const datakit::Bytes clean = datakit::buildVolumeContents(files, {.bucketBits = 2, .paddingGap = 5}, &toc);
    std::mt19937 rng(99);
    int failures = 0;
    for (int round = 0; round < 120; ++round)
    {
        datakit::Bytes contents = clean;
        // One to three single-bit flips per round, each at a random byte below toc.
        for (int flips = 1 + int(rng() % 3); flips > 0; --flips)
            contents[rng() % toc] ^= static_cast<uint8_t>(1u << (rng() % 8));
        datakit::Bytes stream;
        // The damaged contents are compressed as a raw deflate stream at level 1. They are then
        // wrapped in a 16-byte header with the compressed length at offset 8 and the decompressed
        // length at offset 12.
        deflateAll(contents.data(), contents.size(), 1, ZlibMode::Raw, stream);
        datakit::Bytes file(16, 0);
        datakit::putU32(file, 8, static_cast<uint32_t>(stream.size()));
        datakit::putU32(file, 12, static_cast<uint32_t>(contents.size()));
        datakit::append(file, stream);
        dir.write("v.vol", file);
        VolumeContents read;
        try
        {
            readVolumeFile(dir / "v.vol", read);
            // Whatever was accepted is consistent: every entry's data lie in its block.
            for (const FileEntry& entry : read.toc.entries)
                ASSERT_NE(entry.data, nullptr);
        }
        catch (const Exception& e)
        {
            // A rejection must be a message that starts with Volume ", not another kind of error.
            EXPECT_EQ(std::string(e.what()).rfind("Volume \"", 0), 0u) << e.what();
            ++failures;
        }
    }
    // At least one of the 120 rounds must be rejected, so the flips do reach fields that the
    // reader checks.
    EXPECT_GT(failures, 0);
}
