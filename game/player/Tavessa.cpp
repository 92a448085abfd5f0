#include "game/player/Tavessa.h"

#include "game/world/World.h"

Tavessa::Tavessa(World& world, Plane* plane, float x, float y)
    : Drawable(plane, x, y), m_tick(world.getProcess(), Zentrel::Delegate<>::bind<&Tavessa::tick>(this))
{
}

Tavessa::~Tavessa() = default;

void Tavessa::tick()
{
    if (inputCooldown != 0)
        --inputCooldown;
}

void Tavessa::stopVoice()
{
    if (voice != 0 && Snd::exists() && Snd::audio().isVoicePlaying(&voice))
        Snd::audio().stopVoice(&voice);
}
