/*
 * The emitter follows a drawable at an offset and draws each wait from rate or, one time in
 * altChance, from altRate. Bubbles start at rest in the spread box; each tick vy grows to a cap,
 * vx decays, and they fade until they leave the water or their life runs out.
 */
#include "game/effects/BubbleEmitter.h"

BubbleEmitter::BubbleEmitter(Plane* plane, Drawable* followed, float offsetX, float offsetY, uint16_t rateValue,
                             uint16_t minIntervalValue, Position spreadValue, uint8_t altChanceValue,
                             uint16_t altRateValue, float scaleMinValue, float scaleMaxValue)
    : Emitter(plane, followed, {offsetX, offsetY}, kLimit, kEntityType_BubbleEmitter, ParticleStyle{}),
      rate(rateValue), minInterval(minIntervalValue), spread(spreadValue), altChance(altChanceValue),
      altRate(altRateValue), scaleMin(scaleMinValue), scaleMax(scaleMaxValue)
{
    setParticleTexture("FX_bubble.texture", 2);
    setParticleDepth(wholeSortKey(followDepth() - 1.0f));
}

uint16_t BubbleEmitter::nextSpawnTimer()
{
    uint32_t n = rate;
    if (altChance != 0 && Zentrel::randomInt(altChance) == 0)
        n = altRate;
    const int32_t range = int32_t(2 * n);
    // The mean of two draws from randomInt(2n) centres the wait near n before minInterval is
    // applied.
    const uint16_t timer = uint16_t(uint16_t(Zentrel::randomInt(range) + Zentrel::randomInt(range)) / 2);
    return timer < minInterval ? minInterval : timer;
}

void BubbleEmitter::initParticle(EmitterParticle& r)
{
    r.y = Zentrel::randomFloatRange(-spread.y, spread.y);
    r.x = Zentrel::randomFloatRange(-spread.x, spread.x);
    r.vx = r.vy = r.vz = 0.0f;
    r.frame = uint8_t(Zentrel::randomInt(2));
    r.alpha = 127;
    r.scale = Zentrel::randomFloatRange(scaleMin, scaleMax);
    r.life = kLife;
}

bool BubbleEmitter::updateParticle(EmitterParticle& r)
{
    const Position& here = getPosition();
    const float px = here.x + r.x, py = here.y + r.y;
    if (r.vy < 0.03125f)
        r.vy += 0.01f;
    r.vx *= 0.99f;
    r.x += r.vx;
    r.y += r.vy;
    if (!getWorld()->isWaterAt(px, py + 0.125f))
        r.life = 1;
    if (--r.life == 0)
        return false;
    // A new bubble at life 240 reaches life 239 on its first update and shows (240 - 239) * 32 =
    // 32; lives 232 down to 31 are opaque, and life 30 gives 240.
    if (r.life < 31)
        r.alpha = uint8_t(r.life * 8);
    else if (r.life < 233)
        r.alpha = 255;
    else
        r.alpha = uint8_t((kLife - r.life) * 32);
    return true;
}
