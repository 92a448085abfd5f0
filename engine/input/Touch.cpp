/*
 * Attaches an empty message handler and updates a one-button bank with 0 at each pump, so isDown
 * and wasPressed stay false. It is reference-counted like the other devices.
 */
#include "engine/input/Touch.h"

#include "engine/Core/Sync.h"

namespace Zentrel
{

Touch::Touch(uint32_t windowId)
{
    m_listener.attach(windowId, {&Touch::onMessage, this});
    m_pump.set(&Touch::onPump, this);
}

Touch::~Touch()
{
    m_listener.detach();
    m_pump.set(nullptr, nullptr);
}

void Touch::addRef()
{
    atomicIncrement(m_refCount);
}

void Touch::release()
{
    if (atomicDecrement(m_refCount) == 0)
        delete this;
}

void Touch::onPump(void* object)
{
    // Nothing ever touches: the state stays up.
    static_cast<Touch*>(object)->m_bank.update(0);
}

} // namespace Zentrel
