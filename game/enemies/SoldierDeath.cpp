/*
 * Holds the shared end of a dying soldier. burst is called on each tick of the death state and
 * reads the death clip's tick count to decide on pops, the end poof and removal. popAt makes each
 * pop's sound and effect.
 */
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
constexpr float kPopPitchSpread = 0.25f;
constexpr float kPopRange = 0.6f;
constexpr float kPopClipSpeed = 0.25f;
constexpr int32_t kPopPriority = 10;
} // namespace

void popAt(Enemy& enemy, float x, float y)
{
    Snd::VoiceHandle voice = 0;
    // Pitch is 1 ± 0.25, so repeated pops do not sound alike.
    Snd::playSoundAtObjectWithPitch(&voice, enemy, "explode_brief",
                                    1.0f + Zentrel::randomFloatRange(-kPopPitchSpread, kPopPitchSpread),
                                    kPopPriority, 1, kPopRange);
    auto* pop = new EffectPlayer(enemy.getPlane(), x, y, "PopcornExplosion.anim", 1, enemy.getFacing(), true,
                                 kPopClipSpeed, false);
    pop->setNoWorldTint(true);
}

void burst(Enemy& enemy, int32_t deathClip, const BurstShape& shape)
{
    const AnimSequencer& anim = enemy.getAnimSequencer();
    if (anim.getState() != deathClip)
        return;
    const uint32_t ticks = anim.getStateTicks();
    const auto p = enemy.getPosition();
    // With the defaults, pops can come from tick 26 on, in frames whose count is a multiple of 5,
    // and they keep coming while the poof plays.
    if (ticks > shape.popsAfter && Global::getFrameCount() % shape.popEvery == 0)
    {
        const float ry = Zentrel::randomFloatRange(-shape.spreadY, shape.spreadY);
        const float rx = Zentrel::randomFloatRange(-shape.spreadX, shape.spreadX);
        popAt(enemy, p.x + rx, p.y + shape.popLift + ry);
    }
    if (ticks <= shape.endAfter)
        return;
    // Once a poof exists this block is skipped, so the last pop and the poof come once; with poof
    // off, it runs on the same tick the body is removed.
    if (!shape.poof || !enemy.getPoofEffect())
    {
        if (shape.poof)
            enemy.spawnPoof(p.x, p.y + shape.endLift, false);
        if (shape.lastPop)
            popAt(enemy, p.x, p.y + shape.endLift);
        enemy.setAlpha(0.0f);
    }
    const EffectPlayer* poof = shape.poof ? enemy.getPoofEffect() : nullptr;
    if (!poof || poof->isFinished())
        enemy.removeSelf();
}

} // namespace soldier_death
