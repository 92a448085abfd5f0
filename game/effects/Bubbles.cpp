/*
 * A placed bubble source keeps up to ten bubbles. Each tick it moves every live one and retires
 * those that leave the water or run out of life, then, once its countdown has run down, tries to
 * spawn one at a random point in its square that the water-and-floor site rule accepts.
 */
#include "game/effects/Bubbles.h"

#include "engine/Core/Random.h"
#include "game/effects/EffectTerrain.h"
#include "game/world/EntityTypes.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

// Floors a bubble rises from: one-way ledges and solid blocks and slopes.
constexpr uint32_t kFloorCodes = (1u << 7) | (1u << 8) | (1u << 9) | (1u << 10) | (1u << 11) | (1u << 12) |
                                 (1u << 18) | (1u << 19) | (1u << 20) | (1u << 21) | (1u << 22) | (1u << 23);

// A cell counts only if its tile code is water and the world also reports water at that point.
bool isWaterCell(const World& world, uint8_t code, float x, float y)
{
    return code == kTile_Water && world.isWaterAt(x, y);
}

constexpr effect_terrain::SiteRule kBubbleSite{isWaterCell, -1, kFloorCodes};

} // namespace

Bubbles::Bubbles(Plane* plane, float x, float y, AutoStart* record, uint8_t rate, uint8_t rangeByte)
    : ParticleEffect(plane, {x, y}, record, kCapacity, kEntityType_Bubbles), spawnRate(rate), countdown(rate),
      range(std::max(2.0f, (float(rangeByte) + 1.0f) / 16.0f))
{
    setParticleTexture("FX_bubble.texture", 2);
    setParticleDepth(5999);
    Drawable::setPosition({std::trunc(x), std::trunc(y)});
}

void Bubbles::tickParticles()
{
    const World& world = *getWorld();
    const Position origin = getPosition();
    particles.forEachSpan([&](BubbleParticle* first, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
        {
            BubbleParticle& b = first[i];
            const float wx = origin.x + b.x;
            const float wy = origin.y + b.y;
            if (b.vy < 0.03125f)
                b.vy += 0.01f;
            b.vx *= 0.99f;
            b.x += b.vx;
            b.y += b.vy;
            if (!world.isWaterAt(wx, wy + 0.125f))
                b.life = 0;
            if (b.life == 0)
            {
                // The rest of this span waits for the next tick.
                retireParticle(b);
                return;
            }
            --b.life;
            // A bubble spawned at life 240 shows alpha 32 on its first tick (life 239) and 224 at
            // life 233, is full from 232 down to 31, then shows life times 8.
            if (b.life < 31)
                b.alpha = uint8_t(b.life * 8);
            else if (b.life > kLife - 8)
                b.alpha = uint8_t((kLife - b.life) * 32);
            else
                b.alpha = 255;
        }
    });
    trySpawn();
}

void Bubbles::trySpawn()
{
    if (countdown != 0)
    {
        --countdown;
        return;
    }
    // A spent budget or full capacity leaves countdown at 0, so the spawn is tried again on the
    // next tick.
    if (!underBudget() || liveCount >= kCapacity)
        return;
    const int32_t r = truncCell(range);
    const float dy = float(Zentrel::randomIntRange(-r, r));
    const float dx = Zentrel::randomFloatRange(-range, range);
    // A rejected site also keeps countdown at 0, so another random point is tried on the next
    // tick.
    if (!effect_terrain::siteAccepts(*this, dx, dy, kBubbleSite))
        return;
    const int32_t r1 = Zentrel::randomInt(spawnRate);
    const int32_t r2 = Zentrel::randomInt(spawnRate);
    // The next wait is the mean of two draws from randomInt(spawnRate).
    countdown = uint16_t((r1 + r2) / 2);
    BubbleParticle* b = pushParticle();
    if (!b)
        return;
    b->x = dx;
    // The bubble sits half a tile off the chosen whole row.
    b->y = dy + 0.5f;
    b->z = 3.25f;
    b->scale = Zentrel::randomFloatRange(0.25f, 0.5f);
    b->vx = b->vy = 0.0f;
    b->alpha = 0;
    b->frame = uint8_t(Zentrel::randomInt(2));
    b->life = kLife;
}
