// The ground states: idle, run, land, duck, crawl, back dash, heavy kick, ice slide
// and the wall bonk.
#include "game/player/Tavessa.h"

Tavessa::BlockEnd Tavessa::updateIdleState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateRunState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateLandState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateDuckState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateCrawlState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateBackdashState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateHeavyKickState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateIceSlideState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateWallBonkState()
{
    return BlockEnd::Normal;
}
