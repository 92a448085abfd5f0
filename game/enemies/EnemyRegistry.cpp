#include "game/enemies/EnemyRegistry.h"

#include "game/enemies/Bat.h"
#include "game/enemies/Druid.h"
#include "game/enemies/FrogLips.h"
#include "game/enemies/Ghost.h"
#include "game/enemies/GraveHand.h"

void registerEnemyCreators()
{
    Bat::registerCreator();
    Ghost::registerCreator();
    GraveHand::registerCreator();
    Druid::registerCreator();
    FrogLips::registerCreator();
}
