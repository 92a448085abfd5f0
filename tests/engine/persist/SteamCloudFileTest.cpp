/*
 * Tests SteamCloudFile, which keeps one image in process-wide state, loads it from the store's
 * "save" file on a worker, and saves it back, reporting progress through getStatus. The fixture
 * starts the platform store with its own directory for each test and swaps the worker's sleep for
 * a recorder, so a save's delay is logged instead of waited out. TearDown waits for the worker
 * before restoring the sleep. The tests treat status 0 as kCloudDone, 4 as kCloudUnavailable and 5
 * as kCloudDamaged. Failed or damaged loads keep the defaults and never overwrite the stored
 * record.
 */
#include "engine/persist/SteamCloudFile.h"

#include "engine/persist/CloudRecord.h"
#include "engine/store/SteamGlobal.h"
#include "tests/engine/persist/CloudFileTestSupport.h"
#include "tests/engine/store/StoreTestSupport.h"
#include "tests/support/SteppedTime.h"

#include "engine/Core/ExitHook.h"
#include "engine/Core/Sync.h"
#include "platform/Store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Zentrel::Persist;
namespace store = platform::store;

namespace
{

// The one signature used by every record in this file.
constexpr uint32_t kFileSignature = 0x5eed1234u;
constexpr uint32_t kSize = 600;

std::vector<uint8_t> imageWith(uint8_t seed)
{
    std::vector<uint8_t> image(kSize);
    for (uint32_t i = 0; i < kSize; ++i)
        image[i] = static_cast<uint8_t>(seed + i / 7);
    return image;
}

std::vector<uint8_t> currentImage()
{
    const uint8_t* data = SteamCloudFile::getData();
    // getData is null until a load has made the state; otherwise kSize bytes are copied out.
    return data ? std::vector<uint8_t>(data, data + kSize) : std::vector<uint8_t>();
}

class CloudFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cloud file reads and writes through this store, so it must be running first.
        ASSERT_TRUE(store::init(480));
        // The worker calls this with a save's delay; recording it lets saves finish at once and
        // lets tests check the delay.
        SteamCloudFile::setSleepFunction([this](uint32_t ms) { sleeps.push_back(ms); });
    }
    void TearDown() override
    {
        // The lambda captures this fixture, so the worker must be idle before the fixture is
        // destroyed and the sleep is reset.
        zentrel_test::waitForCloudFile();
        SteamCloudFile::setSleepFunction(nullptr);
    }
    void storeRaw(const std::vector<uint8_t>& bytes)
    {
        // Writes the file's bytes as they are, without encoding, so any record, damaged or empty,
        // can be planted.
        ASSERT_TRUE(store::fileWrite("save", bytes.data(), static_cast<int32_t>(bytes.size())));
    }
    uint32_t loadDefault(uint32_t flags = 0)
    {
        // The defaults become the current image when no usable record exists. In these tests flag
        // 1 means that a missing record is reported and not created.
        SteamCloudFile::load(defaults.data(), kSize, kFileSignature, flags);
        return zentrel_test::waitForCloudFile();
    }

    zentrel_test::StoreDirectory directory;
    std::vector<uint32_t> sleeps;
    std::vector<uint8_t> defaults = imageWith(1);
};

} // namespace

TEST_F(CloudFile, FirstRunCreatesTheRecordThenSavesAndLoadsItBack)
{
    // On a first run, with no record, the load succeeds, takes the defaults and writes a record of
    // them.
    ASSERT_EQ(loadDefault(), kCloudDone);
    EXPECT_EQ(currentImage(), defaults);
    std::vector<uint8_t> stored;
    ASSERT_TRUE(zentrel_test::decodeIndependently(zentrel_test::storedRecord(), kFileSignature, kSize, stored));
    EXPECT_EQ(stored, defaults);

    const std::vector<uint8_t> progress = imageWith(90);
    // Progress is written straight into the buffer that getData exposes; save encodes whatever it
    // holds.
    std::memcpy(SteamCloudFile::getData(), progress.data(), kSize);
    SteamCloudFile::save(500);
    EXPECT_EQ(zentrel_test::waitForCloudFile(), kCloudDone);
    // The save's delay of 500 reached the sleep function once.
    EXPECT_EQ(sleeps, std::vector<uint32_t>{500});
    ASSERT_TRUE(zentrel_test::decodeIndependently(zentrel_test::storedRecord(), kFileSignature, kSize, stored));
    EXPECT_EQ(stored, progress);

    // The next start reads the saved progress over the default image.
    ASSERT_EQ(loadDefault(), kCloudDone);
    EXPECT_EQ(currentImage(), progress);
}

