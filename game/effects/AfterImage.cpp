/*
 * Built with no animation, the image loads the named file through animStateFactory, which makes
 * its one clip state, and a tick node on the world's process runs afterImageTick each tick to move
 * it again, push its tint, fade it and, if destroyWhenDone, remove it.
 */
#include "game/effects/AfterImage.h"

#include "engine/Core/Exception.h"
#include "game/world/EntityTypes.h"
#include "game/world/World.h"

#include <algorithm>

AfterImage::AfterImage(Plane* plane, float x, float y, const char* animFile, int32_t loops, float facing,
                       bool destroy, float speed, const char* clip, int32_t frame)
    : Drawable(plane, {x, y}, nullptr, 0, 1.0f),
      m_tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&AfterImage::afterImageTick>(this)),
      clipName(clip), loopCount(loops), clipSpeed(speed), destroyWhenDone(destroy), startFrame(frame)
{
    setEntityType(kEntityType_AfterImage);
    loadAnim(animFile, {}, AnimSequencer::StateFactory::bind<&AfterImage::animStateFactory>(this), {});
    setFacing(facing);
    despawns = 0;
}

AfterImage::~AfterImage() = default;

void AfterImage::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state != 0)
        Zentrel::fatalf("AfterImage::animStateFactory() - can't create state %u", static_cast<uint32_t>(state));
    if (startFrame != 0)
        sequencer->addSegment(AnimSegment::fromFrame(getAnim(), clipName, startFrame, clipSpeed, loopCount), 0);
    else
        sequencer->addSegment(AnimSegment(getAnim(), clipName, clipSpeed, loopCount), 0);
    // Until this is set the sequencer has no clip state, so the tick does not read isFinished
    // before it exists.
    clipStateBuilt = true;
}

void AfterImage::afterImageTick()
{
    // The drawable step has moved it once already: it travels at twice its velocity.
    integrate();
    // Wraps in unsigned arithmetic: a tint apart from the target changes every tick.
    tint = tint + 10u * (tint - targetTint);
    getVisible().setColour(tint);
    const float a = getAlpha() - alphaStep;
    setAlpha(std::max(0.0f, a));
    if (!destroyWhenDone)
        return;
    // The unclamped value decides here: from alpha 1 at the default step of 0.05 the image goes
    // after about 20 ticks.
    if (a <= 0.0f || (!keepUntilFaded && clipStateBuilt && getAnimSequencer().isFinished()))
        remove();
}
