// The regression replay: every stored input under regressions/<format>/ goes through
// its format's target, and every seed the writers make parses cleanly.
#include "tests/fuzz/FuzzTarget.h"
#include "tests/support/HeapPeak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

namespace fs = std::filesystem;

const fs::path kRegressions = ZENTREL_FUZZ_REGRESSIONS;
// What scripts/fuzz lets one allocation take; no input of a few hundred bytes needs it.
constexpr size_t kHeapLimit = size_t(256) << 20;

zentrel_fuzz::Input readInput(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return zentrel_fuzz::Input(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FuzzReplay, EveryStoredInputEndsInTheEnginesOwnError)
{
    size_t replayed = 0;
    for (const zentrel_fuzz::Target& target : zentrel_fuzz::targets())
    {
        const fs::path folder = kRegressions / target.format;
        if (!fs::is_directory(folder))
            continue;
        for (const fs::directory_entry& file : fs::directory_iterator(folder))
        {
            SCOPED_TRACE(file.path().string());
            const zentrel_fuzz::Input input = readInput(file.path());
            // A sanitizer report ends the run; an exception other than the engine's fails here.
            const zentrel_test::HeapPeak heap;
            EXPECT_NO_THROW(zentrel_fuzz::runInput(target.entry, input.data(), input.size()));
            EXPECT_LT(heap.bytesAboveStart(), kHeapLimit);
            ++replayed;
        }
    }
    RecordProperty("replayed", int(replayed));
}

TEST(FuzzReplay, EveryRegressionFolderNamesATarget)
{
    std::vector<std::string> formats;
    for (const zentrel_fuzz::Target& target : zentrel_fuzz::targets())
        formats.push_back(target.format);
    if (!fs::is_directory(kRegressions))
        return;
    for (const fs::directory_entry& folder : fs::directory_iterator(kRegressions))
    {
        if (!folder.is_directory())
            continue;
        EXPECT_NE(std::find(formats.begin(), formats.end(), folder.path().filename().string()), formats.end())
            << folder.path() << " has no target in tests/fuzz/targets";
    }
}

// The seeds are where fuzzing starts: each must be a good file that the target reads
// to the end without an error, or the fuzzer would start outside the format.
TEST(FuzzReplay, EveryTargetHasSeedsThatParseCleanly)
{
    const std::vector<zentrel_fuzz::Target> all = zentrel_fuzz::targets();
    ASSERT_FALSE(all.empty());
    for (const zentrel_fuzz::Target& target : all)
    {
        SCOPED_TRACE(target.format);
        ASSERT_NE(target.entry, nullptr);
        ASSERT_NE(target.seeds, nullptr);
        const std::vector<zentrel_fuzz::Input> seeds = target.seeds();
        EXPECT_FALSE(seeds.empty());
        for (size_t i = 0; i < seeds.size(); ++i)
            EXPECT_NO_THROW(target.entry(seeds[i].data(), seeds[i].size())) << "seed " << i;
    }
}

} // namespace
