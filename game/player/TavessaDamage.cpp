// Damage, death, respawn and the terrain she meets.
#include "game/player/Tavessa.h"

bool Tavessa::moveAndCollide()
{
    return Creature::moveAndCollide();
}

void Tavessa::takeDamage(const HitInfo& hit)
{
    Creature::takeDamage(hit);
}

void Tavessa::onHurt(HitInfo hit)
{
    Creature::onHurt(hit);
}

void Tavessa::onKilled(HitInfo hit)
{
    Creature::onKilled(hit);
}

void Tavessa::onDeathTile()
{
    Creature::onDeathTile();
}

void Tavessa::updateWater()
{
    Creature::updateWater();
}

void Tavessa::updateHazardTiles()
{
    Creature::updateHazardTiles();
}

void Tavessa::updateQuicksand()
{
    Creature::updateQuicksand();
}

void Tavessa::spawnDeathBurst(uint32_t loops)
{
    (void)loops;
}

void Tavessa::snapToLadder() {}

int32_t Tavessa::findEmergencyPotionSlot()
{
    return -1;
}

void Tavessa::useEmergencyPotion(int32_t slot)
{
    (void)slot;
}

void Tavessa::touchDeadlyHazard() {}

void Tavessa::startFalling() {}

void Tavessa::applyPendingPitDamage() {}

void Tavessa::restartAfterFall(bool survive)
{
    (void)survive;
}
