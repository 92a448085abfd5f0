#include "engine/gfx/Cursor.h"

#include "engine/Core/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zentrel::Gfx;

namespace {

// A 1-bit bitmap from top-down rows of '0'/'1', stored bottom row first.
DibBitmap oneBit(const std::vector<std::string>& rows, std::vector<uint32_t> table = {0x000000, 0xFFFFFF})
{
    DibBitmap bitmap;
    bitmap.width = static_cast<int32_t>(rows[0].size());
    bitmap.height = static_cast<int32_t>(rows.size());
    bitmap.bitsPerPixel = 1;
    bitmap.colourTable = std::move(table);
    const size_t stride = (rows[0].size() + 31) / 32 * 4;
    bitmap.bits.assign(stride * rows.size(), 0);
    for (size_t y = 0; y < rows.size(); ++y)
    {
        size_t stored = rows.size() - 1 - y;
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '1')
                bitmap.bits[stored * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    return bitmap;
}

} // namespace

TEST(CursorImage, MonochromeCursorTakesScreenTransparentAndInvertingPixels)
{
    // AND rows then XOR rows: pixel 0 screen black, 1 screen white, 2 transparent, 3 inverting.
    DibBitmap mask = oneBit({"0011", "0000", "0101", "0000"});
    CursorImage image = combineCursorBitmaps(&mask, nullptr);
    ASSERT_EQ(image.width, 4u);
    ASSERT_EQ(image.height, 2u);
    const uint32_t expected[8] = {0xFF000000, 0xFFFFFFFF, 0x00000000, 0xFF000000,
                                  0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(image.pixels[i], expected[i]) << i;
}

TEST(CursorImage, ColourCursorMaskClearsAlpha)
{
    DibBitmap colour;
    colour.width = 2;
    colour.height = -1; // top-down
    colour.bitsPerPixel = 32;
    colour.bits = {0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0xFF}; // blue, green, red, alpha
    DibBitmap mask = oneBit({"01"});
    CursorImage image = combineCursorBitmaps(&mask, &colour);
    ASSERT_EQ(image.pixels.size(), 2u);
    EXPECT_EQ(image.pixels[0], 0xFF302010u);
    EXPECT_EQ(image.pixels[1], 0x00605040u);
    // Without a mask the colour bitmap is the image; with neither there is nothing.
    EXPECT_EQ(combineCursorBitmaps(nullptr, &colour).pixels[1], 0xFF605040u);
    try
    {
        combineCursorBitmaps(nullptr, nullptr);
        FAIL();
    }
    catch (const Zentrel::Exception& e)
    {
        EXPECT_STREQ(e.what(), "Could not retrive either color or mask for mouse cursor");
    }
}

TEST(CursorImage, BadBitmapsThrow)
{
    DibBitmap bitmap = oneBit({"01", "10"});
    bitmap.bitsPerPixel = 8;
    try
    {
        readBitmapImage(bitmap);
        FAIL();
    }
    catch (const Zentrel::Exception& e)
    {
        EXPECT_STREQ(e.what(), "Stock_Icon - unsupported bit depth 8");
    }
    bitmap = oneBit({"01", "10"});
    bitmap.bits.resize(4); // one row of two
    EXPECT_THROW(readBitmapImage(bitmap), Zentrel::Exception);
    bitmap = oneBit({"01", "10"}, {0});
    EXPECT_THROW(readBitmapImage(bitmap), Zentrel::Exception);
}

TEST(CursorImage, BuiltInArrowHasItsTipAtTheHotSpot)
{
    int32_t hotX = -1, hotY = -1;
    CursorImage arrow = makeSystemCursorImage(1, &hotX, &hotY);
    ASSERT_EQ(arrow.width, 32u);
    ASSERT_EQ(arrow.height, 32u);
    EXPECT_EQ(hotX, 0);
    EXPECT_EQ(hotY, 31);
    EXPECT_EQ(arrow.pixels[0], 0xFF000000u);           // the tip: black outline
    EXPECT_EQ(arrow.pixels[1], 0u);                    // beside it: transparent
    EXPECT_EQ(arrow.pixels[5 * 32 + 2], 0xFFFFFFFFu);  // inside: white
    EXPECT_EQ(arrow.pixels[31 * 32 + 31], 0u);
    EXPECT_NO_THROW(makeSystemCursorImage(13, nullptr, nullptr));
    EXPECT_THROW(makeSystemCursorImage(14, nullptr, nullptr), Zentrel::Exception);
}

TEST(CursorImage, EveryKindHasItsOwnImageAndHotSpot)
{
    // Hot spots from the left and the bottom edge: arrows at their tips, the hand at
    // its finger, the rest at the centre.
    const struct
    {
        uint32_t kind;
        int32_t x, y;
    } cases[] = {{0, 0, 31},   {1, 0, 31},   {2, 15, 16},  {3, 4, 31},   {4, 0, 31},
                 {5, 15, 16},  {6, 15, 16},  {7, 15, 16},  {8, 15, 16},  {9, 15, 16},
                 {10, 15, 16}, {11, 15, 16}, {12, 15, 30}, {13, 15, 16}};
    std::vector<std::vector<uint32_t>> seen;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        int32_t hotX = -1, hotY = -1;
        const CursorImage image = makeSystemCursorImage(c.kind, &hotX, &hotY);
        ASSERT_EQ(image.width, 32u);
        ASSERT_EQ(image.height, 32u);
        EXPECT_EQ(hotX, c.x);
        EXPECT_EQ(hotY, c.y);
        // The hot spot lies on the drawing, which is black and white only.
        const uint32_t top = 31 - uint32_t(hotY);
        EXPECT_EQ(image.pixels[top * 32 + uint32_t(hotX)] >> 24, 0xFFu);
        for (uint32_t pixel : image.pixels)
            ASSERT_TRUE(pixel == 0 || pixel == 0xFF000000u || pixel == 0xFFFFFFFFu) << std::hex << pixel;
        for (const auto& other : seen)
            EXPECT_NE(image.pixels, other);
        seen.push_back(image.pixels);
    }
}
