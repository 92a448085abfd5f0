#include "tools/make-sample-data/Pictures.h"

#include "tools/datakit/AnimWriter.h"
#include "tools/datakit/FontWriter.h"
#include "tools/datakit/ImageWriter.h"
#include "tools/datakit/TextureWriter.h"
#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/PixelFont.h"

#include <algorithm>
#include <cmath>

namespace sample_data
{
namespace
{

// The rest of the palette of the set (its shared colours are in Canvas.h).
const Rgba kDeepBlue = rgb(0x1D3557);
const Rgba kCoral = rgb(0xE76F51);
const Rgba kTitleRed = rgb(0xB23A48);
const Rgba kTitleHair = rgb(0x7B4BB7);

// Backgrounds are painted at a quarter of the virtual screen and shown four times larger.
constexpr int kSceneWidth = 480;
constexpr int kSceneHeight = 270;
constexpr int kSceneScale = 4;


// A repeatable stream of pseudo-random numbers for stars, waves and rain.
class Scatter
{
public:
    explicit Scatter(uint32_t seed) : m_state(seed) {}
    float next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return float(m_state >> 8) / float(1u << 24);
    }
    float range(float from, float to) { return from + (to - from) * next(); }

private:
    uint32_t m_state;
};

Bytes image(const Canvas& canvas, int scale, bool opaque = false)
{
    return datakit::writeImage(makeCentredImage(canvas, scale, opaque));
}

// Text with a dark outline, its left edge at x and its baseline at y.
void outlinedText(Canvas& canvas, const std::string& text, int x, int baseline, int scale, Rgba colour,
                  Rgba outline = kInk, int thickness = 1)
{
    Canvas ink(canvas.width(), canvas.height());
    drawText(ink, text, x, baseline, scale, colour);
    canvas.draw(ink.dilated(thickness, outline), 0, 0);
    canvas.draw(ink, 0, 0);
}

void centredText(Canvas& canvas, const std::string& text, int baseline, int scale, Rgba colour, int thickness = 1)
{
    outlinedText(canvas, text, (canvas.width() - measureText(text, scale)) / 2, baseline, scale, colour, kInk, thickness);
}

std::vector<Point> star(float cx, float cy, float outer, float inner, int points = 5)
{
    std::vector<Point> shape;
    for (int i = 0; i < points * 2; ++i)
    {
        const float r = i % 2 ? inner : outer;
        const float a = float(i) * kPi / float(points);
        shape.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    return shape;
}

// The heroine seen against the light: feet at (x, y), `h` pixels tall, her hair and
// scarf streaming in the wind, the scimitar raised forward.
void drawHeroine(Canvas& c, float x, float y, float h, Rgba body, Rgba hair)
{
    auto p = [&](float dx, float dy) { return Point{x + dx * h, y + dy * h}; };
    // Ponytail and scarf behind her.
    c.fillPolygon({p(-0.05f, -0.93f), p(-0.16f, -0.95f), p(-0.27f, -0.90f), p(-0.36f, -0.80f), p(-0.25f, -0.84f),
                   p(-0.13f, -0.85f), p(-0.05f, -0.84f)},
                  hair);
    c.fillPolygon({p(-0.04f, -0.80f), p(-0.18f, -0.77f), p(-0.31f, -0.70f), p(-0.22f, -0.73f), p(-0.05f, -0.75f)},
                  mix(body, hair, 0.35f));
    // Legs and boots.
    c.fillPolygon({p(-0.07f, -0.42f), p(-0.015f, -0.42f), p(-0.055f, -0.03f), p(-0.12f, -0.02f)}, body);
    c.fillPolygon({p(0.015f, -0.42f), p(0.07f, -0.42f), p(0.12f, -0.02f), p(0.06f, -0.03f)}, body);
    c.fillEllipse(x - 0.11f * h, y - 0.02f * h, 0.05f * h, 0.025f * h, body);
    c.fillEllipse(x + 0.12f * h, y - 0.02f * h, 0.05f * h, 0.025f * h, body);
    // Tunic, torso and belt.
    c.fillPolygon({p(-0.07f, -0.57f), p(0.07f, -0.57f), p(0.14f, -0.40f), p(-0.14f, -0.40f)}, body);
    c.fillPolygon({p(-0.09f, -0.79f), p(0.09f, -0.79f), p(0.065f, -0.55f), p(-0.065f, -0.55f)}, body);
    // Arms: one on her hip, one holding the blade.
    c.line(p(-0.08f, -0.77f), p(-0.16f, -0.63f), 0.05f * h, body);
    c.line(p(-0.16f, -0.63f), p(-0.07f, -0.56f), 0.045f * h, body);
    c.line(p(0.08f, -0.77f), p(0.15f, -0.64f), 0.05f * h, body);
    c.line(p(0.15f, -0.64f), p(0.19f, -0.53f), 0.045f * h, body);
    // The scimitar: a curved blade rising from her hand.
    c.fillPolygon({p(0.18f, -0.55f), p(0.27f, -0.63f), p(0.34f, -0.74f), p(0.37f, -0.86f), p(0.35f, -0.72f),
                   p(0.29f, -0.60f), p(0.20f, -0.51f)},
                  body);
    c.line(p(0.155f, -0.58f), p(0.225f, -0.50f), 0.025f * h, body);
    // Head and hair.
    c.fillCircle(x, y - 0.88f * h, 0.075f * h, body);
    c.fillEllipse(x - 0.01f * h, y - 0.925f * h, 0.08f * h, 0.045f * h, hair);
}

struct ScenePalette
{
    Rgba skyTop, skyBottom;
    Rgba seaTop, seaBottom;
    Rgba sun;
    float sunX, sunY, sunRadius; // radius 0: no sun
    bool stars;
    Rgba clouds;
    Rgba distant;
    Rgba cliff;
    bool lightning;
};

// A cliff over the sea with the heroine looking out, a ship on the horizon and the
// light of the palette.
Canvas islandScene(const ScenePalette& s)
{
    const int horizon = 176;
    Canvas c(kSceneWidth, kSceneHeight, s.skyTop);
    c.verticalGradient(0, horizon, s.skyTop, s.skyBottom);
    Scatter random(7);
    if (s.stars)
    {
        for (int i = 0; i < 140; ++i)
        {
            const float x = random.range(0, kSceneWidth);
            const float y = random.range(0, horizon - 40) * random.next();
            const uint8_t a = uint8_t(random.range(70, 230));
            c.blend(int(x), int(y), withAlpha(kCream, a));
            if (i % 11 == 0)
                c.fillPolygon(star(x, y, 3.5f, 1.0f, 4), withAlpha(kCream, a));
        }
    }
    if (s.sunRadius > 0)
    {
        c.fillCircle(s.sunX, s.sunY, s.sunRadius * 2.2f, withAlpha(s.sun, 28));
        c.fillCircle(s.sunX, s.sunY, s.sunRadius * 1.5f, withAlpha(s.sun, 48));
        c.fillCircle(s.sunX, s.sunY, s.sunRadius, s.sun);
    }
    // Clouds: banks of overlapping ellipses.
    for (int bank = 0; bank < 5; ++bank)
    {
        const float cx = random.range(40, kSceneWidth - 40);
        const float cy = random.range(20, horizon - 50);
        for (int puff = 0; puff < 6; ++puff)
            c.fillEllipse(cx + random.range(-34, 34), cy + random.range(-5, 5), random.range(14, 30),
                          random.range(5, 10), withAlpha(s.clouds, 70));
    }
    if (s.lightning)
    {
        const Rgba bolt = rgb(0xFFF6C8);
        c.fillPolygon({{300, 0}, {318, 0}, {304, 48}, {322, 46}, {286, 120}, {296, 62}, {280, 64}}, withAlpha(bolt, 230));
        c.fillRect(0, 0, kSceneWidth, horizon, withAlpha(bolt, 18));
    }
    // Distant islands and a ship.
    c.fillPolygon({{250, horizon}, {268, 166}, {284, 158}, {300, 163}, {318, horizon}}, s.distant);
    c.fillPolygon({{400, horizon}, {420, 160}, {436, 150}, {452, 156}, {470, 168}, {480, horizon}}, s.distant);
    c.fillPolygon({{338, 172}, {366, 172}, {362, 177}, {342, 177}}, s.distant);
    c.fillPolygon({{350, 171}, {350, 150}, {362, 169}}, s.distant);
    c.fillPolygon({{348, 171}, {348, 154}, {339, 169}}, s.distant);
    // The sea, with the light on the water and the crests of the swell.
    c.verticalGradient(horizon, kSceneHeight, s.seaTop, s.seaBottom);
    if (s.sunRadius > 0)
    {
        for (int row = horizon + 2; row < kSceneHeight; row += 3)
        {
            const float spread = s.sunRadius * (0.6f + float(row - horizon) / 40.0f);
            const float wobble = random.range(-spread * 0.3f, spread * 0.3f);
            const float width = random.range(spread * 0.3f, spread);
            const uint8_t a = uint8_t(std::max(0.0f, 170.0f - float(row - horizon) * 1.6f));
            c.fillRect(int(s.sunX + wobble - width / 2), row, int(width), 1, withAlpha(s.sun, a));
        }
    }
    for (int i = 0; i < 70; ++i)
    {
        const float y = random.range(horizon + 4, kSceneHeight);
        const float x = random.range(0, kSceneWidth);
        const float w = 4 + (y - horizon) * 0.12f;
        c.fillRect(int(x), int(y), int(w), 1, withAlpha(s.seaTop, 150));
    }
    // The cliff, with tufts of grass along its edge.
    const std::vector<Point> cliff = {{0, 270}, {0, 146}, {36, 136}, {84, 127}, {146, 124}, {174, 136},
                                      {192, 170}, {214, 212}, {246, 270}};
    c.fillPolygon(cliff, s.cliff);
    for (float x = 6; x < 172; x += 9)
    {
        const float base = x < 84 ? 146 - (x / 84) * 19 : 127 - (x - 84) / 62 * 3;
        c.fillPolygon({{x, base + 2}, {x + 3, base - 5}, {x + 5, base + 2}}, s.cliff);
    }
    drawHeroine(c, 124, 125, 62, s.cliff, mix(s.cliff, kTitleHair, 0.8f));
    return c;
}

const ScenePalette kSunset = {rgb(0x1B1F4B), rgb(0xF28C5B), rgb(0x2B4C7E), rgb(0x0E1A33), rgb(0xFFD27F),
                              380, 170, 26, true, rgb(0xF6A27A), rgb(0x2A2D5C), rgb(0x120F24), false};
const ScenePalette kDay = {rgb(0x3A7BD5), rgb(0xBFE6FF), rgb(0x1F7FB5), rgb(0x0B3D6B), rgb(0xFFF3B0),
                           96, 44, 16, false, rgb(0xFFFFFF), rgb(0x4A7FA8), rgb(0x2E2A4F), false};
const ScenePalette kTitleNight = {rgb(0x05071A), rgb(0x1E2A5A), rgb(0x18244D), rgb(0x05081A), rgb(0xE8EEFC),
                                  380, 58, 17, true, rgb(0x3A4A7A), rgb(0x101736), rgb(0x04050D), false};
const ScenePalette kDawn = {rgb(0x4B3B78), rgb(0xFFB7A1), rgb(0x5A6FA8), rgb(0x1D2647), rgb(0xFFE0A8),
                            300, 178, 30, false, rgb(0xFFD1C1), rgb(0x5B4A80), rgb(0x241A3A), false};
const ScenePalette kStorm = {rgb(0x1C1F26), rgb(0x4B5563), rgb(0x263238), rgb(0x0F1519), rgb(0x000000),
                             0, 0, 0, false, rgb(0x9AA5B1), rgb(0x20262E), rgb(0x0A0C10), true};

// A rounded panel: gradient fill, a border and a glint along its top.
Canvas panel(int w, int h, float radius, Rgba top, Rgba bottom, Rgba border, float borderWidth)
{
    Canvas fill(w, h);
    fill.verticalGradient(0, h, top, bottom);
    Canvas shape(w, h);
    shape.fillRoundRect(0.5f, 0.5f, float(w) - 1, float(h) - 1, radius, kCream);
    Canvas out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const Rgba f = fill.at(x, y);
            out.set(x, y, withAlpha(f, uint8_t(shape.at(x, y).a * f.a / 255)));
        }
    out.fillRoundRect(borderWidth + 3, borderWidth + 2, float(w) - 2 * borderWidth - 6, float(h) * 0.28f, radius * 0.6f,
                      withAlpha(kCream, 34));
    out.strokeRoundRect(0.5f, 0.5f, float(w) - 1, float(h) - 1, radius, borderWidth, border);
    return out;
}

Canvas lookPanel(int w, int h, float radius, Look look)
{
    switch (look)
    {
    case Look::Highlighted: return panel(w, h, radius, rgb(0x2FB3A3), rgb(0x1D6F66), kGold, 2.5f);
    case Look::Disabled: return panel(w, h, radius, rgb(0x4A4D55), rgb(0x2E3036), rgb(0x7A7D85), 2);
    case Look::Normal: break;
    }
    return panel(w, h, radius, rgb(0x24426B), kNavy, kFoam, 2);
}

} // namespace

