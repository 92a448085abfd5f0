#include "tools/make-sample-data/HeroineArt.h"

#include "tools/datakit/AnimCollisionWriter.h"
#include "tools/make-sample-data/Canvas.h"

#include <cmath>

namespace sample_data
{

namespace
{

constexpr int kWidth = 24;
constexpr int kHeight = 32;

const Rgba kSkin = rgb(0xE0A878);
const Rgba kHair = rgb(0x8C2F1B);
const Rgba kCoat = rgb(0x2F5D8A);
const Rgba kBoots = rgb(0x3B2A20);

// Frame f of the idle: the body rises by up to a pixel and the hair sways.
Canvas idleFrame(uint32_t f)
{
    Canvas c(kWidth, kHeight);
    const float rise = std::sin(float(f) / float(kHeroineIdleFrames) * 6.2831853f);
    const float top = 2.0f - rise;
    // Legs and boots.
    c.fillRect(8, 22, 3, 8, kNavy);
    c.fillRect(13, 22, 3, 8, kNavy);
    c.fillRoundRect(7, 28, 5, 4, 1.0f, kBoots);
    c.fillRoundRect(12, 28, 5, 4, 1.0f, kBoots);
    // Coat with a gold belt.
    c.fillRoundRect(6, top + 10.0f, 12, 13, 3.0f, kCoat);
    c.fillRect(6, int(top) + 18, 12, 2, kGold);
    // Arms.
    c.fillRoundRect(3, top + 11.0f, 3, 10, 1.5f, kCoat);
    c.fillRoundRect(18, top + 11.0f, 3, 10, 1.5f, kCoat);
    // Hair behind, head, hair in front.
    c.fillEllipse(12.0f - rise, top + 6.0f, 7.0f, 6.0f, kHair);
    c.fillCircle(12, top + 5.0f, 4.5f, kSkin);
    c.fillEllipse(12, top + 1.5f, 5.5f, 2.5f, kHair);
    c.fillRect(13, int(top) + 4, 1, 1, kInk);
    Canvas outlined = c.dilated(1, withAlpha(kInk, 220));
    outlined.draw(c, 0, 0);
    return outlined;
}

} // namespace

Bytes heroineAnim()
{
    std::vector<Canvas> frames;
    for (uint32_t f = 0; f < kHeroineIdleFrames; ++f)
        frames.push_back(idleFrame(f));
    return datakit::writeAnim(makeAnim(frames, 1, {{"Standing_Idle", 0, kHeroineIdleFrames}}));
}

Bytes heroineCollision()
{
    datakit::CollisionClip idle{"Standing_Idle", {}, 0};
    for (uint32_t f = 0; f < kHeroineIdleFrames; ++f)
    {
        datakit::CollisionFrame frame{};
        frame[0] = {-6, 6, 14, -16}; // body, pixels from the frame's centre
        frame[2] = {-5, 5, 13, -14}; // hurt
        idle.frames.push_back(frame);
    }
    return datakit::writeAnimCollision({idle});
}

} // namespace sample_data
