// The game's main function, run inside the engine's guarded call: it brings every
// service up in a fixed order, shows the boot logo and enters the front end.
#pragma once

#include <exception>

// The hook the game installs: it reads the exception's text and does nothing else.
void gameThrowHook(const std::exception& exception);

// Never returns normally: the program ends when the front end throws the thread
// cancellation, which unwinds through here.
void gameMain();
