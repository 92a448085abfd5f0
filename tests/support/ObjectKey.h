// Names one object of a world across frames. A deleted object's memory may go to the
// next object made, so an address kept from an earlier frame can name a newer object
// there. The key pairs the address with the id the world gave the object, which the
// world hands out in turn: two objects share a key only when the world has handed out
// 65536 ids between them.
#pragma once

#include "game/world/Object.h"
#include "game/world/World.h"

#include <compare>
#include <cstdint>

namespace zentrel_test
{

class ObjectKey
{
public:
    // Names no object.
    ObjectKey() = default;
    explicit ObjectKey(const Object& object) : m_address(&object), m_id(object.getId()) {}

    explicit operator bool() const { return m_address != nullptr; }

    // The object when it is still one of the world's and not queued for deletion; null
    // when it was deleted, whatever was made in its place since, and for no object.
    template <class T = Object>
    T* aliveIn(const World& world) const
    {
        T* object = world.isObjectAliveAs<T>(const_cast<Object*>(m_address));
        return object && object->getId() == m_id ? object : nullptr;
    }

    friend auto operator<=>(const ObjectKey&, const ObjectKey&) = default;

private:
    const Object* m_address = nullptr;
    uint16_t m_id = 0;
};

} // namespace zentrel_test