Bytes pixelFont(int scale, int outline, int scaleAcross)
{
    FontStyle style;
    style.scale = scale;
    style.outline = outline;
    style.scaleAcross = scaleAcross;
    return datakit::writeFont(makeFontSource(style));
}

SampleFile fontFile(const char* name, int scale)
{
    return {name, [scale] { return pixelFont(scale); }};
}

Bytes mouseCursor()
{
    // An arrow, its tip at the top left (the origin: 0 across, the full height up).
    Canvas c(16, 24);
    const std::vector<Point> arrow = {{1, 1}, {1, 18}, {5, 14}, {8, 21}, {11, 20}, {8, 13}, {13, 13}};
    Canvas shape(16, 24);
    shape.fillPolygon(arrow, kCream);
    c.draw(shape.dilated(1, kInk), 0, 0);
    c.draw(shape, 0, 0);
    return datakit::writeImage(makeImage(c, 2, 2, 46));
}

Bytes splashAnim()
{
    // A ring draws itself, a plover settles inside it and the maker's name is spelt out.
    const std::string name = "PLOVERCAST";
    std::vector<Canvas> frames;
    for (uint32_t f = 0; f < kSplashFrames; ++f)
    {
        Canvas c(256, 160);
        const float cx = 128, cy = 62;
        c.ring(cx, cy, 44, 39, kGold, 0, 360.0f * std::min(1.0f, float(f + 1) / 16.0f));
        const float bird = std::clamp((float(f) - 11.0f) / 16.0f, 0.0f, 1.0f);
        if (bird > 0)
        {
            // Drawn whole, then faded in as one.
            Canvas plover(256, 160);
            const float rise = (1 - bird) * 10;
            plover.fillPolygon({{cx - 26, cy + 2 + rise}, {cx - 12, cy - 6 + rise}, {cx - 10, cy + 6 + rise}}, kCream);
            plover.fillEllipse(cx - 2, cy + 2 + rise, 17, 10, kCream);
            plover.fillCircle(cx + 13, cy - 9 + rise, 7, kCream);
            plover.fillPolygon({{cx + 19, cy - 11 + rise}, {cx + 28, cy - 9 + rise}, {cx + 19, cy - 7 + rise}}, kCream);
            plover.line({cx - 2, cy + 10 + rise}, {cx - 4, cy + 26}, 2, kCream);
            plover.line({cx + 4, cy + 10 + rise}, {cx + 6, cy + 26}, 2, kCream);
            plover.fillPolygon({{cx - 12, cy - 2 + rise}, {cx + 4, cy - 4 + rise}, {cx - 2, cy + 6 + rise}}, kGold);
            c.draw(plover, 0, 0, bird);
        }
        const int letters = std::clamp((int(f) - 22) / 2, 0, int(name.size()));
        if (letters > 0)
            drawText(c, name.substr(0, size_t(letters)), (256 - measureText(name, 2)) / 2, 142, 2, kCream);
        frames.push_back(std::move(c));
    }
    return datakit::writeAnim(makeAnim(frames, 2, {{"logo", 0, kSplashFrames}}));
}

