#include "game/enemies/EnemyRegistry.h"

#include "game/enemies/Bat.h"
#include "game/enemies/Biterfish.h"
#include "game/enemies/Cyclops.h"
#include "game/enemies/Ghost.h"
#include "game/enemies/Golem.h"
#include "game/enemies/GraveHand.h"
#include "game/enemies/Rock.h"

void registerEnemyCreators()
{
    Bat::registerCreator();
    Ghost::registerCreator();
    GraveHand::registerCreator();
    Biterfish::registerCreator();
    Cyclops::registerCreator();
    Golem::registerCreator();
    Rock::registerCreator();
}
