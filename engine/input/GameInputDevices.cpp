// The game's four input devices, made during static initialisation and released
// at exit in reverse order.
#include "engine/input/Controller.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touch.h"

#include <cstdlib>

namespace Zentrel
{
namespace
{

GameInputDevices g_devices;

void releaseGameInputDevices()
{
    if (g_devices.controller)
        g_devices.controller->release();
    if (g_devices.touch)
        g_devices.touch->release();
    if (g_devices.mouse)
        g_devices.mouse->release();
    if (g_devices.keyboard)
        g_devices.keyboard->release();
    g_devices = GameInputDevices{};
}

struct GameInputDevicesInit
{
    GameInputDevicesInit()
    {
        g_devices.keyboard = new Keyboard(0);
        g_devices.mouse = new Mouse(0);
        g_devices.touch = new Touch(0);
        g_devices.controller = new Controller(0);
        std::atexit(&releaseGameInputDevices);
    }
} g_init;

} // namespace

const GameInputDevices& getGameInputDevices()
{
    return g_devices;
}

} // namespace Zentrel
