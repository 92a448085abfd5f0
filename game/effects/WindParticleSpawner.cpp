/*
 * Adds specks near the spawner at intervals set by its strength, unless the world's calm flag is
 * set. Every speck starts in updraft mode. There, moveSpeck averages its vy each tick with the
 * lift of the cell under it. The first cell without updraft ends that mode for good, and from then
 * on half the world's gravity is added to vy each tick. A slow sideways wobble comes from the
 * frame count and the speck's phase. Alpha rises and then falls across the 60-tick life.
 */
#include "game/effects/WindParticleSpawner.h"

#include "engine/Core/Random.h"
#include "game/app/Geometry.h"
#include "game/app/Global.h"
#include "game/world/EntityTypes.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

WindParticleSpawner::WindParticleSpawner(Plane* plane, float x, float y, AutoStart* record, uint8_t strengthValue)
    : ParticleEffect(plane, {x, y}, record, kCapacity, kEntityType_WindParticleSpawner, {true, true}),
      strength(strengthValue)
{
    setParticleTexture("wind_particle.texture", 4);
    renderer->setColour(swapRedBlue(getWorld()->getAmbientColor()));
    // Example: strength 4 gives (24 - 4) × 3 = 60 ticks.
    spawnInterval = uint8_t((24 - int32_t(strength)) * 3);
    // The first speck comes at a random point within one interval rather than exactly one interval
    // after placement.
    spawnCountdown = Zentrel::randomInt(spawnInterval);
    inFront = Zentrel::randomInt(2) != 0;
    setParticleDepth(inFront ? 6050 : 5950);
}

float WindParticleSpawner::updraftStrength(int32_t cellX, int32_t cellY) const
{
    const World& world = *getWorld();
    if (world.getTile(cellX, cellY) != kTile_Updraft)
        return 0.0f;
    int32_t n = 1;
    for (int32_t j = -1; j <= 1; ++j)
        for (int32_t i = -1; i <= 1; ++i)
            if ((i != 0 || j != 0) && world.getTile(cellX + i, cellY + j) == kTile_Updraft)
                ++n;
    // Example: with all 9 cells updraft, the lift is 0.0625 plus a value of up to 0.1875. With one
    // cell, that random part is divided by 9. Spawn uses the same formula with strength in place
    // of the cell count.
    return Zentrel::randomFloatRange(0.0f, 0.1875f) * float(n) / 9.0f + 0.0625f;
}

void WindParticleSpawner::tickParticles()
{
    // The countdown lives inside spawn, so it only runs on ticks when there is room, budget and no
    // calm flag.
    if (liveCount < kCapacity && underBudget() && (getWorld()->eventFlags & kCalmEventFlag) == 0)
        spawn();
    forEachParticle([this](WindParticle& p) {
        if (--p.life == 0)
            retireParticle(p);
        else
            moveSpeck(p);
    });
}

void WindParticleSpawner::spawn()
{
    // A countdown of c lets the (c + 1)th call through. The next countdown is then between one and
    // two intervals.
    if (--spawnCountdown >= 0)
        return;
    spawnCountdown = Zentrel::randomIntRange(spawnInterval, 2 * int32_t(spawnInterval));
    WindParticle* p = pushParticle();
    if (!p)
        return;
    p->x = Zentrel::randomFloatRange(-1.0f, 1.0f);
    p->y = Zentrel::randomFloatRange(-1.0f, 1.0f);
    p->z = 3.25f;
    p->scale = Zentrel::randomFloatRange(0.2f, 0.95f);
    p->life = 60;
    p->alpha = 0;
    p->vx = Zentrel::randomFloatRange(0.0f, 0.0625f);
    p->vy = Zentrel::randomFloatRange(0.0f, 0.1875f) * float(strength) / 9.0f + 0.0625f;
    p->frame = uint8_t(Zentrel::randomInt(4));
    p->inUpdraft = true;
    // The phase wraps after 256 specks; it only offsets each speck's wobble.
    p->phase = nextPhase++;
}

void WindParticleSpawner::moveSpeck(WindParticle& p)
{
    const float g = getWorld()->getGravity();
    if (p.inUpdraft)
    {
        const Position& origin = getPosition();
        // Each coordinate is truncated on its own before the sum.
        const int32_t cellX = truncCell(p.x) + truncCell(origin.x);
        const int32_t cellY = truncCell(origin.y) + truncCell(p.y);
        const float s = updraftStrength(cellX, cellY);
        // vy moves halfway toward the lift each tick. A lift of 0 halves vy before gravity is
        // added.
        p.vy = (p.vy + s) / 2.0f;
        // Updraft mode, once left, is never tested again, even if the speck drifts back over
        // updraft tiles.
        if (s == 0.0f)
        {
            p.inUpdraft = false;
            p.vy += g / 2.0f;
        }
    }
    else
        p.vy += g / 2.0f;

    // Every 256 frames k advances through 0 to 3, giving drift left, none, drift right, none. The
    // phase shifts where each speck is in that cycle.
    const uint32_t k = ((Global::getFrameCount() + p.phase) >> 8) & 3u;
    if (k == 0)
        p.vx -= Zentrel::randomFloat(1.0f / 32.0f) * 0.125f;
    else if (k == 2)
        p.vx += Zentrel::randomFloat(1.0f / 32.0f) * 0.125f;
    p.x += p.vx;
    p.y += p.vy;

    // From 0, alpha climbs by 8 while life is 31 or more, reaching 232 at life 31. It then falls
    // by 8 a tick while above 8.
    if (p.life >= 31)
    {
        if (p.alpha < 248)
            p.alpha = uint8_t(p.alpha + 8);
    }
    else if (p.alpha > 8)
        p.alpha = uint8_t(p.alpha - 8);
}
