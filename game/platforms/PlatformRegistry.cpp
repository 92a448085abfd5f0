#include "game/platforms/PlatformRegistry.h"

#include "game/platforms/BlockPlatform.h"
#include "game/platforms/Breakable.h"
#include "game/platforms/BreakableTile.h"
#include "game/platforms/DecayBlock.h"
#include "game/platforms/SkullBlock.h"
#include "game/platforms/SteelBlock.h"
#include "game/platforms/TestPlatform2.h"
#include "game/platforms/WhipBlock.h"

void registerPlatformCreators()
{
    TestPlatform2::registerCreator();
    BlockPlatform::registerCreator();
    SkullBlock::registerCreator();
    SteelBlock::registerCreator();
    WhipBlock::registerCreator();
    BreakableTile::registerCreator();
    DecayBlock::registerCreator();
    Breakable::registerCreator();
}
