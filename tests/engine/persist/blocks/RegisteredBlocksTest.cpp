// Two blocks registered by static initialisers, as the game registers its own.
#include "engine/persist/Persist.h"

#include "engine/Core/Hash.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using Zentrel::Persist::BitBuffer;

// Block state shared by every test in this binary; the tests put it back afterwards.
uint8_t g_unlocks[5] = {1, 2, 3, 4, 5};
// Stored through memcpy, so its image bytes are its in-memory order: 4, 3, 2, 1 on a little-endian
// machine, as the expected image assumes.
uint32_t g_counter = 0x01020304u;
uint8_t g_slot[6] = {10, 20, 30, 40, 50, 60};

// Five bytes and then a u32 aligned to 4, so three zero padding bytes fall between them.
void saveUnlocks(BitBuffer& buffer)
{
    std::memcpy(buffer.writeBytes(sizeof g_unlocks, 1), g_unlocks, sizeof g_unlocks);
    std::memcpy(buffer.writeBytes(4, 4), &g_counter, 4);
}

// A load must mirror its save: the same sizes and alignments, in the same order.
void loadUnlocks(BitBuffer& buffer)
{
    std::memcpy(g_unlocks, buffer.readBytes(sizeof g_unlocks, 1), sizeof g_unlocks);
    std::memcpy(&g_counter, buffer.readBytes(4, 4), 4);
}

void saveSlot(BitBuffer& buffer)
{
    std::memcpy(buffer.writeBytes(sizeof g_slot, 1), g_slot, sizeof g_slot);
}

void loadSlot(BitBuffer& buffer)
{
    std::memcpy(g_slot, buffer.readBytes(sizeof g_slot, 1), sizeof g_slot);
}

// Constructed during static initialisation, in definition order within this file; that order fixes
// where each block sits in the image and in the signature.
Zentrel::Persist::Block g_unlockBlock("TavessaMoorn_PastAchievementUnlocks", &loadUnlocks, &saveUnlocks);
Zentrel::Persist::Block g_slotBlock("TavessaMoorn_SaveSlot0", &loadSlot, &saveSlot);

} // namespace

TEST(RegisteredBlocks, PrepareFixesSignatureAndSizeFromTheRegisteredBlocks)
{
    BitBuffer image;
    // prepare runs each block's save into the image: 18 bytes in all.
    Zentrel::Persist::prepare(0, image);
    // 5 bytes, 3 of padding, 4, then 6: 18.
    ASSERT_EQ(image.getSize(), 18u);
    EXPECT_EQ(Zentrel::Persist::getTotalSize(), 18u);
    const uint8_t expected[18] = {1, 2, 3, 4, 5, 0, 0, 0, 4, 3, 2, 1, 10, 20, 30, 40, 50, 60};
    EXPECT_EQ(std::memcmp(image.getData(), expected, 18), 0);

    const uint32_t names[2] = {Zentrel::hashString("TavessaMoorn_PastAchievementUnlocks"),
                               Zentrel::hashString("TavessaMoorn_SaveSlot0")};
    // A block's name hash is hashString of its name.
    EXPECT_EQ(g_unlockBlock.getNameHash(), names[0]);
    EXPECT_EQ(Zentrel::Persist::getLayoutSignature(), Zentrel::Persist::computeLayoutSignature(names, 2));
    const uint32_t reversed[2] = {names[1], names[0]};
    // The signature depends on the blocks' order.
    EXPECT_NE(Zentrel::Persist::getLayoutSignature(), Zentrel::Persist::computeLayoutSignature(reversed, 2));
}

