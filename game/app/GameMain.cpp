#include "game/app/GameMain.h"

#include "engine/Core/Exception.h"

void gameThrowHook(const std::exception& exception)
{
    // The one place where a build could log or break on every engine failure.
    (void)exception.what();
}

void gameMain()
{
    Zentrel::setThrowHook(&gameThrowHook);
}
