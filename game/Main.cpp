#include "engine/Core/Exception.h"
#include "game/app/GameMain.h"

// The front end installs its entry here before the guarded run (setFrontEnd, from
// game/app/FrontEnd.h); until then start-up ends with the fatal error "front end missing".
int main(int, char**)
{
    return Zentrel::runGuarded(&gameMain);
}
