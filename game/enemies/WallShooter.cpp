/*
 * Implements the base of a wall-mounted shooter. The constructor snaps it against a block behind
 * it. tick counts fireTimer down while waiting, switches to fire, and returns to wait when the
 * fire clip ends, flipping volleyToggle so the clip alternates between one play and three. The
 * clip's frame event asks the subclass's fire for a shot from kBoxOther and stores it in one of
 * three links. tick drops links whose shot is gone or has moved more than releaseDistance across.
 * The destructor clears the owner of any shot still naming the head, so none call back into a
 * deleted one.
 */
#include "game/enemies/WallShooter.h"

#include "game/effects/EnemySummon.h"
#include "game/world/AutoStart.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kWallShooterAnimSpeed = 0.25f;
constexpr uint16_t kWallShooterCategory = 0x201;
constexpr uint16_t kWallShooterTouchMask = 2;
constexpr int32_t kVolleyPlays = 3;
constexpr float kWallShooterProbeStep = 0.1f;

// It rounds toward minus infinity, unlike a plain cast: cell(-0.5) is -1, where int32_t(-0.5) is
// 0.
int32_t cell(float v)
{
    return static_cast<int32_t>(std::floor(v));
}
} // namespace

// The record is not passed to the base, and only its flags are read. Flag values of 4 or more give
// no flip.
WallShooter::WallShooter(Plane* plane, Position position, AutoStart* record, int16_t type, float release)
    : DungeonCollidable(plane, position, nullptr),
      m_shooterTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&WallShooter::tick>(this)),
      releaseDistance(release)
{
    setEntityType(type);
    loadAnim("DragonHead.anim", {}, AnimSequencer::StateFactory::bind<&WallShooter::animStateFactory>(this),
             AnimSequencer::EventHandler::bind<&WallShooter::onAnimEvent>(this));
    setCollisionCategory(kWallShooterCategory);
    touchMask = kWallShooterTouchMask;
    getAnimSequencer().requestState(kAnimIdle, 0);
    setGravity(0.0f);
    fireTimer = kWaitTicks;
    const uint32_t flags = record ? record->flags : 0;
    getAnimSequencer().setFlipFlags(flags < 4 ? flags : 0);
    volleyToggle = false;
    setState(kStateWait, false);
    // mountPoint starts at the spawn point and keeps that value when snapToMount finds no block.
    mountPoint = position;
    snapToMount();
    despawns = 0;
    setNoWorldTint(1);
}

WallShooter::~WallShooter()
{
    // Using the truncated position, it empties the cell at its column and the one to its right in
    // row y + 1, but only when a tile map exists.
    if (const auto* map = getTilemapRef(); map && map->get())
    {
        const auto ix = static_cast<int32_t>(getPosition().x);
        const auto iy = static_cast<int32_t>(getPosition().y);
        (*map)->setTile(ix + 1, iy + 1, kTile_Empty);
        (*map)->setTile(ix, iy + 1, kTile_Empty);
    }
    // A linked shot may already be gone in the same deletion pass: only the ones still
    // in the world are told.
    World& world = *getWorld();
    for (EnemySummon*& shot : links)
    {
        if (shot && world.isObjectAlive(shot))
            shot->clearOwner();
        shot = nullptr;
    }
    // A shot fired while every link was taken still names this head: it must not
    // call back into it once it is gone.
    for (DungeonCollidable* d = world.getFirstDungeonCollidable(); d; d = d->getDungeonNext())
        if (auto* summon = dynamic_cast<EnemySummon*>(d); summon && summon->getOwner() == this)
            summon->clearOwner();
}

