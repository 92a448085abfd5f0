/*
 * Keeps a mist of at most 20 wisps. A new wisp is added after a random countdown, and only while
 * the effect has fewer than 20 and the room fewer than 25 live particles. Each tick then ages
 * every wisp: its alpha falls with its life, a jittered cosine nudges its sideways speed, and it
 * drifts until its 120 ticks run out.
 */
#include "game/effects/DeathPitEffect.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/world/EntityTypes.h"

#include <cmath>

// The first countdown is random, so pits placed together do not spawn in step.
DeathPitEffect::DeathPitEffect(Plane* plane, float x, float y, AutoStart* record)
    : ParticleEffect(plane, {x, y}, record, kCapacity, kEntityType_DeathPitEffect, {false, true}),
      spawnCountdown(Zentrel::randomInt(60))
{
    setParticleTexture("deathpit_particle.texture", 1);
    // The wisps' y offsets of -1.5 to -0.5 from this shifted point put them between 0 and 1 tile
    // from (x, y).
    Drawable::setPosition({x, y + 1.5f});
}

void DeathPitEffect::tickParticles()
{
    // Ids differing in their low two bits spawn on different frames during warm-up: id 6 (6 & 3 =
    // 2) runs only every third global frame.
    const bool gated = warmUp != 0 && Global::getFrameCount() % ((getId() & 3u) + 1u) != 0;
    if (!gated)
    {
        if (liveCount < kCapacity && Global::getParticleCount() < kRoomParticleLimit)
        {
            --spawnCountdown;
            if (spawnCountdown < 0)
            {
                spawnCountdown = Zentrel::randomIntRange(60, 120);
                if (MistParticle* p = pushParticle())
                {
                    p->x = Zentrel::randomFloatRange(-0.5f, 0.5f);
                    p->y = Zentrel::randomFloatRange(-1.5f, -0.5f);
                    p->z = Zentrel::randomFloatRange(-10.0f, 10.0f);
                    p->alpha = 255;
                    p->scale = 1.2f;
                    p->life = kLife;
                    p->vx = 0.0f;
                    p->vy = Zentrel::randomFloatRange(0.02f, 0.05f);
                }
            }
        }
        // warmUp counts only ungated ticks, so with a divisor of 3 warm-up lasts about 60 frames.
        if (warmUp != 0)
            --warmUp;
    }
    forEachParticle([this](MistParticle& p) {
        if (--p.life == 0)
        {
            retireParticle(p);
            return;
        }
        // Linear fade: life 60 of 120 gives 60 * 255 / 120 = 127.
        p.alpha = uint8_t(p.life * 255 / kLife);
        // The random phase jitters the sway, and each tick changes vx by at most 1/256, which then
        // accumulates.
        p.vx += std::cos((float(p.life) + Zentrel::randomFloatRange(0.0f, 60.0f)) * 0.0625f) / 256.0f;
        p.x += p.vx;
        p.y += p.vy;
    });
}
