/*
 * Gathers every prop class's registerCreator into one call. Each registerCreator shown here passes
 * registerEntityCreator its class's kEntityType and a lambda that builds the object from the
 * spawn's plane, position and record. After this call the entity factory can turn records of those
 * types into live props. No call reads another's result, and the whole list has to run before any
 * prop is spawned from a record.
 */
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
#include "game/props/AnimatedQuickSand.h"
#include "game/props/AnimatedWater.h"
#include "game/props/BackgroundBoat.h"
#include "game/props/BackgroundCrowd.h"
#include "game/props/BackgroundFan.h"
#include "game/props/BackgroundFlag.h"
#include "game/props/BackgroundMiniTower.h"
#include "game/props/BackgroundProp.h"
#include "game/props/BackgroundTorch.h"
#include "game/props/BackgroundTower.h"
#include "game/props/BackgroundWeathervane.h"
#include "game/props/FluffFish.h"
#include "game/props/Seagull.h"
#include "game/props/DesertRope.h"
#include "game/props/ScriptProp.h"
#include "game/props/Ham.h"
#include "game/props/HeartSquid.h"
#include "game/props/HidingPot.h"
#include "game/props/BrokenMinerStatue.h"

// Thirty-five calls match the thirty-five prop headers included above; a new prop class needs both
// its include and a call here before records of its type can be built.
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
    AnimatedQuickSand::registerCreator();
    AnimatedWater::registerCreator();
    BackgroundBoat::registerCreator();
    BackgroundFan::registerCreator();
    BackgroundFlag::registerCreator();
    BackgroundProp::registerCreator();
    BackgroundTorch::registerCreator();
    BackgroundWeathervane::registerCreator();
    BackgroundTower::registerCreator();
    BackgroundMiniTower::registerCreator();
    BackgroundCrowd::registerCreator();
    Seagull::registerCreator();
    FluffFish::registerCreator();
    DesertRope::registerCreator();
    ScriptProp::registerCreator();
    Ham::registerCreator();
    HeartSquid::registerCreator();
    // HidingPot's lambda passes the spawn's x and y separately, while RespawnBlock's passes the
    // position whole; both hand over the address of spawn.record.
    HidingPot::registerCreator();
    BrokenMinerStatue::registerCreator();
}
