// The game's main function, run inside the engine's guarded call.
#pragma once

#include <exception>

// The hook the game installs: it reads the exception's text and does nothing else.
void gameThrowHook(const std::exception& exception);

void gameMain();
