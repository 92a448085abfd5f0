/*
 * Living-object behaviour on top of the dungeon body. Construction joins the world's intrusive
 * creature list, and destruction leaves it and unlinks any dropped pickup that is still alive.
 * Each integrate first clamps the horizontal velocity and knockback so the body box stays inside
 * the camera, then runs the base step. A kill runs the base kill and then one loot roll per life,
 * and the pickup made is kept in droppedPickup. checkRememberDeath ties the creature to its spawn
 * record so that a death stored on an earlier visit marks it already dead.
 */
#include "game/world/Creature.h"

#include "engine/Core/IntrusiveLinks.h"
#include "game/app/Global.h"
#include "game/app/LootTable.h"
#include "game/entity/EntityServices.h"
#include "game/world/AutoStart.h"
#include "game/world/GameCamera.h"
#include "game/world/Heroine.h"
#include "game/world/World.h"

Creature::Creature(Plane* plane, Position position, AutoStart* spawnRecord)
    : DungeonCollidable(plane, position, spawnRecord)
{
    World& world = *getWorld();
    Zentrel::listAppend(world.m_creatureFirst, world.m_creatureLast, this, &Creature::creatureNext,
                        &Creature::creaturePrev);
    // The key is spread by the id's last digit: id 23 gives 5953.
    setDepth(static_cast<float>(kDefaultSortKey + getId() % 10));
    setCollisionMask(kTouchTileMove);
}

Creature::~Creature()
{
    World& world = *getWorld();
    Zentrel::listRemove(world.m_creatureFirst, world.m_creatureLast, this, &Creature::creatureNext,
                        &Creature::creaturePrev);
    creatureNext = creaturePrev = nullptr;
    // The pickup may have been deleted already, so the world is asked before its link is cleared.
    if (droppedPickup && world.isObjectAlive(droppedPickup))
        droppedPickup->clearLink(this);
    droppedPickup = nullptr;
}

float Creature::confineX(float vx)
{
    const GameCamera& camera = *getWorld()->getCamera();
    Rect local;
    getLocalCollisionBox(local, kBoxBody);
    const float x = getPosition().x;
    const float y = getPosition().y;
    // Clamping applies only while the box is already inside horizontally and its bottom is at or
    // above the camera's minimum y. A creature outside is not pulled in. Example: minX 0, x 1,
    // left -0.5 and vx -0.8 return -0.5, so the edge stops at 0.
    const bool inside = x + local.left >= camera.getMinX() && x + local.right <= camera.getMaxX() &&
                        y + local.bottom >= camera.getMinY();
    if (!inside || vx == 0.0f)
        return vx;
    if (x + local.left + vx < camera.getMinX())
        return camera.getMinX() - (x + local.left);
    if (x + local.right + vx > camera.getMaxX())
        return camera.getMaxX() - (x + local.right);
    return vx;
}

void Creature::integrate()
{
    if (confinedToCamera && !frozen && getWorld()->getCamera())
    {
        if (velocity.x != 0.0f || velocity.y != 0.0f)
            velocity.x = confineX(velocity.x);
        if (knockback.x != 0.0f || knockback.y != 0.0f)
            knockback.x = confineX(knockback.x);
    }
    DungeonCollidable::integrate();
}

void Creature::onKilled(HitInfo hit)
{
    DungeonCollidable::onKilled(hit);
    dropLoot();
}

void Creature::setLootTableFromConfig(const char* key)
{
    // A table set already wins, and a missing key leaves none.
    if (lootTable == kNoLootTable)
        lootTable = Global::getConfigInt(key, kNoLootTable);
}

void Creature::dropLoot()
{
    if (lootRolled)
        return;
    // Marked before the roll, so a roll that drops nothing still uses up this life's drop.
    lootRolled = 1;
    const int32_t kind = LootTable::roll(lootTable);
    // Negative kinds and kinds above 255 drop nothing, and nothing is dropped while an earlier
    // pickup is still linked.
    if (kind == kLootPistolAmmo || kind < 0 || kind > UINT8_MAX || droppedPickup)
        return;
    Position at = getPosition();
    if (entityType == kEntityType_Spider)
    {
        Rect hurt;
        getCollisionBox(hurt, kBoxHurt);
        at = {(hurt.left + hurt.right) * 0.5f, (hurt.top + hurt.bottom) * 0.5f};
    }
    droppedPickup =
        EntityServices::get().spawnPickupByLootId(getPlane(), at.x, at.y, static_cast<uint8_t>(kind), this);
}

void Creature::checkRememberDeath()
{
    World& world = *getWorld();
    // In dungeon levels the flag follows whether a record exists. Elsewhere it keeps the value set
    // before.
    if (world.dungeonLevel)
        rememberDeath = getSpawnRecord() ? 1 : 0;
    if (!rememberDeath || !getSpawnRecord())
        return;
    deathLevelKey = world.getDataFileIndex();
    // A negative index gives no key for storing deaths, so the memory is turned off.
    if (deathLevelKey < 0)
    {
        rememberDeath = 0;
        return;
    }
    deathRecordIndex = static_cast<uint8_t>(getSpawnRecord()->index);
    if (Global::isDeathRemembered(static_cast<uint8_t>(deathLevelKey), deathRecordIndex))
        alreadyDead = 1;
}

void Creature::faceTowardPlayer()
{
    const Drawable* player = getWorld()->getHeroine();
    if (!player)
        return;
    // Equal x faces left.
    setFacing(player->getPosition().x > getPosition().x ? 1.0f : -1.0f);
}
