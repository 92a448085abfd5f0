/*
 * Draws each island-select picture on a small Canvas and turns it into file bytes through
 * centredImageFile or makeImage, always at the scale kIslandScale. In full-height pictures, rowOf
 * converts a height in screen units into a canvas row, so the strips and the horizon line up with
 * one another. The cloud and water strips repeat sideways: cloud puffs are drawn three times,
 * shifted one canvas width each way, and waves use whole periods, so each strip's left and right
 * edges meet. Island pictures take a look from a table by index and add one scene per island.
 */
#include "tools/make-sample-data/IslandPictures.h"

#include "engine/Core/Exception.h"
#include "tools/make-sample-data/Canvas.h"

#include <cmath>

namespace sample_data
{
namespace
{

// Each canvas pixel covers this many units, so a 1080-unit picture is 1080 / 4 = 270 rows.
constexpr int kIslandScale = 4;
// Canvas rows of a full-height (1080 unit) picture centred on a node at nodeY.
constexpr int kFullRows = 1080 / kIslandScale;
// The horizon's height, in the same units as rowOf's worldY; the far water starts here and island
// origins are measured from it.
constexpr float kHorizonY = 140.0f;

// Rows count down from the top, and the node sits on row 540 / 4 = 135; e.g. the horizon at 140
// with the node at 0 gives (540 - 140) / 4 = row 100.
int rowOf(float worldY, float nodeY)
{
    return int(std::lround((540.0f - (worldY - nodeY)) / kIslandScale));
}

// A wave line that tiles across the canvas: `waves` whole periods.
float waveAt(int x, int width, int waves, float amplitude, float phase)
{
    // As x goes from 0 to width, the argument grows by waves times kTurn, so the line ends where
    // it began; amplitude is in canvas rows and phase shifts the whole line.
    return amplitude * std::sin(kTurn * float(waves) * float(x) / float(width) + phase);
}

} // namespace

Bytes islandSky()
{
    Canvas c(480, kFullRows);
    c.verticalGradient(0, kFullRows, rgb(0x23497E), rgb(0xCDEAF4));
    c.fillCircle(380, 60, 22, withAlpha(rgb(0xFFF4C2), 230));
    return centredImageFile(c, kIslandScale, true);
}

Bytes islandAnchor()
{
    return centredImageFile(Canvas(4, 2, rgb(0x3C7FB0)), kIslandScale);
}

Bytes cloudStrip(int layer)
{
    // Only layers 1 to 4 exist; any other number throws.
    if (layer < 1 || layer > 4)
        Zentrel::throwExceptionf("Sample data: no cloud layer %d", layer);
    // Farther layers higher up, smaller and fainter; puffs wrap around the edges.
    Canvas c(400, kFullRows);
    // For layer 1, height 390 gives row (540 - 390) / 4 = 37.5, which rounds to 38; for layer 4,
    // height 480 gives row 15.
    const float y = float(rowOf(480.0f - 30.0f * float(4 - layer), 0.0f));
    // size runs from 10 for layer 1 down to 4 for layer 4, and alpha from 200 down to 110.
    const float size = 4.0f + 2.0f * float(4 - layer);
    const Rgba colour = withAlpha(rgb(0xFFFFFF), uint8_t(110 + 30 * (4 - layer)));
    for (int puff = 0; puff < 3; ++puff)
    {
        // The 37-pixel step per layer keeps the layers' puffs from lining up; for layer 4 the
        // third puff starts at 458, past the 400-pixel canvas, so only its copy shifted by -400
        // shows, at 58.
        const float x = 50.0f + 130.0f * float(puff) + 37.0f * float(layer);
        // A puff crossing either edge reappears on the other side, so the strip tiles every 400
        // pixels, which is 1600 units.
        for (float wrap : {-400.0f, 0.0f, 400.0f})
        {
            c.fillEllipse(x + wrap, y, size * 2.2f, size, colour);
            c.fillEllipse(x + wrap - size, y + size * 0.3f, size * 1.2f, size * 0.8f, colour);
            c.fillEllipse(x + wrap + size * 1.1f, y - size * 0.4f, size * 1.3f, size * 0.9f, colour);
        }
    }
    return centredImageFile(c, kIslandScale);
}

Bytes waterStrip(int layer)
{
    if (layer < 1 || layer > 5)
        Zentrel::throwExceptionf("Sample data: no water layer %d", layer);
    if (layer == 5)
    {
        // The still far water from the horizon down, as wide as the screen.
        Canvas c(480, kFullRows);
        c.verticalGradient(rowOf(kHorizonY, 0.0f), kFullRows, rgb(0x5D9CC6), rgb(0x2A5F8C));
        return centredImageFile(c, kIslandScale);
    }
    // Nearer layers start lower, are darker and have taller waves.
    const float nodeY[5] = {0, -60, -20, -12, -20};
    const float topY[5] = {0, -300, -120, -10, 90};
    const uint32_t top[5] = {0, 0x1F4E79, 0x2C6491, 0x3A77A6, 0x4B8BBA};
    const uint32_t bottom[5] = {0, 0x0E2C4A, 0x1A4266, 0x24557E, 0x2F6793};
    Canvas c(400, kFullRows);
    // Layer 1's top at -300, with its node at -60, is 240 below the node: row (540 + 240) / 4 =
    // 195. Layer 4's is 110 above its node: row 107.5, which lround makes 108.
    const float edge = float(rowOf(topY[layer], nodeY[layer]));
    // The wave height goes from 5 rows for layer 1 down to 2 for layer 4, with 3 + layer periods
    // across the strip.
    const float amplitude = 1.0f + float(5 - layer);
    for (int x = 0; x < c.width(); ++x)
    {
        const int crest = int(std::lround(edge + waveAt(x, c.width(), 3 + layer, amplitude, float(layer))));
        // Starting at max(crest, 0) keeps writes on the canvas if a crest rises above the top; the
        // +1 keeps the gradient below 1 on the last row and the divisor above zero.
        for (int y = std::max(crest, 0); y < c.height(); ++y)
            c.set(x, y, mix(rgb(top[layer]), rgb(bottom[layer]), float(y - crest) / float(c.height() - crest + 1)));
        c.blend(x, crest, withAlpha(rgb(0xA8DADC), 200));
        c.blend(x, crest + 1, withAlpha(rgb(0xA8DADC), 90));
    }
    return centredImageFile(c, kIslandScale);
}

Bytes islandPicture(int index, bool fallen)
{
    // Width in canvas pixels, the island's height on the table (its node's y) and
    // its colours; the bottom of the picture rests on the horizon.
    const struct
    {
        int width;
        int height;
        float tableY;
        uint32_t land;
        uint32_t shade;
    } kLook[7] = {
        {130, 60, 296, 0x6FAE5B, 0x4E8A3F}, {110, 48, 172, 0x4F9A4C, 0x2F6E33}, {120, 40, 148, 0xE2C47A, 0xC49A52},
        {110, 46, 176, 0x8C8C94, 0x5E5E68}, {110, 44, 148, 0x5A4A6E, 0x3B2E4C}, {110, 52, 172, 0x6B4B3A, 0x4A3024},
        {120, 50, 212, 0xDDEFF8, 0x9CC6DE},
    };
    // Only indexes 0 to 6 are accepted; any other throws before kLook is read.
    if (index < 0 || index > 6)
        Zentrel::throwExceptionf("Sample data: no island %d", index);
    const auto& look = kLook[index];
    // fallen recolours the mound for every island, but only the town's scene below has fallen
    // colours of its own.
    const uint32_t land = fallen ? 0x4A3A5A : look.land;
    const uint32_t shade = fallen ? 0x2C2238 : look.shade;
    Canvas c(look.width, look.height);
    const float w = float(look.width);
    const float h = float(look.height);
    // The land: a low mound along the bottom.
    c.fillEllipse(w / 2, h, w / 2 - 2, h * 0.45f, rgb(land));
    c.fillEllipse(w / 2 + w / 6, h, w / 4, h * 0.3f, rgb(shade));
    switch (index)
    {
    case 0: // the town: houses and a lighthouse
        for (int house = 0; house < 4; ++house)
        {
            const float x = 24.0f + 18.0f * float(house);
            // Odd houses stand 4 pixels higher.
            const float y = h * 0.58f - float(house % 2) * 4.0f;
            c.fillRect(int(x), int(y), 12, 10, rgb(fallen ? 0x3A3040 : 0xF1E3C8));
            c.fillPolygon({{x - 2, y}, {x + 6, y - 7}, {x + 14, y}}, rgb(fallen ? 0x5A1E2E : 0xB5523B));
            c.fillRect(int(x) + 4, int(y) + 3, 3, 3, rgb(fallen ? 0xFF4040 : 0x3B5B7A));
        }
        c.fillRect(int(w) - 30, 6, 8, int(h * 0.5f), rgb(fallen ? 0x4A4050 : 0xF4F4F4));
        c.fillRect(int(w) - 30, 14, 8, 4, rgb(fallen ? 0x802020 : 0xC8402E));
        c.fillCircle(w - 26, 6, 4, rgb(fallen ? 0xFF3030 : 0xFFE27A));
        break;
    case 1: // a cliff with a waterfall
        c.fillRect(int(w / 2) - 18, 8, 36, int(h) - 8, rgb(shade));
        c.fillRect(int(w / 2) - 4, 10, 8, int(h) - 12, rgb(0xBFE6FF));
        c.fillEllipse(w / 2, 8, 24, 8, rgb(land));
        break;
    case 2: // a pyramid in the dunes
        c.fillPolygon({{w / 2 - 28, h * 0.75f}, {w / 2, 4}, {w / 2 + 28, h * 0.75f}}, rgb(0xD9B45E));
        c.fillPolygon({{w / 2, 4}, {w / 2 + 28, h * 0.75f}, {w / 2 + 8, h * 0.75f}}, rgb(0xB08A3E));
        break;
    case 3: // gravestones
        for (int stone = 0; stone < 5; ++stone)
            c.fillRoundRect(20.0f + 16.0f * float(stone), h * 0.45f - float(stone % 2) * 5.0f, 9, 12, 4, rgb(0xC4C4CC));
        break;
    case 4: // a dead tree
        c.line({w / 2, h * 0.7f}, {w / 2, 8}, 4, rgb(0x2A2030));
        c.line({w / 2, 20}, {w / 2 - 16, 6}, 2, rgb(0x2A2030));
        c.line({w / 2, 26}, {w / 2 + 18, 12}, 2, rgb(0x2A2030));
        break;
    case 5: // a volcano
        c.fillPolygon({{w / 2 - 40, h * 0.85f}, {w / 2 - 8, 8}, {w / 2 + 8, 8}, {w / 2 + 40, h * 0.85f}},
                      rgb(0x5A3A2C));
        c.fillEllipse(w / 2, 8, 9, 3, rgb(0xFF6A1A));
        c.fillEllipse(w / 2, 2, 5, 3, withAlpha(rgb(0xFFB347), 200));
        break;
    default: // ice spikes
        for (int spike = 0; spike < 5; ++spike)
        {
            const float x = 22.0f + 18.0f * float(spike);
            c.fillPolygon({{x - 7, h * 0.7f}, {x, 6.0f + float(spike % 3) * 6.0f}, {x + 7, h * 0.7f}}, rgb(0xF4FBFF));
        }
        break;
    }
    // For island 0, originX is half the width in units, 130 * 4 / 2 = 260, and originY is the
    // table height above the horizon, 296 - 140 = 156.
    const int originX = look.width * kIslandScale / 2;
    const int originY = int(look.tableY - kHorizonY);
    return datakit::writeImage(makeImage(c, kIslandScale, originX, originY));
}

Bytes boatFront(bool companion)
{
    // The bow rises from the bottom of the screen; the node stands at y -128.
    Canvas c(480, 200);
    const Rgba wood = rgb(0x8B5A2B);
    const Rgba dark = rgb(0x5C3A1A);
    c.fillPolygon({{90, 200}, {240, 118}, {390, 200}}, wood);
    c.fillPolygon({{240, 118}, {390, 200}, {300, 200}}, dark);
    c.line({100, 192}, {240, 112}, 5, rgb(0xC89B5E));
    c.line({380, 192}, {240, 112}, 5, rgb(0xC89B5E));
    for (int plank = 0; plank < 4; ++plank)
        c.line({130.0f + 20.0f * float(plank), 200}, {240, 130.0f + 4.0f * float(plank)}, 1, withAlpha(dark, 120));
    if (companion)
    {
        // A round little friend riding on the bow.
        c.fillCircle(240, 104, 10, rgb(0xF2A541));
        c.fillCircle(236, 101, 2, rgb(0x1A1A1A));
        c.fillCircle(244, 101, 2, rgb(0x1A1A1A));
        c.fillPolygon({{232, 96}, {228, 86}, {236, 94}}, rgb(0xF2A541));
        c.fillPolygon({{248, 96}, {252, 86}, {244, 94}}, rgb(0xF2A541));
    }
    return centredImageFile(c, kIslandScale);
}

Bytes steeringWheel()
{
    Canvas c(150, 150);
    const Rgba wood = rgb(0x9A6233);
    const Rgba rim = rgb(0x6E4322);
    for (int spoke = 0; spoke < 8; ++spoke)
    {
        // x uses sin and y uses minus cos, so spoke 0 points straight up, since rows grow
        // downward.
        const float a = kTurn * float(spoke) / 8.0f;
        const Point inner{75 + 12 * std::sin(a), 75 - 12 * std::cos(a)};
        const Point handle{75 + 72 * std::sin(a), 75 - 72 * std::cos(a)};
        c.line(inner, handle, 5, wood);
        c.fillCircle(handle.x, handle.y, 4, rim);
    }
    c.ring(75, 75, 58, 48, rim);
    c.ring(75, 75, 55, 51, wood);
    c.fillCircle(75, 75, 14, rim);
    c.fillCircle(75, 75, 7, rgb(0xD8A860));
    return centredImageFile(c, kIslandScale);
}

Bytes collectableIcon(bool magic, bool full)
{
    Canvas shape(12, 12);
    const Rgba colour = magic ? rgb(0xA05BE0) : rgb(0xF06B9A);
    if (magic)
        shape.fillPolygon({{6, 0.5f}, {11.5f, 6}, {6, 11.5f}, {0.5f, 6}}, colour);
    else
    {
        shape.fillCircle(3.8f, 4.2f, 2.9f, colour);
        shape.fillCircle(8.2f, 4.2f, 2.9f, colour);
        shape.fillPolygon({{1.0f, 5.2f}, {11.0f, 5.2f}, {6, 11.2f}}, colour);
    }
    Canvas c(12, 12);
    if (full)
    {
        c.draw(shape.dilated(1, rgb(0x1A1030)), 0, 0);
        c.draw(shape, 0, 0);
        c.fillCircle(4, 4, 1.2f, withAlpha(rgb(0xFFFFFF), 180));
    }
    else
    {
        // The shape's outline around a dark hollow.
        c.draw(shape.dilated(1, withAlpha(colour, 220)), 0, 0);
        // tint changes shape itself, so it must come after the dilated outline was taken from it;
        // that way the outline keeps the icon's colour while the inside goes dark.
        shape.tint(withAlpha(rgb(0x1A1030), 200));
        c.draw(shape, 0, 0);
    }
    return centredImageFile(c, kIslandScale);
}

} // namespace sample_data
