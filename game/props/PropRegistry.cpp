#include "game/props/PropRegistry.h"

#include "game/props/BlockSpawner.h"
#include "game/props/GarbageBlock.h"
#include "game/props/GearPeg.h"
#include "game/props/GearPuzzle.h"
#include "game/props/CrushingCeiling.h"
#include "game/props/RespawnBlock.h"
#include "game/props/TimedCrushingCeiling.h"
#include "game/props/WhipExistsBlock.h"
#include "game/props/EyeBlockade.h"
#include "game/props/SpinningPuzzle.h"
#include "game/props/SpookyLabWind.h"
#include "game/props/TileOnRects.h"
#include "game/props/waterfallPuzzle.h"
#include "game/props/StoneHead.h"
#include "game/props/ClimbRope.h"
#include "game/props/ConveyorBelt.h"

void registerPropCreators()
{
    RespawnBlock::registerCreator();
    WhipExistsBlock::registerCreator();
    GarbageBlock::registerCreator();
    BlockSpawner::registerCreator();
    GearPuzzle::registerCreator();
    GearPeg::registerCreator();
    CrushingCeiling::registerCreator();
    TimedCrushingCeiling::registerCreator();
    waterfallPuzzle::registerCreator();
    SpinningPuzzle::registerCreator();
    EyeBlockade::registerCreator();
    SpookyLabWind::registerCreator();
    TileOnRects::registerCreator();
    StoneHead::registerCreator();
    ClimbRope::registerCreator();
    ConveyorBelt::registerCreator();
}
