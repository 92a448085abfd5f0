/*
 * Builds and steps the sparks of an emitter that follows an object. Each spark gets a small random
 * vy, a vx spread around baseVelocityX, and, with inheritVelocity, the followed object's velocity
 * as onFollow last stored it. Each tick the spark moves and gravity is taken off vy. Sparks whose
 * bounces flag is set reflect off solid cells, and every spark fades over its last 30 ticks.
 */
#include "game/effects/SparkEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

SparkEmitter::SparkEmitter(Plane* plane, Drawable* followed, float offsetX, float offsetY, uint32_t colourValue,
                           float baseVelocityXValue, int16_t depthOffsetValue, bool inherit)
    : Emitter(plane, followed, {offsetX, offsetY}, kLimit, kEntityType_SparkEmitter, ParticleStyle{true, false}),
      baseVelocityX(baseVelocityXValue), colour(colourValue), depthOffset(depthOffsetValue),
      inheritVelocity(inherit ? 1 : 0)
{
    setParticleTexture("FX_Sparks.texture", 4);
    setTint(colour);
    // The sort key is taken once, from the followed object's depth plus depthOffset.
    setParticleDepth(wholeSortKey(followDepth() + float(depthOffset)));
}

void SparkEmitter::initParticle(SparkParticle& r)
{
    r.vy = Zentrel::randomFloat(0.125f);
    r.vx = Zentrel::randomFloatRange(-spread, spread) + baseVelocityX;
    if (inheritVelocity)
    {
        r.vx += followVelocity.x;
        r.vy += followVelocity.y;
    }
    r.vz = 0.0f;
    r.frame = uint8_t(Zentrel::randomInt(4));
    r.alpha = 255;
    r.scale = Zentrel::randomFloatRange(0.25f, 0.75f);
    // The life fits the uint8_t with the default 80 plus up to 20.
    r.life = uint8_t(Zentrel::randomInt(randomLife) + baseLife);
    r.bounces = Zentrel::randomInt(2) != 0 ? 1 : 0;
    r.previousX = r.previousY = 0.0f;
}

bool SparkEmitter::updateParticle(SparkParticle& r)
{
    if (--r.life == 0)
        return false;
    r.x += r.vx;
    r.y += r.vy;
    r.vy -= gravity;
    if (r.bounces)
    {
        const Position& e = getPosition();
        if (getWorld()->isSolidAt(e.x + r.x, e.y + r.y))
        {
            // The axis on which more cell lines were crossed since last tick is taken as the one
            // that hit. For example, x going from 2.9 to 3.1 with y in one row gives dx 1 and dy
            // 0, so only vx turns. Equal counts turn both components. Each turned component keeps
            // three quarters of its speed.
            const int32_t dx = std::abs(truncCell(r.previousX + e.x) - truncCell(r.x + e.x));
            const int32_t dy = std::abs(truncCell(r.previousY + e.y) - truncCell(r.y + e.y));
            if (dy < dx)
                r.vx = -0.75f * r.vx;
            else if (dy == dx)
            {
                r.vx = -0.75f * r.vx;
                r.vy = -0.75f * r.vy;
            }
            else
                r.vy = -0.75f * r.vy;
        }
        r.previousX = r.x;
        r.previousY = r.y;
    }
    // Alpha is life × 4 from life 30 down, so 30 gives 120 and 1 gives 4.
    if (r.life < 31)
        r.alpha = uint8_t(r.life * 4);
    return true;
}
