/*
 * Gives the extra map characters (conveyors, quicksand, updraft, ice floor and the two ice-slope
 * halves) a tile code and a picture, and builds the water-splash sound and animation.
 * terrainTileCode and drawTerrainTile handle the same seven characters, so a cell that gets a
 * non-zero code also gets drawn. appendSplashFiles adds name and generator pairs: the splash bytes
 * are built only when a generator is called, by synthesising tones or by drawing
 * kWaterSplashFrames canvases and writing them as one anim.
 */
#include "tools/make-sample-data/Terrain.h"

#include "tools/datakit/AnimWriter.h"
#include "tools/make-sample-data/Synth.h"

#include <cmath>

namespace sample_data
{
namespace
{

// splashFrame divides by this minus one, so it must stay at least 2; with 6, t steps 0, 0.2, 0.4,
// 0.6, 0.8, 1.
constexpr uint32_t kWaterSplashFrames = 6;

// The three tones are mixed into 0.7 seconds of sound.
std::vector<uint8_t> splashSound()
{
    // A slap on the surface, then the water falling back.
    Tone slap = tone(0, 0.05f, 0, Timbre::Noise, 0.5f);
    slap.release = 0.12f;
    Tone fall = tone(0.06f, 0.25f, 0, Timbre::Noise, 0.22f);
    fall.attack = 0.05f;
    fall.release = 0.3f;
    Tone plop = tone(0, 0.08f, 420.0f, Timbre::Sine, 0.35f, 160.0f);
    return makeWave(mixTones({slap, fall, plop}, 0.7f));
}

// Frame f of the splash: a crown of drops rising and falling back, fading out.
Canvas splashFrame(uint32_t f)
{
    Canvas c(32, 24);
    // t runs from 0 on the first frame to 1 on the last.
    const float t = float(f) / float(kWaterSplashFrames - 1);
    // Alpha fades from 230 at t 0 to 230 × 0.4 = 92 at t 1.
    const Rgba water = withAlpha(rgb(0xBFE6F5), uint8_t(230.0f * (1.0f - 0.6f * t)));
    // The +0.3 starts the crown partly risen. At t 0 the height is about 5.3, the peak of 18 comes
    // near t 0.4, and at t 1 it is about -5.3, so the drops end below the baseline.
    const float height = 18.0f * std::sin(t * 3.1415927f + 0.3f);
    for (int drop = 0; drop < 5; ++drop)
    {
        // Drops sit at offsets -2..2 times a gap that widens from 4 pixels at t 0 to 10 at t 1, so
        // the outer drops go from ±8 to ±20 around x 16.
        const float spread = (float(drop) - 2.0f) * (4.0f + 6.0f * t);
        // The middle drop rises the full height, and each step outward loses a quarter, so the
        // outermost drops rise half as high.
        c.fillCircle(16.0f + spread, 23.0f - height * (1.0f - std::fabs(float(drop) - 2.0f) * 0.25f), 1.8f, water);
    }
    // The pool at the base widens from a radius of 6 to 14 as the crown spreads.
    c.fillEllipse(16.0f, 22.0f, 6.0f + 8.0f * t, 2.0f, water);
    return c;
}

std::vector<uint8_t> waterSplashAnim()
{
    std::vector<Canvas> frames;
    for (uint32_t f = 0; f < kWaterSplashFrames; ++f)
        frames.push_back(splashFrame(f));
    return datakit::writeAnim(makeAnim(frames, 1, {{"Idle", 0, kWaterSplashFrames}}));
}

} // namespace

uint8_t terrainTileCode(char cell)
{
    switch (cell)
    {
    case '<': return 3;  // conveyor running left
    case '>': return 4;  // conveyor running right
    case 's': return 6;  // quicksand
    case 'i': return 13; // ice
    case 'K': return 16; // ice slope rising, upper half
    case 'k': return 17; // ice slope rising, lower half
    case '^': return 27; // updraft
    // Every other character, rock and ladders included, gets 0.
    default: return 0;
    }
}

// Returns false without touching the canvas for any character outside the seven, so the caller can
// draw that cell some other way.
bool drawTerrainTile(Canvas& c, char cell, int x, int y)
{
    const Rgba ice = rgb(0xCDEBF7);
    const Rgba belt = rgb(0x4A4A52);
    switch (cell)
    {
    case '<':
    case '>':
    {
        c.fillRect(x, y, kPixelsPerTile, kPixelsPerTile, belt);
        // Chevrons pointing the way the belt runs.
        const float dir = cell == '<' ? -1.0f : 1.0f;
        for (int chevron = 0; chevron < 2; ++chevron)
        {
            // The two chevrons are centred at x + 4 and x + 12.
            const float cx = float(x + 4 + chevron * 8);
            // dir mirrors the x offsets. For '>' the tip (cx + 2, y + 3) is right of the two back
            // points, and for '<' it is left of them.
            c.fillPolygon({{cx - 2.0f * dir, float(y + 1)}, {cx + 2.0f * dir, float(y + 3)}, {cx - 2.0f * dir, float(y + 5)}},
                          rgb(0xF2C14E));
        }
        return true;
    }
    case 's':
        c.fillRect(x, y, kPixelsPerTile, kPixelsPerTile, rgb(0xC9A66B));
        // Grains at x + 2, 6, 10, 14, alternating between y + 3 and y + 9.
        for (int grain = 0; grain < 4; ++grain)
            c.fillRect(x + 2 + grain * 4, y + 3 + (grain % 2) * 6, 2, 2, rgb(0x9C7A44));
        return true;
    case '^':
        // No background fill, only translucent streaks, so whatever was drawn under the cell stays
        // visible.
        for (int streak = 0; streak < 3; ++streak)
            c.fillRect(x + 3 + streak * 5, y + 2 + (streak % 2) * 5, 1, 7, withAlpha(kCream, 110));
        return true;
    case 'i':
        c.fillRect(x, y, kPixelsPerTile, kPixelsPerTile, ice);
        c.fillRect(x + 2, y + 2, 6, 1, withAlpha(rgb(0xFFFFFF), 220));
        return true;
    case 'k':
        // Triangle from the bottom-left corner up to the right edge's midpoint, filled down to the
        // bottom.
        c.fillPolygon({{float(x), float(y + kPixelsPerTile)},
                       {float(x + kPixelsPerTile), float(y + kPixelsPerTile / 2)},
                       {float(x + kPixelsPerTile), float(y + kPixelsPerTile)}},
                      ice);
        return true;
    case 'K':
        // Quad from the left edge's midpoint up to the top-right corner, filled to the bottom. It
        // continues the slope that 'k' starts at half height.
        c.fillPolygon({{float(x), float(y + kPixelsPerTile / 2)}, {float(x + kPixelsPerTile), float(y)},
                       {float(x + kPixelsPerTile), float(y + kPixelsPerTile)},
                       {float(x), float(y + kPixelsPerTile)}},
                      ice);
        return true;
    default:
        return false;
    }
}

void appendSplashFiles(std::vector<SampleFile>& files)
{
    files.push_back({"player_splash_water.wave", splashSound});
    files.push_back({"WaterSplash.anim", waterSplashAnim});
}

} // namespace sample_data
