#include "game/player/Tavessa.h"

#include "engine/Core/File.h"
#include "game/app/Global.h"
#include "game/world/EntityTypes.h"
#include "game/world/World.h"

#include <algorithm>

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

// ---- Charged run ----

bool Tavessa::isInChargedRun() const
{
    return Global::getChargeState() == kChargeStateChargedRun;
}

void Tavessa::collectSmallMagic(bool allowVoice)
{
    (void)allowVoice;
    const uint8_t streak = Global::getMagicStreak();
    Global::setMagicStreak(static_cast<uint8_t>(std::min(streak + 2, 255)));
    if (CameraShake* shake = getWorld()->getCameraShake())
        shake->dx += 0.1875f;
    if (Snd::exists())
    {
        Snd::VoiceHandle sound = 0;
        Snd::playSoundWithPitch(&sound, "collect_magic_small", 1.0f + static_cast<float>(streak) * 0.1f, 31, 1, 1.0f,
                                0.0f);
    }
    HitInfo magic = attack;
    magic.damage += 1;
    attack.damage = magic.damage;
    Global::setMagic(static_cast<uint32_t>(magic.damage));
}
