#include "game/enemies/EnemyRegistry.h"

#include "game/enemies/ArcherLobber.h"
#include "game/enemies/ArcherRepeater.h"
#include "game/enemies/Bat.h"
#include "game/enemies/Bug.h"
#include "game/enemies/FlukeWorm.h"
#include "game/enemies/Ghost.h"
#include "game/enemies/GraveHand.h"

void registerEnemyCreators()
{
    Bat::registerCreator();
    Ghost::registerCreator();
    GraveHand::registerCreator();
    ArcherLobber::registerCreator();
    ArcherRepeater::registerCreator();
    Bug::registerCreator();
    FlukeWorm::registerCreator();
}
