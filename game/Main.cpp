/*
 * Connects the game parts, then runs gameMain through runGuarded.
 */
#include "engine/Core/Exception.h"
#include "game/app/GameMain.h"
#include "game/frontend/GameParts.h"

int main(int, char**)
{
    connectGameParts();
    return Zentrel::runGuarded(&gameMain);
}
