#include "game/props/PropRegistry.h"

#include "game/props/CrushingCeiling.h"
#include "game/props/RespawnBlock.h"
#include "game/props/TimedCrushingCeiling.h"
#include "game/props/WhipExistsBlock.h"

void registerPropCreators()
{
    RespawnBlock::registerCreator();
    WhipExistsBlock::registerCreator();
    CrushingCeiling::registerCreator();
    TimedCrushingCeiling::registerCreator();
}
