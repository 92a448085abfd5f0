// The input device the player used last, which on-screen prompts follow: a keyboard
// player sees the keys, a controller player the pad's buttons. A program starts with
// the keyboard (every player has one) until a controller is used.
#pragma once

#include <cstdint>

namespace Zentrel
{

enum class InputDevice : uint8_t
{
    Keyboard,
    Controller,
};

InputDevice getLastUsedDevice();
void setLastUsedDevice(InputDevice device);
// One frame's input: a controller in use makes it the controller, else a key in use
// the keyboard; neither leaves it as it was.
void noteInputDevicesUsed(bool controllerUsed, bool keyboardUsed);

} // namespace Zentrel
