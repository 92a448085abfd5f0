/*
 * Builds one quicksand piece and registers its creator for the level's spawns. The spawn's first
 * argument is the span size, and that size picks the single clip by index.
 */
#include "game/props/AnimatedQuickSand.h"

#include "game/world/EntityFactory.h"

#include <iterator>

namespace
{
constexpr const char* kSpanClips[] = {"span16", "span32", "span64", "span128"};
} // namespace

AnimatedQuickSand::AnimatedQuickSand(Plane* plane, Position position, AutoStart* record, uint8_t size)
    : SceneryProp(plane, position, record, kEntityType, 4.0f), spanSize(size)
{
    // Example: size 2 names "span64". Size 4 or more leaves the name null.
    m_clip[0] = {spanSize < std::size(kSpanClips) ? kSpanClips[spanSize] : nullptr};
    loadSceneryAnim("QuickSand.anim", "AnimatedQuickSand", m_clip);
    // State 0 is the only clip the piece loads.
    getAnimSequencer().requestState(0, 0);
    setDepth(kDepth);
}

void AnimatedQuickSand::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new AnimatedQuickSand(spawn.plane, spawn.position, &spawn.record, static_cast<uint8_t>(spawn.arg0));
    });
}
