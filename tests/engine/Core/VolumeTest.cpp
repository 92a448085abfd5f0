/*
 * Drives Volume and File from end to end. Each test writes volumes, data libraries or program
 * payloads into its own resource directory with the datakit writers. It mounts volumes by name,
 * polls Volume::isAnyLoading until the background loader ends, and opens files by case-insensitive
 * name. The tests fix the lookup order: loaded volumes first in load order, then the data library,
 * then loose files on disk. They cover sharing and reference counting of volumes and loose files,
 * and failure messages that say where files were looked for. They also cover abandoning and
 * remounting mid-load, the exit hook, and length limits that keep a damaged length from costing
 * memory.
 */
#include "engine/Core/DataLibrary.h"
#include "engine/Core/Deflate.h"
#include "engine/Core/VolumeFormat.h"
#include "engine/Core/Exception.h"
#include "engine/Core/ExitHook.h"
#include "engine/Core/File.h"
#include "engine/Core/Hash.h"
#include "engine/Core/Sync.h"
#include "engine/Core/Volume.h"
#include "engine/Core/Environment.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tests/support/ErrorText.h"
#include "tests/support/HeapPeak.h"
#include "tools/datakit/DataLibraryWriter.h"
#include "tools/datakit/VolumeWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Zentrel;
using datakit::Bytes;
using datakit::VolumeFile;
using resource_test::ExeResourcesScope;
using resource_test::TempDir;
using zentrel_test::errorOf;

namespace
{

// Fills n bytes from an mt19937 seeded with seed, with values 0 to 10, so each seed gives fixed
// data.
Bytes pseudoRandomBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes v(n);
    for (auto& b : v)
        b = static_cast<uint8_t>(rng() % 11);
    return v;
}

// Global.cfg holds "from boot", which tells its source apart from the library and disk copies.
// Later tests compare Textures/Logo.texture and Sounds/Jingle.wave by index 1 and 3.
std::vector<VolumeFile> bootFiles()
{
    return {
        {"Global.cfg", datakit::bytesOf("from boot"), {}},
        {"Textures/Logo.texture", pseudoRandomBytes(300000, 1), {}},
        {"Empty.bin", {}, {}},
        {"Sounds/Jingle.wave", pseudoRandomBytes(90000, 2), {}},
    };
}

// Copies the handle's bytes into a string so contents compare as text.
std::string contentsOf(const File& file)
{
    return std::string(reinterpret_cast<const char*>(file.getData()), file.getSize());
}

std::string asString(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A resource directory and a resource table of the test's own; on the way out every
// volume and file must have been let go, so the shared state is gone with them.
class VolumeTest : public ::testing::Test
{
protected:
    // Bare volume and file names now resolve in the test's temporary directory. dir is a member
    // and is built before this body runs.
    VolumeTest() { Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", dir.path().c_str()); }
    ~VolumeTest() override
    {
        // The destructor body runs before dir and resources are destroyed, so this check sees the
        // test's state as the test left it.
        EXPECT_EQ(Volume::getMountedCount(), 0u);
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr);
    }

    // Polls until a load fails and returns its message.
    static std::string waitForFailure()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::string error;
        // A failed load shows up as an exception thrown by the poll, which errorOf turns into its
        // message; "no error" means still loading or done.
        while ((error = errorOf([] { Volume::isAnyLoading(); })) == "no error")
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return "still loading";
            std::this_thread::yield();
        }
        return error;
    }

    // Polls as the start-up does, with a time-out instead of frames.
    static void waitForLoads()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Volume::isAnyLoading())
        {
            // An ASSERT inside this void helper returns only from the helper; the calling test
            // continues after a time-out.
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "volumes still loading";
            std::this_thread::yield();
        }
    }

    TempDir dir;
    ExeResourcesScope resources;
};

} // namespace

