// The falling bomb that bursts into two crawling halves with a sound when it lands.
#pragma once

#include "game/effects/CrawlingSpark.h"

class OctoBomb : public CrawlingSpark
{
public:
    static const Style kStyle;

    OctoBomb(Plane* plane, float x, float y, int32_t mode, DungeonCollidable* owner);

private:
    CrawlingSpark* makeCopy(float x, float y) override;
};
