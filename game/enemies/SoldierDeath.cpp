#include "game/enemies/SoldierDeath.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/EffectPlayer.h"
#include "game/enemies/Enemy.h"
#include "game/sound/Snd.h"

namespace soldier_death
{
namespace
{
constexpr uint32_t kPopsAfter = 25;
constexpr uint32_t kPopEvery = 5;
constexpr uint32_t kPoofAfter = 30;
constexpr float kPopLift = 0.75f;
constexpr float kPopSpread = 0.5f;
constexpr float kPopPitchSpread = 0.25f;
constexpr float kPopRange = 0.6f;
constexpr float kPopClipSpeed = 0.25f;
constexpr int32_t kPopPriority = 10;
} // namespace

void popAt(Enemy& enemy, float x, float y)
{
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAtObjectWithPitch(&voice, enemy, "explode_brief",
                                    1.0f + Zentrel::randomFloatRange(-kPopPitchSpread, kPopPitchSpread),
                                    kPopPriority, 1, kPopRange);
    auto* pop = new EffectPlayer(enemy.getPlane(), x, y, "PopcornExplosion.anim", 1, enemy.getFacing(), true,
                                 kPopClipSpeed, false);
    pop->setNoWorldTint(true);
}

void burst(Enemy& enemy, int32_t deathClip)
{
    const AnimSequencer& anim = enemy.getAnimSequencer();
    if (anim.getState() != deathClip)
        return;
    const uint32_t ticks = anim.getStateTicks();
    const auto p = enemy.getPosition();
    if (ticks > kPopsAfter && Global::getFrameCount() % kPopEvery == 0)
    {
        const float ry = Zentrel::randomFloatRange(-kPopSpread, kPopSpread);
        const float rx = Zentrel::randomFloatRange(-kPopSpread, kPopSpread);
        popAt(enemy, p.x + rx, p.y + kPopLift + ry);
    }
    if (ticks <= kPoofAfter)
        return;
    if (!enemy.getPoofEffect())
    {
        enemy.spawnPoof(p.x, p.y + kPopLift, false);
        popAt(enemy, p.x, p.y + kPopLift);
        enemy.setAlpha(0.0f);
    }
    const EffectPlayer* poof = enemy.getPoofEffect();
    if (!poof || poof->isFinished())
        enemy.removeSelf();
}

} // namespace soldier_death
