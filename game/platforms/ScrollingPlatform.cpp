/*
 * A straight-flying one-way platform whose life is driven by distances. The constructor takes its
 * spawn position as its start and registers it as a one-way-top platform. Its end stays at (0, 0)
 * until its source calls setScrollEnd. Each tick fades it by its distance from the start and to
 * the end, and kills it near or past the end.
 */
#include "game/platforms/ScrollingPlatform.h"

#include "game/platforms/ScrollingPlatformParent.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

float scrollingPlatformDistance(const Drawable::Position& a, const Drawable::Position& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

} // namespace

ScrollingPlatform::ScrollingPlatform(Plane* plane, Position position, AutoStart* spawnRecord, uint32_t unused)
    : DungeonPlatform(plane, position, spawnRecord),
      m_scrollTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&ScrollingPlatform::tick>(this))
{
    (void)unused;
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&ScrollingPlatform::animStateFactory>(this), {});
    setDepth(kSortKey);
    setMaxFallSpeed(getWorld()->getMaxFallVelocity());
    setGravity(0.0f);
    despawns = 0;
    // Until setScrollEnd runs, tick measures the end distance from (0, 0).
    endPoint = {0.0f, 0.0f};
    registerPlatform(kModeOneWayTop);
    startPoint = getPosition();
}

ScrollingPlatform::~ScrollingPlatform()
{
    if (source)
        source->forgetPlatform(this);
}

void ScrollingPlatform::setScrollEnd(float x, float y, int32_t direction)
{
    endPoint = {x, y};
    scrollDirection = direction;
}

void ScrollingPlatform::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    (void)state;
    sequencer->addSegment(AnimSegment(getAnim(), "PlatformMovingGeneric", 1.0f, -1), 0);
}

bool ScrollingPlatform::pastEnd() const
{
    const Position& p = getPosition();
    const float alongX = endPoint.x - startPoint.x;
    const float alongY = endPoint.y - startPoint.y;
    // Positive when it lies beyond the end along the start-to-end direction: start (0, 0), end
    // (10, 0) and p (10.5, 0) give 0.5 × 10 > 0.
    return (p.x - endPoint.x) * alongX + (p.y - endPoint.y) * alongY > 0.0f;
}

void ScrollingPlatform::tick()
{
    const float fromStart = scrollingPlatformDistance(startPoint, getPosition());
    const float toEnd = scrollingPlatformDistance(getPosition(), endPoint);
    // Alpha rises with distance from the start (1 tile gives 0.5). Near the end, 2 tiles away
    // gives (2 - 1) × 0.5 = 0.5.
    if (fromStart < kFadeInDistance)
        setAlpha(fromStart * 0.5f);
    else if (toEnd < kFadeOutDistance)
        setAlpha(std::max(toEnd - kEndDistance, 0.0f) * 0.5f);
    else
        setAlpha(1.0f);
    // The past-end test catches a step that jumps over the kEndDistance circle.
    if (toEnd < kEndDistance || pastEnd())
        kill();
}