TEST_F(VolumeTest, LooseVolumeLoadsInTheBackgroundAndServesItsFiles)
{
    const auto files = bootFiles();
    // Reversed data order and a padding gap of 9 make the loader meet the files in an unusual
    // layout.
    dir.write("Boot.vol", datakit::writeVolume(files, {.dataOrder = datakit::DataOrder::Reversed, .paddingGap = 9}).file);
    EXPECT_FALSE(Volume::isAnyLoading());
    {
        VolumeRef boot = Volume::mount("Boot.vol");
        EXPECT_STREQ(boot->getName(), "Boot.vol");
        EXPECT_EQ(Volume::getMountedCount(), 1u);
        waitForLoads();
        EXPECT_TRUE(boot->isLoaded());
        EXPECT_EQ(boot->getAllocSize(), 0u);
        for (const VolumeFile& file : files)
        {
            ASSERT_TRUE(File::exists(file.name.c_str())) << file.name;
            const File handle = File::open(file.name.c_str());
            ASSERT_TRUE(handle.isValid());
            EXPECT_EQ(contentsOf(handle), asString(file.data)) << file.name;
            EXPECT_STREQ(handle.getName(), file.name.c_str());
            EXPECT_EQ(handle.getHash(), hashStringNoCase(file.name.c_str()));
            EXPECT_NE(handle.getData(), nullptr);
        }
        // A handle keeps its volume mounted after the last reference goes.
        File logo = File::open("TEXTURES/logo.TEXTURE");
        boot.reset();
        EXPECT_EQ(Volume::getMountedCount(), 1u);
        EXPECT_EQ(contentsOf(logo), asString(files[1].data));
    }
    // Leaving the scope destroyed logo, the last hold. The volume is unmounted and its files are
    // no longer found.
    EXPECT_EQ(Volume::getMountedCount(), 0u);
    EXPECT_FALSE(File::exists("Global.cfg"));
}

TEST_F(VolumeTest, VolumesInsideTheDataLibraryLoadFromIt)
{
    const auto files = bootFiles();
    dir.write("Game.data", datakit::writeDataLibrary({
                               {"Readme.txt", datakit::bytesOf("in the library"), {}, {}},
                               datakit::libraryVolume("Startup.vol", files, {.bucketBits = 1}),
                               {"Global.cfg", datakit::bytesOf("library cfg"), {}, {}},
                           }));
    // The executable record names the data library file, so lookups and mounts can use it.
    resources.setRecord(datakit::writeExecutableRecord({false, dir / "Game.data", {}}));
    // A loose Readme.txt on disk competes with the library copy.
    dir.write("Readme.txt", "on disk");
    {
        File early = File::open("Global.cfg"); // no volume loaded yet: from the library
        EXPECT_EQ(contentsOf(early), "library cfg");
        // The mount name's case differs from the name stored in the library.
        VolumeRef startup = Volume::mount("startup.VOL");
        waitForLoads();
        for (const VolumeFile& file : files)
            EXPECT_EQ(contentsOf(File::open(file.name.c_str())), asString(file.data)) << file.name;
        // The library comes before the disk.
        EXPECT_EQ(contentsOf(File::open("readme.txt")), "in the library");
        // A handle opened before the mount keeps the library data it was given, even though the
        // volume now supplies Global.cfg.
        EXPECT_EQ(contentsOf(early), "library cfg");
    }
}

TEST_F(VolumeTest, VolumesAppendedToTheProgramLoadFromThePayload)
{
    const auto files = bootFiles();
    // The program file is 4000 filler bytes followed by an appended payload that holds Boot.vol.
    dir.write("game", datakit::appendPayload(Bytes(4000, 0x90), {datakit::libraryVolume("Boot.vol", files)}));
    platform::setExecutablePathOverride(dir / "game");
    // The executable path points at that file, and the record sets its flag instead of naming a
    // library, so the volume is read from the payload.
    resources.setRecord(datakit::writeExecutableRecord({true, "", {}}));
    VolumeRef boot = Volume::mount("Boot.vol");
    waitForLoads();
    EXPECT_EQ(contentsOf(File::open("Sounds/Jingle.wave")), asString(files[3].data));
}