Bytes splashColours()
{
    Bytes colours;
    const Rgba from = rgb(0x0B1A3A);
    const Rgba to = rgb(0x14506E);
    for (uint32_t f = 0; f < kSplashFrames; ++f)
    {
        const Rgba c = mix(from, to, float(f) / 30.0f);
        colours.insert(colours.end(), {c.r, c.g, c.b});
    }
    return colours;
}

Bytes bracketCorner()
{
    // The lower left corner of a frame, standing outside its point (the origin, at the
    // picture's upper right): on the items page the corners frame the selected button
    // from outside and leave its count, at the button's lower right, in view. The
    // others are this one flipped about its origin.
    Canvas c(16, 16);
    Canvas shape(16, 16);
    shape.fillRoundRect(1, 1, 4, 14, 1.5f, kGold);
    shape.fillRoundRect(1, 11, 14, 4, 1.5f, kGold);
    c.draw(shape.dilated(1, kInk), 0, 0);
    c.draw(shape, 0, 0);
    return datakit::writeImage(makeImage(c, 2, 32, 32));
}

Bytes textButton(Look look)
{
    return image(lookPanel(200, 56, 12, look), 2);
}

Bytes wideButton(Look look)
{
    Canvas c = lookPanel(200, 68, 14, look);
    // Small anchors of rope at either end.
    const Rgba rope = look == Look::Highlighted ? kGold : withAlpha(kFoam, 160);
    for (int side = 0; side < 2; ++side)
    {
        const float x = side ? 186.0f : 14.0f;
        c.ring(x, 34, 5, 3.5f, rope);
    }
    return image(c, 2);
}

