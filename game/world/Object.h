// The root of every entity of a room: it lives on a drawing layer, sits in its
// world's list of objects, and is deleted only by the world, after kill() has queued
// it in the world's kill list.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/NoCopy.h"

#include <cstdint>

class Plane;
class Tilemap;
class World;

class Object : Zentrel::NoCopy, Zentrel::NoMove
{
public:
    static constexpr size_t kNameSize = 64;

    // Lives on the layer (never null) and joins the end of its world's object list;
    // the id is the world's object counter, which then moves on (wrapping at 65535).
    explicit Object(Plane* plane);
    // Leaves the object list and, when queued, the kill list.
    virtual ~Object();

    // The world of the object's layer.
    virtual World* getWorld() const;
    Plane* getPlane() const { return m_plane; }
    // Replaces the layer pointer only.
    void setPlane(Plane* plane) { m_plane = plane; }

    // Queues the object for deletion once; it stays alive until the world empties
    // its kill list.
    void kill();
    bool isKilled() const;

    // The room's collision map as the main layer holds it; null when the world has
    // no main layer.
    const Zentrel::IntrusivePtr<Tilemap>* getTilemapRef() const;

    uint16_t getId() const { return m_id; }
    // The next object of the world's object list, and of its kill list.
    Object* getObjectNext() const { return m_objectNext; }
    Object* getKillNext() const { return m_killNext; }

    // The entity type's name, set by the concrete class.
    char name[kNameSize] = {};

private:
    friend class World;

    Plane* m_plane;
    Object* m_objectNext = nullptr;
    Object* m_objectPrev = nullptr;
    Object* m_killNext = nullptr;
    Object* m_killPrev = nullptr;
    uint16_t m_id = 0;
};