TEST_F(CloudFile, MissingRecordWithNoCreateIsReportedAndNothingIsWritten)
{
    const uint32_t writes = store::fileWriteCount();
    // Flag 1: report kCloudMissing, keep the defaults and write nothing.
    EXPECT_EQ(loadDefault(1), kCloudMissing);
    EXPECT_EQ(currentImage(), defaults);
    EXPECT_EQ(store::fileWriteCount(), writes);
    // No file was created.
    EXPECT_EQ(zentrel_test::storedRecord(), "");
}

TEST_F(CloudFile, AZeroByteRecordIsTakenForNoRecord)
{
    // Nothing in it can be read, so nothing is lost: a read asked not to create the
    // record reports it missing and leaves it; otherwise it is replaced by the default
    // image, as on a first run, with no report of damage.
    storeRaw({});
    // With flag 1 the empty file stays in place, as the listing shows.
    EXPECT_EQ(loadDefault(1), kCloudMissing);
    EXPECT_EQ(store::listDirectory(store::directory() + "remote/"), std::vector<std::string>{"save"});
    EXPECT_EQ(zentrel_test::storedRecord(), "");

    // Without the flag the empty record is replaced, as on a first run.
    EXPECT_EQ(loadDefault(), kCloudDone);
    EXPECT_EQ(currentImage(), defaults);
    std::vector<uint8_t> stored;
    ASSERT_TRUE(zentrel_test::decodeIndependently(zentrel_test::storedRecord(), kFileSignature, kSize, stored));
    EXPECT_EQ(stored, defaults);
}

TEST_F(CloudFile, DamagedRecordsAreStatusFiveAndStayUntouched)
{
    // A good record of a different image (seed 50), so a record wrongly accepted would change the
    // current image away from the defaults.
    const std::vector<uint8_t> good = encodeCloudRecord(imageWith(50).data(), kSize, kFileSignature);
    std::vector<uint8_t> checkOffByOne = good;
    // Changing byte 0 changes the check value.
    checkOffByOne[0] += 1;
    std::vector<uint8_t> longer = imageWith(50);
    longer.push_back(7);
    std::vector<uint8_t> corrupt = good;
    // A flipped byte in mid-stream no longer matches the check.
    corrupt[good.size() / 2] ^= 0xFF;
    // A corrupt stream with a matching check value gets past the check.
    std::vector<uint8_t> corruptStream(good.begin() + 4, good.end());
    corruptStream[0] ^= 0xFF;
    // The encoded empty image only supplies a vector; resize(4) keeps a slot for the check, and
    // the corrupt stream is appended after it.
    std::vector<uint8_t> rechecked = encodeCloudRecord(nullptr, 0, 0);
    rechecked.resize(4);
    rechecked.insert(rechecked.end(), corruptStream.begin(), corruptStream.end());
    // The check is made correct for the corrupt stream, so only inflation can refuse this record.
    const uint32_t check = Zentrel::hashBytes(corruptStream.data(), corruptStream.size()) + kFileSignature;
    for (int i = 0; i < 4; ++i)
        rechecked[i] = static_cast<uint8_t>(check >> (8 * i));

    struct Case
    {
        const char* name;
        std::vector<uint8_t> record;
    };
    // "far too large" is 1 MiB that is not a valid record.
    const Case cases[] = {
        {"three bytes", {good[0], good[1], good[2]}},
        {"check off by one", checkOffByOne},
        {"one byte too long", encodeCloudRecord(longer.data(), kSize + 1, kFileSignature)},
        {"one byte too short", encodeCloudRecord(longer.data(), kSize - 1, kFileSignature)},
        {"other layout", encodeCloudRecord(imageWith(50).data(), kSize, kFileSignature + 1)},
        {"corrupt", corrupt},
        {"corrupt stream, matching check", rechecked},
        {"far too large", std::vector<uint8_t>(1u << 20, 0xAB)},
    };
    for (const Case& c : cases)
    {
        storeRaw(c.record);
        // A damaged load must write nothing, so the record stays byte for byte.
        const uint32_t writes = store::fileWriteCount();
        EXPECT_EQ(loadDefault(), kCloudDamaged) << c.name;
        EXPECT_EQ(currentImage(), defaults) << c.name;
        EXPECT_EQ(store::fileWriteCount(), writes) << c.name;
        EXPECT_EQ(zentrel_test::storedRecord(), std::string(c.record.begin(), c.record.end())) << c.name;
    }

    // A short read of a good record is damage too.
    storeRaw(good);
    store::Faults faults;
    // The read returns fewer bytes than the file holds.
    faults.shortRead = true;
    store::setFaults(faults);
    EXPECT_EQ(loadDefault(), kCloudDamaged);
    store::setFaults({});
    // The next save replaces a damaged record.
    SteamCloudFile::save(0);
    EXPECT_EQ(zentrel_test::waitForCloudFile(), kCloudDone);
    std::vector<uint8_t> stored;
    ASSERT_TRUE(zentrel_test::decodeIndependently(zentrel_test::storedRecord(), kFileSignature, kSize, stored));
    // The save writes the current image, which is still the defaults after the damaged load.
    EXPECT_EQ(stored, defaults);
}