TEST_F(VolumeTest, MissingVolumeFailsTheLoadWithTheOpenError)
{
    VolumeRef missing = Volume::mount("Missing.vol");
    // The open error, then where the volume was looked for.
    const std::string expected = "Could not open file \"" + (dir / "Missing.vol") +
                                 "\" - No such file or directory\nLooked in \"" + dir.path() +
                                 "\" (named by ZENTREL_RESOURCE_PATH).";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string error;
    // The loader fails in the background; the poll raises once it has given up.
    while ((error = errorOf([] { Volume::isAnyLoading(); })) == "no error")
    {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::yield();
    }
    EXPECT_EQ(error, expected);
    // Every call until the volume goes.
    EXPECT_EQ(errorOf([] { Volume::isAnyLoading(); }), expected);
    EXPECT_EQ(errorOf([&] { missing->isLoaded(); }), expected);
    EXPECT_EQ(errorOf([&] { missing->getAllocSize(); }), expected);
    // getState does not raise and reports Failed.
    EXPECT_EQ(missing->getState(), Volume::Failed);
    missing.reset();
    // Releasing the failed volume clears the error for later polls.
    EXPECT_FALSE(Volume::isAnyLoading());
}

TEST_F(VolumeTest, EveryDamagedVolumeFailsWithoutHanging)
{
    using D = datakit::VolumeDamage;
    for (D damage : {D::TruncatedStream, D::CorruptStream, D::ShortFile, D::MissingHeader, D::DecompressedLengthLong,
                     D::TocBeyondStream, D::BucketIndexBeyondCount, D::OverlappingData, D::DataBeyondEnd})
    {
        datakit::VolumeOptions options;
        options.damage = damage;
        // bad goes out of scope each round, so each damaged volume is released before Bad.vol is
        // written over.
        dir.write("Bad.vol", datakit::writeVolume(bootFiles(), options).file);
        VolumeRef bad = Volume::mount("Bad.vol");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::string error;
        // This poll does not yield; it spins until an error or the deadline.
        while ((error = errorOf([] { Volume::isAnyLoading(); })) == "no error")
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << int(damage);
        // Whatever the damage, the message must name the volume.
        EXPECT_NE(error.find("Bad.vol"), std::string::npos) << int(damage) << ": " << error;
        // No file of a volume that failed to load becomes visible.
        EXPECT_FALSE(File::exists("Global.cfg"));
    }
}

TEST_F(VolumeTest, TrailingBytesAfterTheLastFileAreReadPast)
{
    // 150000 bytes follow the last file, and the load must still finish.
    dir.write("Boot.vol", datakit::writeVolume(bootFiles(), {.trailingBytes = 150000}).file);
    VolumeRef boot = Volume::mount("Boot.vol");
    waitForLoads();
    EXPECT_EQ(boot->getState(), Volume::Loaded);
    EXPECT_EQ(contentsOf(File::open("Global.cfg")), "from boot");
}

TEST_F(VolumeTest, MountingTheSameNameSharesTheVolume)
{
    dir.write("Boot.vol", datakit::writeVolume(bootFiles()).file);
    VolumeRef a = Volume::mount("Boot.vol");
    // A differently cased name finds the volume already mounted, so both refs share it and the
    // count is 2.
    VolumeRef b = Volume::mount("BOOT.vol");
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->getRefCount(), 2u);
    EXPECT_EQ(Volume::getMountedCount(), 1u);
    b.reset();
    // One reference is still held, so the volume stays mounted.
    EXPECT_EQ(Volume::getMountedCount(), 1u);
    waitForLoads();
    VolumeRef list[4];
    // getMounted fills up to 4 refs and returns how many volumes are mounted.
    EXPECT_EQ(Volume::getMounted(list, 4), 1u);
    EXPECT_EQ(list[0].get(), a.get());
}

TEST_F(VolumeTest, TheVolumeLoadedFirstWinsANameTheyShare)
{
    dir.write("A.vol", datakit::writeVolume({{"Shared.txt", datakit::bytesOf("from A"), {}}}).file);
    dir.write("B.vol", datakit::writeVolume({{"shared.TXT", datakit::bytesOf("from B"), {}}}).file);
    dir.write("Shared.txt", "from disk");
    // B is mounted and loaded before A, so its copy wins. Releasing each volume in turn exposes
    // the next source: A, then the loose file.
    VolumeRef b = Volume::mount("B.vol");
    waitForLoads();
    VolumeRef a = Volume::mount("A.vol");
    waitForLoads();
    EXPECT_EQ(contentsOf(File::open("Shared.txt")), "from B");
    b.reset();
    EXPECT_EQ(contentsOf(File::open("Shared.txt")), "from A");
    a.reset();
    EXPECT_EQ(contentsOf(File::open("Shared.txt")), "from disk");
}

