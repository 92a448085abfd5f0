/*
 * Decides whether a candidate particle site suits a bubble or a drip. It samples two points a
 * quarter tile either side of the site. Each point must lie in a map cell that passes the rule's
 * cell test, and that cell's neighbour row must hold one of the rule's codes.
 */
#include "game/effects/EffectTerrain.h"

#include "game/effects/ParticleEffect.h"
#include "game/world/TileCodes.h"
#include "game/world/Tilemap.h"
#include "game/world/World.h"

namespace effect_terrain
{

bool siteAccepts(const Drawable& effect, float dx, float dy, const SiteRule& rule)
{
    const Zentrel::IntrusivePtr<Tilemap>* ref = effect.getTilemapRef();
    const Tilemap* map = ref ? ref->get() : nullptr;
    if (!map)
        return false;
    const Drawable::Position& origin = effect.getPosition();
    const float ax = origin.x + dx + 0.25f;
    const float bx = origin.x + dx - 0.25f;
    const float y = origin.y + dy;
    const int32_t cellA = ParticleEffectBase::truncCell(ax);
    const int32_t cellB = ParticleEffectBase::truncCell(bx);
    const int32_t row = ParticleEffectBase::truncCell(y);
    const int32_t width = map->getWidth();
    // Leaving out the top row keeps row + 1 inside the map for rules that look at the cell above.
    if (cellA < 0 || cellA >= width || cellB < 0 || cellB >= width || row < 0 || row >= map->getHeight() - 1)
        return false;
    const World& world = *effect.getWorld();
    const auto passes = [&](int32_t column, float x) {
        return rule.cellTest(world, map->getTile(column, row), x, y) &&
               isTileInMask(map->getTile(column, row + rule.neighbourRow), rule.neighbourCodes);
    };
    // When both points fall in one cell, only cellB is tested: a site at x 3.5 samples 3.75 and
    // 3.25, both in cell 3.
    if (cellA != cellB && !passes(cellA, ax))
        return false;
    return passes(cellB, bx);
}

} // namespace effect_terrain
