#include "tools/make-sample-data/HeroineEffectArt.h"

#include "tools/datakit/AnimWriter.h"
#include "tools/make-sample-data/Canvas.h"

#include <cmath>

namespace sample_data
{

namespace
{

// A cloud of three lobes that grows and thins out over the frames; rising lobes
// make a wisp, level ones a flat puff.
Bytes cloudAnim(int frames, int side, Rgba colour, float rise)
{
    std::vector<Canvas> list;
    for (int f = 0; f < frames; ++f)
    {
        Canvas c(side, side);
        const float t = float(f + 1) / float(frames);
        const float half = float(side) / 2.0f;
        const float r = float(side) * (0.15f + 0.2f * t);
        const uint8_t alpha = uint8_t(220.0f * (1.0f - 0.75f * t));
        for (int lobe = -1; lobe <= 1; ++lobe)
            c.fillCircle(half + float(lobe) * r * 0.8f, half - rise * t * float(side) * 0.25f * float(lobe * lobe),
                         r * (lobe == 0 ? 1.0f : 0.7f), withAlpha(colour, alpha));
        list.push_back(c);
    }
    return datakit::writeAnim(makeAnim(list, 1, {{"Idle", 0, uint32_t(frames)}}));
}

} // namespace

void appendHeroineEffectFiles(std::vector<SampleFile>& files)
{
    files.push_back({"RunPuff.anim", [] { return cloudAnim(6, 20, rgb(0xD9C9A8), 0.0f); }});
    files.push_back({"Smoke.anim", [] { return cloudAnim(8, 24, rgb(0x8E8E9A), 1.0f); }});
}

} // namespace sample_data
