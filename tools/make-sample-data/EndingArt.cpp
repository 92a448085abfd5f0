/*
 * Builds the ending and credits assets: the credits script text, a crest image, a looping waltz,
 * the six layers and ship sprite of the ship ending, seagull and surf sounds, a blank back layer,
 * and the pirate-mode pictures. Each picture is drawn on a Canvas and written by picture at a
 * given scale. Each sound is a list of tones mixed into a wave. The functions share only the
 * file's constants and do not depend on one another's calls.
 */
#include "tools/make-sample-data/EndingArt.h"

#include "engine/Core/Exception.h"
#include "tools/datakit/ImageWriter.h"
#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/Synth.h"

#include <cmath>

namespace sample_data
{
namespace
{

// Full-screen pictures are 240 x 135 canvas pixels of 8 units.
constexpr int kEndingWidth = 240;
// At 8 units a pixel, the 240 x 135 canvas spans 1920 x 1080 units.
constexpr int kEndingHeight = 135;
constexpr int kEndingScale = 8;
// The sea's surface row, shared by the sky's sun, the coast and the pirate background.
constexpr int kHorizon = 84;

const Rgba kDuskTop = rgb(0x2B3A67);
const Rgba kDuskMiddle = rgb(0xE08E6D);
const Rgba kDuskHorizon = rgb(0xFFD6A5);
const Rgba kEndingSun = rgb(0xFFE8B8);
const Rgba kCloud = rgb(0xF6D1C1);
const Rgba kSea = rgb(0x2E5E8C);
const Rgba kSeaDeep = rgb(0x183A5A);
const Rgba kEndingFoam = rgb(0xE6F2F5);
const Rgba kEndingLand = rgb(0x3E4B3A);
const Rgba kRock = rgb(0x23262E);
const Rgba kTowerWhite = rgb(0xF1FAEE);
const Rgba kTowerRed = rgb(0xB23A48);
const Rgba kLamp = rgb(0xFFE066);
const Rgba kEndingWood = rgb(0x5A3A2A);
const Rgba kEndingSail = rgb(0xF4EBD9);
const Rgba kEndingNight = rgb(0x0D1B2A);

Bytes picture(const Canvas& canvas, int scale, bool opaque = false)
{
    // The opaque flag is passed only by the full-frame sky and pirate background; layers drawn
    // over them leave it false.
    return datakit::writeImage(makeCentredImage(canvas, scale, opaque));
}

// The sea's surface line at x, in canvas rows, for a tile `width` wide that repeats.
float waveRow(float x, float width, float phase)
{
    // Eight whole sine cycles span the tile, so x = 0 and x = width give the same row and the tile
    // joins seamlessly; the row swings 2 rows either side of 84.
    return float(kHorizon) + 2.0f * std::sin(kTurn * (x / width * 8.0f + phase));
}

} // namespace

Bytes creditsScript()
{
    const char* const script = "<1>TAVESSA MOORN\n"
                               "\n"
                               "#image \"CreditsCrest.image\"\n"
                               "\n"
                               "<1>$(loc:credits_sample)\n"
                               "<0>Drawn, played and written by the code of the sample data set\n"
                               "\n"
                               "<1>$(loc:credits_engine)\n"
                               "Zentrel\n"
                               "\n"
                               "<1>$(loc:credits_music)\n"
                               "Tunes and waves from a small tone synthesiser\n"
                               "$(placeholder)\n"
                               "\n"
                               "\n"
                               "$(loc:credits_thanks)\n";
    // The Bytes hold the script's characters without the terminating null.
    return Bytes(script, script + std::char_traits<char>::length(script));
}

Bytes creditsCrest()
{
    Canvas c(64, 64);
    c.fillCircle(32, 32, 30, withAlpha(kEndingNight, 230));
    c.ring(32, 32, 30, 26, kGold);
    // A five-pointed star.
    std::vector<Point> star;
    // Ten corners alternate between an outer radius of 21 and an inner radius of 9; the -kTurn/4
    // offset puts the first outer point straight up at (32, 11).
    for (int i = 0; i < 10; ++i)
    {
        const float radius = i % 2 ? 9.0f : 21.0f;
        const float angle = kTurn * float(i) / 10.0f - kTurn / 4;
        star.push_back({32 + radius * std::cos(angle), 32 + radius * std::sin(angle)});
    }
    c.fillPolygon(star, kGold);
    return picture(c, 4);
}

Bytes creditsTune()
{
    // A slow waltz in G: eight bars of three beats, looping.
    std::vector<Tone> t;
    const float beat = 0.42f;
    addMelody(t, "B4:3 A4 G4 A4 B4:2 D5 C5:3 E5:2 D5 B4:3 A4 B4 C5 D5:3 G4:3", 0, beat, Timbre::Bell, 0.24f, 0.9f);
    addMelody(t, "G2 D3 G3 E2 B2 E3 C3 G3 C4 D3 A3 D4 G2 D3 G3 C3 G3 C4 D3 A3 D4 G2 D3 G3", 0, beat, Timbre::Pluck,
              0.3f, 0.9f);
    // The wave is 24 beats long: 24 * 0.42 = 10.08 s, matching the bass line's 24 notes.
    return makeWave(mixTones(t, 24 * beat, true));
}

Bytes shipEndingLayer(int layer)
{
    // Layers 1 to 6 each draw their own picture; any other number throws.
    switch (layer)
    {
    case 6:
    {
        // The dusk sky with the sun low over the sea.
        Canvas c(kEndingWidth, kEndingHeight, kDuskTop);
        c.verticalGradient(0, 60, kDuskTop, kDuskMiddle);
        c.verticalGradient(60, kEndingHeight, kDuskMiddle, kDuskHorizon);
        // A translucent halo of radius 14 behind a solid disc of radius 10, both 6 rows above the
        // horizon.
        c.fillCircle(150, float(kHorizon) - 6, 14, withAlpha(kEndingSun, 120));
        c.fillCircle(150, float(kHorizon) - 6, 10, kEndingSun);
        return picture(c, kEndingScale, true);
    }
    case 5:
    case 4:
    {
        // A tile of the drifting clouds (5) or of the sea (4), seamless at its ends.
        const int width = kShipScrollTile / kEndingScale;
        Canvas c(width, kEndingHeight);
        if (layer == 5)
        {
            for (int i = 0; i < 5; ++i)
            {
                // Clouds sit at x 20, 72, 124, 176 and 228, cycling through heights 18, 27 and 36.
                const float x = 20.0f + 52.0f * float(i);
                const float y = 18.0f + 9.0f * float(i % 3);
                c.fillEllipse(x, y, 22, 5, withAlpha(kCloud, 150));
                c.fillEllipse(x + 9, y - 3, 12, 4, withAlpha(kCloud, 170));
            }
        }
        else
        {
            for (int x = 0; x < width; ++x)
            {
                const int top = int(std::lround(waveRow(float(x), float(width), 0.0f)));
                for (int y = top; y < kEndingHeight; ++y)
                    c.set(x, y, mix(kSea, kSeaDeep, float(y - top) / float(kEndingHeight - top)));
                c.set(x, top, kEndingFoam);
                const int crest = int(std::lround(waveRow(float(x), float(width), 0.25f))) + 14;
                c.blend(x, crest, withAlpha(kEndingFoam, 90));
            }
        }
        return picture(c, kEndingScale);
    }
    case 3:
    {
        // The coast on the left with the lighthouse on its cliff.
        Canvas c(kEndingWidth, kEndingHeight);
        // The land reaches row 86, below the sea's highest surface row of 82.
        c.fillPolygon({{0, 52}, {30, 50}, {58, 62}, {76, float(kHorizon) + 2}, {0, float(kHorizon) + 2}},
                      kEndingLand);
        const float base = 52;
        // Four 6-row bands stack upward from row 52 to row 28, alternating colours and narrowing
        // by 0.4 px on each side per band.
        for (int band = 0; band < 4; ++band)
        {
            const float top = base - 6.0f * float(band + 1);
            const float bottom = base - 6.0f * float(band);
            const float half = 4.0f - 0.4f * float(band);
            c.fillPolygon({{22 - half, bottom}, {22 + half, bottom}, {22 + half + 0.4f, top}, {22 - half - 0.4f, top}},
                          band % 2 ? kTowerRed : kTowerWhite);
        }
        c.fillRect(18, 22, 9, 4, kRock);
        c.fillCircle(22, 21, 3, kLamp);
        // A translucent beam fans from the lamp towards the right.
        c.fillPolygon({{24, 21}, {70, 12}, {70, 28}}, withAlpha(kLamp, 60));
        return picture(c, kEndingScale);
    }
    case 2:
    {
        // Dark rocks in both lower corners.
        Canvas c(kEndingWidth, kEndingHeight);
        c.fillPolygon({{0, 104}, {18, 98}, {36, 110}, {48, float(kEndingHeight)}, {0, float(kEndingHeight)}},
                      kRock);
        c.fillPolygon({{240, 100}, {214, 106}, {200, 120}, {196, float(kEndingHeight)},
                       {240, float(kEndingHeight)}}, kRock);
        return picture(c, kEndingScale);
    }
    case 1:
    {
        // Foam along the bottom edge.
        Canvas c(kEndingWidth, kEndingHeight);
        for (int x = 0; x < kEndingWidth; ++x)
        {
            // The foam's top wobbles between rows 126 and 130 and fills down to row 134.
            const int top = 128 + int(std::lround(2 * std::sin(float(x) / 9.0f)));
            for (int y = top; y < kEndingHeight; ++y)
                c.set(x, y, withAlpha(kEndingFoam, 200));
        }
        return picture(c, kEndingScale);
    }
    default:
        Zentrel::throwExceptionf("Sample data: the ship ending has no layer %d", layer);
    }
}

Bytes shipEndingShip()
{
    // The ship seen from behind, sailing away: hull, mast, two sails and the flag.
    Canvas c(48, 44);
    c.fillPolygon({{6, 34}, {42, 34}, {38, 42}, {10, 42}}, kEndingWood);
    c.fillRect(23, 6, 2, 29, kEndingWood);
    c.fillPolygon({{10, 12}, {38, 12}, {36, 22}, {12, 22}}, kEndingSail);
    c.fillPolygon({{12, 24}, {36, 24}, {34, 33}, {14, 33}}, kEndingSail);
    c.fillPolygon({{25, 4}, {34, 6}, {25, 9}}, kFlag);
    return picture(c, 4);
}

Bytes seagullCall(int call)
{
    // Two to four falling cries.
    std::vector<Tone> t;
    // Call 0 gives 2 cries and call 2 gives 4; each call lowers the start pitch by 120.
    const int cries = 2 + call;
    for (int i = 0; i < cries; ++i)
    {
        const float start = 0.22f * float(i);
        Tone cry = tone(start, 0.14f, 2100.0f - 120.0f * float(call), Timbre::Triangle, 0.28f, 1300.0f);
        cry.attack = 0.02f;
        cry.release = 0.05f;
        t.push_back(cry);
    }
    // For call 1 the wave lasts 0.22 * 3 + 0.15 = 0.81 s, so the last cry (0.44 to 0.58 s) ends
    // before the wave does.
    return makeWave(mixTones(t, 0.22f * float(cries) + 0.15f));
}

Bytes surf()
{
    // A wave rolling in and drawing back.
    Tone in = tone(0.0f, 1.2f, 0, Timbre::Noise, 0.22f);
    in.attack = 0.9f;
    in.release = 1.4f;
    // The hiss begins at 0.9 s, as the first wash reaches the end of its 0.9 s attack; the wave is
    // 3 s long.
    Tone hiss = tone(0.9f, 0.5f, 0, Timbre::Noise, 0.1f);
    hiss.attack = 0.2f;
    hiss.release = 0.9f;
    return makeWave(mixTones({in, hiss}, 3.0f));
}

Bytes unlockBackLayer()
{
    // A 2 x 2 canvas with nothing drawn on it.
    return picture(Canvas(2, 2), kEndingScale);
}

Bytes pirateModeBackground()
{
    // A night sea under stars.
    Canvas c(kEndingWidth, kEndingHeight, kEndingNight);
    c.verticalGradient(0, kHorizon, kEndingNight, kSeaDeep);
    c.verticalGradient(kHorizon, kEndingHeight, kSeaDeep, kEndingNight);
    // Forty stars, star i at (i * 53 mod 240, i * 29 mod 74), kept above row 74; for i = 1 it sits
    // at (53, 29) with alpha 127.
    for (int i = 0; i < 40; ++i)
        c.set((i * 53) % kEndingWidth, (i * 29) % (kHorizon - 10),
              withAlpha(kEndingFoam, uint8_t(120 + (i * 7) % 120)));
    return picture(c, kEndingScale, true);
}

Bytes pirateModeFlag()
{
    // A purple flag with a golden crossed pair of swords.
    Canvas c(kEndingWidth, kEndingHeight);
    c.fillRect(70, 20, 3, 90, kEndingWood);
    c.fillPolygon({{73, 22}, {170, 26}, {160, 48}, {172, 70}, {73, 66}}, kFlag);
    c.line({95, 30}, {140, 60}, 3, kGold);
    c.line({140, 30}, {95, 60}, 3, kGold);
    return picture(c, kEndingScale);
}

} // namespace sample_data
