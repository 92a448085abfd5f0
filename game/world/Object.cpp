/*
 * Links each object into its world's intrusive object list and gives it the world's next id, and
 * tracks its place in the world's kill list. kill() appends the object to that list, and
 * isKilled() reads membership from the links.
 */
#include "game/world/Object.h"

#include "engine/Core/Exception.h"
#include "engine/Core/IntrusiveLinks.h"
#include "game/world/Plane.h"
#include "game/world/World.h"

Object::Object(Plane* plane) : m_plane(plane)
{
    if (!plane || !plane->getWorld())
        Zentrel::throwExceptionf("Object::Object() - an object needs a layer of a world");
    World& world = *plane->getWorld();
    Zentrel::listAppend(world.m_objectFirst, world.m_objectLast, this, &Object::m_objectNext, &Object::m_objectPrev);
    m_id = world.m_nextObjectId++;
}

Object::~Object()
{
    World& world = *m_plane->getWorld();
    Zentrel::listRemove(world.m_objectFirst, world.m_objectLast, this, &Object::m_objectNext, &Object::m_objectPrev);
    if (isKilled())
        Zentrel::listRemove(world.m_killFirst, world.m_killLast, this, &Object::m_killNext, &Object::m_killPrev);
    // Cleared so that isKilled() no longer sees links after removal.
    m_objectNext = m_objectPrev = m_killNext = m_killPrev = nullptr;
}

World* Object::getWorld() const
{
    return m_plane->getWorld();
}

void Object::kill()
{
    // Appending a second time would link the object into the list twice.
    if (isKilled())
        return;
    World& world = *getWorld();
    Zentrel::listAppend(world.m_killFirst, world.m_killLast, this, &Object::m_killNext, &Object::m_killPrev);
}

bool Object::isKilled() const
{
    const World& world = *getWorld();
    // A lone member of the kill list has both links null, so being the list's head or tail also
    // counts.
    return m_killNext || m_killPrev || world.m_killFirst == this || world.m_killLast == this;
}

const Zentrel::IntrusivePtr<Tilemap>* Object::getTilemapRef() const
{
    const Plane* main = getWorld()->getMainPlane();
    return main ? &main->getTilemapRef() : nullptr;
}