TEST(RegisteredBlocks, LoadAllFeedsAnImageBackToEveryBlockInOrder)
{
    BitBuffer initial;
    Zentrel::Persist::prepare(0, initial);
    // The counter's bytes DD CC BB AA read back as 0xAABBCCDD.
    const uint8_t stored[18] = {9, 8, 7, 6, 5, 0, 0, 0, 0xDD, 0xCC, 0xBB, 0xAA, 1, 1, 2, 3, 5, 8};
    BitBuffer reader(stored, 18);
    Zentrel::Persist::loadAll(reader);
    EXPECT_EQ(g_unlocks[0], 9);
    EXPECT_EQ(g_counter, 0xAABBCCDDu);
    EXPECT_EQ(g_slot[5], 8);

    BitBuffer again;
    // Saving reproduces the loaded image exactly, so the loads and saves are symmetric.
    Zentrel::Persist::saveAll(again);
    ASSERT_EQ(again.getSize(), 18u);
    EXPECT_EQ(std::memcmp(again.getData(), stored, 18), 0);
    // Restore the start-up state for other tests.
    BitBuffer restore(initial.getData(), initial.getSize());
    Zentrel::Persist::loadAll(restore);
}

// The game's start-up and save path: prepare, load from the cloud, save, load again.
#include "engine/persist/SteamCloudFile.h"
#include "tests/engine/persist/CloudFileTestSupport.h"
#include "tests/engine/store/StoreTestSupport.h"

TEST(RegisteredBlocks, ImageRoundTripsThroughTheCloudFile)
{
    using Zentrel::Persist::SteamCloudFile;
    zentrel_test::StoreDirectory directory;
    ASSERT_TRUE(platform::store::init(480));
    // A sleep that does nothing, so saves finish without waiting.
    SteamCloudFile::setSleepFunction([](uint32_t) {});

    BitBuffer initial;
    Zentrel::Persist::prepare(0, initial);
    const uint32_t size = Zentrel::Persist::getTotalSize();
    const uint32_t signature = Zentrel::Persist::getLayoutSignature();
    // The startup image serves as the defaults; 0 is kCloudDone.
    SteamCloudFile::load(initial.getData(), size, signature, 0);
    ASSERT_EQ(zentrel_test::waitForCloudFile(), 0u);

    // Progress made, then saved the way the game does: into the current image.
    g_slot[0] = 99;
    g_counter = 7;
    BitBuffer progress;
    Zentrel::Persist::saveAll(progress);
    // The block image and the cloud image must be the same size before the copy.
    ASSERT_EQ(progress.getSize(), size);
    std::memcpy(SteamCloudFile::getData(), progress.getData(), size);
    SteamCloudFile::save(500);
    ASSERT_EQ(zentrel_test::waitForCloudFile(), 0u);

    // The record decodes with the layout alone.
    std::vector<uint8_t> stored;
    ASSERT_TRUE(zentrel_test::decodeIndependently(zentrel_test::storedRecord(), signature, size, stored));
    EXPECT_EQ(std::memcmp(stored.data(), progress.getData(), size), 0);

    // A new start: the blocks are back to their defaults until the cloud answers.
    BitBuffer defaults(initial.getData(), initial.getSize());
    // The blocks return to their defaults, as on a new start.
    Zentrel::Persist::loadAll(defaults);
    EXPECT_EQ(g_slot[0], 10);
    SteamCloudFile::load(initial.getData(), size, signature, 0);
    ASSERT_EQ(zentrel_test::waitForCloudFile(), 0u);
    // A reader over the loaded cloud image feeds every block.
    BitBuffer loaded(SteamCloudFile::getData(), size);
    Zentrel::Persist::loadAll(loaded);
    EXPECT_EQ(g_slot[0], 99);
    EXPECT_EQ(g_counter, 7u);

    // A build with another layout refuses the record and keeps its defaults.
    SteamCloudFile::load(initial.getData(), size, signature + 1, 0);
    // A different signature fails the check: status 5, kCloudDamaged, with the defaults kept.
    EXPECT_EQ(zentrel_test::waitForCloudFile(), 5u);
    EXPECT_EQ(std::memcmp(SteamCloudFile::getData(), initial.getData(), size), 0);

    // The assignment makes a fresh reader over the startup image and passes it on, putting the
    // blocks back to their defaults.
    Zentrel::Persist::loadAll(defaults = BitBuffer(initial.getData(), initial.getSize()));
    SteamCloudFile::setSleepFunction(nullptr);
}
