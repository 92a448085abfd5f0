/*
 * Draws the built-in cursor kinds on 32 x 32 character sheets and turns cursor bitmaps into one
 * top-down 32-bit image. drawCursor fills shapes, given as point tests, into a Sheet. It then
 * outlines them, stamps the pre-drawn pictures on top and picks a hot spot. buildCursorMask packs
 * the sheet into a bottom-up monochrome mask with the AND mask above the XOR mask. readBitmapImage
 * and combineCursorBitmaps decode such bitmaps into straight alpha, and makeSystemCursorImage
 * chains these steps and reports the hot spot's y from the bottom.
 */
#include "engine/gfx/Cursor.h"

#include "engine/Core/ByteReader.h"
#include "engine/Core/Exception.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Zentrel::Gfx {

namespace {

// Masks off the alpha byte of a 0xAARRGGBB pixel, leaving only the colour.
constexpr uint32_t kColourBits = 0x00FFFFFFu;

// Designs are drawn on a 32 x 32 sheet of characters: 'X' black, 'o' white, '.'
// transparent. Shapes are filled white and then outlined in black.
constexpr uint32_t kCursorSide = 32;

// The arrow; the hot spot is the tip at (0, 0).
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

// A pointing hand; the hot spot is the tip of the finger.
const char* const kHand[] = {
    "....XX.........",
    "...XooX........",
    "...XooX........",
    "...XooX........",
    "...XooXXX......",
    "...XooXooXXX...",
    "...XooXooXooXX.",
    "XX.XooXooXooXoX",
    "XoXXooooooooXoX",
    "XooXoooooooooX.",
    ".XoooooooooooX.",
    "..XooooooooooX.",
    "..XoooooooooX..",
    "...XooooooooX..",
    "...XoooooooX...",
    "...XXXXXXXXX...",
};

// A question mark, filled (outlined when drawn).
const char* const kQuestion[] = {
    ".ooooo.",
    "oo...oo",
    ".....oo",
    "....oo.",
    "...oo..",
    "...oo..",
    ".......",
    "...oo..",
    "...oo..",
};

// A kCursorSide-square grid of cells stored row by row. Reads outside it give '.' and writes
// outside it are dropped, so shapes and designs may run off the edge.
class Sheet
{
public:
    Sheet() : m_cells(kCursorSide * kCursorSide, '.') {}

    char at(int x, int y) const { return inside(x, y) ? m_cells[size_t(y) * kCursorSide + size_t(x)] : '.'; }
    void set(int x, int y, char c)
    {
        if (inside(x, y))
            m_cells[size_t(y) * kCursorSide + size_t(x)] = c;
    }

    // Copies a design's opaque cells with its top-left corner at (left, top).
    template <size_t N>
    void stamp(const char* const (&rows)[N], int left, int top)
    {
        // Each row is walked to its terminating null, so rows may differ in length; '.' cells
        // leave what is already on the sheet.
        for (size_t y = 0; y < N; ++y)
            for (size_t x = 0; rows[y][x] != 0; ++x)
                if (rows[y][x] != '.')
                    set(left + int(x), top + int(y), rows[y][x]);
    }

    // Fills white every cell whose centre the shape holds.
    template <typename Shape>
    void fill(Shape shape)
    {
        // Cell (x, y) is tested at the integer point (x, y), so a shape that compares coordinates
        // exactly, like the cross, draws lines one cell wide.
        for (int y = 0; y < int(kCursorSide); ++y)
            for (int x = 0; x < int(kCursorSide); ++x)
                if (shape(float(x), float(y)))
                    set(x, y, 'o');
    }

