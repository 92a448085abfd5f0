#include "game/bosses/BossRegistry.h"

#include "game/bosses/EyePlant.h"
#include "game/bosses/EyePlantPlatform.h"
#include "game/bosses/GloamlordSmall.h"
#include "game/bosses/SpiderBoss.h"
#include "game/bosses/SquidVarlot.h"
#include "game/bosses/TankBoss.h"

void registerBossCreators()
{
    TankBoss::registerCreator();
    SquidVarlot::registerCreator();
    SpiderBoss::registerCreator();
    EyePlant::registerCreator();
    EyePlantPlatform::registerCreator();
    GloamlordSmall::registerCreator();
}
