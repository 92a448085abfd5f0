/*
 * Tests File::Stream, whole-file text reads and writes, and the path helpers, each working in its
 * own TempDir. Stream functions that fail throw with a message, which errorOf captures, while
 * tryOpen reports failure by returning false. Name lookups ignore letter case and accept either
 * separator. Text reads drop a leading byte order mark, and writes add one only for non-ASCII
 * text. Data names that could reach outside the data directory are refused.
 */
#include "engine/Core/Exception.h"
#include "engine/Core/File.h"
#include "engine/Core/Path.h"
#include "platform/File.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tests/support/ErrorText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zentrel;
using resource_test::TempDir;
using zentrel_test::errorOf;

namespace
{

} // namespace

TEST(FileStream, ReadsWritesSeeksAndSizes)
{
    TempDir dir;
    File::Stream out;
    out.create(dir / "a.bin");
    out.write("0123456789", 10);
    // The stream is closed before reopening so that the written bytes are in the file.
    out.close();

    File::Stream in;
    EXPECT_FALSE(in.isOpen());
    in.open(dir / "a.bin");
    EXPECT_EQ(in.size(), 10u);
    in.seek(4);
    char buffer[16] = {};
    EXPECT_EQ(in.read(buffer, 16), 6u); // a short piece is the end of the file
    EXPECT_EQ(std::string(buffer, 6), "456789");
    // Once at the end of the file, a read returns 0.
    EXPECT_EQ(in.read(buffer, 4), 0u);
}

TEST(FileStream, FailuresCarryTheirMessages)
{
    TempDir dir;
    File::Stream stream;
    EXPECT_FALSE(stream.tryOpen(dir / "missing.bin"));
    EXPECT_FALSE(stream.isOpen());
    // The open message quotes the path and then appends the system error text, which ends with a
    // line break.
    EXPECT_EQ(errorOf([&] { stream.open(dir / "missing.bin"); }),
              "Could not open file \"" + (dir / "missing.bin") + "\" - No such file or directory\n");
    // Calling size on a stream that was never opened throws rather than returning 0.
    EXPECT_EQ(errorOf([&] { stream.size(); }), "File::Stream::size() failed - file not open");
    EXPECT_EQ(errorOf([&] { stream.create(dir / "no/such/dir/x"); }).rfind("Could not create file \"", 0), 0u);
    // A directory is not a file to read.
    EXPECT_FALSE(stream.tryOpen(dir.path()));
}

TEST(FileStream, TryOpenKeepsTheOpenFileOnFailure)
{
    TempDir dir;
    dir.write("a.txt", "abc");
    File::Stream stream;
    ASSERT_TRUE(stream.tryOpen(dir / "a.txt"));
    // A failed tryOpen leaves the earlier file open and usable, so all three bytes can still be
    // read.
    EXPECT_FALSE(stream.tryOpen(dir / "b.txt"));
    char buffer[3];
    EXPECT_EQ(stream.read(buffer, 3), 3u);
}

TEST(FileStream, NamesUseEitherSeparatorAndAnyLetterCase)
{
    TempDir dir;
    dir.write("Textures/Island01/Far.image", "pixels");
    File::Stream stream;
    // The file is still found with mixed separators and a different letter case in every
    // component.
    ASSERT_TRUE(stream.tryOpen(dir.path() + "\\TEXTURES\\island01/far.IMAGE"));
    EXPECT_EQ(stream.size(), 6u);
    EXPECT_TRUE(fileExists(dir / "textures/ISLAND01/Far.image"));
    EXPECT_TRUE(directoryExists(dir / "textures\\Island01"));
    // fileExists is false for a directory, and directoryExists is false for a file.
    EXPECT_FALSE(fileExists(dir / "textures"));
    EXPECT_FALSE(directoryExists(dir / "Textures/Island01/Far.image"));
    EXPECT_FALSE(fileExists(dir / "Textures/Island02/Far.image"));
    // An empty name is not treated as a file.
    EXPECT_FALSE(fileExists(""));
}

