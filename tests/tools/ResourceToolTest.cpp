/*
 * Checks the resource tool's list, pack and extract commands on a volume laid out byte by byte
 * here, a folder it packs itself and a data library, and checks the exit status and error text of
 * each failure. independentVolume builds an uncompressed table of contents with its data, deflates
 * it with zlib and puts a 16-byte header in front. runResourceTool collects stdout and stderr, and
 * sortedLines makes listings comparable whatever order the tool prints.
 */
#include "engine/Core/Format.h"
#include "engine/Core/Hash.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tools/datakit/DataLibraryWriter.h"
#include "tools/resource-tool/ResourceTool.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using resource_test::TempDir;

namespace
{

using Bytes = std::vector<uint8_t>;

// Little-endian. The caller must already have sized the buffer past the offset; put32 below does
// the same for four bytes.
void put16(Bytes& b, size_t at, uint16_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

Bytes rawDeflate(const Bytes& in)
{
    z_stream z{};
    // A window of -15 makes raw deflate with no zlib header or checksum.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_FILTERED), Z_OK);
    // deflateBound plus slack makes the buffer large enough for one Z_FINISH call to finish the
    // stream; the buffer is then cut to total_out.
    Bytes out(deflateBound(&z, in.size()) + 64);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

struct Item
{
    const char* name; // null: stored without a name
    uint32_t hash;
    std::string data;
};

// A volume laid out by hand from the format's description, independently of the data
// kit: names first, then the entries, then the bucket table at the end of the table
// of contents; data in reverse entry order with gaps between files.
Bytes independentVolume(std::vector<Item> items, uint8_t bits)
{
    const uint32_t mask = (1u << bits) - 1;
    // The low bits of the hash pick the bucket. The stable sort groups items by bucket and keeps
    // the given order inside each bucket.
    std::stable_sort(items.begin(), items.end(),
                     [mask](const Item& a, const Item& b) { return (a.hash & mask) < (b.hash & mask); });
    const uint32_t n = uint32_t(items.size());
    // Names start at 28, after the header fields written below. A nameless item keeps name offset
    // 0.
    uint32_t at = 28;
    std::vector<uint32_t> nameAt(n, 0);
    for (uint32_t i = 0; i < n; ++i)
    {
        if (items[i].name)
        {
            nameAt[i] = at;
            at += uint32_t(std::strlen(items[i].name)) + 1;
        }
    }
    at += 3; // an odd spot on purpose
    const uint32_t entries = at;
    // Each entry takes 20 bytes: hash at 0, name offset at 4, data offset at 8 and size at 16.
    // Bytes 12 to 15 stay zero.
    at += n * 20;
    const uint32_t buckets = at;
    // The bucket table holds 2^bits + 1 16-bit start indices; with bits 2 that is 5 slots, 10
    // bytes.
    at += ((1u << bits) + 1) * 2;
    const uint32_t tocLength = at + 1;
    std::vector<uint32_t> dataAt(n, 0);
    uint32_t end = tocLength;
    // Data goes from the last entry to the first, each file after a 7-byte gap. The gaps keep the
    // 0xEE filler, and only the table of contents is zeroed.
    for (uint32_t k = n; k-- > 0;)
    {
        end += 7;
        dataAt[k] = end;
        end += uint32_t(items[k].data.size());
    }
    Bytes toc(end, 0xEE);
    std::fill(toc.begin(), toc.begin() + tocLength, 0);
    toc[6] = bits;
    put32(toc, 8, buckets);
    put32(toc, 12, n);
    put32(toc, 16, entries);
    put32(toc, 20, tocLength);
    for (uint32_t i = 0; i < n; ++i)
    {
        if (items[i].name)
            std::memcpy(toc.data() + nameAt[i], items[i].name, std::strlen(items[i].name) + 1);
        put32(toc, entries + i * 20, items[i].hash);
        put32(toc, entries + i * 20 + 4, nameAt[i]);
        put32(toc, entries + i * 20 + 8, dataAt[i]);
        put32(toc, entries + i * 20 + 16, uint32_t(items[i].data.size()));
        std::memcpy(toc.data() + dataAt[i], items[i].data.data(), items[i].data.size());
    }
    // Each slot gets the index of the first item whose bucket is b or higher, and the last slot
    // gets n. With bits 2 and sorted low bits 1, 1, 3 the slots are 0, 0, 2, 2, 3.
    for (uint32_t b = 0, i = 0; b <= (1u << bits); ++b)
    {
        while (i < n && (items[i].hash & mask) < b)
            ++i;
        put16(toc, buckets + b * 2, uint16_t(b == (1u << bits) ? n : i));
    }
    const Bytes stream = rawDeflate(toc);
    // The header is filler except the deflated length at 8 and the inflated length at 12.
    Bytes file(16, 0x77);
    put32(file, 8, uint32_t(stream.size()));
    put32(file, 12, uint32_t(toc.size()));
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

struct ToolResult
{
    int status;
    std::string out;
    std::string err;
};

ToolResult runResourceTool(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int status = resource_tool::run(args, out, err);
    return {status, out.str(), err.str()};
}

std::vector<std::string> sortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

TEST(ResourceTool, ListsAVolumeWrittenIndependently)
{
    TempDir dir;
    const std::vector<Item> items = {
        {"Global.cfg", Zentrel::hashStringNoCase("Global.cfg"), "volume = 1\n"},
        {"Textures/Sky.texture", Zentrel::hashStringNoCase("Textures/Sky.texture"), std::string(70000, 's')},
        {nullptr, 0xABCDEF01u, "nameless"},
        {"Empty.bin", Zentrel::hashStringNoCase("Empty.bin"), ""},
        {"Dup.bin", 0x00000005u, "first"},
    };
    // With bits 2, the nameless hash 0xABCDEF01 and Dup.bin's 5 both fall in bucket 1, so the
    // lookup has to step through a shared bucket.
    datakit::writeFileBytes(dir / "Indie.vol", independentVolume(items, 2));
    const ToolResult result = runResourceTool({"list", dir / "Indie.vol"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    std::vector<std::string> expected;
    for (const Item& item : items)
    {
        char line[200];
        if (item.name)
            std::snprintf(line, sizeof line, "%08x %zu %s", item.hash, item.data.size(), item.name);
        else
            std::snprintf(line, sizeof line, "%08x %zu", item.hash, item.data.size());
        expected.push_back(line);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sortedLines(result.out), expected);

    // Extracting names files by their stored names, else by hash.
    ASSERT_EQ(runResourceTool({"extract", dir / "Indie.vol", dir / "out"}).status, 0);
    EXPECT_EQ(dir.read("out/Textures/Sky.texture"), Bytes(70000, 's'));
    // A nameless entry is written as its hash in eight lowercase hex digits.
    EXPECT_EQ(dir.read("out/abcdef01"), datakit::bytesOf("nameless"));
    EXPECT_EQ(dir.read("out/Empty.bin"), Bytes());
}

TEST(ResourceTool, PacksAFolderThatListsAndExtractsBack)
{
    TempDir dir;
    dir.write("in/Global.cfg", "a = 1\n");
    dir.write("in/Sounds/Jump.wave", std::string(100000, 'j'));
    dir.write("in/Empty.bin", "");
    // Packed names are paths relative to the folder with forward slashes, as the listed hash of
    // "Sounds/Jump.wave" shows.
    ASSERT_EQ(runResourceTool({"pack", dir / "in", dir / "Packed.vol"}).status, 0);
    const ToolResult listed = runResourceTool({"list", dir / "Packed.vol"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const std::vector<std::string> expected = {
        Zentrel::format("%08x 0 Empty.bin", Zentrel::hashStringNoCase("Empty.bin")),
        Zentrel::format("%08x 6 Global.cfg", Zentrel::hashStringNoCase("Global.cfg")),
        Zentrel::format("%08x 100000 Sounds/Jump.wave", Zentrel::hashStringNoCase("Sounds/Jump.wave")),
    };
    std::vector<std::string> sortedExpected = expected;
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(sortedLines(listed.out), sortedExpected);
    ASSERT_EQ(runResourceTool({"extract", dir / "Packed.vol", dir / "out"}).status, 0);
    EXPECT_EQ(dir.read("out/Sounds/Jump.wave"), dir.read("in/Sounds/Jump.wave"));
    EXPECT_EQ(dir.read("out/Global.cfg"), datakit::bytesOf("a = 1\n"));
}

TEST(ResourceTool, ListsAndExtractsADataLibrary)
{
    TempDir dir;
    datakit::writeFileBytes(dir / "Game.data", datakit::writeDataLibrary({{"a.txt", datakit::bytesOf("aaa"), {}, {}},
                                                                           {"b.txt", datakit::bytesOf("bbbbb"), {}, {}}}));
    const ToolResult listed = runResourceTool({"list", dir / "Game.data"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // A data library lists a hash and a size but no name, so extract names its files by hash.
    std::vector<std::string> expected = {Zentrel::format("%08x 3", Zentrel::hashStringNoCase("a.txt")),
                                         Zentrel::format("%08x 5", Zentrel::hashStringNoCase("b.txt"))};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sortedLines(listed.out), expected);
    ASSERT_EQ(runResourceTool({"extract", dir / "Game.data", dir / "out"}).status, 0);
    EXPECT_EQ(dir.read("out/" + Zentrel::format("%08x", Zentrel::hashStringNoCase("b.txt"))),
              datakit::bytesOf("bbbbb"));
}

TEST(ResourceTool, FailuresGoToStderrWithAnExitStatus)
{
    TempDir dir;
    const ToolResult missing = runResourceTool({"list", dir / "Missing.vol"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "resource-tool: Could not open file \"" + (dir / "Missing.vol") +
                               "\" - No such file or directory\n");

    datakit::VolumeOptions options;
    options.damage = datakit::VolumeDamage::OverlappingData;
    datakit::writeFileBytes(dir / "Bad.vol",
                            datakit::writeVolume({{"a", Bytes(10, 1), {}}, {"b", Bytes(10, 2), {}}}, options).file);
    const ToolResult bad = runResourceTool({"list", dir / "Bad.vol"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("is damaged"), std::string::npos) << bad.err;

    // A stored name that would leave the output folder is written by its hash instead.
    datakit::writeFileBytes(dir / "Escape.vol", datakit::writeVolume({{"../escape.txt", Bytes(3, 'e'), {}}}).file);
    const ToolResult escape = runResourceTool({"extract", dir / "Escape.vol", dir / "out"});
    // The run ends with status 1 even though the entry is still written inside the output folder
    // under its hash.
    EXPECT_EQ(escape.status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "escape.txt"));
    EXPECT_EQ(dir.read("out/" + Zentrel::format("%08x", Zentrel::hashStringNoCase("../escape.txt"))), Bytes(3, 'e'));

    // Status 2 means a wrong argument count (no command, or pack with one path). Status 1 means a
    // command that ran and failed, such as packing a missing folder.
    EXPECT_EQ(runResourceTool({}).status, 2);
    EXPECT_EQ(runResourceTool({"pack", dir / "nothing"}).status, 2);
    EXPECT_EQ(runResourceTool({"pack", dir / "nothing", dir / "x.vol"}).status, 1);
}
