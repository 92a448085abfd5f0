#include "game/platforms/PlatformRegistry.h"

#include "game/platforms/BlockPlatform.h"
#include "game/platforms/TestPlatform2.h"

void registerPlatformCreators()
{
    TestPlatform2::registerCreator();
    BlockPlatform::registerCreator();
}