namespace
{

// Drops the test's reference while the loader is in the middle of the volume (before
// its second step); when asked, mounts the volume again as soon as the loader has
// stopped reading it, before the loader decides what becomes of it.
struct MidLoadRelease
{
    // The test sets this reference, and the hook drops it or sets it again.
    VolumeRef held;
    bool remount = false;
    // Set by the test once held is assigned, so the loader's second step cannot reset a ref that
    // is still being written.
    Signal ready; // held is set
    // Steps seen while a load is under way.
    int steps = 0;
    // Load ends seen.
    int loads = 0;

    // The loader calls this with loadEnded false at each step and true when a load ends. Step 1
    // waits on ready for up to 20000, step 2 drops the test's reference, and the first load end
    // mounts again when remount is set.
    static void hook(void* context, Volume&, bool loadEnded)
    {
        auto* self = static_cast<MidLoadRelease*>(context);
        if (!loadEnded)
        {
            ++self->steps;
            if (self->steps == 1)
                self->ready.wait(20000);
            else if (self->steps == 2)
                self->held.reset();
        }
        else if (++self->loads == 1 && self->remount)
            self->held = Volume::mount("Boot.vol");
    }
};

} // namespace

TEST_F(VolumeTest, ReleasedWhileLoadingIsAbandonedAndARemountLoadsAgain)
{
    const auto files = bootFiles();
    dir.write("Boot.vol", datakit::writeVolume(files).file);
    for (const bool remount : {false, true})
    {
        SCOPED_TRACE(remount ? "mounted again" : "let go");
        MidLoadRelease release;
        release.remount = remount;
        // Installed before the mount, so the loader's first step already reaches the hook.
        Volume::setLoaderHook(&MidLoadRelease::hook, &release);
        release.held = Volume::mount("Boot.vol");
        // Releases the hook's first step, now that held holds the mount's result.
        release.ready.set();
        waitForLoads();
        // Removed before release goes out of scope, since the hook keeps a pointer to it.
        Volume::setLoaderHook(nullptr, nullptr);
        if (!remount)
        {
            // Abandoned after its first step and destroyed by the poll.
            EXPECT_EQ(release.loads, 1);
            EXPECT_FALSE(release.held);
            EXPECT_EQ(Volume::getMountedCount(), 0u);
            continue;
        }
        // The abandoned read starts again from the beginning and completes.
        EXPECT_EQ(release.loads, 2);
        ASSERT_TRUE(release.held);
        // The second load ran to the end, and its files read back exactly.
        ASSERT_TRUE(release.held->isLoaded());
        EXPECT_EQ(contentsOf(File::open("Textures/Logo.texture")), asString(files[1].data));
        EXPECT_EQ(contentsOf(File::open("Global.cfg")), "from boot");
    }
}

TEST_F(VolumeTest, LooseFilesAreReadOnceAndSharedUntilTheLastHandle)
{
    dir.write("Saves/Slot.bin", "first");
    // The first open reads the file and keeps its bytes. The rewrite on disk does not reach later
    // opens while a handle to those bytes lives.
    File a = File::open("saves/SLOT.bin");
    dir.write("Saves/Slot.bin", "changed on disk");
    File b = File::open("Saves/Slot.bin");
    // a and b are equal handles that share the same data pointer.
    EXPECT_FALSE(a != b);
    EXPECT_EQ(a.getData(), b.getData());
    EXPECT_EQ(contentsOf(b), "first");
    File c = b;
    a.reset();
    b.reset();
    EXPECT_EQ(contentsOf(c), "first");
    c.reset();
    // Once the last handle is gone, a new open reads the disk again and sees the change.
    EXPECT_EQ(contentsOf(File::open("Saves/Slot.bin")), "changed on disk");

    // A default File is invalid, with null data, size 0, an empty name and hash 0.
    const File empty;
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(empty.getData(), nullptr);
    EXPECT_EQ(empty.getSize(), 0u);
    EXPECT_STREQ(empty.getName(), "");
    EXPECT_EQ(empty.getHash(), 0u);

    // Every not-found message ends with where the file was looked for.
    const std::string lookedIn = "\nLooked in \"" + dir.path() + "\" (named by ZENTREL_RESOURCE_PATH).";
    EXPECT_EQ(errorOf([] { File::open("Nowhere.txt"); }),
              "Cannot find file \"Nowhere.txt\" in any mounted volumes or as a loose-file." + lookedIn);
    // A directory named like the file neither exists as a file nor opens.
    std::filesystem::create_directories(dir / "Folder");
    EXPECT_FALSE(File::exists("Folder"));
    EXPECT_EQ(errorOf([] { File::open("Folder"); }),
              "Cannot find file \"Folder\" in any mounted volumes or as a loose-file." + lookedIn);
}

