#include "engine/gfx/Cursor.h"

#include "engine/Core/ByteReader.h"
#include "engine/Core/Exception.h"

#include <cstdlib>
#include <cstring>

namespace Zentrel::Gfx {

namespace {

constexpr uint32_t kColourBits = 0x00FFFFFFu;

// The arrow: X black, o white, . transparent; the hot spot is the tip at (0, 0).
const char* const kArrow[] = {
    "X...........",
    "XX..........",
    "XoX.........",
    "XooX........",
    "XoooX.......",
    "XooooX......",
    "XoooooX.....",
    "XooooooX....",
    "XoooooooX...",
    "XooooooooX..",
    "XoooooooooX.",
    "XooooooXXXXX",
    "XoooXooX....",
    "XooX.XooX...",
    "XoX..XooX...",
    "XX....XooX..",
    "X.....XooX..",
    ".......XooX.",
    ".......XXX..",
};
constexpr uint32_t kCursorSide = 32;

DibBitmap buildArrowMask()
{
    // Rows top-down: the AND mask (1 = keep the screen), then the XOR mask.
    constexpr uint32_t stride = (kCursorSide + 31) / 32 * 4;
    std::vector<uint8_t> rows(stride * kCursorSide * 2, 0);
    const uint32_t designRows = sizeof(kArrow) / sizeof(kArrow[0]);
    for (uint32_t y = 0; y < kCursorSide; ++y)
    {
        for (uint32_t x = 0; x < kCursorSide; ++x)
        {
            char c = '.';
            if (y < designRows && x < std::strlen(kArrow[y]))
                c = kArrow[y][x];
            const uint8_t bit = static_cast<uint8_t>(0x80u >> (x % 8));
            if (c == '.')
                rows[y * stride + x / 8] |= bit;
            if (c == 'o')
                rows[(kCursorSide + y) * stride + x / 8] |= bit;
        }
    }
    DibBitmap mask;
    mask.width = kCursorSide;
    mask.height = static_cast<int32_t>(kCursorSide * 2);
    mask.bitsPerPixel = 1;
    mask.colourTable = {0x000000u, 0xFFFFFFu};
    // Stored bottom row first.
    mask.bits.resize(rows.size());
    for (uint32_t y = 0; y < kCursorSide * 2; ++y)
        std::memcpy(&mask.bits[(kCursorSide * 2 - 1 - y) * stride], &rows[y * stride], stride);
    return mask;
}

} // namespace

CursorImage readBitmapImage(const DibBitmap& bitmap)
{
    if (bitmap.bitsPerPixel != 1 && bitmap.bitsPerPixel != 32)
        throwExceptionf("Stock_Icon - unsupported bit depth %u", bitmap.bitsPerPixel);
    if (bitmap.width < 0 || bitmap.width > 65536 || bitmap.height < -65536 || bitmap.height > 65536)
        throwExceptionf("Stock_Icon - bitmap of %d x %d is out of range", bitmap.width, bitmap.height);
    CursorImage image;
    image.width = static_cast<uint32_t>(bitmap.width);
    image.height = static_cast<uint32_t>(std::abs(bitmap.height));
    const bool bottomUp = bitmap.height > 0;
    const size_t stride = bitmap.bitsPerPixel == 1 ? (size_t(image.width) + 31) / 32 * 4 : size_t(image.width) * 4;
    if (bitmap.bits.size() < stride * image.height)
        throwExceptionf("Stock_Icon - bitmap bits hold %zu bytes of the %zu its rows need", bitmap.bits.size(),
                        stride * image.height);
    if (bitmap.bitsPerPixel == 1 && bitmap.colourTable.size() < 2)
        throwException("Stock_Icon - a 1-bit bitmap needs two colour table entries");
    image.pixels.resize(size_t(image.width) * image.height);
    for (uint32_t row = 0; row < image.height; ++row)
    {
        const uint32_t source = bottomUp ? image.height - 1 - row : row;
        const uint8_t* bits = &bitmap.bits[source * stride];
        uint32_t* out = &image.pixels[size_t(row) * image.width];
        for (uint32_t x = 0; x < image.width; ++x)
        {
            if (bitmap.bitsPerPixel == 1)
            {
                const uint32_t index = (bits[x / 8] >> (7 - x % 8)) & 1u;
                out[x] = (bitmap.colourTable[index] & kColourBits) | 0xFF000000u;
            }
            else
            {
                out[x] = loadLE32(bits + x * 4);
            }
        }
    }
    return image;
}

CursorImage combineCursorBitmaps(const DibBitmap* mask, const DibBitmap* colour)
{
    if (!mask)
    {
        if (!colour)
            throwException("Could not retrive either color or mask for mouse cursor");
        return readBitmapImage(*colour);
    }
    CursorImage maskImage = readBitmapImage(*mask);
    if (!colour)
    {
        CursorImage image;
        image.width = maskImage.width;
        image.height = maskImage.height / 2;
        image.pixels.resize(size_t(image.width) * image.height);
        const size_t half = size_t(image.width) * image.height;
        for (size_t i = 0; i < half; ++i)
        {
            const uint32_t andValue = maskImage.pixels[i] & kColourBits;
            const uint32_t xorValue = maskImage.pixels[half + i] & kColourBits;
            if (andValue == 0)
                image.pixels[i] = xorValue | 0xFF000000u;
            else
                image.pixels[i] = xorValue == 0 ? 0u : 0xFF000000u;
        }
        return image;
    }
    CursorImage image = readBitmapImage(*colour);
    // The mask may differ in size from the colour bitmap: only pixels it covers are masked.
    for (uint32_t y = 0; y < image.height && y < maskImage.height; ++y)
    {
        for (uint32_t x = 0; x < image.width && x < maskImage.width; ++x)
        {
            if ((maskImage.pixels[size_t(y) * maskImage.width + x] & kColourBits) != 0)
                image.pixels[size_t(y) * image.width + x] &= kColourBits;
        }
    }
    return image;
}

CursorBitmaps getSystemCursorBitmaps(uint32_t kind)
{
    if (kind >= kSystemCursorKinds)
        throwExceptionf("GetIcon() failed - %s", "there is no system cursor of this kind");
    CursorBitmaps bitmaps;
    bitmaps.mask = buildArrowMask();
    bitmaps.hasMask = true;
    bitmaps.hotSpotX = 0;
    bitmaps.hotSpotY = 0;
    return bitmaps;
}

CursorImage makeSystemCursorImage(uint32_t kind, int32_t* hotSpotX, int32_t* hotSpotY)
{
    CursorBitmaps bitmaps = getSystemCursorBitmaps(kind);
    CursorImage image = combineCursorBitmaps(bitmaps.hasMask ? &bitmaps.mask : nullptr,
                                             bitmaps.hasColour ? &bitmaps.colour : nullptr);
    if (hotSpotX)
        *hotSpotX = static_cast<int32_t>(bitmaps.hotSpotX);
    if (hotSpotY)
        *hotSpotY = static_cast<int32_t>(image.height) - static_cast<int32_t>(bitmaps.hotSpotY) - 1;
    return image;
}

} // namespace Zentrel::Gfx
