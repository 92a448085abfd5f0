/*
 * Tests that the datakit save writer and the game agree on the persisted image: the same layout
 * signature and size, and an image the game loads and saves back byte for byte. Cloud records with
 * damage are refused with a message naming the fault. The fixture decodes records through the
 * engine's reader into an image and hands that image to Persist::loadAll. A second group covers
 * the save list file: reading room names up to its count or its end, finding the start room for a
 * save point, and loading the savelist resource from ZENTREL_RESOURCE_PATH.
 */
#include "engine/Core/Environment.h"
#include "engine/Core/Exception.h"
#include "engine/Core/Hash.h"
#include "engine/persist/BitBuffer.h"
#include "engine/persist/CloudRecord.h"
#include "engine/persist/Persist.h"
#include "game/app/Achievements.h"
#include "game/app/Global.h"
#include "game/app/SaveList.h"
#include "game/app/SaveSlot.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tools/datakit/SaveWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using datakit::Bytes;

namespace
{

// The game's persisted image as the registry fixes it at start-up.
class SaveFilesTest : public ::testing::Test
{
protected:
    // Creates the globals and erases every slot so each test starts from empty slots. It then
    // prepares the persisted image before any test asks for its size or layout signature.
    SaveFilesTest()
    {
        Global::create();
        for (SaveSlot& slot : SaveData::getSlots())
            slot.erase(true);
        Zentrel::Persist::BitBuffer initial;
        Zentrel::Persist::prepare(0, initial);
    }

    // Decodes a record with the engine's reader and applies it to the game's blocks.
    static void apply(const Bytes& record)
    {
        // The image is sized to the game's total persisted size. readCloudRecord inflates the
        // record into it, and loadAll spreads it over the game's blocks.
        std::vector<uint8_t> image(Zentrel::Persist::getTotalSize());
        Zentrel::Persist::readCloudRecord(record.data(), record.size(), Zentrel::Persist::getLayoutSignature(),
                                          image.data(), static_cast<uint32_t>(image.size()));
        Zentrel::Persist::BitBuffer buffer(image.data(), static_cast<uint32_t>(image.size()));
        Zentrel::Persist::loadAll(buffer);
    }

    static std::string refusal(const Bytes& record)
    {
        // Filled with 0xCC so that any byte a refused decode writes shows up in the comparison
        // below.
        std::vector<uint8_t> image(Zentrel::Persist::getTotalSize(), 0xCC);
        const uint32_t size = static_cast<uint32_t>(image.size());
        const uint32_t signature = Zentrel::Persist::getLayoutSignature();
        EXPECT_EQ(Zentrel::Persist::decodeCloudRecord(record.data(), record.size(), signature, image.data(), size),
                  Zentrel::Persist::kCloudDamaged);
        // Stays "accepted" if readCloudRecord does not throw, which then fails the caller's prefix
        // check.
        std::string message = "accepted";
        try
        {
            Zentrel::Persist::readCloudRecord(record.data(), record.size(), signature, image.data(), size);
        }
        catch (const Zentrel::Exception& error)
        {
            message = error.what();
        }
        EXPECT_EQ(image, std::vector<uint8_t>(size, 0xCC)) << "a refused record leaves the image alone";
        return message;
    }

    // A record whose check value is right for whatever stream it carries.
    static Bytes recordOfStream(const Bytes& stream)
    {
        Bytes record;
        // The check value is the hash of the stream plus the layout signature. A damaged stream
        // therefore passes the check, and the fault found lies in the stream itself.
        datakit::appendU32(record,
                           Zentrel::hashBytes(stream.data(), stream.size()) + Zentrel::Persist::getLayoutSignature());
        datakit::append(record, stream);
        return record;
    }
};

} // namespace