TEST_F(VolumeTest, EmbeddedFilesAreUsedWhereTheyLie)
{
    std::vector<datakit::EmbeddedResource> embedded;
    // Builds the embedded file table and fills embedded with the resources it refers to; the next
    // line registers the first one.
    const Bytes table = datakit::writeEmbeddedTable({{"Icon.image", datakit::bytesOf("icon"), {}, {}}}, embedded);
    resources.add(kEmbeddedFileType, embedded[0].name, embedded[0].data);
    resources.setRecord(datakit::writeExecutableRecord({false, "", table}));
    const platform::ExeResource* resource = platform::findExeResource(kEmbeddedFileType, embedded[0].name.c_str());
    ASSERT_NE(resource, nullptr);
    EXPECT_TRUE(File::exists("icon.image"));
    const File icon = File::open("icon.image");
    // The File's data pointer is the resource's own bytes, not a copy.
    EXPECT_EQ(icon.getData(), resource->data);
    EXPECT_EQ(contentsOf(icon), "icon");
}

TEST(ResourceDirectory, EnvironmentThenCandidatesThenWorkingDirectory)
{
    TempDir dir;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", "");
    // With no candidate directory present, the result is empty.
    EXPECT_EQ(findResourceDirectory(), "");
    // This path goes up and back into the same directory, so it creates Build/Data under the
    // working directory.
    std::filesystem::create_directories(dir / "../" + std::filesystem::path(dir.path()).filename().string() +
                                        "/Build/Data");
    EXPECT_EQ(findResourceDirectory(), "Build/Data");
    std::filesystem::create_directories(dir / "DataPc");
    // Each newly created candidate ranks above the last: Build/Data, then DataPc, then
    // Build/Data_pc. A set variable overrides them all.
    EXPECT_EQ(findResourceDirectory(), "DataPc");
    std::filesystem::create_directories(dir / "Build/Data_pc");
    EXPECT_EQ(findResourceDirectory(), "Build/Data_pc");
    Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", "/elsewhere");
    EXPECT_EQ(findResourceDirectory(), "/elsewhere");
    Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr);
    // The working directory is restored so later tests are not affected.
    std::filesystem::current_path(previous);
}

TEST(ResourceDirectory, MissingFilesSayWhereTheyWereLookedFor)
{
    TempDir dir;
    ExeResourcesScope resources;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::string cwd = std::filesystem::current_path().string();
    Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr);
    // With the variable unset and no data directory found, the text names the working directory
    // and lists every candidate in search order.
    EXPECT_EQ(withResourceLookup("Gone.", ""),
              "Gone.\nLooked in the working directory \"" + cwd +
                  "\" (ZENTREL_RESOURCE_PATH is not set and none of the data directories Data_pc, Build/Data_pc, "
                  "../Build/Data_pc, ../../Build/Data_pc, DataPc, Build/DataPc, ../Build/DataPc, ../../Build/DataPc, "
                  "Data, Build/Data, ../Build/Data, ../../Build/Data is there).");
    // A trailing newline already on the message is not doubled.
    EXPECT_EQ(withResourceLookup("Gone.\n", "Build/Data"),
              "Gone.\nLooked in \"" + cwd + "/Build/Data\" (ZENTREL_RESOURCE_PATH is not set; the first data directory found).");
    Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", "/elsewhere");
    // The variable names a path that does not exist, and the message says so.
    EXPECT_EQ(withResourceLookup("Gone.", "/elsewhere"),
              "Gone.\nLooked in \"/elsewhere\" (named by ZENTREL_RESOURCE_PATH, which does not exist).");
    // The data library that the program names, missing and then present.
    resources.setRecord(datakit::writeExecutableRecord({false, "TavessaMoorn.data", {}}));
    Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", cwd.c_str());
    // The record names a library that is not yet in the directory.
    EXPECT_EQ(withResourceLookup("Gone.", cwd),
              "Gone.\nLooked in \"" + cwd + "\" (named by ZENTREL_RESOURCE_PATH); there is no data library \"" + cwd +
                  "/TavessaMoorn.data\".");
    dir.write("TavessaMoorn.data", datakit::writeDataLibrary({}));
    // Once the library file exists, the message says it was searched too.
    EXPECT_EQ(withResourceLookup("Gone.", cwd), "Gone.\nLooked in \"" + cwd +
                                                    "\" (named by ZENTREL_RESOURCE_PATH) and in the data library \"" +
                                                    cwd + "/TavessaMoorn.data\".");
    Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr);
    std::filesystem::current_path(previous);
}

