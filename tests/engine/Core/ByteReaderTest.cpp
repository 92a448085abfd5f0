/*
 * Checks the little-endian store and load helpers and the bounds-checked ByteReader. The values
 * set high bits so that sign or truncation mistakes show up. A read out of range must raise an
 * Exception whose text names the kind, file, field, width, offset and total size.
 */
#include "engine/Core/ByteReader.h"

#include <gtest/gtest.h>

using namespace Zentrel;

TEST(ByteOrder, StoresAndLoadsLittleEndianWithTheHighBitsSet)
{
    uint8_t bytes[8] = {};
    storeLE16(bytes, 0xF1E2);
    EXPECT_EQ(bytes[0], 0xE2);
    EXPECT_EQ(bytes[1], 0xF1);
    EXPECT_EQ(loadLE16(bytes), 0xF1E2);

    storeLE32(bytes, 0xF4E3D2C1u);
    const uint8_t little32[4] = {0xC1, 0xD2, 0xE3, 0xF4};
    EXPECT_EQ(0, std::memcmp(bytes, little32, 4));
    EXPECT_EQ(loadLE32(bytes), 0xF4E3D2C1u);
    EXPECT_EQ(loadBE32(bytes), 0xC1D2E3F4u);

    storeLE64(bytes, 0x8877665544332211ull);
    const uint8_t little64[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    EXPECT_EQ(0, std::memcmp(bytes, little64, 8));
    EXPECT_EQ(loadLE64(bytes), 0x8877665544332211ull);
}

TEST(ByteReader, ReadsInsideTheBytesAndNamesTheFileAndFieldPastTheEnd)
{
    const uint8_t bytes[6] = {0x01, 0xFE, 0xFF, 0x00, 0x00, 0x80};
    const ByteReader reader(bytes, sizeof bytes, "Texture file", "x.tex");
    // Offset 1 reads 0xFE,0xFF as 0xFFFE, which is -2 when signed; offset 2 reads FF 00 00 80 as
    // 0x800000FF.
    EXPECT_EQ(reader.i16(1, "a"), -2);
    EXPECT_EQ(reader.u32(2, "b"), 0x800000FFu);
    EXPECT_EQ(reader.u8(5, "c"), 0x80);
    try
    {
        // Four bytes from offset 3 would need bytes 3 to 6, but only 0 to 5 exist.
        reader.u32(3, "level table");
        FAIL() << "a read past the end raises";
    }
    catch (const Exception& error)
    {
        EXPECT_STREQ(error.what(), "Texture file \"x.tex\" is damaged: level table (4 bytes at 3, past the end of "
                                   "its 6 bytes)");
    }
    EXPECT_THROW(reader.u8(6, "d"), Exception);
    // Offset plus length overflows 64 bits here, and the check must still raise rather than wrap.
    EXPECT_THROW(reader.require(UINT64_MAX, 1, "e"), Exception);
}