TEST_F(SaveFilesTest, TheWritersImageIsTheGamesOwnLayout)
{
    // The writer builds its image for the same block layout and size that the game registered.
    EXPECT_EQ(datakit::saveLayoutSignature(), Zentrel::Persist::getLayoutSignature());
    EXPECT_EQ(Zentrel::Persist::getTotalSize(), datakit::kSaveImageSize);

    datakit::SaveImage source;
    source.pastUnlocks[5] = 0xDEADBEEF;
    source.lastPastUnlock = 5;
    // Each slot gets different fields, so a field landing in the wrong slot or offset shows below.
    source.slots[0].flags(2).playFrames(3600).storyFlag(150).doorUnlocked(64).waterfallSwitch(17);
    source.slots[1].destroyedBlock(0, "Crate_03", 8).elevatorFloor(9, 12).heldPuzzlePiece(4, 6).itemOrder(63, 54);
    source.slots[2].heartSquid(31).minimapRow(300, 1u << 31).unlocks(0x05).lastSelectedFile(2);
    // 0x05 holds bits 0 and 2, which the game reads back as unlocks 1 and 3. Every slot gets the
    // same unlocks and last selected file.
    source.slots[0].unlocks(0x05).lastSelectedFile(2);
    source.slots[1].unlocks(0x05).lastSelectedFile(2);
    const Bytes image = datakit::writeSaveImage(source);
    apply(datakit::writeCloudRecord(image));

    const SaveSlot& first = SaveData::getSlot(0);
    EXPECT_TRUE(first.isInUse());
    EXPECT_EQ(first.getPlayFrames(), 3600u);
    // Story flag 150 alone gives 100 percent, as in the completion test.
    EXPECT_EQ(first.getCompletionPercent(false), 100);
    EXPECT_TRUE(first.isDoorUnlocked(64));
    EXPECT_TRUE(first.isWaterfallSwitchOn(17));
    const SaveSlot& second = SaveData::getSlot(1);
    EXPECT_TRUE(second.isBlockDestroyed("Crate_03", 7));
    EXPECT_EQ(second.getElevatorFloor(9), 12);
    EXPECT_EQ(second.getHeldPuzzlePiece(4), 6);
    EXPECT_EQ(second.getItemOrderEntry(63), 54);
    const SaveSlot& third = SaveData::getSlot(2);
    EXPECT_TRUE(third.isHeartSquidCollected(31));
    EXPECT_TRUE(third.isMapCellVisited(300, 31));
    EXPECT_TRUE(SaveData::isUnlocked(1));
    EXPECT_TRUE(SaveData::isUnlocked(3));
    EXPECT_EQ(SaveData::getLastSelectedFile(), 2);
    EXPECT_EQ(Achievements::pastUnlockRing()[5], 0xDEADBEEFu);
    EXPECT_EQ(Achievements::pastUnlockIndex(), 5u);

    // And the game writes back exactly the image it was given.
    Zentrel::Persist::BitBuffer written;
    Zentrel::Persist::saveAll(written);
    EXPECT_EQ(Bytes(written.getData(), written.getData() + written.getSize()), image);
}