Bytes smallButton(Look look)
{
    return image(lookPanel(390, 74, 16, look), 2);
}

Bytes backButton(Look look)
{
    Canvas c(56, 56);
    const bool lit = look == Look::Highlighted;
    c.fillCircle(28, 28, 26, lit ? kTeal : kNavy);
    c.ring(28, 28, 26, 23.5f, lit ? kGold : kFoam);
    // An arrow pointing back.
    c.fillPolygon({{11, 28}, {25, 15}, {25, 41}}, kCream);
    c.fillRoundRect(23, 23, 21, 10, 2, kCream);
    return image(c, 2);
}

Bytes colourButtonOverlay(Look look)
{
    // Drawn over a 288 x 88 quad of the button's colour: a bevel and a glint.
    Canvas c(144, 44);
    const bool lit = look == Look::Highlighted;
    c.fillRoundRect(3, 3, 138, 14, 6, withAlpha(kCream, lit ? 70 : 45));
    c.fillRect(4, 38, 136, 3, withAlpha(kInk, 70));
    c.strokeRoundRect(0.5f, 0.5f, 143, 43, 8, lit ? 2.5f : 1.5f, lit ? kGold : withAlpha(kCream, 190));
    return image(c, 2);
}

Bytes windowFrameTexture()
{
    // A dark panel with a foam border and a gold inner line, filling the texture but
    // for a clear margin; the window frame stretches its middle row and column.
    Canvas c(256, 256);
    c.fillRoundRect(40, 40, 176, 176, 26, withAlpha(rgb(0x0F1A30), 235));
    c.strokeRoundRect(40, 40, 176, 176, 26, 4, kFoam);
    c.strokeRoundRect(49, 49, 158, 158, 18, 1.5f, withAlpha(kGold, 200));
    return canvasTexture(c);
}

