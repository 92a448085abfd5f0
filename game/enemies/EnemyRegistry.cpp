#include "game/enemies/EnemyRegistry.h"

#include "game/enemies/Bat.h"
#include "game/enemies/Bot.h"
#include "game/enemies/DisarmBot.h"
#include "game/enemies/Ghost.h"
#include "game/enemies/Grappler.h"
#include "game/enemies/GraveHand.h"

void registerEnemyCreators()
{
    Bat::registerCreator();
    Ghost::registerCreator();
    GraveHand::registerCreator();
    Bot::registerCreator();
    DisarmBot::registerCreator();
    Grappler::registerCreator();
}
