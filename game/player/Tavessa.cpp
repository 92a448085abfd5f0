#include "game/player/Tavessa.h"

#include "engine/Core/File.h"
#include "game/world/EntityTypes.h"
#include "game/world/World.h"

Tavessa::Tavessa(World& world, Plane* plane, float x, float y)
    : Creature(plane, {x, y}, nullptr),
      m_tick(world.getProcess(), Zentrel::Delegate<>::bind<&Tavessa::updateHeroine>(this))
{
    setEntityType(kEntityType_Player);
    if (!Zentrel::File::exists(kAnimFile))
        return;
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&Tavessa::animStateFactory>(this), {});
    getAnimSequencer().requestState(kAnimStandingIdle, 0);
}

Tavessa::~Tavessa() = default;

void Tavessa::updateHeroine()
{
    if (inputCooldown != 0)
        --inputCooldown;
}

void Tavessa::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimStandingIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Standing_Idle", 0.25f, -1), 0);
        break;
    default:
        animStateFactoryFatal("Tavessa", static_cast<uint32_t>(state));
    }
}

void Tavessa::stopVoice()
{
    if (voice != 0 && Snd::exists() && Snd::audio().isVoicePlaying(&voice))
        Snd::audio().stopVoice(&voice);
}
