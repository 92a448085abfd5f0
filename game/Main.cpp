#include "engine/Core/Exception.h"
#include "game/app/FrontEnd.h"
#include "game/app/GameMain.h"
#include "game/app/SaveFlow.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/FrontEndScreens.h"
#include "game/frontend/SaveSelectScreen.h"

// The front end installs its entry before the guarded run (setFrontEnd, from
// game/app/FrontEnd.h); start-up enters it last. The save flows register where the
// front end reaches them.
int main(int, char**)
{
    SaveData::registerFlows();
    setFrontEnd(&RunFrontEnd);
    registerFileSelectScreens(frontEndScreens());
    return Zentrel::runGuarded(&gameMain);
}
