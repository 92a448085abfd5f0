// The spark a Bot drops: it clings to the surface it crawls on, goes at once when
// nothing solid is near or when it lands in a pit or lava.
#pragma once

#include "game/effects/CrawlingSpark.h"

class BotSpark : public CrawlingSpark
{
public:
    static const Style kStyle;

    // Mode 0 falls; any other crawls at once. owner (or null) is told when it goes.
    BotSpark(Plane* plane, float x, float y, int32_t mode, DungeonCollidable* owner);

    void onDeathTile() override;

private:
    CrawlingSpark* makeCopy(float x, float y) override;
};