TEST_F(CloudFile, StorageFailuresAreStatusFourAndNeverOverwriteTheSave)
{
    const std::vector<uint8_t> saved = imageWith(70);
    storeRaw(encodeCloudRecord(saved.data(), kSize, kFileSignature));
    const std::string before = zentrel_test::storedRecord();

    store::Faults faults;
    // A failed read answers kCloudUnavailable and leaves both the defaults and the record as they
    // were.
    faults.readFails = true;
    store::setFaults(faults);
    EXPECT_EQ(loadDefault(), kCloudUnavailable);
    EXPECT_EQ(currentImage(), defaults);
    EXPECT_EQ(zentrel_test::storedRecord(), before);

    faults = {};
    // With storage unavailable, loads and saves both answer kCloudUnavailable.
    faults.storageUnavailable = true;
    store::setFaults(faults);
    EXPECT_EQ(loadDefault(), kCloudUnavailable);
    EXPECT_EQ(currentImage(), defaults);
    SteamCloudFile::save(0);
    EXPECT_EQ(zentrel_test::waitForCloudFile(), kCloudUnavailable);

    faults = {};
    // A failed write must leave the earlier record intact.
    faults.writeFails = true;
    store::setFaults(faults);
    SteamCloudFile::save(0);
    EXPECT_EQ(zentrel_test::waitForCloudFile(), kCloudUnavailable);
    store::setFaults({});
    EXPECT_EQ(zentrel_test::storedRecord(), before);

    // The store not running at all.
    store::shutdown();
    EXPECT_EQ(loadDefault(), kCloudUnavailable);
    EXPECT_EQ(currentImage(), defaults);
    SteamCloudFile::save(0);
    EXPECT_EQ(zentrel_test::waitForCloudFile(), kCloudUnavailable);
    EXPECT_EQ(zentrel_test::storedRecord(), before);
}

TEST_F(CloudFile, ASaveStartedRightAfterALoadKeepsWhatTheLoadRead)
{
    const std::vector<uint8_t> saved = imageWith(30);
    storeRaw(encodeCloudRecord(saved.data(), kSize, kFileSignature));
    SteamCloudFile::load(defaults.data(), kSize, kFileSignature, 0);
    // No poll in between: the save waits for the read and takes its image.
    SteamCloudFile::save(0);
    EXPECT_EQ(zentrel_test::waitForCloudFile(), kCloudDone);
    // The current image is the one the read produced, not the defaults the save could have seen.
    EXPECT_EQ(currentImage(), saved);
    std::vector<uint8_t> stored;
    ASSERT_TRUE(zentrel_test::decodeIndependently(zentrel_test::storedRecord(), kFileSignature, kSize, stored));
    EXPECT_EQ(stored, saved);
}

TEST_F(CloudFile, AWriteInProgressAtExitCompletesBeforeTheExitHooksReturn)
{
    ASSERT_EQ(loadDefault(), kCloudDone);
    const std::vector<uint8_t> progress = imageWith(120);
    std::memcpy(SteamCloudFile::getData(), progress.data(), kSize);

    // The worker raises inWrite from inside the write's delay, then blocks for up to five seconds
    // until go is set.
    Zentrel::Signal inWrite;
    Zentrel::Signal go;
    SteamCloudFile::setSleepFunction([&](uint32_t) {
        inWrite.set();
        go.wait(5000);
    });
    SteamCloudFile::save(500);
    // The write is now held inside its delay.
    ASSERT_TRUE(inWrite.wait(5000));

    std::string recordAfterHooks;
    // The exit hooks run on another thread, since they wait for the held write. The record read
    // right after they return must already hold the progress.
    std::thread exitRunner([&] {
        Zentrel::runExitHooks();
        recordAfterHooks = zentrel_test::storedRecord();
    });
    // Releasing the delay lets the write finish while the hooks wait for it.
    go.set();
    exitRunner.join();
    std::vector<uint8_t> stored;
    ASSERT_TRUE(zentrel_test::decodeIndependently(recordAfterHooks, kFileSignature, kSize, stored));
    EXPECT_EQ(stored, progress);
}

