// Two blocks registered by static initialisers, as the game registers its own.
#include "engine/persist/Persist.h"

#include "engine/Core/Hash.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using Zentrel::Persist::BitBuffer;

uint8_t g_unlocks[5] = {1, 2, 3, 4, 5};
uint32_t g_counter = 0x01020304u;
uint8_t g_slot[6] = {10, 20, 30, 40, 50, 60};

void saveUnlocks(BitBuffer& buffer)
{
    std::memcpy(buffer.writeBytes(sizeof g_unlocks, 1), g_unlocks, sizeof g_unlocks);
    std::memcpy(buffer.writeBytes(4, 4), &g_counter, 4);
}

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

Zentrel::Persist::Block g_unlockBlock("TavessaMoorn_PastAchievementUnlocks", &loadUnlocks, &saveUnlocks);
Zentrel::Persist::Block g_slotBlock("TavessaMoorn_SaveSlot0", &loadSlot, &saveSlot);

} // namespace

TEST(RegisteredBlocks, PrepareFixesSignatureAndSizeFromTheRegisteredBlocks)
{
    BitBuffer image;
    Zentrel::Persist::prepare(0, image);
    // 5 bytes, 3 of padding, 4, then 6: 18.
    ASSERT_EQ(image.getSize(), 18u);
    EXPECT_EQ(Zentrel::Persist::getTotalSize(), 18u);
    const uint8_t expected[18] = {1, 2, 3, 4, 5, 0, 0, 0, 4, 3, 2, 1, 10, 20, 30, 40, 50, 60};
    EXPECT_EQ(std::memcmp(image.getData(), expected, 18), 0);

    const uint32_t names[2] = {Zentrel::hashString("TavessaMoorn_PastAchievementUnlocks"),
                               Zentrel::hashString("TavessaMoorn_SaveSlot0")};
    EXPECT_EQ(g_unlockBlock.getNameHash(), names[0]);
    EXPECT_EQ(Zentrel::Persist::getLayoutSignature(), Zentrel::Persist::computeLayoutSignature(names, 2));
    const uint32_t reversed[2] = {names[1], names[0]};
    EXPECT_NE(Zentrel::Persist::getLayoutSignature(), Zentrel::Persist::computeLayoutSignature(reversed, 2));
}

TEST(RegisteredBlocks, LoadAllFeedsAnImageBackToEveryBlockInOrder)
{
    BitBuffer initial;
    Zentrel::Persist::prepare(0, initial);
    const uint8_t stored[18] = {9, 8, 7, 6, 5, 0, 0, 0, 0xDD, 0xCC, 0xBB, 0xAA, 1, 1, 2, 3, 5, 8};
    BitBuffer reader(stored, 18);
    Zentrel::Persist::loadAll(reader);
    EXPECT_EQ(g_unlocks[0], 9);
    EXPECT_EQ(g_counter, 0xAABBCCDDu);
    EXPECT_EQ(g_slot[5], 8);

    BitBuffer again;
    Zentrel::Persist::saveAll(again);
    ASSERT_EQ(again.getSize(), 18u);
    EXPECT_EQ(std::memcmp(again.getData(), stored, 18), 0);
    // Restore the start-up state for other tests.
    BitBuffer restore(initial.getData(), initial.getSize());
    Zentrel::Persist::loadAll(restore);
}
