// The charged run, her attacks and the trail effects.
#include "game/player/Tavessa.h"

void Tavessa::updateState()
{
    Creature::updateState();
}

HitInfo& Tavessa::getAttack(HitInfo& out, Collidable* victim)
{
    return Creature::getAttack(out, victim);
}

void Tavessa::onAttackLanded(HitInfo hit, int32_t result, Collidable* victim)
{
    Creature::onAttackLanded(hit, result, victim);
}

void Tavessa::startChargedRun(bool fromCharge)
{
    (void)fromCharge;
}

void Tavessa::updateCharge() {}

void Tavessa::updateChargedRunEffects() {}

void Tavessa::leaveTrailImage() {}

void Tavessa::spawnLandingDust() {}

void Tavessa::spawnImpactEffect(Collidable* victim)
{
    (void)victim;
}
