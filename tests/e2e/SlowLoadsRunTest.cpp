// The frames a script counts are the player's: a run whose volumes are slow to load, as on
// a busy machine or a slow disk, reaches each screen at the same frame as a run whose
// volumes load at once. The frames the program spins while it waits for a load count for
// nothing, wherever the wait is: the start-up's, the boot logo's, the front end's and the
// room's.
#include "tests/e2e/GameRun.h"

#include <cstdlib>
#include <sstream>

namespace
{

class SlowLoadsRun : public GameRun
{
protected:
    // Each volume's open waits this long in the slowed run: tens of frames of the program
    // spun for each, were they counted.
    static constexpr const char* kSlowOpenMs = "100";

    void slowTheVolumes()
    {
        extraEnvironment = {{"LD_PRELOAD", ZENTREL_SLOW_VOLUME_OPEN}, {"ZENTREL_TEST_SLOW_OPEN_MS", kSlowOpenMs}};
        // A sanitized program wants its runtime first among the loaded libraries: the
        // preloaded one comes before it here, which does not matter to it.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        extraEnvironment.emplace_back("ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") +
                                                          (sanitizer && *sanitizer ? ":" : "") +
                                                          "verify_asan_link_order=0");
    }
};

// The screens a run's script waited for, each with the frame its wait was met in, as
// the script's trace says: "wait screen Title (frame 210)".
std::vector<std::string> screensMet(const std::string& output)
{
    std::vector<std::string> screens;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (const size_t at = line.find(": wait screen "); at != std::string::npos && contains(line, "input script "))
            screens.push_back(line.substr(at + 2));
    return screens;
}

// The preloaded library made the program wait before it opened the volume.
bool openedSlowly(const std::string& output, const std::string& volume)
{
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("slow open: ", 0) == 0 && line.size() > volume.size() &&
            line.compare(line.size() - volume.size() - 1, std::string::npos, "/" + volume) == 0)
            return true;
    return false;
}

} // namespace

TEST_F(SlowLoadsRun, EachScreenComesAtTheSameFrameHoweverLongTheVolumesTakeToLoad)
{
    // From start-up through the title and the file select to a new file's first room.
    const std::string script = kIntoANewFilesFirstRoom + "wait 2\nclose\n";
    const platform::ChildProcessResult quick = run(script);
    expectQuietEnd(quick);
    const std::vector<std::string> expected = screensMet(quick.errorOutput);
    ASSERT_EQ(expected.size(), 4u) << quick.errorOutput;
    EXPECT_FALSE(contains(quick.errorOutput, "slow open: "));

    // The slowed run starts as the first did: no record stored, no options written.
    fs::remove_all(dir / "store");
    fs::create_directories(dir / "store");
    fs::remove(optionsFile());
    slowTheVolumes();
    const platform::ChildProcessResult slow = run(script);
    expectQuietEnd(slow);
    // The waits happened: the boot logo's volume, the shared one and the room's were slow.
    for (const char* volume : {"BootLogo.vol", "Global.vol", "SCENE_LHI_01.vol"})
        EXPECT_TRUE(openedSlowly(slow.errorOutput, volume)) << volume << "\n" << slow.errorOutput;
    EXPECT_EQ(screensMet(slow.errorOutput), expected) << slow.errorOutput;
}
