/*
 * Paints the two intro scenes' layers, the lightning bolts and the mast flag. Most layers go
 * through UnitPicture, which maps units (y up, origin inside the picture) onto a Canvas at
 * kIntroScale units per pixel, so every layer is drawn in the same units. Layers that drift
 * sideways are one tile wide, with the origin at the tile's middle, and they wrap: sine edges use
 * whole wave counts (tiled) and scattered shapes are drawn three times (wrapped). Random placement
 * comes from Dice with fixed seeds, so the layout repeats from run to run. introLayer picks a
 * layer by scene and layer number and throws for any number it does not know.
 */
#include "tools/make-sample-data/IntroPictures.h"

#include "engine/Core/Exception.h"
#include "tools/datakit/AnimWriter.h"
#include "tools/datakit/ImageWriter.h"
#include "tools/make-sample-data/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace sample_data
{
namespace
{


// Scene 1: a storm at night.
const Rgba kNightTop = rgb(0x06080E);
const Rgba kNightHorizon = rgb(0x3B4757);
const Rgba kSilhouette = rgb(0x0B0E14);
const Rgba kTornSail = rgb(0x222833);
const Rgba kRain = rgb(0xA8DADC);
const Rgba kLantern = rgb(0xF4D35E);
// Scene 2: dawn.
const Rgba kDawnTop = rgb(0x3D6FA8);
const Rgba kDawnMiddle = rgb(0xF2A98A);
const Rgba kDawnHorizon = rgb(0xFFD29A);
const Rgba kIntroSun = rgb(0xFFE6A8);
const Rgba kIntroSail = rgb(0xF1FAEE);
const Rgba kIntroWood = rgb(0x4A3128);

// The width of the tiles that drift sideways in pairs, in units.
constexpr int kScene1Tile = 6912;
constexpr int kScene2Tile = 3032;
// Most layers are painted at an eighth of their size.
constexpr int kIntroScale = 8;

// A repeatable stream of numbers in a range.
class Dice
{
public:
    explicit Dice(uint32_t seed) : m_engine(seed) {}
    // Every call draws from the one engine, so call order decides which number each shape gets;
    // adding a draw shifts every later one.
    float range(float from, float to) { return std::uniform_real_distribution<float>(from, to)(m_engine); }

private:
    std::minstd_rand m_engine;
};

// A picture drawn in units about its origin, y up: width x height units painted at
// `scale` units a pixel, the origin (originX, originY) units from the lower left.
class UnitPicture
{
public:
    UnitPicture(int width, int height, int scale, int originX, int originY)
        : canvas(width / scale, height / scale), m_scale(scale), m_originX(originX), m_originY(originY),
          m_height(height)
    {
        // The canvas is width/scale by height/scale pixels, and the constructor throws unless both
        // divide exactly. For example, 1920 x 3000 at scale 8 gives 240 x 375 pixels.
        if (width % scale || height % scale)
            Zentrel::throwExceptionf("Sample data: a %d x %d picture is not whole pixels at scale %d", width, height,
                                     scale);
    }

    Point at(float x, float y) const
    {
        // Flips y while mapping. With nightSky's height of 3000, origin (960, 720) and scale 8,
        // unit (0, 0) lands on pixel (120, 285), and unit y 2280 lands on row 0, the top.
        return {(x + float(m_originX)) / float(m_scale), (float(m_height) - (y + float(m_originY))) / float(m_scale)};
    }
    float pixels(float units) const { return units / float(m_scale); }
    // The unit x of the middle of pixel column `column`.
    float columnX(int column) const { return (float(column) + 0.5f) * float(m_scale) - float(m_originX); }
    // Rounded pixel row of a unit height, used to clip bands and fill water.
    int row(float y) const { return int(std::lround(at(0, y).y)); }
    // Together with width(), this gives the picture's unit span [left, left + width), which the
    // layers use to scatter shapes across a whole tile.
    float left() const { return -float(m_originX); }
    float width() const { return float(canvas.width() * m_scale); }

    void polygon(std::vector<Point> points, Rgba colour)
    {
        for (Point& p : points)
            p = at(p.x, p.y);
        canvas.fillPolygon(points, colour);
    }
    void ellipse(float x, float y, float rx, float ry, Rgba colour)
    {
        const Point c = at(x, y);
        canvas.fillEllipse(c.x, c.y, pixels(rx), pixels(ry), colour);
    }
    void line(float x0, float y0, float x1, float y1, float thickness, Rgba colour)
    {
        canvas.line(at(x0, y0), at(x1, y1), pixels(thickness), colour);
    }
    // Rows from unit y `top` down to unit y `bottom`, shaded from one colour to the other.
    void band(float top, float bottom, Rgba topColour, Rgba bottomColour)
    {
        // Clamped to the canvas, so a band reaching past the top or bottom stays in range. top
        // must be the higher unit y, because rows grow downward.
        canvas.verticalGradient(std::max(0, row(top)), std::min(canvas.height(), row(bottom)), topColour,
                                bottomColour);
    }
    // Each column filled from the edge's height down to the bottom, with a crest line.
    template <typename Edge>
    void water(Edge edge, Rgba colour, Rgba crest, float crestUnits)
    {
        for (int column = 0; column < canvas.width(); ++column)
        {
            // Each column is filled from its edge row to the bottom, then the crest is drawn over
            // its top. crestUnits converts to at least one pixel: at scale 8, 24 units is 3 rows
            // and 14 units truncates to 1.
            const float top = edge(columnX(column));
            const int from = std::max(0, row(top));
            canvas.fillRect(column, from, 1, canvas.height() - from, colour);
            canvas.fillRect(column, from, 1, std::max(1, int(pixels(crestUnits))), crest);
        }
    }

    Bytes bytes(bool opaque = false) const
    {
        return datakit::writeImage(makeImage(canvas, m_scale, m_originX, m_originY, opaque));
    }

    Canvas canvas;

private:
    int m_scale;
    int m_originX;
    int m_originY;
    int m_height;
};

// A wave height that repeats exactly across the tile: whole numbers of waves.
float tiled(float x, float tile, float waves, float phase = 0)
{
    // The argument advances by waves·kTurn across one tile, so the heights at x and at x + tile
    // match; phase only shifts where the wave starts.
    return std::sin(kTurn * waves * x / tile + phase);
}

// Draws a shape three times, a tile to either side, so that it wraps across the
// edges of a tile that repeats.
template <typename Draw>
void wrapped(float tile, Draw draw)
{
    // A shape near one edge also appears past the other. For example, an ellipse at tile/2 − 50 is
    // drawn again at −tile/2 − 50, so the part that falls inside the canvas shows at the opposite
    // edge.
    for (float shift : {-tile, 0.0f, tile})
        draw(shift);
}

// Banks of cloud between two heights, wrapping across the tile.
Bytes clouds(int tile, int height, int originY, float low, float high, Rgba colour, Rgba light, uint8_t alpha,
             uint32_t seed)
{
    // With the origin at half the tile, x runs from −tile/2 to tile/2. Each bank's draws happen
    // outside wrapped, so all three copies share the same position and size.
    UnitPicture p(tile, height, kIntroScale, tile / 2, originY);
    Dice dice(seed);
    for (int i = 0; i < 26; ++i)
    {
        const float x = dice.range(-float(tile) / 2, float(tile) / 2);
        const float y = dice.range(low, high);
        const float rx = dice.range(150, 380);
        const float ry = dice.range(50, 120);
        wrapped(float(tile), [&](float shift) {
            p.ellipse(x + shift, y, rx, ry, withAlpha(colour, alpha));
            // A highlight lobe, up and to the left at a third of the alpha, gives each bank a lit
            // top.
            p.ellipse(x + shift - rx * 0.1f, y + ry * 0.35f, rx * 0.7f, ry * 0.55f,
                      withAlpha(light, uint8_t(alpha / 3)));
        });
    }
    return p.bytes();
}

// Scene 1 ------------------------------------------------------------------------

Bytes nightSky()
{
    UnitPicture p(1920, 3000, kIntroScale, 960, 720);
    // The first band runs from the picture's top (3000 − 720 = 2280 units) down to −120; the next
    // continues to −720, the bottom.
    p.band(2280, -120, kNightTop, kNightHorizon);
    p.band(-120, -720, kNightHorizon, rgb(0x2A3440));
    // Where the lightning lights the clouds from within.
    p.ellipse(320, 1500, 700, 420, withAlpha(rgb(0x7A8CA8), 26));
    p.ellipse(-420, 700, 520, 300, withAlpha(rgb(0x7A8CA8), 20));
    return p.bytes(true);
}

Bytes stormShip()
{
    // The hull sits in the sea at the bottom of the first view; the mast rises to the
    // flag, which the pan reaches at its end.
    UnitPicture p(1920, 2704, kIntroScale, 960, 700);
    // Rigging behind the sails.
    for (const Point end : {Point{-760, -330}, Point{820, -260}, Point{-450, -330}, Point{560, -330}})
        p.line(75, 1950, end.x, end.y, 8, withAlpha(kSilhouette, 220));
    // Masts, the crow's nest and the yards.
    p.polygon({{50, -330}, {100, -330}, {95, 1960}, {55, 1960}}, kSilhouette);
    p.polygon({{-450, -330}, {-410, -330}, {-414, 1300}, {-446, 1300}}, kSilhouette);
    p.polygon({{10, 1720}, {140, 1720}, {130, 1790}, {20, 1790}}, kSilhouette);
    for (const auto& yard : {std::array<float, 3>{-380, 520, 650}, std::array<float, 3>{-300, 430, 1250},
                             std::array<float, 3>{-240, 350, 1640}, std::array<float, 3>{-700, -170, 600},
                             std::array<float, 3>{-650, -220, 1050}})
        p.line(yard[0], yard[2], yard[1], yard[2], 26, kSilhouette);
    // Torn sails hanging from the yards, their lower edges ragged.
    auto sail = [&](float x0, float x1, float top, float bottom, uint32_t seed) {
        // The fixed seed gives each sail the same ragged edge on every run.
        Dice dice(seed);
        std::vector<Point> shape = {{x0, top}, {x1, top}};
        const int teeth = 9;
        for (int i = 0; i <= teeth; ++i)
        {
            const float t = float(i) / float(teeth);
            const float x = x1 + (x0 - x1) * t;
            // The ten bottom points run from x1 back to x0, so the polygon closes onto the top
            // edge. Each point sits at bottom plus a random −40 to 90 units, and odd points sit 70
            // higher still, giving alternating teeth.
            shape.push_back({x, bottom + dice.range(-40, 90) + (i % 2 ? 70.0f : 0.0f)});
        }
        p.polygon(shape, kTornSail);
    };
    sail(-360, 500, 640, 300, 3);
    sail(-280, 410, 1240, 900, 5);
    sail(-680, -190, 590, 320, 7);
    // The hull, the stern cabin and a lantern at the stern.
    p.polygon({{-800, -380}, {-760, -330}, {640, -330}, {830, -240}, {700, -620}, {-700, -620}}, kSilhouette);
    p.polygon({{-770, -330}, {-480, -330}, {-490, -220}, {-760, -220}}, kSilhouette);
    p.line(-760, -330, 640, -330, 10, withAlpha(rgb(0x3B4757), 200));
    // A faint 70-unit glow, then a solid 22-unit core at the same point.
    p.ellipse(-700, -180, 70, 70, withAlpha(kLantern, 40));
    p.ellipse(-700, -180, 22, 22, kLantern);
    return p.bytes();
}

Bytes farSea()
{
    // A tile wide and 600 units high, with its origin 720 up like nightSky's, so the two layers
    // share y values.
    UnitPicture p(kScene1Tile, 600, kIntroScale, kScene1Tile / 2, 720);
    p.band(-120, -720, rgb(0x26384A), rgb(0x0A1318));
    // Long swells, lit faintly.
    for (int k = 0; k < 9; ++k)
    {
        // Nine one-pixel swells from y −160 down to −656. Each bobs 12 units with 3 to 6 waves per
        // tile, and alpha fades from 50 for the first swell to 18 for the last.
        const float y = -160.0f - float(k) * 62.0f;
        for (int column = 0; column < p.canvas.width(); ++column)
        {
            const float x = p.columnX(column);
            const float swell = y + 12.0f * tiled(x, kScene1Tile, float(3 + k % 4), float(k));
            p.canvas.blend(column, p.row(swell), withAlpha(kFoam, uint8_t(50 - k * 4)));
        }
    }
    return p.bytes(true);
}

Bytes stormWaves(bool near)
{
    UnitPicture p(kScene1Tile, 600, kIntroScale, kScene1Tile / 2, 720);
    Dice dice(near ? 41 : 43);
    auto edge = [&](float x) {
        // Near water sits lower (about −450 ± 95) than far water (about −330 ± 65); each edge is
        // the sum of two tiled sines.
        return near ? -450.0f + 70.0f * tiled(x, kScene1Tile, 3, 0.5f) + 25.0f * tiled(x, kScene1Tile, 8)
                    : -330.0f + 45.0f * tiled(x, kScene1Tile, 4) + 20.0f * tiled(x, kScene1Tile, 9, 1.0f);
    };
    p.water(edge, near ? rgb(0x0B171E) : rgb(0x12222C), withAlpha(kFoam, near ? 170 : 90), near ? 24.0f : 16.0f);
    // Spray thrown off the crests.
    for (int i = 0; i < (near ? 160 : 60); ++i)
    {
        const float x = dice.range(p.left(), p.left() + p.width());
        // Spray starts 0 to 70 units (near) or 0 to 40 units (far) above the crest. The alpha draw
        // is inside the lambda, so each of the three copies takes its own alpha and each drop
        // advances the dice three times.
        const float y = edge(x) + dice.range(0, near ? 70.0f : 40.0f);
        wrapped(float(kScene1Tile),
                [&](float shift) { p.ellipse(x + shift, y, 10, 10, withAlpha(kFoam, uint8_t(dice.range(60, 150)))); });
    }
    return p.bytes();
}

Bytes rain()
{
    // Streaks over the whole height the pan shows.
    UnitPicture p(kScene1Tile, 3000, kIntroScale, kScene1Tile / 2, 720);
    Dice dice(47);
    for (int i = 0; i < 900; ++i)
    {
        const float x = dice.range(p.left(), p.left() + p.width());
        // The y range is −720 to 2280, the same span as nightSky. Each streak runs 16 units left
        // and 56 units down.
        const float y = dice.range(-720, 2280);
        const uint8_t alpha = uint8_t(dice.range(45, 95));
        wrapped(float(kScene1Tile),
                [&](float shift) { p.line(x + shift, y, x + shift - 16, y - 56, 5, withAlpha(kRain, alpha)); });
    }
    return p.bytes();
}

Bytes foregroundSpray()
{
    // Seen only at the start: a dark crest rising at the left and spray at the right.
    UnitPicture p(kScene1Tile, 600, kIntroScale, kScene1Tile / 2, 720);
    // The two dark shapes rise from the bottom edge, one between x −960 and −300 and one from 650
    // to 960. Both lie in the tile's central 1920 units.
    p.polygon({{-960, -720}, {-960, -430}, {-820, -470}, {-640, -560}, {-420, -660}, {-300, -720}}, rgb(0x05090C));
    p.polygon({{960, -720}, {960, -560}, {800, -620}, {650, -720}}, rgb(0x05090C));
    Dice dice(53);
    for (int i = 0; i < 40; ++i)
        p.ellipse(dice.range(-960, -500), dice.range(-560, -400), dice.range(6, 16), dice.range(6, 16),
                  withAlpha(kFoam, uint8_t(dice.range(80, 180))));
    return p.bytes();
}

Bytes scene1Layer(int layer)
{
    // Layers run from 1, the foreground spray, to 10, the night sky. Cloud layers 7 to 9 descend
    // from the highest band (1750 to 2250) to the lowest (650 to 1250), each with its own seed.
    switch (layer)
    {
    case 1: return foregroundSpray();
    case 2: return rain();
    case 3: return stormWaves(true);
    case 4: return stormWaves(false);
    case 5: return farSea();
    case 6: return stormShip();
    case 7: return clouds(3840, 3000, 720, 1750, 2250, rgb(0x1F2530), rgb(0x4A5568), 220, 11);
    case 8: return clouds(3840, 3000, 720, 1200, 1800, rgb(0x2A313D), rgb(0x56627A), 220, 13);
    case 9: return clouds(3840, 3000, 720, 650, 1250, rgb(0x364050), rgb(0x64728C), 220, 17);
    case 10: return nightSky();
    default: break;
    }
    // Any layer number outside 1 to 10 ends here.
    Zentrel::throwExceptionf("Sample data: the intro's scene 1 has no layer %d", layer);
}

// Scene 2 ------------------------------------------------------------------------

Bytes dawnSky()
{
    // 2104 units high with the origin 760 up, so the top is at 1344, where the first band starts.
    UnitPicture p(1920, 2104, kIntroScale, 960, 760);
    p.band(1344, 500, kDawnTop, kDawnMiddle);
    p.band(500, -200, kDawnMiddle, kDawnHorizon);
    // The sun half risen, then the sea over its lower half, and its light on the water.
    p.ellipse(-520, -200, 300, 300, withAlpha(kIntroSun, 40));
    p.ellipse(-520, -200, 190, 190, withAlpha(kIntroSun, 70));
    p.ellipse(-520, -200, 120, 120, kIntroSun);
    // The sea band is painted after the sun, so it covers everything of the sun below −200 and
    // only the upper half shows.
    p.band(-200, -760, rgb(0x3C6E8F), rgb(0x163A52));
    Dice dice(61);
    for (int i = 0; i < 40; ++i)
    {
        const float y = dice.range(-740, -230);
        // The reflection widens downward: 80 units either side at y −230, and 80 + 255 = 335 at
        // −740.
        const float spread = 80.0f + (-230.0f - y) * 0.5f;
        const float x = -520.0f + dice.range(-spread, spread);
        p.line(x - 30, y, x + 30, y, 8, withAlpha(kIntroSun, uint8_t(dice.range(60, 140))));
    }
    return p.bytes(true);
}

Bytes islands()
{
    UnitPicture p(kScene2Tile, 600, kIntroScale, kScene2Tile / 2, 400);
    const struct
    {
        float centre, width, height;
    } hills[] = {{-1100, 260, 120}, {-980, 160, 70}, {-200, 380, 160}, {80, 200, 90}, {900, 300, 110}};
    for (int column = 0; column < p.canvas.width(); ++column)
    {
        const float x = p.columnX(column);
        float top = 0;
        for (const auto& hill : hills)
        {
            // The distance across the wrap of the tile.
            float d = std::fabs(x - hill.centre);
            // Wrap distance: min takes the shorter way round the 3032-unit tile, so a column near
            // one edge also measures to a hill near the other edge.
            d = std::min(d, float(kScene2Tile) - d);
            if (d < hill.width)
                top = std::max(top, hill.height * (1.0f - (d / hill.width) * (d / hill.width)));
        }
        if (top > 0)
            p.canvas.fillRect(column, p.row(-200 + top), 1, p.row(-200) - p.row(-200 + top) + 1, rgb(0x4A5878));
    }
    return p.bytes();
}

Bytes dawnShip()
{
    UnitPicture p(1920, 2104, kIntroScale, 960, 760);
    // Rigging, masts and yards.
    for (const Point end : {Point{40, -330}, Point{950, -260}, Point{700, -330}})
        p.line(435, 1100, end.x, end.y, 6, withAlpha(kIntroWood, 220));
    p.polygon({{420, -330}, {450, -330}, {446, 1110}, {424, 1110}}, kIntroWood);
    p.polygon({{700, -330}, {725, -330}, {722, 800}, {703, 800}}, kIntroWood);
    for (const auto& yard : {std::array<float, 3>{260, 610, 950}, std::array<float, 3>{230, 640, 560},
                             std::array<float, 3>{600, 830, 680}, std::array<float, 3>{580, 850, 330}})
        p.line(yard[0], yard[2], yard[1], yard[2], 18, kIntroWood);
    // Full sails, bellied by the wind.
    auto sail = [&](float x0, float x1, float top, float bottom) {
        // The left edge bows in at mid-height by belly and the right edge bows out by half of it.
        // For sail(270, 600, …), belly is 39.6, so the middle points sit at 309.6 and 619.8.
        const float belly = (x1 - x0) * 0.12f;
        p.polygon({{x0, top}, {x1, top}, {x1 + belly * 0.5f, (top + bottom) / 2}, {x1, bottom}, {x0, bottom},
                   {x0 + belly, (top + bottom) / 2}},
                  kIntroSail);
        // A seam along the bellied middle of the sail.
        p.line(x0 + belly, (top + bottom) / 2, x1 + belly * 0.5f, (top + bottom) / 2, 6, withAlpha(rgb(0xC9D6E3), 200));
    };
    sail(270, 600, 940, 580);
    sail(240, 630, 550, 200);
    sail(610, 820, 670, 350);
    // The hull with a gold stripe.
    p.polygon({{0, -380}, {40, -330}, {860, -330}, {950, -260}, {820, -560}, {120, -560}}, kIntroWood);
    p.line(40, -370, 880, -370, 14, kGold);
    return p.bytes();
}

Bytes dawnWater(bool front)
{
    UnitPicture p(kScene2Tile, 400, kIntroScale, kScene2Tile / 2, 760);
    auto edge = [&](float x) {
        // Front water sits at −640 with one 30-unit sine; the back water sits at −430 with two
        // sines.
        return front ? -640.0f + 30.0f * tiled(x, kScene2Tile, 5)
                     : -430.0f + 25.0f * tiled(x, kScene2Tile, 3) + 12.0f * tiled(x, kScene2Tile, 7, 1.0f);
    };
    p.water(edge, front ? rgb(0x163A52) : rgb(0x1F4E6E), withAlpha(rgb(0xCDEBF0), front ? 210 : 150),
            front ? 20.0f : 14.0f);
    Dice dice(front ? 71 : 73);
    for (int i = 0; i < 50; ++i)
    {
        const float x = dice.range(p.left(), p.left() + p.width());
        // Flecks lie 20 to 120 units below the edge, on the water rather than above it.
        const float y = edge(x) - dice.range(20, 120);
        wrapped(float(kScene2Tile),
                [&](float shift) { p.ellipse(x + shift, y, 9, 5, withAlpha(kIntroSail, 110)); });
    }
    return p.bytes();
}

Bytes gulls()
{
    UnitPicture p(kScene2Tile, 2104, kIntroScale, kScene2Tile / 2, 760);
    Dice dice(79);
    for (int i = 0; i < 12; ++i)
    {
        const float x = dice.range(p.left(), p.left() + p.width());
        const float y = dice.range(300, 1200);
        const float span = dice.range(30, 60);
        wrapped(float(kScene2Tile), [&](float shift) {
            // Two wings meet at (x, y) with both tips 0.4·span higher, forming a V.
            p.line(x + shift - span, y + span * 0.4f, x + shift, y, 9, withAlpha(rgb(0x2B2D42), 220));
            p.line(x + shift, y, x + shift + span, y + span * 0.4f, 9, withAlpha(rgb(0x2B2D42), 220));
        });
    }
    return p.bytes();
}

Bytes glints()
{
    UnitPicture p(kScene2Tile, 600, kIntroScale, kScene2Tile / 2, 760);
    Dice dice(83);
    for (int i = 0; i < 140; ++i)
    {
        const float x = dice.range(p.left(), p.left() + p.width());
        // Glints stay between −420 and −210, just below the −200 line where dawnSky's sea band
        // begins.
        const float y = dice.range(-420, -210);
        const float half = dice.range(8, 32);
        const uint8_t alpha = uint8_t(dice.range(90, 160));
        wrapped(float(kScene2Tile),
                [&](float shift) { p.line(x + shift - half, y, x + shift + half, y, 8,
                                          withAlpha(kIntroSun, alpha)); });
    }
    return p.bytes();
}

Bytes scene2Layer(int layer)
{
    switch (layer)
    {
    // Layers run from 1, the front water, to 10, the dawn sky.
    case 1: return dawnWater(true);
    case 2: return glints();
    case 3: return gulls();
    case 4: return dawnWater(false);
    case 5: return dawnShip();
    case 6: return islands();
    case 7: return clouds(3840, 2104, 760, 900, 1300, rgb(0xF7C6B0), rgb(0xFFF1E0), 170, 19);
    case 8: return clouds(3840, 2104, 760, 450, 900, rgb(0xF0A9A0), rgb(0xFFE4D6), 160, 23);
    case 9: return clouds(3840, 2104, 760, 60, 450, rgb(0xE597A0), rgb(0xFFD8CC), 150, 29);
    case 10: return dawnSky();
    default: break;
    }
    Zentrel::throwExceptionf("Sample data: the intro's scene 2 has no layer %d", layer);
}

} // namespace

Bytes introLayer(int scene, int layer)
{
    // Any scene other than 1 or 2 throws, as an unknown layer does.
    if (scene == 1)
        return scene1Layer(layer);
    if (scene == 2)
        return scene2Layer(layer);
    Zentrel::throwExceptionf("Sample data: the intro has no scene %d", scene);
}

Bytes introBolt(int bolt)
{
    // A jagged stroke from the top to the bottom of the screen with one branch, in a
    // glow.
    const int width = 60;
    // Canvas pixels here, with y growing down from the top, not UnitPicture units.
    const int height = 350;
    Dice dice(uint32_t(101 + bolt));
    std::vector<Point> path;
    // Each step moves 18 to 30 rows down and shifts x by up to 9 pixels, always kept 8 pixels
    // inside each side. The last point is pinned to the bottom row.
    float x = float(width) / 2 + dice.range(-8, 8);
    for (float y = 0; y < float(height); y += dice.range(18, 30))
    {
        path.push_back({x, y});
        x = std::clamp(x + dice.range(-9, 9), 8.0f, float(width) - 8.0f);
    }
    path.push_back({x, float(height)});
    // The path always has at least two points (y 0 and the closing one), and size/3 + 1 is below
    // size for any size of 2 or more, so fork indexes a real point. Odd-numbered bolts fork one
    // point later.
    const size_t fork = path.size() / 3 + size_t(bolt % 2);
    Canvas core(width, height);
    for (size_t i = 1; i < path.size(); ++i)
        core.line(path[i - 1], path[i], 2.0f, rgb(0xFFFFFF));
    Point at = path[fork];
    for (int i = 0; i < 4; ++i)
    {
        // The branch is four segments of 20 rows each, leaning 7 pixels right for bolts 0 and 1
        // and left for the others, and kept 2 pixels inside the edges.
        const Point next = {std::clamp(at.x + (bolt < 2 ? 7.0f : -7.0f), 2.0f, float(width) - 2.0f), at.y + 20};
        core.line(at, next, 1.2f, rgb(0xFFFFFF));
        at = next;
    }
    Canvas c(width, height);
    // The glow goes from wide to tight: a faint 4-pixel halo, then a brighter 1-pixel rim, then
    // the white core on top.
    c.draw(core.dilated(4, withAlpha(rgb(0xFFF6C8), 70)), 0, 0);
    c.draw(core.dilated(1, withAlpha(rgb(0xFFF6C8), 200)), 0, 0);
    c.draw(core, 0, 0);
    return datakit::writeImage(makeCentredImage(c, 4));
}

Bytes introFlag(int scene)
{
    // Purple cloth with a gold star, its waves running out from the mast; the storm
    // has torn the scene 1 flag's free end.
    const int width = 64;
    const int height = 40;
    std::vector<Canvas> frames;
    for (uint32_t f = 0; f < kIntroFlagFrames; ++f)
    {
        Canvas c(width, height);
        auto lift = [&](float x) {
            // The wavelength is 40 pixels, and the phase shifts by f/kIntroFlagFrames each frame
            // so the wave travels along the cloth. The amplitude grows with x, from 1 at the mast
            // to 1 + 61·0.06 ≈ 4.7 at the last column.
            return std::sin(kTurn * (x / 40.0f - float(f) / float(kIntroFlagFrames))) * (1.0f + x * 0.06f);
        };
        for (int x = 2; x < width - 2; ++x)
        {
            const float dy = lift(float(x));
            const float shade = std::cos(kTurn * (float(x) / 40.0f - float(f) / float(kIntroFlagFrames)));
            // The cosine of the same phase picks the shading: positive values shift toward the
            // lighter colour and negative toward the darker, by up to 40%.
            const Rgba cloth = mix(kFlag, shade > 0 ? rgb(0xA77BDB) : rgb(0x4B2A75), std::fabs(shade) * 0.4f);
            for (int y = 6; y < height - 6; ++y)
            {
                // For the torn scene 1 flag, pixels past x = 50 + 5·sin(1.3·y) are skipped, so the
                // free end zigzags between about 45 and 55.
                if (scene == 1 && x > 50 + int(5 * std::sin(float(y) * 1.3f)))
                    continue;
                // Each cloth pixel is moved up or down by the rounded lift at its column.
                c.set(x, int(std::lround(float(y) + dy)), cloth);
            }
        }
        Canvas emblem(width, height);
        // The star's centre rides the wave at x = 24, so the star moves with the cloth.
        const float cy = 20 + lift(24);
        std::vector<Point> star;
        for (int i = 0; i < 10; ++i)
        {
            // Ten points alternating between 6.5 and 2.5 pixels from the centre make a
            // five-pointed star.
            const float r = i % 2 ? 2.5f : 6.5f;
            const float a = float(i) * kTurn / 10.0f;
            star.push_back({24 + r * std::sin(a), cy - r * std::cos(a)});
        }
        emblem.fillPolygon(star, kGold);
        c.draw(emblem, 0, 0);
        c.fillRect(0, 4, 2, height - 8, kSilhouette); // the lashing at the mast
        frames.push_back(std::move(c));
    }
    // Scale 4, with a single clip, "wave", covering every frame.
    return datakit::writeAnim(makeAnim(frames, 4, {{"wave", 0, kIntroFlagFrames}}));
}

} // namespace sample_data