// Facing right it searches toward smaller x, and facing left toward larger x. It probes in
// 0.1-tile steps for at most 40 probes, so no farther than about 3.9 tiles. The first block found
// sets mountPoint on the row's top edge.
void WallShooter::snapToMount()
{
    const auto* map = getTilemapRef();
    if (!map || !map->get())
        return;
    const Tilemap& tiles = **map;
    const float x = getPosition().x;
    const float y = getPosition().y;
    const int32_t row = cell(y);
    const float top = std::floor(y);
    bool found = false;
    if (getFacing() > 0.0f)
    {
        if (tiles.getTile(cell(x - kWallShooterProbeStep), row) == kTile_Block)
        {
            mountPoint = {std::ceil(x - kWallShooterProbeStep), top};
            found = true;
        }
        for (int32_t i = 1; !found && i < kMountSearchSteps; ++i)
        {
            const float d = kWallShooterProbeStep * static_cast<float>(i);
            if (tiles.getTile(static_cast<int32_t>(std::ceil(x - d)), row) == kTile_Block)
            {
                mountPoint = {std::trunc(x - d) + 1.0f, top};
                found = true;
            }
        }
    }
    else
    {
        // Example, facing left at x = 5.5 with a block in column 6: the first probe, cell(5.6) =
        // 5, misses. The loop reaches cell(6.0) = 6 at d = 0.5 and mounts at {6, floor(y)}.
        if (tiles.getTile(cell(x + kWallShooterProbeStep), row) == kTile_Block)
        {
            mountPoint = {std::floor(x + kWallShooterProbeStep), top};
            found = true;
        }
        for (int32_t i = 0; !found && i < kMountSearchSteps; ++i)
        {
            const float d = kWallShooterProbeStep * static_cast<float>(i);
            if (tiles.getTile(cell(x + d), row) == kTile_Block)
            {
                mountPoint = {std::trunc(x + d), top};
                found = true;
            }
        }
    }
    // Only a found block moves the head, to whole tile coordinates; otherwise it stays where it
    // spawned.
    if (found)
        setPosition({std::trunc(mountPoint.x), std::trunc(mountPoint.y)});
}

void WallShooter::InitState()
{
    switch (getState())
    {
    case kStateWait:
        getAnimSequencer().requestState(kAnimIdle, 0);
        // Each return to waiting refills the timer to 200, so volleys begin 200 ticks after the
        // previous fire clip ends.
        fireTimer = kWaitTicks;
        break;
    case kStateFire:
        getAnimSequencer().requestState(kAnimFire, 0);
        break;
    default:
        break;
    }
}

void WallShooter::onSummonDestroyed(Drawable* summon)
{
    // Only the first link matching the shot is cleared.
    for (EnemySummon*& shot : links)
        if (shot && shot == summon)
        {
            shot = nullptr;
            return;
        }
}

void WallShooter::link(EnemySummon* shot)
{
    // When all three links hold a shot, the new one stays unlinked, and only the destructor's
    // world scan reaches it.
    for (EnemySummon*& slot : links)
        if (!slot)
        {
            slot = shot;
            return;
        }
}

void WallShooter::tick()
{
    World& world = *getWorld();
    for (EnemySummon*& shot : links)
    {
        // A shot that no longer exists is unlinked first, so the distance test never reads a
        // deleted object.
        if (shot && !world.isObjectAlive(shot))
            shot = nullptr;
        // A released shot gets touchMask 3 and loses its owner. With a releaseDistance of 4, a
        // shot 4.5 across from the head is let go.
        if (shot && std::fabs(shot->getPosition().x - getPosition().x) > releaseDistance)
        {
            shot->touchMask = 3;
            shot->clearOwner();
            shot = nullptr;
        }
    }
    // The unsigned timer stops at 0 instead of wrapping.
    if (fireTimer != 0)
        --fireTimer;
    switch (getState())
    {
    case kStateWait:
        if (fireTimer == 0)
            setState(kStateFire, false);
        break;
    case kStateFire:
        if (getAnimSequencer().isFinished())
        {
            setState(kStateWait, false);
            // The flag is false for the first volley, so the first fire clip plays once, the next
            // three times, and so on.
            volleyToggle = !volleyToggle;
        }
        break;
    default:
        break;
    }
}

void WallShooter::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kWallShooterAnimSpeed, -1), 0);
        break;
    case kAnimFire:
        // volleyToggle is read when the clip is built on entering Fire, and the fire event sits at
        // frame 1.
        sequencer->addSegment(AnimSegment(getAnim(), "Fire", kWallShooterAnimSpeed, volleyToggle ? kVolleyPlays : 1), 0);
        sequencer->addFrameEvent(framesToTicks(1, kWallShooterAnimSpeed), kEventFire, 0);
        break;
    default:
        break;
    }
}

void WallShooter::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    // Any other event id is ignored.
    if (id != kEventFire)
        return;
    Position muzzle;
    getBoxCentre(muzzle, kBoxOther);
    link(fire(muzzle));
}