Bytes controllerButtonsAnim()
{
    // The pad's interact button, B, up (clip "up") and pressed ("down"); then the
    // keyboard's blank key cap, up and pressed, on whose face the game writes the key's
    // name: its face stays centred on the frame's middle, only its edge shows the press.
    const Rgba buttonB = rgb(0xC8553D);
    const Rgba keyFace = rgb(0xECE6D8);
    const Rgba keyEdge = rgb(0xA79F8F);
    std::vector<Canvas> frames;
    for (int pressed = 0; pressed < 2; ++pressed)
    {
        Canvas c(64, 32);
        const float y = pressed ? 17.0f : 15.0f;
        if (!pressed)
            c.fillCircle(32, 18, 13, withAlpha(kInk, 150));
        c.fillCircle(32, y, 13, pressed ? mix(buttonB, kInk, 0.3f) : buttonB);
        c.ring(32, y, 13, 11.5f, kInk);
        drawText(c, "B", 30, int(y) + 4, 1, kCream);
        frames.push_back(std::move(c));
    }
    for (int pressed = 0; pressed < 2; ++pressed)
    {
        Canvas c(64, 32);
        const int edge = pressed ? 1 : 3;
        c.fillRoundRect(3, 5, 58, float(22 + edge), 5, kInk);
        c.fillRoundRect(4, 6, 56, float(20 + edge), 4, keyEdge);
        c.fillRoundRect(4, 6, 56, 20, 4, pressed ? mix(keyFace, keyEdge, 0.35f) : keyFace);
        frames.push_back(std::move(c));
    }
    return datakit::writeAnim(
        makeAnim(frames, 2, {{"up", 0, 1}, {"down", 1, 2}, {"key_up", 2, 3}, {"key_down", 3, 4}}));
}