    // Outlines every white area in black: a transparent cell touching white turns black.
    void outline()
    {
        // Reads go to the unchanged sheet and writes to this copy, so each cell's result depends
        // only on the sheet as it was before outlining.
        std::vector<char> out = m_cells;
        for (int y = 0; y < int(kCursorSide); ++y)
            for (int x = 0; x < int(kCursorSide); ++x)
            {
                // Only transparent cells change, and diagonal neighbours count, so the black line
                // sits just outside each white area.
                if (at(x, y) != '.')
                    continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (at(x + dx, y + dy) == 'o')
                            out[size_t(y) * kCursorSide + size_t(x)] = 'X';
            }
        m_cells = std::move(out);
    }

private:
    static bool inside(int x, int y) { return x >= 0 && y >= 0 && x < int(kCursorSide) && y < int(kCursorSide); }
    std::vector<char> m_cells;
};

// An arrow along the unit direction (dx, dy) through (cx, cy): a shaft of half
// width 1 reaching halfLength either way, with a head at the forward end and, when
// twoHeads, one at the back too. Heads are headLength long and widen by one cell
// per cell back from the tip.
auto arrowShape(float cx, float cy, float dx, float dy, float halfLength, float headLength, bool twoHeads)
{
    // u is the distance along the direction from the centre and v the distance across it. For
    // SizeWe (centre 15, half length 10, head 4), x = 22 has fromTip = 3 and is white in rows 12
    // to 18. x = 21 lies outside the head and is white only in shaft rows 14 to 16, and the tip x
    // = 25 is white in row 15 alone.
    return [=](float x, float y) {
        const float u = (x - cx) * dx + (y - cy) * dy;
        const float v = std::fabs((x - cx) * -dy + (y - cy) * dx);
        // With one head, the tail ends two cells short of halfLength behind the centre.
        const float back = twoHeads ? halfLength : halfLength - 2.0f;
        if (u > halfLength + 0.5f || u < -back - 0.5f)
            return false;
        // Behind the centre, a two-headed arrow measures from its back tip; a one-headed arrow
        // always measures from the front, and the next test keeps its tail a plain shaft.
        const float fromTip = u >= 0.0f || !twoHeads ? halfLength - u : halfLength + u;
        if (fromTip < headLength && (u >= 0.0f || twoHeads))
            return v <= fromTip + 0.5f;
        return v <= 1.0f;
    };
}

// An hourglass of the given half height centred on (cx, cy), with caps.
auto hourglassShape(float cx, float cy, float halfHeight)
{
    // Half width grows by 0.6 per row away from the middle, starting at 0.5, and the last two rows
    // on each side are caps of 0.7 times halfHeight. For Wait (half height 9), the middle row
    // holds only x = 15 and a cap row holds x = 9 to 21.
    return [=](float x, float y) {
        const float dy = std::fabs(y - cy);
        if (dy > halfHeight + 0.5f)
            return false;
        const float halfWidth = dy >= halfHeight - 1.0f ? halfHeight * 0.7f : 0.5f + dy * 0.6f;
        return std::fabs(x - cx) <= halfWidth;
    };
}

struct Design
{
    Sheet sheet;
    uint32_t hotSpotX = 0;
    uint32_t hotSpotY = 0;
};

// Shapes are filled and outlined first; pictures drawn with their own outline go on top.
Design drawCursor(SystemCursor kind)
{
    constexpr float c = 15.0f; // the centre of the sheet
    // The cosine of 45 degrees, so (r, r) and (r, -r) are unit diagonals.
    constexpr float r = 0.70710678f;
    Design d;
    // The centre is the default hot spot; UpArrow, Hand and the arrow-on-top kinds overwrite it
    // below.
    d.hotSpotX = 15;
    d.hotSpotY = 15;
    Sheet& s = d.sheet;
    // Kinds that set this get the plain arrow stamped last at the top-left corner, over whatever
    // they drew.
    bool arrowOnTop = false;
    switch (kind)
    {
    case SystemCursor::Arrow: arrowOnTop = true; break;
    case SystemCursor::AppStarting:
        s.fill(hourglassShape(18.0f, 17.0f, 5.0f));
        arrowOnTop = true;
        break;
    case SystemCursor::Help:
        // The question mark holds only white cells, so the outline pass below gives it its black
        // border.
        s.stamp(kQuestion, 13, 2);
        arrowOnTop = true;
        break;
    case SystemCursor::Hand: break;
    case SystemCursor::Cross:
        s.fill([](float x, float y) {
            // Bars at x = 15 for y 5 to 25, and the same across; they are three cells wide once
            // outlined.
            return (x == c && std::fabs(y - c) <= 10.0f) || (y == c && std::fabs(x - c) <= 10.0f);
        });
        break;
    case SystemCursor::IBeam:
        s.fill([](float x, float y) {
            const float dy = std::fabs(y - c);
            // A stem at x = 15 from y = 7 to 23, with caps at y = 7 and 23 running from x = 12 to
            // 18.
            return (x == c && dy <= 8.0f) || (dy == 8.0f && std::fabs(x - c) <= 3.0f);
        });
        break;
    case SystemCursor::No:
        s.fill([](float x, float y) {
            const float dist = std::hypot(x - c, y - c);
            const bool ring = dist >= 6.0f && dist <= 9.0f;
            // The slash follows the diagonal from top left to bottom right and reaches radius 7,
            // so it meets the ring.
            const bool slash = dist < 7.0f && std::fabs((x - c) - (y - c)) <= 1.5f;
            return ring || slash;
        });
        break;
    case SystemCursor::SizeAll:
        s.fill(arrowShape(c, c, 1.0f, 0.0f, 10.0f, 4.0f, true));
        s.fill(arrowShape(c, c, 0.0f, 1.0f, 10.0f, 4.0f, true));
        break;
    case SystemCursor::SizeNeSw: s.fill(arrowShape(c, c, r, -r, 9.0f, 4.0f, true)); break;
    case SystemCursor::SizeNs: s.fill(arrowShape(c, c, 0.0f, 1.0f, 10.0f, 4.0f, true)); break;
    case SystemCursor::SizeNwSe: s.fill(arrowShape(c, c, r, r, 9.0f, 4.0f, true)); break;
    case SystemCursor::SizeWe: s.fill(arrowShape(c, c, 1.0f, 0.0f, 10.0f, 4.0f, true)); break;
    case SystemCursor::UpArrow:
        // The tip lies at u = 11, which is y = 12 - 11 = 1 and matches hotSpotY. The tail stops at
        // y = 21, and the head is widest, x = 10 to 20, at y = 6.
        s.fill(arrowShape(c, 12.0f, 0.0f, -1.0f, 11.0f, 6.0f, false));
        d.hotSpotY = 1; // the tip
        break;
    case SystemCursor::Wait: s.fill(hourglassShape(c, c, 9.0f)); break;
    }
    // Outlining comes before the stamps, so the hand and the arrow, which carry their own black
    // borders, are not outlined again.
    s.outline();
    if (kind == SystemCursor::Hand)
    {
        s.stamp(kHand, 0, 0);
        d.hotSpotX = 4; // the finger's tip
        d.hotSpotY = 0;
    }
    if (arrowOnTop)
    {
        s.stamp(kArrow, 0, 0);
        d.hotSpotX = 0; // the arrow's tip
        d.hotSpotY = 0;
    }
    return d;
}

// The design as a monochrome cursor's mask: the AND mask (1 = keep the screen)
// above the XOR mask (1 = white), stored bottom row first.
DibBitmap buildCursorMask(const Sheet& sheet)
{
    // Rows are padded to 4 bytes; 32 one-bit cells fill exactly 4 bytes, so the two masks take 256
    // bytes.
    constexpr uint32_t stride = (kCursorSide + 31) / 32 * 4;
    std::vector<uint8_t> rows(stride * kCursorSide * 2, 0);
    for (uint32_t y = 0; y < kCursorSide; ++y)
    {
        for (uint32_t x = 0; x < kCursorSide; ++x)
        {
            const char cell = sheet.at(int(x), int(y));
            const uint8_t bit = static_cast<uint8_t>(0x80u >> (x % 8));
            // Transparent cells set the AND bit so the screen shows through; 'X' cells set neither
            // bit and come out black.
            if (cell == '.')
                rows[y * stride + x / 8] |= bit;
            if (cell == 'o')
                rows[(kCursorSide + y) * stride + x / 8] |= bit;
        }
    }
    DibBitmap mask;
    mask.width = kCursorSide;
    mask.height = static_cast<int32_t>(kCursorSide * 2);
    mask.bitsPerPixel = 1;
    // Index 0 is black and index 1 white, so readBitmapImage reads clear bits as black and set
    // bits as white.
    mask.colourTable = {0x000000u, 0xFFFFFFu};
    mask.bits.resize(rows.size());
    // Top-down row y goes to row 63 - y, the layout a positive height declares, so reading it back
    // puts the AND mask in the upper half again.
    for (uint32_t y = 0; y < kCursorSide * 2; ++y)
        std::memcpy(&mask.bits[(kCursorSide * 2 - 1 - y) * stride], &rows[y * stride], stride);
    return mask;
}

} // namespace

