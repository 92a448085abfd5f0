/*
 * Keeps a path-following block's outline in the main plane's tilemap. The constructor and every
 * still tick work out the cell bounds from the body box and write the block code into them. A
 * moving tick empties the bounds that were last written. The path follower moves the block; the
 * tick only reads the velocity before and after that step.
 */
#include "game/platforms/BlockPlatform.h"

#include "game/sound/Snd.h"
#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int32_t kSlidePriority = 5;

// The cell of a coordinate, kept within one cell outside the map on either side (no
// cell there is written): a box from a damaged file never makes a loop of billions.
int32_t cellOf(float v, int32_t size)
{
    // Floor, not truncation, so -0.5 gives cell -1; e.g. -7.2 on a map 40 wide floors to -8 and
    // clamps to -1, and 55.9 clamps to 40.
    const float cell = std::floor(v);
    return static_cast<int32_t>(std::clamp(cell, -1.0f, static_cast<float>(size)));
}

} // namespace

BlockPlatform::BlockPlatform(Plane* plane, Position position, AutoStart* spawnRecord, uint16_t unused)
    : PathFollower(plane, position, spawnRecord),
      m_blockTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&BlockPlatform::tick>(this))
{
    (void)unused;
    World& world = *getWorld();
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&BlockPlatform::animStateFactory>(this), {});
    setDepth(kSortKey);
    if (world.getLevelName() == kDeepLevel)
        getVisible().setDrawParam(World::sortKeyToDepth(kDeepSortKey));
    setMaxFallSpeed(world.getMaxFallVelocity());
    setGravity(0.0f);
    registerPlatform(kModeOneWayTop);
    startOnPath();
    // Stamped after loadAnim and startOnPath, since the box comes from the loaded clip's current
    // frame and the position from the path.
    stampTiles();
    // Zero velocity makes the first tick see the block as still and stamp it again.
    setVelocityXY(0.0f, 0.0f);
}

BlockPlatform::~BlockPlatform() = default;

void BlockPlatform::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new BlockPlatform(spawn.plane, spawn.position, &spawn.record, 0);
    });
}

void BlockPlatform::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    (void)state;
    sequencer->addSegment(AnimSegment(getAnim(), "Idle", 1.0f, -1), 0);
}

void BlockPlatform::stampTiles()
{
    const Tilemap* map = getWorld()->getMainPlane() ? getWorld()->getMainPlane()->getTilemap() : nullptr;
    const Position& p = getPosition();
    // A missing map or a non-finite position leaves the earlier bounds and the stamped flag as
    // they were, so a later clear still empties the old cells.
    if (!map || !std::isfinite(p.x) || !std::isfinite(p.y))
        return;
    Rect box;
    getAnimSequencer().getBox(kBoxBody, box);
    const float width = box.hasArea() ? box.right - box.left : 0.0f;
    const float height = box.hasArea() ? box.top - box.bottom : 0.0f;
    // The position is the bottom edge, centred in x, and top is the larger row: x 10, y 4 and a 2
    // by 2 box give bottom 5, top 6, left 9 and right 10.
    stampTop = cellOf(p.y + height, map->getHeight());
    stampBottom = cellOf(p.y + 1.0f, map->getHeight());
    stampLeft = cellOf(p.x - width / 2.0f, map->getWidth());
    stampRight = cellOf(p.x + width / 2.0f - 1.0f, map->getWidth());
    // Bounds are kept so that clearTiles empties these cells even after the position has changed.
    stamped = true;
    fillOutline(kTile_Block);
}

void BlockPlatform::clearTiles()
{
    if (stamped)
        fillOutline(kTile_Empty);
}

void BlockPlatform::fillOutline(uint8_t code)
{
    Tilemap* map = getWorld()->getMainPlane() ? getWorld()->getMainPlane()->getTilemap() : nullptr;
    if (!map)
        return;
    // The sides cover rows from bottom up to but not including top, and the top row is then
    // written from left to right inclusive; the example bounds write (9,5), (10,5), (9,6) and
    // (10,6).
    for (int32_t row = stampBottom; row < stampTop; ++row)
    {
        map->setTile(stampLeft, row, code);
        map->setTile(stampRight, row, code);
    }
    for (int32_t column = stampLeft; column <= stampRight; ++column)
        map->setTile(column, stampTop, code);
}

void BlockPlatform::tick()
{
    const Position& v = getVelocity();
    // Velocity is read before followPath, so the cells are emptied from the tick after the block
    // starts and stamped again from the tick after it stops.
    const bool still = v.x == 0.0f && v.y == 0.0f;
    if (still)
        stampTiles();
    else
        clearTiles();
    followPath();
    const Position& after = getVelocity();
    // Only the change from still to moving makes a sound; the voice handle is dropped, so the
    // slide is never stopped here.
    if (still && (after.x != 0.0f || after.y != 0.0f))
    {
        Snd::VoiceHandle voice = 0;
        Snd::playSound(&voice, kSlideSound, kSlidePriority, 1, 1.0f, 0.0f, -1.0f);
    }
}