TEST_F(VolumeTest, LengthsBeyondThirtyTwoBitsFailTheLoad)
{
    datakit::FileTableOptions options;
    options.damage = datakit::FileTableDamage::HugeLoadedLength;
    dir.write("Game.data", datakit::writeDataLibrary({datakit::libraryVolume("Big.vol", bootFiles())}, options));
    resources.setRecord(datakit::writeExecutableRecord({false, dir / "Game.data", {}}));
    VolumeRef big = Volume::mount("Big.vol");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string error;
    while ((error = errorOf([] { Volume::isAnyLoading(); })) == "no error")
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    // The numeric_cast message reaches the poll as it is, without the volume name.
    EXPECT_EQ(error, "numeric_cast<> positive_overflow");
    EXPECT_EQ(errorOf([&] { big->isLoaded(); }), "numeric_cast<> positive_overflow");
}

TEST_F(VolumeTest, TheExitHookStopsTheLoaderEvenMidLoad)
{
    std::vector<VolumeFile> files = bootFiles();
    // A 4,000,000-byte extra file makes the load long.
    files.push_back({"Huge.bin", pseudoRandomBytes(4000000, 9), {}});
    dir.write("Boot.vol", datakit::writeVolume(files).file);
    VolumeRef boot = Volume::mount("Boot.vol");
    // Returns once the loader has ended, wherever it was.
    runExitHooks();
    boot.reset();
    // The exit hook has stopped the loader, so dropping the ref unmounts the volume and nothing is
    // left loading.
    EXPECT_EQ(Volume::getMountedCount(), 0u);
    EXPECT_FALSE(Volume::isAnyLoading());
}

// A file is read in steps of 64 KiB. A run of equal bytes over the end of
// a step is one match in the compressed stream: the inflater may have taken in the
// whole stream while it still holds the match's tail for the next step.
TEST_F(VolumeTest, AMatchRunningOverTheEndOfAReadIsReadWhole)
{
    datakit::VolumeOptions options;
    options.level = 9;
    // File sizes are 3 × 65536 plus a tail of 1 to 295 in steps of 7. The fourth step ends just
    // past a long run of zeros that level 9 encodes as matches.
    for (size_t tail = 1; tail < 300; tail += 7)
    {
        const std::vector<VolumeFile> files = {{"Run.bin", Bytes((1u << 16) * 3 + tail, 0), {}}};
        dir.write("Runs.vol", datakit::writeVolume(files, options).file);
        // runs is released at the end of each round before Runs.vol is written again.
        VolumeRef runs = Volume::mount("Runs.vol");
        waitForLoads();
        ASSERT_TRUE(runs->isLoaded()) << tail;
        ASSERT_EQ(contentsOf(File::open("Run.bin")), asString(files[0].data)) << tail;
    }
}