CursorImage readBitmapImage(const DibBitmap& bitmap)
{
    if (bitmap.bitsPerPixel != 1 && bitmap.bitsPerPixel != 32)
        throwExceptionf("Stock_Icon - unsupported bit depth %u", bitmap.bitsPerPixel);
    // A negative width or a size past 65536 throws before any size is computed; a zero width or
    // height gives an empty image.
    if (bitmap.width < 0 || bitmap.width > 65536 || bitmap.height < -65536 || bitmap.height > 65536)
        throwExceptionf("Stock_Icon - bitmap of %d x %d is out of range", bitmap.width, bitmap.height);
    CursorImage image;
    image.width = static_cast<uint32_t>(bitmap.width);
    image.height = static_cast<uint32_t>(std::abs(bitmap.height));
    // A positive height means the rows are stored bottom first; zero or negative means top first.
    const bool bottomUp = bitmap.height > 0;
    // One-bit rows round up to whole 32-bit words, so width 33 takes 8 bytes; 32-bit rows take
    // width times 4, so 132 bytes.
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
                // The colour table supplies only the colour, and alpha is forced opaque.
                out[x] = (bitmap.colourTable[index] & kColourBits) | 0xFF000000u;
            }
            else
            {
                // 32-bit pixels keep their own alpha byte and are read little-endian as
                // 0xAARRGGBB.
                out[x] = loadLE32(bits + x * 4);
            }
        }
    }
    return image;
}

