/*
 * Tests the bit-positioned byte buffer that persisted images are built in, and the block registry
 * that fills one. A default-constructed buffer grows as writeBytes reserves a span at a given
 * alignment and returns a pointer for the caller to copy into. A buffer built over data and a size
 * is a reader: readBytes applies the same alignment and raises Zentrel::Exception instead of
 * passing the end. The registry tests show that prepare discards what the buffer held, and that
 * the layout signature hashes the block name hashes in order.
 */
#include "engine/persist/BitBuffer.h"
#include "engine/persist/Persist.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Hash.h"

#include <gtest/gtest.h>

#include <cstring>

using Zentrel::Persist::BitBuffer;

TEST(BitBuffer, AlignmentPadsWithZerosAndReadsBackTheSameLayout)
{
    BitBuffer buffer;
    std::memcpy(buffer.writeBytes(3, 1), "\x11\x22\x33", 3);
    // Positions are counted in bits: three bytes put the position at 24.
    EXPECT_EQ(buffer.getPosition(), 24u);
    // Alignment 4 from byte 3 pads one zero byte, so this span covers bytes 4 to 7 and the size
    // becomes 8.
    std::memcpy(buffer.writeBytes(4, 4), "\x44\x55\x66\x77", 4);
    ASSERT_EQ(buffer.getSize(), 8u);
    const uint8_t expected[8] = {0x11, 0x22, 0x33, 0x00, 0x44, 0x55, 0x66, 0x77};
    EXPECT_EQ(std::memcmp(buffer.getData(), expected, 8), 0);

    BitBuffer reader(buffer.getData(), buffer.getSize());
    EXPECT_EQ(reader.getPosition(), 0u);
    EXPECT_EQ(std::memcmp(reader.readBytes(3, 1), expected, 3), 0);
    EXPECT_EQ(std::memcmp(reader.readBytes(4, 4), expected + 4, 4), 0);
    // Eight bytes read, including the padding skipped by alignment, give position 64.
    EXPECT_EQ(reader.getPosition(), 64u);
}

TEST(BitBuffer, ReadingPastTheEndRaisesInsteadOfOverrunning)
{
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    BitBuffer reader(bytes, 5);
    // This leaves the reader at byte 1.
    reader.readBytes(1, 1);
    // Aligned to 4, the next 4 bytes would end at 8.
    EXPECT_THROW(reader.readBytes(4, 4), Zentrel::Exception);
    // With alignment 1 the span is bytes 1 to 4, so index 3 is the fifth byte, 5. This also shows
    // that the refused aligned read left the position at byte 1.
    EXPECT_EQ(reader.readBytes(4, 1)[3], 5);
    // The reader is now at byte 5 of 5, so any further read raises.
    EXPECT_THROW(reader.readBytes(1, 1), Zentrel::Exception);
}

TEST(BitBuffer, ClearEmptiesAndGrowthKeepsEarlierBytes)
{
    BitBuffer buffer;
    // A thousand one-byte writes make the storage grow, and every earlier byte must survive each
    // growth.
    for (uint32_t i = 0; i < 1000; ++i)
        *buffer.writeBytes(1, 1) = static_cast<uint8_t>(i);
    ASSERT_EQ(buffer.getSize(), 1000u);
    for (uint32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(buffer.getData()[i], static_cast<uint8_t>(i));
    // clear resets both the size and the bit position.
    buffer.clear();
    EXPECT_EQ(buffer.getSize(), 0u);
    EXPECT_EQ(buffer.getPosition(), 0u);
}

// This binary registers no block.
TEST(PersistRegistry, WithoutBlocksTheImageIsEmptyAndTheSignatureHashesNothing)
{
    BitBuffer buffer;
    buffer.writeBytes(7, 1);
    // prepare first empties the buffer, dropping the 7 bytes written above.
    Zentrel::Persist::prepare(0, buffer);
    EXPECT_EQ(buffer.getSize(), 0u);
    EXPECT_EQ(Zentrel::Persist::getTotalSize(), 0u);
    // With no names, the signature equals the hash of zero bytes.
    EXPECT_EQ(Zentrel::Persist::getLayoutSignature(), Zentrel::hashBytes(nullptr, 0));

    // With no blocks, the total size is the value passed to prepare.
    Zentrel::Persist::prepare(20604, buffer);
    EXPECT_EQ(Zentrel::Persist::getTotalSize(), 20604u);
}

TEST(PersistRegistry, SignatureDependsOnTheOrderOfTheNames)
{
    const uint32_t ab[2] = {Zentrel::hashString("A"), Zentrel::hashString("B")};
    const uint32_t ba[2] = {ab[1], ab[0]};
    // Swapping the two names must change the signature.
    EXPECT_NE(Zentrel::Persist::computeLayoutSignature(ab, 2), Zentrel::Persist::computeLayoutSignature(ba, 2));
    const uint8_t bytes[8] = {
        static_cast<uint8_t>(ab[0]), static_cast<uint8_t>(ab[0] >> 8), static_cast<uint8_t>(ab[0] >> 16),
        static_cast<uint8_t>(ab[0] >> 24), static_cast<uint8_t>(ab[1]), static_cast<uint8_t>(ab[1] >> 8),
        static_cast<uint8_t>(ab[1] >> 16), static_cast<uint8_t>(ab[1] >> 24)};
    // The signature is hashBytes over the name hashes laid out as little-endian u32s, in order.
    EXPECT_EQ(Zentrel::Persist::computeLayoutSignature(ab, 2), Zentrel::hashBytes(bytes, 8));
}
