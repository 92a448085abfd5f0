// The real program started on a store whose folder it cannot use: it shows the box of
// a failed start, which names the folder and what is wrong, and ends at once.
#include "tests/e2e/GameRun.h"

namespace
{

class StoreRun : public GameRun
{
};

} // namespace

TEST_F(StoreRun, AStoreFolderThatCannotBeUsedStopsTheStartWithABoxNamingIt)
{
    // The store's folder is a file, which refuses the saves' folder to every user,
    // root included. (The box for a read-only folder is the same; the store client's
    // tests make one that binds root too.)
    fs::remove_all(dir / "store");
    dir.write("store", std::string("not a folder"));
    const platform::ChildProcessResult result = run("wait 600\nclose\n");
    EXPECT_EQ(result.exitCode, 1) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, "Exception: SteamAPI_Init() failed\nCannot create the folder \"" +
                                                 dir / "store/remote/" +
                                                 "\" for the saves: Not a directory.\nThe store's folder is \"" +
                                                 dir / "store/" + "\" (named by TAVESSAMOORN_STORE_DIR).\n"))
        << result.errorOutput;
    EXPECT_FALSE(contains(result.errorOutput, "finished")) << "the script never ran";
}
