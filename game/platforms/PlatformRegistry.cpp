/*
 * Registers the creator of each platform entity type listed here, one static call per class.
 * RopePlatform::registerCreator, for example, binds its entity type to a lambda that builds the
 * platform from the spawn's plane, position and record. Each class is only reachable through a
 * spawn once its line here has run. A new platform type needs both its own registerCreator and a
 * call added to this list.
 */
#include "game/platforms/PlatformRegistry.h"

#include "game/platforms/AmbushDoor.h"
#include "game/platforms/BlockPlatform.h"
#include "game/platforms/BossDoor.h"
#include "game/platforms/Door.h"
#include "game/platforms/Elevator.h"
#include "game/platforms/ElevatorSwitch.h"
#include "game/platforms/RopePlatform.h"
#include "game/platforms/ScrollingPlatformParent.h"
#include "game/platforms/VanishingPlatform.h"
#include "game/platforms/LabDoor.h"
#include "game/platforms/Switch.h"
#include "game/platforms/SwitchBlock.h"
#include "game/platforms/Breakable.h"
#include "game/platforms/BreakableTile.h"
#include "game/platforms/DecayBlock.h"
#include "game/platforms/FireTile.h"
#include "game/platforms/Gate.h"
#include "game/platforms/GateHorz.h"
#include "game/platforms/SpikeTile.h"
#include "game/platforms/SkullBlock.h"
#include "game/platforms/SteelBlock.h"
#include "game/platforms/TestPlatform2.h"
#include "game/platforms/WhipBlock.h"
#include "game/platforms/CageDecoy.h"
#include "game/platforms/CagePlatform.h"
#include "game/platforms/MinePlatform.h"
#include "game/platforms/DashTriggerSpawn.h"

// Must run before any spawn of these types is created.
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
    SkullBlock::registerCreator();
    SteelBlock::registerCreator();
    WhipBlock::registerCreator();
    BreakableTile::registerCreator();
    DecayBlock::registerCreator();
    Breakable::registerCreator();
    Gate::registerCreator();
    GateHorz::registerCreator();
    Elevator::registerCreator();
    ElevatorSwitch::registerCreator();
    RopePlatform::registerCreator();
    VanishingPlatform::registerCreator();
    ScrollingPlatformParent::registerCreator();
    FireTile::registerCreator();
    SpikeTile::registerCreator();
    CagePlatform::registerCreator();
    CageDecoy::registerCreator();
    MinePlatform::registerCreator();
    DashTriggerSpawn::registerCreator();
}
