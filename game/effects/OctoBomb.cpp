/*
 * Binds the crawling-spark behaviour to the bomb's animation, clips and sound through one shared
 * style.
 */
#include "game/effects/OctoBomb.h"

const CrawlingSpark::Style OctoBomb::kStyle{"OctoBomb.anim",
                                            "OctoBomb",
                                            {"Fall", "Land", "Idle"},
                                            0x7fffff,
                                            "enemy_attack_projectile_fireball_small",
                                            false};

OctoBomb::OctoBomb(Plane* plane, float x, float y, int32_t mode, DungeonCollidable* owner)
    : CrawlingSpark(plane, x, y, mode, owner, kStyle)
{
}

CrawlingSpark* OctoBomb::makeCopy(float x, float y)
{
    // Each copy made when the bomb splits moves right and has no owner.
    return new OctoBomb(getPlane(), x, y, kModeRight, nullptr);
}
