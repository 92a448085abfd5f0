/*
 * A BotSpark is a CrawlingSpark run with the shared botSpark style; landing on a death tile kills
 * it, and its copies start in right-crawling mode with no owner to tell.
 */
#include "game/effects/BotSpark.h"

const CrawlingSpark::Style BotSpark::kStyle{"botSpark.anim", "BotSpark", {"Idle", "Idle", "Idle"}, 0xffff00, nullptr,
                                            true};

BotSpark::BotSpark(Plane* plane, float x, float y, int32_t mode, DungeonCollidable* owner)
    : CrawlingSpark(plane, x, y, mode, owner, kStyle)
{
}

void BotSpark::onDeathTile()
{
    kill();
}

CrawlingSpark* BotSpark::makeCopy(float x, float y)
{
    return new BotSpark(getPlane(), x, y, kModeRight, nullptr);
}