Bytes titleBackground()
{
    return image(islandScene(kSunset), kSceneScale, true);
}

Bytes bottomScreen(uint32_t top, uint32_t bottom)
{
    Canvas c(240, 135, rgb(top));
    c.verticalGradient(0, 135, rgb(top), rgb(bottom));
    // A slow swell of faint lines.
    for (int row = 12; row < 135; row += 14)
        for (int x = 0; x < 240; ++x)
            c.blend(x, row + int(std::lround(3 * std::sin(float(x) / 17.0f + float(row)))), withAlpha(kFoam, 26));
    return image(c, 8, true);
}

Bytes logo(LogoPart part)
{
    Canvas c(400, 120);
    if (part == LogoPart::Back || part == LogoPart::Whole || part == LogoPart::Flash)
    {
        // A ribbon with folded ends.
        const Rgba ribbon = rgb(0x7B2D26);
        const Rgba fold = rgb(0x4E1B17);
        c.fillPolygon({{18, 70}, {70, 70}, {70, 108}, {18, 108}, {34, 89}}, fold);
        c.fillPolygon({{382, 70}, {330, 70}, {330, 108}, {382, 108}, {366, 89}}, fold);
        c.fillRoundRect(54, 64, 292, 38, 4, ribbon);
        c.fillRect(56, 67, 288, 2, withAlpha(kGold, 200));
        c.fillRect(56, 97, 288, 2, withAlpha(kGold, 200));
    }
    if (part == LogoPart::Mid || part == LogoPart::Whole || part == LogoPart::Flash)
    {
        Canvas shadow(400, 120);
        drawText(shadow, "TAVESSA", (400 - measureText("TAVESSA", 7)) / 2 + 3, 61, 7, withAlpha(kInk, 150));
        c.draw(shadow, 0, 0);
        Canvas word(400, 120);
        drawText(word, "TAVESSA", (400 - measureText("TAVESSA", 7)) / 2, 58, 7, kGold);
        // Lighter upper half of the letters.
        for (int y = 0; y < 38; ++y)
            for (int x = 0; x < 400; ++x)
                if (word.at(x, y).a)
                    word.set(x, y, rgb(0xFBE9A0));
        c.draw(word.dilated(2, kInk), 0, 0);
        c.draw(word, 0, 0);
    }
    if (part == LogoPart::Front || part == LogoPart::Whole || part == LogoPart::Flash)
        centredText(c, "MOORN", 96, 4, kCream, 1);
    if (part == LogoPart::Whole)
    {
        c.fillPolygon(star(356, 20, 9, 2, 4), kCream);
        c.fillPolygon(star(44, 40, 6, 1.5f, 4), withAlpha(kCream, 200));
    }
    if (part == LogoPart::Flash)
        c.tint(rgb(0xFFFFFF));
    return image(c, 3);
}

