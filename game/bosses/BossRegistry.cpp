/*
 * Gives the entity factory a creator for each of the nine boss classes by calling each class's
 * registerCreator in turn.
 */
#include "game/bosses/BossRegistry.h"

#include "game/bosses/Dagron.h"
#include "game/bosses/EyePlant.h"
#include "game/bosses/EyePlantPlatform.h"
#include "game/bosses/GloamlordSmall.h"
#include "game/bosses/GloamlordBig.h"
#include "game/bosses/SpiderBoss.h"
#include "game/bosses/SquidVarlot.h"
#include "game/bosses/TankBoss.h"
#include "game/bosses/SteelMaggot.h"

void registerBossCreators()
{
    TankBoss::registerCreator();
    SquidVarlot::registerCreator();
    SpiderBoss::registerCreator();
    EyePlant::registerCreator();
    // The eye plant's platform is registered as a class of its own, next to the eye plant.
    EyePlantPlatform::registerCreator();
    Dagron::registerCreator();
    SteelMaggot::registerCreator();
    GloamlordSmall::registerCreator();
    GloamlordBig::registerCreator();
}