TEST_F(CloudFile, AFailureOnTheWorkerIsReportedAsAFailedWrite)
{
    ASSERT_EQ(loadDefault(), kCloudDone);
    const std::string before = zentrel_test::storedRecord();
    // An exception thrown on the worker ends as kCloudUnavailable, and the record is left as it
    // was.
    SteamCloudFile::setSleepFunction([](uint32_t) { throw std::runtime_error("clock broke"); });
    SteamCloudFile::save(500);
    EXPECT_EQ(zentrel_test::waitForCloudFile(), kCloudUnavailable);
    EXPECT_EQ(zentrel_test::storedRecord(), before);
}

TEST(CloudFileLifetime, TheStateKeepsTheStoreClientUntilExit)
{
    // The state is process-wide, so once an earlier load has made it, this test cannot start from
    // nothing.
    if (SteamCloudFile::getData() != nullptr)
        GTEST_SKIP() << "the cloud state was made by an earlier test of this process";
    zentrel_test::StoreDirectory directory;
    // Takes a reference to the store client. The release below drops it, so any client still
    // running must be held by the cloud file.
    Zentrel::Steam::Global global = Zentrel::Steam::Global::create(480);
    const std::vector<uint8_t> defaults = imageWith(3);
    SteamCloudFile::load(defaults.data(), kSize, kFileSignature, 0);
    EXPECT_EQ(zentrel_test::waitForCloudFile(), kCloudDone);
    global.release();
    // The cloud file's reference keeps the client (and its storage) running.
    EXPECT_TRUE(Zentrel::Steam::Global::acquire());
    EXPECT_TRUE(store::remoteStorageAvailable());
    SteamCloudFile::save(0);
    EXPECT_EQ(zentrel_test::waitForCloudFile(), kCloudDone);
}

// Under stepped time a write's delay passes with the frames, which the thread that
// saves again (or loads) makes: its wait for the write must not wait for them.
TEST_F(CloudFile, UnderSteppedTimeASecondSaveWaitsOnlyAsLongAsTheFirstWritesDelay)
{
    // The real sleep is used again, so the delays run on stepped time.
    SteamCloudFile::setSleepFunction(nullptr);
    ASSERT_EQ(loadDefault(), kCloudDone);
    const std::vector<uint8_t> first = imageWith(140);
    const std::vector<uint8_t> second = imageWith(160);
    {
        const zentrel_test::ScopedSteppedTime stepped;
        // Stepped-time counter at the start; the check below needs the elapsed count to be exactly
        // the first write's delay, 500 scaled by 1000000.
        const int64_t start = Zentrel::getPerformanceCounter();
        std::string recordAfterSecondSave;
        EXPECT_TRUE(zentrel_test::endsInTime([&] {
            std::memcpy(SteamCloudFile::getData(), first.data(), kSize);
            SteamCloudFile::save(500);
            std::memcpy(SteamCloudFile::getData(), second.data(), kSize);
            SteamCloudFile::save(500);
            // Read right after the second save returns. It holds the first image, because the
            // second write is still in its delay.
            recordAfterSecondSave = zentrel_test::storedRecord();
        }));
        // As in play, the wait lasted until the first write's delay was over.
        EXPECT_EQ(Zentrel::getPerformanceCounter() - start, 500 * 1000000LL);
        std::vector<uint8_t> stored;
        ASSERT_TRUE(zentrel_test::decodeIndependently(recordAfterSecondSave, kFileSignature, kSize, stored));
        // The first save's image was written.
        EXPECT_EQ(stored, first);
        EXPECT_EQ(SteamCloudFile::getStatus(), kCloudWriting) << "the second write waits for the frames";
    }
    // Stopped time ends the second write's wait.
    EXPECT_EQ(zentrel_test::waitForCloudFile(), kCloudDone);
    std::vector<uint8_t> stored;
    ASSERT_TRUE(zentrel_test::decodeIndependently(zentrel_test::storedRecord(), kFileSignature, kSize, stored));
    // The second save's image is written once its delay ends.
    EXPECT_EQ(stored, second);
}
