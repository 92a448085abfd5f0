#include "engine/Core/Exception.h"
#include "game/app/GameMain.h"

int main(int, char**)
{
    return Zentrel::runGuarded(&gameMain);
}