CursorImage combineCursorBitmaps(const DibBitmap* mask, const DibBitmap* colour)
{
    // With no mask, the colour bitmap alone is the image and keeps its own alpha; with neither
    // bitmap the call throws.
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
        // The AND mask sits above the XOR mask, so the cursor is half the mask's height: 32 rows
        // for the 64-row built-in masks.
        image.height = maskImage.height / 2;
        image.pixels.resize(size_t(image.width) * image.height);
        const size_t half = size_t(image.width) * image.height;
        for (size_t i = 0; i < half; ++i)
        {
            const uint32_t andValue = maskImage.pixels[i] & kColourBits;
            const uint32_t xorValue = maskImage.pixels[half + i] & kColourBits;
            // If the AND bit is clear, the XOR colour is drawn opaque. If it is set, a clear XOR
            // bit keeps the screen and becomes fully transparent, while a set XOR bit, which would
            // invert the screen, becomes opaque black.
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
            // A set mask pixel clears only the alpha byte, so the colour stays and the pixel turns
            // transparent.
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
    const Design design = drawCursor(static_cast<SystemCursor>(kind));
    CursorBitmaps bitmaps;
    bitmaps.mask = buildCursorMask(design.sheet);
    // Built-in cursors are monochrome, so only the mask is filled and hasColour stays false.
    bitmaps.hasMask = true;
    bitmaps.hotSpotX = design.hotSpotX;
    bitmaps.hotSpotY = design.hotSpotY;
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
