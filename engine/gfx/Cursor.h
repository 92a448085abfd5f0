// Cursor images: device-independent bitmaps in the mask/colour form of a
// cursor turned into one straight-alpha picture, and the built-in cursors the
// program draws itself in full screen.
#pragma once

#include <cstdint>
#include <vector>

namespace Zentrel::Gfx {

// Pixels are 32-bit values whose bytes are blue, green, red, alpha (the value
// 0xAARRGGBB), rows from top to bottom.
struct CursorImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;
};

// A device-independent bitmap: rows of `bits` padded to 4 bytes, stored bottom
// row first when height is positive and top row first when it is negative.
// The colour table (1 bit per pixel) holds 0x00RRGGBB entries.
struct DibBitmap
{
    int32_t width = 0;
    int32_t height = 0;
    uint32_t bitsPerPixel = 0;
    std::vector<uint32_t> colourTable;
    std::vector<uint8_t> bits;
};

// Reads a 1- or 32-bit bitmap into a top-down image. Other depths throw
// "Stock_Icon - unsupported bit depth %u"; bits shorter than the rows need, or a
// colour table too small for the depth, throw as well.
CursorImage readBitmapImage(const DibBitmap& bitmap);

// Combines a cursor's bitmaps. A monochrome cursor has only a mask, twice as
// high as the cursor: the AND mask above, the XOR mask below. A colour cursor
// has a colour bitmap and a mask whose set pixels are transparent.
CursorImage combineCursorBitmaps(const DibBitmap* mask, const DibBitmap* colour);

// The cursor kinds the graphics layer can make (the arrow is kind 1).
enum class SystemCursor : uint32_t
{
    AppStarting = 0,
    Arrow = 1,
    Cross = 2,
    Hand = 3,
    Help = 4,
    IBeam = 5,
    No = 6,
    SizeAll = 7,
    SizeNeSw = 8,
    SizeNs = 9,
    SizeNwSe = 10,
    SizeWe = 11,
    UpArrow = 12,
    Wait = 13,
};
constexpr uint32_t kSystemCursorKinds = 14;

// The built-in bitmaps of a system cursor kind and its hot spot (pixels from
// the left and top edges). Every kind has a 32 x 32 monochrome design of the
// program's own: the arrows point with their tip (the hand with its finger), the
// others are centred on (15, 15); a kind outside the table throws
// "GetIcon() failed - %s".
struct CursorBitmaps
{
    DibBitmap mask;
    bool hasMask = false;
    DibBitmap colour;
    bool hasColour = false;
    uint32_t hotSpotX = 0;
    uint32_t hotSpotY = 0;
};
CursorBitmaps getSystemCursorBitmaps(uint32_t kind);

// The image of a system cursor with its hot spot measured from the image's
// left edge and from its bottom edge; either out pointer may be null.
CursorImage makeSystemCursorImage(uint32_t kind, int32_t* hotSpotX, int32_t* hotSpotY);

} // namespace Zentrel::Gfx