TEST_F(SaveFilesTest, DamagedRecordsAreRefusedWithTheirFault)
{
    const Bytes image = datakit::writeSaveImage({});
    const Bytes good = datakit::writeCloudRecord(image);
    // Drops the 4-byte check value, leaving the bare stream that recordOfStream can wrap with a
    // fresh check.
    Bytes stream(good.begin() + 4, good.end());
    Bytes corrupt = stream;
    // One byte in the middle of the stream is flipped.
    corrupt[corrupt.size() / 2] ^= 0x55;
    // Images one byte longer and one byte shorter than the 20604 the game expects are written as
    // valid records, so the check passes and the size test fails.
    Bytes longer = image;
    longer.push_back(0);
    Bytes shorter(image.begin(), image.end() - 1);
    Bytes offByOne = good;
    // Flipping the lowest bit of the check leaves the stream intact but the check wrong.
    offByOne[0] ^= 1;
    Bytes followed = stream;
    // A zero byte after the stream, under a valid check, shows up as a byte following the image.
    followed.push_back(0x00);

    // The corrupt stream has an empty fault, so only the common prefix is checked for it.
    const struct
    {
        const char* what;
        Bytes record;
        const char* fault;
    } cases[] = {
        {"three bytes", Bytes{1, 2, 3}, "it is 3 bytes, shorter than its 4-byte check value"},
        {"check off by one", offByOne, "its check value is"},
        {"other block layout", datakit::writeCloudRecord(image, datakit::saveLayoutSignature() + 1),
         "its check value is"},
        {"corrupt stream", recordOfStream(corrupt), ""},
        {"one byte more", datakit::writeCloudRecord(longer), "inflates to more than the 20604 bytes expected"},
        {"one byte less", datakit::writeCloudRecord(shorter), "its image is 20603 bytes where 20604 are expected"},
        {"cut short", recordOfStream(Bytes(stream.begin(), stream.end() - 3)), "its image ends after"},
        {"bytes after the stream", recordOfStream(followed), "1 bytes follow the end of its image"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string message = refusal(c.record);
        // Every refusal starts with the same prefix, naming the record "save".
        EXPECT_EQ(message.rfind("Cloud save record \"save\" is damaged: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.fault), std::string::npos) << message;
    }
}

TEST(SaveListFile, EntriesAreReadUpToTheCountOrTheEndOfTheFile)
{
    // Two entries; their numbers are not part of what parse returns.
    const Bytes two = datakit::writeSaveList({{"IW_S1", 9}, {"LAB_PV", 0}});
    const auto parse = [](const Bytes& bytes) { return SaveList::parse(bytes.data(), bytes.size()); };
    using Rooms = std::vector<std::string>;
    EXPECT_EQ(parse(two), (Rooms{"IW_S1", "LAB_PV"}));
    EXPECT_EQ(parse({}), Rooms{});
    EXPECT_EQ(parse(datakit::writeSaveList({})), Rooms{});

    // The count promises more than the file holds: the reader stops at its end.
    Bytes promised = two;
    // The first byte holds the count, and 200 promises far more entries than exist.
    promised[0] = 200;
    EXPECT_EQ(parse(promised), (Rooms{"IW_S1", "LAB_PV"}));
    // Every cut short of the full file keeps only the entries whose name ends inside it, so it
    // keeps the first entry at most.
    for (size_t cut = 1; cut < two.size(); ++cut)
    {
        const Bytes truncated(two.begin(), two.begin() + static_cast<std::ptrdiff_t>(cut));
        const size_t complete = cut >= 8 ? 1 : 0; // "IW_S1" ends with its zero at byte 7
        EXPECT_EQ(parse(truncated).size(), complete) << cut;
    }
    // The count ends the list even when more bytes follow.
    Bytes fewer = two;
    // A count of 1 stops after the first entry, though the second still follows.
    fewer[0] = 1;
    EXPECT_EQ(parse(fewer), Rooms{"IW_S1"});
}

TEST(SaveListFile, SavePointsStartInTheirRooms)
{
    const std::vector<std::string> rooms = {"IW_S", "IW_S2", "LAB_UW_S03"};
    // Save points 0, 9 and 44 give the default start LHI_01, door 0, mode 1, while a matching room
    // gives door 50, mode 2. Points 42 and 43 go to outro rooms whatever the list holds, yet 43
    // with an empty list gives the default.
    const struct
    {
        int savePoint;
        std::vector<std::string> rooms;
        SaveList::Start start;
    } cases[] = {
        {0, rooms, {"LHI_01", 0, 1}},
        {3, rooms, {"IW_S", 50, 2}}, // kSavePoint_IW_S1: the first room its name contains
        {4, rooms, {"IW_S", 50, 2}},
        {38, rooms, {"LAB_UW_S03", 50, 2}},
        {9, rooms, {"LHI_01", 0, 1}}, // no room matches
        {43, {"anything"}, {"SF_SAVE_01_OUTRO", 50, 2}},
        {42, {"anything"}, {"ST_SAVEROOM_OUTRO", 50, 2}},
        {43, {}, {"LHI_01", 0, 1}},
        {44, rooms, {"LHI_01", 0, 1}},
    };
    for (const auto& c : cases)
    {
        const SaveList::Start start = SaveList::findStart(c.savePoint, c.rooms);
        EXPECT_EQ(start.room, c.start.room) << c.savePoint;
        EXPECT_EQ(start.door, c.start.door) << c.savePoint;
        EXPECT_EQ(start.mode, c.start.mode) << c.savePoint;
    }
}

TEST(SaveListFile, TheResourceIsReadWhenItExists)
{
    resource_test::TempDir dir;
    resource_test::ExeResourcesScope resources;
    // The resource path points at the empty temporary directory, so the first load finds no
    // savelist and returns an empty list rather than an error.
    Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", dir.path().c_str());
    EXPECT_TRUE(SaveList::load().empty());
    dir.write("savelist", datakit::writeSaveList({{"ST_SAVEROOM", 1}}));
    EXPECT_EQ(SaveList::load(), std::vector<std::string>{"ST_SAVEROOM"});
    // Unset so the path does not reach later tests.
    Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr);
}
