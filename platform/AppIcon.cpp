#include "platform/AppIcon.h"

#include <array>

namespace platform
{
namespace
{

constexpr int kSide = static_cast<int>(kAppIconSide);
constexpr int kSub = 4; // samples per pixel along each axis

struct Rgb
{
    int r, g, b;
};

constexpr Rgb kNight{27, 31, 59};
constexpr Rgb kNightLow{44, 52, 96};
constexpr Rgb kMoon{242, 193, 78};
constexpr Rgb kSea{42, 157, 143};
constexpr Rgb kCrest{233, 245, 242};
constexpr Rgb kStar{214, 222, 255};

// Coordinates below are in sample units: kSub per pixel.
constexpr int64_t sq(int64_t v)
{
    return v * v;
}

constexpr bool inCircle(int x, int y, int cx, int cy, int r)
{
    return sq(x - cx) + sq(y - cy) <= sq(r);
}

// The tile: a square with rounded corners, one pixel in from the edge.
constexpr bool inTile(int x, int y)
{
    const int lo = kSub, hi = kSide * kSub - kSub, radius = 9 * kSub;
    if (x < lo || y < lo || x >= hi || y >= hi)
        return false;
    const int cx = x < lo + radius ? lo + radius : (x >= hi - radius ? hi - radius : x);
    const int cy = y < lo + radius ? lo + radius : (y >= hi - radius ? hi - radius : y);
    return sq(x - cx) + sq(y - cy) <= sq(radius);
}

// The sea's surface: a row of rounded swells 16 pixels apart around pixel row 33.
constexpr int waveTop(int x)
{
    const int period = 16 * kSub;
    const int t = (x % period) - period / 2;
    return 31 * kSub + static_cast<int>(sq(t) * 4 * kSub / sq(period / 2));
}

constexpr Rgb sampleColour(int x, int y)
{
    const int top = waveTop(x);
    if (y >= top + 2 * kSub)
        return kSea;
    if (y >= top)
        return kCrest;
    // The crescent: a disc with a second, offset disc taken out of it.
    if (inCircle(x, y, 20 * kSub, 19 * kSub, 11 * kSub) && !inCircle(x, y, 25 * kSub, 15 * kSub, 10 * kSub))
        return kMoon;
    const int stars[][2] = {{36, 9}, {41, 18}, {31, 6}, {9, 7}, {38, 27}};
    for (const auto& star : stars)
    {
        if (inCircle(x, y, star[0] * kSub + kSub / 2, star[1] * kSub + kSub / 2, kSub * 3 / 4))
            return kStar;
    }
    // The sky lightens towards the horizon.
    const int mix = y * 256 / (31 * kSub);
    return {kNight.r + (kNightLow.r - kNight.r) * mix / 256, kNight.g + (kNightLow.g - kNight.g) * mix / 256,
            kNight.b + (kNightLow.b - kNight.b) * mix / 256};
}

constexpr std::array<uint8_t, kAppIconBytes> drawIcon()
{
    std::array<uint8_t, kAppIconBytes> out{};
    out[0] = 'I';
    out[1] = 'C';
    out[2] = 'O';
    out[3] = 'N';
    out[4] = static_cast<uint8_t>(kSide);
    out[6] = static_cast<uint8_t>(kSide);
    size_t at = 8;
    for (int py = 0; py < kSide; ++py)
    {
        for (int px = 0; px < kSide; ++px)
        {
            int r = 0, g = 0, b = 0, covered = 0;
            for (int sy = 0; sy < kSub; ++sy)
            {
                for (int sx = 0; sx < kSub; ++sx)
                {
                    const int x = px * kSub + sx, y = py * kSub + sy;
                    if (!inTile(x, y))
                        continue;
                    const Rgb c = sampleColour(x, y);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    ++covered;
                }
            }
            // Pixels 0xAARRGGBB, little-endian: blue, green, red, alpha.
            if (covered)
            {
                out[at + 0] = static_cast<uint8_t>(b / covered);
                out[at + 1] = static_cast<uint8_t>(g / covered);
                out[at + 2] = static_cast<uint8_t>(r / covered);
                out[at + 3] = static_cast<uint8_t>(covered * 255 / (kSub * kSub));
            }
            at += 4;
        }
    }
    return out;
}

} // namespace

constexpr std::array<uint8_t, kAppIconBytes> kAppIcon = drawIcon();

} // namespace platform
