#include "game/platforms/PlatformRegistry.h"

#include "game/platforms/AmbushDoor.h"
#include "game/platforms/BlockPlatform.h"
#include "game/platforms/BossDoor.h"
#include "game/platforms/Door.h"
#include "game/platforms/LabDoor.h"
#include "game/platforms/Switch.h"
#include "game/platforms/SwitchBlock.h"
#include "game/platforms/TestPlatform2.h"

void registerPlatformCreators()
{
    TestPlatform2::registerCreator();
    BlockPlatform::registerCreator();
    Switch::registerCreator();
    SwitchBlock::registerCreator();
    Door::registerCreator();
    LabDoor::registerCreator();
    BossDoor::registerCreator();
    AmbushDoor::registerCreator();
    AmbushDoorHorz::registerCreator();
}
