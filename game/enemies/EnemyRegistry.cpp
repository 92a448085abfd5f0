#include "game/enemies/EnemyRegistry.h"

#include "game/enemies/ArcherLobber.h"
#include "game/enemies/ArcherRepeater.h"
#include "game/enemies/Bat.h"
#include "game/enemies/BatGal.h"
#include "game/enemies/Biterfish.h"
#include "game/enemies/BlackSoldier.h"
#include "game/enemies/BlueSoldier.h"
#include "game/enemies/Bot.h"
#include "game/enemies/Bug.h"
#include "game/enemies/Cactus.h"
#include "game/enemies/CannonSpitter.h"
#include "game/enemies/Crab.h"
#include "game/enemies/CursedBat.h"
#include "game/enemies/Cyclops.h"
#include "game/enemies/DisarmBot.h"
#include "game/enemies/DragonHead.h"
#include "game/enemies/Druid.h"
#include "game/enemies/FakeGrave.h"
#include "game/enemies/FlukeWorm.h"
#include "game/enemies/FrogLips.h"
#include "game/enemies/Ghost.h"
#include "game/enemies/Golem.h"
#include "game/enemies/Grappler.h"
#include "game/enemies/GrenadeSoldier.h"
#include "game/enemies/GraveHand.h"
#include "game/enemies/HaremGuard.h"
#include "game/enemies/Rock.h"
#include "game/enemies/Slug.h"

void registerEnemyCreators()
{
    Bat::registerCreator();
    Ghost::registerCreator();
    GraveHand::registerCreator();
    Cactus::registerCreator();
    CannonSpitter::registerCreator();
    DragonHead::registerCreator();
    Crab::registerCreator();
    CursedBat::registerCreator();
    Bot::registerCreator();
    DisarmBot::registerCreator();
    Grappler::registerCreator();
    Druid::registerCreator();
    FrogLips::registerCreator();
    ArcherLobber::registerCreator();
    ArcherRepeater::registerCreator();
    Bug::registerCreator();
    FlukeWorm::registerCreator();
    BatGal::registerCreator();
    FakeGrave::registerCreator();
    HaremGuard::registerCreator();
    Biterfish::registerCreator();
    Cyclops::registerCreator();
    Golem::registerCreator();
    Rock::registerCreator();
    Slug::registerCreator();
    BlackSoldier::registerCreator();
    GrenadeSoldier::registerCreator();
    BlueSoldier::registerCreator();
}
