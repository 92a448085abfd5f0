/*
 * Supplies the horizontal gate's hooks to the shared Gate logic. The constructor picks the slide
 * direction from the facing and sets the two places. travel() steps current toward the open place
 * and reports when it arrives. giveBack() frees the gate's columns of cells as it slides past
 * them, and beforeClosing() breaks the pushable blocks caught in its way.
 */
#include "game/platforms/GateHorz.h"

#include "game/app/Geometry.h"
#include "game/effects/BoneExplosion.h"
#include "game/world/CellIndex.h"
#include "game/world/Crushable.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

GateHorz::GateHorz(Plane* plane, float x, float y, AutoStart* record)
    : Gate(plane, x, y, record, kEntityType, kAnimFile, 4, 2)
{
    // A positive facing makes a normal gate. travel() lowers current toward open for a normal gate
    // and raises it for the other facing, so each call below orders its two places to match that
    // direction.
    normal = getFacing() > 0.0f;
    const float px = getPosition().x;
    if (normal)
        setPlaces(px, px - kNormalTravel);
    else
        setPlaces(px - kOppositeTravel, px);
    finishConstruction();
}

void GateHorz::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new GateHorz(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

bool GateHorz::startsOpen() const
{
    // The first state follows the facing, not the inversion: an inverted gate made
    // the other way is set right by its first frame.
    return normal ? condition() : !condition();
}

int32_t GateHorz::firstColumn() const
{
    // Adding 0.5 before truncating takes the cell nearest the closed place.
    return cellTrunc(closed + 0.5f);
}

int32_t GateHorz::firstRow() const
{
    return cellTrunc(getPosition().y - 1.5f);
}

void GateHorz::holdClosed()
{
    if (!inverted)
        stampTiles();
}

bool GateHorz::travel()
{
    if (normal)
    {
        // An overshoot is clamped onto open, and true reports that the gate has reached it.
        current -= kTravelSpeed;
        if (current < open)
        {
            current = open;
            return true;
        }
        return false;
    }
    current += kTravelSpeed;
    if (current > open)
    {
        current = open;
        return true;
    }
    return false;
}

void GateHorz::giveBack()
{
    // d counts the tiles slid, rounded so that a column counts once the gate is within 0.49 of it.
    // A normal gate at current = closed - 1.0 gives floor(1.51) = 1. For the other facing current
    // rises past closed, so d goes negative.
    const int32_t d = cellFloor(closed - current + 0.51f);
    if (normal)
    {
        // The freed run grows leftward from the right: d = 0 frees column 3, and d = 1 frees
        // columns 2 and up. givenBack keeps each n from running twice.
        const int32_t n = 3 - d;
        if (n >= 0 && n < columns && !givenBack[size_t(n)])
        {
            for (int32_t column = n; column < columns; ++column)
                freeLine(column, true);
            givenBack[size_t(n)] = 1;
        }
    }
    else
    {
        // This facing frees one column per tile: current = closed + 1.0 gives floor(-0.49) = -1,
        // so column 1 is freed.
        const int32_t n = -d;
        if (n >= 0 && n < columns && !givenBack[size_t(n)])
        {
            freeLine(n, true);
            givenBack[size_t(n)] = 1;
        }
    }
}

void GateHorz::beforeClosing()
{
    smashBlocks();
}

void GateHorz::smashBlocks()
{
    const Position& gate = getPosition();
    for (DungeonCollidable* body = getWorld()->getFirstDungeonCollidable(); body; body = body->getDungeonNext())
    {
        const int16_t type = body->getEntityType();
        // A block already smashed or broken this frame is gone.
        if ((type != kEntityType_CollidableBlock && type != kEntityType_GarbageBlock) || body->isKilled())
            continue;
        const Position& block = body->getPosition();
        // A block counts only if it lies strictly within 4 tiles in x and within 1.2 tiles in y of
        // the point one tile off the gate's y.
        if (!(std::fabs(block.x - gate.x) < kSmashReachX && std::fabs(block.y - (gate.y - 1.0f)) <= kSmashReachY))
            continue;
        // The last two flags compare the block's y with gate.y + 0.5 and with gate.y + 1.0.
        if (auto* crushable = dynamic_cast<Crushable*>(body))
            crushable->setCrushFlags(true, gate.y + 0.5f > block.y, gate.y + 1.0f > block.y);
        body->kill();
        // The scrap burst goes at the centre of the block's body box, which is read after the
        // kill.
        Rect box;
        body->getCollisionBox(box, kBoxBody);
        const Vec2 centre = box.getCenter();
        spawnScrapBurst(getPlane(), {centre.x, centre.y});
    }
}
