/*
 * Registers the entity creator of each NPC type included here, one call per type, so that spawns
 * of those entity types can build them.
 */
#include "game/npc/NpcRegistry.h"

#include "game/npc/GenericNpc.h"
#include "game/npc/NPCDoor.h"
#include "game/npc/SaveManNPC.h"
#include "game/npc/ShopNpc.h"
#include "game/npc/VendorNPC.h"
#include "game/npc/TutorialTrigger.h"
#include "game/npc/ItemTraderNpc.h"
#include "game/npc/NameDisplayNpc.h"

void registerNpcCreators()
{
    GenericNpc::registerCreator();
    SaveManNPC::registerCreator();
    VendorNPC::registerCreator();
    NPCDoor::registerCreator();
    ShopNpc::registerCreator();
    TutorialTrigger::registerCreator();
    ItemTraderNpc::registerCreator();
    NameDisplayNpc::registerCreator();
}