// A damaged length must not make the loader allocate what the file claims: a few
// hundred bytes of volume that claim 4 GB cost a few hundred bytes.
TEST_F(VolumeTest, ADecompressedLengthTheStreamCannotHoldIsRefusedWithoutItsMemory)
{
    if (!zentrel_test::HeapPeak::kAvailable)
        GTEST_SKIP() << "needs the address sanitizer's allocation hooks";
    const std::vector<VolumeFile> files = {{"Global.cfg", datakit::bytesOf("volume = 1\n"), {}}};
    const datakit::VolumeImage image = datakit::writeVolume(files);
    Bytes loose = image.file;
    // Offset 12 of the 16-byte header holds the decompressed length. The stream itself is
    // unchanged.
    datakit::putU32(loose, 12, 0xFFFFFFFF);
    dir.write("Huge.vol", loose);
    datakit::LibraryFile inLibrary = datakit::libraryVolume("Vast.vol", files);
    // The library entry states the same length for the same volume data.
    inLibrary.loadedLength = 0xFFFFFFFF;
    dir.write("Game.data", datakit::writeDataLibrary({inLibrary}));
    resources.setRecord(datakit::writeExecutableRecord({false, dir / "Game.data", {}}));

    // Both routes carry the same compressed bytes, so both messages cite the same compressed
    // length.
    ASSERT_EQ(inLibrary.stored.size(), image.compressedLength);
    for (const char* name : {"Huge.vol", "Vast.vol"})
    {
        zentrel_test::HeapPeak heap;
        VolumeRef volume = Volume::mount(name);
        EXPECT_EQ(waitForFailure(), "Volume \"" + std::string(name) +
                                        "\" is damaged: its decompressed length 4294967295 is more than its " +
                                        std::to_string(image.compressedLength) + " compressed bytes can hold");
        // The heap may grow by less than 4 MiB while the refused volume is mounted.
        EXPECT_LT(heap.bytesAboveStart(), size_t(4) << 20) << name;
    }
}

// The stated length at the most the stream could hold passes the length check; a
// table of contents that claims all of it then grows only as far as the stream goes.
TEST_F(VolumeTest, ATableOfContentsAtTheLengthLimitCostsOnlyWhatTheStreamHolds)
{
    if (!zentrel_test::HeapPeak::kAvailable)
        GTEST_SKIP() << "needs the address sanitizer's allocation hooks";
    // One stored deflate block holding the 28-byte head, then a megabyte the stream
    // never reaches: about a gigabyte is within the limit.
    const uint32_t compressed = 5 + kVolumeTocHeadSize + (1u << 20);
    // The largest decompressed length that this many compressed bytes could hold.
    const uint32_t limit = uint32_t(maxInflatedLength(compressed));
    // At the limit the length check passes and the read fails when the stream runs out. One above
    // the limit, the length check itself refuses the volume.
    for (uint32_t stated : {limit, limit + 1})
    {
        Bytes file(16, 0);
        datakit::putU32(file, 8, compressed);
        datakit::putU32(file, 12, stated);
        // A final stored deflate block: byte 0x01 sets BFINAL with type 00, then LEN 28
        // little-endian and its one's complement NLEN.
        datakit::append(file, {0x01, kVolumeTocHeadSize, 0, uint8_t(~kVolumeTocHeadSize), 0xFF});
        Bytes head(kVolumeTocHeadSize, 0);
        // The head states, at offset 20, the same length as the header.
        datakit::putU32(head, 20, stated);
        datakit::append(file, head);
        // Zero padding makes the file as long as the header's compressed length says.
        file.resize(16 + compressed, 0);
        dir.write("Edge.vol", file);
        zentrel_test::HeapPeak heap;
        VolumeRef edge = Volume::mount("Edge.vol");
        const std::string error = waitForFailure();
        EXPECT_NE(error.find(stated == limit ? "compressed stream ends" : "compressed bytes can hold"),
                  std::string::npos)
            << error;
        // Either way the heap stays under 4 MiB, because growth follows what the stream delivers
        // and not the stated length.
        EXPECT_LT(heap.bytesAboveStart(), size_t(4) << 20) << stated;
    }
}

// Deflate's best case, long runs of zeros at the highest level, stays within the limit.
TEST_F(VolumeTest, AVolumeAsCompressedAsDeflateAllowsStillLoads)
{
    datakit::VolumeOptions options;
    options.level = 9;
    // 8 MiB of zeros at level 9.
    const std::vector<VolumeFile> files = {{"Zeros.bin", Bytes(size_t(8) << 20, 0), {}}};
    const datakit::VolumeImage image = datakit::writeVolume(files, options);
    // The ratio over 1000 shows the file is near deflate's best case before it is loaded.
    ASSERT_GT(image.decompressedLength, uint64_t(image.compressedLength) * 1000);
    dir.write("Zeros.vol", image.file);
    VolumeRef zeros = Volume::mount("Zeros.vol");
    waitForLoads();
    ASSERT_TRUE(zeros->isLoaded());
    // The loaded file has the full 8 MiB size.
    EXPECT_EQ(File::open("Zeros.bin").getSize(), files[0].data.size());
}