TEST(FileText, ByteOrderMarkIsDroppedOnReadAndWrittenOnlyForNonAscii)
{
    TempDir dir;
    const struct
    {
        std::string file;
        std::string text;
    } cases[] = {
        {"\xEF\xBB\xBFhello", "hello"},
        {"\xEF\xBB\xBF", "\xEF\xBB\xBF"}, // three bytes or fewer are read whole
        {"ab", "ab"},
        {"", ""},
        {"plain text", "plain text"},
    };
    // Each case writes the raw bytes and reads them after "<", so the read must append to out
    // rather than replace it.
    for (const auto& c : cases)
    {
        dir.write("t.txt", c.file);
        std::string out = "<";
        ASSERT_TRUE(File::readAll(dir / "t.txt", out));
        EXPECT_EQ(out, "<" + c.text) << c.file;
    }

    File::writeAll(dir / "ascii.txt", "key = 1\n");
    // ASCII text is written without a byte order mark.
    EXPECT_EQ(dir.read("ascii.txt"), std::vector<uint8_t>({'k', 'e', 'y', ' ', '=', ' ', '1', '\n'}));
    File::writeAll(dir / "wide.txt", "caf\xC3\xA9");
    // Non-ASCII text is written with the three mark bytes first, and reading it back drops them.
    EXPECT_EQ(dir.read("wide.txt"), std::vector<uint8_t>({0xEF, 0xBB, 0xBF, 'c', 'a', 'f', 0xC3, 0xA9}));
    std::string back;
    ASSERT_TRUE(File::readAll(dir / "wide.txt", back));
    EXPECT_EQ(back, "caf\xC3\xA9");

    std::string untouched = "keep";
    // A failed read leaves the output string unchanged.
    EXPECT_FALSE(File::readAll(dir / "missing.txt", untouched));
    EXPECT_EQ(untouched, "keep");
}

TEST(Paths, JoinPathPutsExactlyOneSeparatorBetween)
{
    const struct
    {
        const char* a;
        const char* b;
        const char* joined;
    } cases[] = {
        {"dir/", "\\name", "dir/name"}, {"dir", "name", "dir/name"}, {"", "name", "name"},
        {"dir", "", "dir"},             {"dir\\", "name", "dir\\name"}, {"dir", "/name", "dir/name"},
    };
    // When both sides have a separator at the join, a's is kept; when only one side has one, that
    // one stays; when neither has one, '/' is inserted. If either side is empty, the other is
    // returned unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(joinPath(c.a, c.b), c.joined) << c.a << " + " << c.b;
}

TEST(Paths, DataNamesThatLeaveTheDataDirectoryAreRefused)
{
    const struct
    {
        const char* name;
        bool safe;
    } cases[] = {
        {"Credits_Logo.image", true}, {"Art/Logo.image", true},   {"a..b.image", true},     {"..x/y", true},
        {"", true},                   {"..", false},              {"../x.image", false},    {"Art/../../x", false},
        {"Art\\..\\x", false},        {"Art/..", false},          {"/etc/x", false},        {"\\Windows\\x", false},
        {"./Art/x", true},
    };
    // A ".." component is refused whether it is split off by '/' or '\\', and so is a leading
    // separator. ".." inside a longer component such as "a..b" or "..x" is allowed, and so is ".".
    for (const auto& c : cases)
        EXPECT_EQ(isSafeDataName(c.name), c.safe) << c.name;
}

TEST(Paths, ExecutableDirectoryDropsTheLastComponent)
{
    // Either separator ends the directory part, and a bare name gives an empty directory.
    EXPECT_EQ(directoryOf("C:\\Games\\Run.exe"), "C:\\Games");
    EXPECT_EQ(directoryOf("/opt/game/run"), "/opt/game");
    EXPECT_EQ(directoryOf("run"), "");
    const std::string self = getExecutablePath();
    EXPECT_TRUE(fileExists(self)) << self;
    EXPECT_TRUE(directoryExists(getExecutableDirectory()));
    // The override replaces the executable path, and setting it to "" brings back the real path.
    platform::setExecutablePathOverride("/somewhere/else/Run");
    EXPECT_EQ(getExecutableDirectory(), "/somewhere/else");
    platform::setExecutablePathOverride("");
    EXPECT_EQ(getExecutablePath(), self);
}