Bytes subtitle(bool flash)
{
    // Two waves meeting at a compass star.
    Canvas c(300, 30);
    for (int side = 0; side < 2; ++side)
        for (int x = 0; x < 120; ++x)
        {
            const float px = side ? 180.0f + float(x) : float(x) + 0.0f;
            const float y = 15 + 4 * std::sin(float(x) / 9.0f + (side ? kPi : 0));
            const uint8_t a = uint8_t(255 * std::min(1.0f, (side ? 120.0f - float(x) : float(x)) / 40.0f));
            c.fillCircle(px, y, 1.5f, withAlpha(kGold, a));
        }
    c.fillPolygon(star(150, 15, 13, 3.5f, 4), kGold);
    c.fillPolygon(star(150, 15, 7, 2, 4), kCream);
    c.fillCircle(150, 15, 2, kTitleRed);
    if (flash)
        c.tint(rgb(0xFFFFFF));
    return image(c, 3);
}

Bytes startPrompt(const std::string& text, bool highlighted)
{
    const int scale = 3;
    Canvas c(measureText(text, scale) + 20, 7 * scale + 20);
    if (highlighted)
    {
        Canvas glow(c.width(), c.height());
        drawText(glow, text, 10, 10 + 7 * scale, scale, kGold);
        c.draw(glow.dilated(4, withAlpha(kGold, 90)), 0, 0);
    }
    outlinedText(c, text, 10, 10 + 7 * scale, scale, highlighted ? rgb(0xFFF3B0) : kCream);
    return image(c, 2);
}

Bytes fileSelectArt(int variant)
{
    const ScenePalette* palettes[] = {&kDay, &kSunset, &kTitleNight, &kDawn, &kStorm};
    return image(islandScene(*palettes[std::clamp(variant, 0, 4)]), kSceneScale, true);
}

Bytes fileSelectGarland()
{
    // Pennants on a rope across the top of the screen; the rest stays clear.
    Canvas c(kSceneWidth, kSceneHeight);
    const Rgba colours[] = {kCoral, kGold, kTeal, kFoam, kTitleHair};
    auto ropeY = [](float x) { return 8 + 26 * (1 - std::pow((x - 240) / 240, 2.0f)); };
    for (float x = 0; x < kSceneWidth; x += 1)
        c.fillCircle(x, ropeY(x), 1.2f, rgb(0xC8A165));
    int i = 0;
    for (float x = 14; x < kSceneWidth - 10; x += 26, ++i)
    {
        const float y = ropeY(x);
        const float y2 = ropeY(x + 16);
        c.fillPolygon({{x, y}, {x + 16, y2}, {x + 8, (y + y2) / 2 + 20}}, colours[i % 5]);
        c.fillPolygon({{x + 2, y + 1}, {x + 14, y2 + 1}, {x + 8, (y + y2) / 2 + 6}}, withAlpha(kCream, 50));
    }
    return image(c, kSceneScale);
}

Bytes fileSelectBackground(int index)
{
    if (index == 0)
    {
        // The deep sea with rising bubbles.
        Canvas c(240, 135, kDeepBlue);
        c.verticalGradient(0, 135, rgb(0x1D4E89), rgb(0x0B1A3A));
        Scatter random(11);
        for (int i = 0; i < 40; ++i)
        {
            const float r = random.range(1, 4);
            c.ring(random.range(0, 240), random.range(0, 135), r, r - 0.8f, withAlpha(kFoam, 110));
        }
        return image(c, 8, true);
    }
    // A pale lattice of waves, tinted by the screen in erase mode.
    Canvas c(240, 135);
    for (int row = 0; row < 135; row += 9)
        for (int x = 0; x < 240; ++x)
            c.blend(x, row + int(std::lround(3 * std::sin(float(x) / 8.0f + float(row) * 0.7f))),
                    withAlpha(kCream, 70));
    return image(c, 8);
}

Bytes fileButton(int slot, Look look)
{
    Canvas c = lookPanel(568, 76, 16, look);
    if (look == Look::Normal)
    {
        // A deeper body than the plain buttons, so white text reads well over it.
        c = panel(568, 76, 16, rgb(0x1B2A49), rgb(0x101A30), kFoam, 2);
    }
    // The slot number on a tab at the top left, and a row of shells along the bottom.
    const Rgba tab = look == Look::Disabled ? rgb(0x7A7D85) : look == Look::Highlighted ? kGold : kFoam;
    c.fillRoundRect(14, 4, 22, 20, 4, tab);
    drawText(c, std::to_string(slot + 1), 20, 21, 2, look == Look::Disabled ? rgb(0x2E3036) : kNavy);
    for (int i = 0; i < 5; ++i)
    {
        const float x = 470 + float(i) * 14;
        c.fillEllipse(x, 66, 4, 3, withAlpha(tab, 110));
    }
    return image(c, 2);
}

