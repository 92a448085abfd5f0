/*
 * Keeps the last used device in one process-wide atomic, starting as the keyboard. Relaxed
 * ordering is enough because no other data is published with it.
 */
#include "engine/input/LastUsedDevice.h"

#include <atomic>

namespace Zentrel
{
namespace
{

std::atomic<InputDevice> g_lastUsedDevice{InputDevice::Keyboard};

} // namespace

InputDevice getLastUsedDevice()
{
    return g_lastUsedDevice.load(std::memory_order_relaxed);
}

void setLastUsedDevice(InputDevice device)
{
    g_lastUsedDevice.store(device, std::memory_order_relaxed);
}

// When both devices are used in one frame, the controller wins.
void noteInputDevicesUsed(bool controllerUsed, bool keyboardUsed)
{
    if (controllerUsed)
        setLastUsedDevice(InputDevice::Controller);
    else if (keyboardUsed)
        setLastUsedDevice(InputDevice::Keyboard);
}

} // namespace Zentrel
