#include "game/npc/NpcRegistry.h"

#include "game/npc/GenericNpc.h"

void registerNpcCreators()
{
    GenericNpc::registerCreator();
}
