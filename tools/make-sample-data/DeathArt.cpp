/*
 * Draws two death effects frame by frame on small canvases and packs each into an anim with a
 * single "Idle" clip that runs through all of its frames. appendDeathFiles adds both under fixed
 * file names, storing the function that builds the bytes rather than the bytes themselves.
 */
#include "tools/make-sample-data/DeathArt.h"

#include "tools/datakit/AnimWriter.h"
#include "tools/make-sample-data/Canvas.h"

#include <cmath>
#include <cstdint>

namespace sample_data
{
namespace
{

constexpr uint32_t kSparkFrames = 4;
constexpr uint32_t kLavaSplashFrames = 6;

// A spark that glows and shrinks.
std::vector<uint8_t> sparkAnim()
{
    std::vector<Canvas> frames;
    for (uint32_t f = 0; f < kSparkFrames; ++f)
    {
        Canvas c(12, 12);
        // The radius steps 5, 4, 3, 2 over the four frames, and the glow's alpha falls 230, 190,
        // 150, 110; the white core stays at half the radius.
        const float r = 5.0f - float(f);
        c.fillCircle(6.0f, 6.0f, r, withAlpha(rgb(0xFFD27A), uint8_t(230 - 40 * f)));
        c.fillCircle(6.0f, 6.0f, r * 0.5f, rgb(0xFFFFFF));
        frames.push_back(c);
    }
    return datakit::writeAnim(makeAnim(frames, 1, {{"Idle", 0, kSparkFrames}}));
}

// Glowing drops thrown up from the surface and falling back, fading out.
std::vector<uint8_t> lavaSplashAnim()
{
    std::vector<Canvas> frames;
    for (uint32_t f = 0; f < kLavaSplashFrames; ++f)
    {
        Canvas c(32, 24);
        // t runs 0, 0.2, 0.4 up to 1 over frames 0 to 5, driving the drops' spread, height and
        // fade.
        const float t = float(f) / float(kLavaSplashFrames - 1);
        const Rgba lava = withAlpha(rgb(0xFF6A1F), uint8_t(240.0f * (1.0f - 0.6f * t)));
        const float height = 16.0f * std::sin(t * 3.1415927f + 0.3f);
        for (int drop = 0; drop < 5; ++drop)
        {
            const float side = float(drop) - 2.0f;
            // side runs -2 to 2. The drops spread out by 4 plus 5t pixels each, and the outer pair
            // rise only half as high as the middle drop (1 - 2 * 0.25).
            c.fillCircle(16.0f + side * (4.0f + 5.0f * t), 23.0f - height * (1.0f - std::fabs(side) * 0.25f), 2.0f,
                         lava);
        }
        // The glowing pool on the surface widens from 6 to 14 pixels as its alpha falls from 200
        // to 0.
        c.fillEllipse(16.0f, 22.0f, 6.0f + 8.0f * t, 2.0f, withAlpha(rgb(0xFFC23A), uint8_t(200.0f * (1.0f - t))));
        frames.push_back(c);
    }
    return datakit::writeAnim(makeAnim(frames, 1, {{"Idle", 0, kLavaSplashFrames}}));
}

} // namespace

void appendDeathFiles(std::vector<SampleFile>& files)
{
    files.push_back({"deathParticle.anim", sparkAnim});
    files.push_back({"LavaSplash.anim", lavaSplashAnim});
}

} // namespace sample_data