Bytes iconButton(Icon icon, bool highlighted)
{
    Canvas c(44, 44);
    c.fillCircle(22, 22, 20, highlighted ? kTeal : kNavy);
    c.ring(22, 22, 20, 18, highlighted ? kGold : kFoam);
    const Rgba mark = highlighted ? kGold : kCream;
    if (icon == Icon::Star)
        c.fillPolygon(star(22, 23, 12, 5), mark);
    else
    {
        c.fillEllipse(16, 29, 5, 4, mark);
        c.fillEllipse(29, 26, 5, 4, mark);
        c.fillRect(19, 11, 2, 18, mark);
        c.fillRect(32, 8, 2, 18, mark);
        c.fillPolygon({{19, 11}, {34, 8}, {34, 12}, {19, 15}}, mark);
    }
    return image(c, 2);
}

Bytes gameOverLayer(int layer)
{
    Canvas c(kSceneWidth, kSceneHeight);
    Scatter random(uint32_t(100 + layer));
    switch (layer)
    {
    case 5: // the sky behind everything, a moon lost in the murk
        c.fillRect(0, 0, kSceneWidth, kSceneHeight, rgb(0x0D0F1A));
        c.verticalGradient(0, kSceneHeight, rgb(0x0D0F1A), rgb(0x2C2F45));
        c.fillCircle(330, 70, 30, withAlpha(rgb(0xC9D1E6), 40));
        c.fillCircle(330, 70, 18, withAlpha(rgb(0xC9D1E6), 90));
        break;
    case 4: // low clouds
        for (int i = 0; i < 40; ++i)
            c.fillEllipse(random.range(0, kSceneWidth), random.range(10, 130), random.range(20, 50),
                          random.range(6, 14), withAlpha(rgb(0x3B3F55), 120));
        break;
    case 3: // the sea
        c.verticalGradient(180, kSceneHeight, rgb(0x1B3A4B), rgb(0x0A1620));
        for (int i = 0; i < 60; ++i)
        {
            const float y = random.range(184, kSceneHeight);
            c.fillRect(int(random.range(0, kSceneWidth)), int(y), int(6 + (y - 180) * 0.15f), 1,
                       withAlpha(kFoam, 90));
        }
        break;
    case 2: // rocks at either side
        c.fillPolygon({{0, 270}, {0, 170}, {30, 160}, {62, 190}, {90, 214}, {120, 270}}, rgb(0x11131C));
        c.fillPolygon({{480, 270}, {480, 150}, {452, 142}, {420, 176}, {396, 220}, {370, 270}}, rgb(0x11131C));
        break;
    default: // the fallen scimitar in the sand, and rain over all
        c.fillEllipse(240, 262, 70, 14, rgb(0x2B2A33));
        // Point down in the sand: a curved blade, the guard, the grip and the pommel.
        c.fillPolygon({{239, 258}, {243, 256}, {250, 230}, {248, 201}, {234, 201}, {240, 230}}, rgb(0xB8C2CC));
        c.fillRect(225, 196, 34, 5, rgb(0x8A6A2F));
        c.fillRect(238, 178, 8, 18, rgb(0x5B3A1E));
        c.fillCircle(242, 176, 5, kGold);
        for (int i = 0; i < 160; ++i)
        {
            const float x = random.range(0, kSceneWidth + 60);
            const float y = random.range(-20, kSceneHeight);
            c.line({x, y}, {x - 5, y + 14}, 1, withAlpha(kFoam, 45));
        }
        break;
    }
    return image(c, kSceneScale, layer == 5);
}

Bytes thankYouBackground()
{
    Canvas c = islandScene(kDay);
    Scatter random(23);
    for (int i = 0; i < 18; ++i)
        c.fillPolygon(star(random.range(200, 470), random.range(10, 120), random.range(3, 7), 1.2f, 4),
                      withAlpha(kCream, 220));
    return image(c, kSceneScale, true);
}

} // namespace sample_data
