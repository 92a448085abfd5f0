#include "game/enemies/EnemyRegistry.h"

#include "game/enemies/Bat.h"
#include "game/enemies/BatGal.h"
#include "game/enemies/FakeGrave.h"
#include "game/enemies/Ghost.h"
#include "game/enemies/GraveHand.h"
#include "game/enemies/HaremGuard.h"

void registerEnemyCreators()
{
    Bat::registerCreator();
    Ghost::registerCreator();
    GraveHand::registerCreator();
    BatGal::registerCreator();
    FakeGrave::registerCreator();
    HaremGuard::registerCreator();
}
