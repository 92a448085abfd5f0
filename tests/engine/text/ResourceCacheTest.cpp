/*
 * Checks that TextSheet::load and Font::load hand out one shared, reference-counted object per
 * file name regardless of case, that missing or damaged files raise an Exception naming the file,
 * and that concurrent loads and releases agree. The fixture writes its files into a temporary
 * directory and points ZENTREL_RESOURCE_PATH at it before each test. Its destructor then expects
 * TextResources::isBuilt() to be false, so every test must release each reference it took.
 */
#include "engine/Core/Exception.h"
#include "engine/Core/Hash.h"
#include "engine/text/Font.h"
#include "engine/text/TextResources.h"
#include "engine/text/TextSheet.h"
#include "platform/Env.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tests/engine/text/TextFixtures.h"
#include "tools/datakit/TextSheetWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Zentrel;
using namespace Zentrel::Text;

namespace
{

// Sheets and fonts as loose files of a resource directory of the test's own.
class ResourceCacheTest : public ::testing::Test
{
  protected:
    ResourceCacheTest()
    {
        platform::setEnv("ZENTREL_RESOURCE_PATH", dir.path().c_str());
        datakit::TextSheetSource source;
        source.columns = {"en"};
        source.rows = {{"yes", {"Yes"}}};
        dir.write("Game.text", datakit::writeTextSheet(source));
        // Same column and key as Game.text but another value, so the two sheets can be told apart
        // by content.
        source.rows = {{"yes", {"Yep"}}};
        dir.write("Other.text", datakit::writeTextSheet(source));
        dir.write("UiNormal.font", datakit::writeFont(text_test::monoSource()));
        // Twelve zero bytes that Font::load must reject in MissingAndDamagedFilesRaise.
        dir.write("Damaged.font", std::vector<uint8_t>(12, 0));
    }
    ~ResourceCacheTest() override
    {
        EXPECT_FALSE(TextResources::isBuilt()) << "a sheet or font was not released";
        platform::setEnv("ZENTREL_RESOURCE_PATH", nullptr);
    }

    resource_test::TempDir dir;
    resource_test::ExeResourcesScope resources;
};

} // namespace

TEST_F(ResourceCacheTest, SheetsOfOneNameAreShared)
{
    TextSheet* first = TextSheet::load("Game.text");
    EXPECT_TRUE(TextResources::isBuilt());
    // The upper-case spelling of the same name must reach the cached sheet rather than load a
    // second one.
    TextSheet* second = TextSheet::load("GAME.TEXT");
    TextSheet* other = TextSheet::load("Other.text");
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    EXPECT_EQ(first->getRefCount(), 2);
    EXPECT_STREQ(first->getString("yes", "en"), "Yes");
    EXPECT_STREQ(other->getString("yes", "en"), "Yep");

    TextSheet::release(first);
    EXPECT_STREQ(second->getString("yes", "en"), "Yes"); // still alive through the second reference
    TextSheet::release(second);
    // Both references were released, so this load starts the count again at 1.
    TextSheet* again = TextSheet::load("Game.text");
    EXPECT_EQ(again->getRefCount(), 1);
    TextSheet::release(again);
    TextSheet::release(other);
}

TEST_F(ResourceCacheTest, FontsOfOneNameAreShared)
{
    Font* first = Font::load("UiNormal.font");
    Font* second = Font::load("uinormal.font");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getRefCount(), 2);
    // The key is the case-insensitive hash of the name, which is why "uinormal.font" found the
    // same font.
    EXPECT_EQ(first->getKey(), hashStringNoCase("UiNormal.font"));
    Font::release(first);
    Font::release(second);
}

TEST_F(ResourceCacheTest, MissingAndDamagedFilesRaise)
{
    EXPECT_THROW(TextSheet::load("Missing.text"), Exception);
    try
    {
        Font::load("Damaged.font");
        ADD_FAILURE() << "a damaged font was accepted";
    }
    catch (const Exception& e)
    {
        EXPECT_NE(std::string(e.what()).find("Damaged.font"), std::string::npos) << e.what();
    }
    // A failed load must leave no resource held.
    EXPECT_FALSE(TextResources::isBuilt());
}

TEST_F(ResourceCacheTest, ConcurrentLoadsAndReleasesShareOneSheet)
{
    // Held for the whole test so the sheet never drops to zero references; every thread's load
    // must therefore return this same pointer.
    TextSheet* held = TextSheet::load("Game.text");
    // Atomic because all four threads may increment it at once.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
            {
                TextSheet* sheet = TextSheet::load("Game.text");
                Font* font = Font::load("UiNormal.font");
                if (sheet != held || std::string(sheet->getString("yes", "en")) != "Yes")
                    ++mismatches;
                Font::release(font);
                TextSheet::release(sheet);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    // Each of the 4 x 200 loads was matched by a release, leaving only the held reference.
    EXPECT_EQ(held->getRefCount(), 1);
    TextSheet::release(held);
}
