/*
 * Drops form at random spots around the point, where kDripSite accepts a ceiling. Each grows
 * through frames 0 to 5, and at frame 5 a second particle is pushed as the falling drop while the
 * ceiling one fades. Falling drops gain gravity each tick until land finds ground or a water
 * surface. They then switch to a splash frame that steps every 4 ticks up to frame 10. trySpawn
 * paces new drops by a random countdown, the forming limit and the shared budget. After stop(),
 * the emitter kills itself once no particle is left.
 */
#include "game/effects/WaterDrip.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/EffectTerrain.h"
#include "game/world/EntityTypes.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

// Ceilings a drop forms under: solid blocks and slopes and the ledges 8, 9, 11, 12.
constexpr uint32_t kCeilingCodes = (1u << 8) | (1u << 9) | (1u << 11) | (1u << 12) | (1u << 18) | (1u << 19) |
                                   (1u << 20) | (1u << 21) | (1u << 22) | (1u << 23);

// Open air, or water that lies above the room's water level.
bool isOpenCell(const World& world, uint8_t code, float x, float y)
{
    return code == kTile_Empty || (code == kTile_Water && !world.isWaterAt(x, y));
}

constexpr effect_terrain::SiteRule kDripSite{isOpenCell, 1, kCeilingCodes};

const char* dripTexture(uint8_t choice)
{
    switch (choice)
    {
    case 0: return "FX_waterdrip.texture";
    case 1: return "FX_slimedrip.texture";
    case 2: return "FX_slimedrip_purple.texture";
    default: return nullptr;
    }
}

constexpr int32_t kDepth = 5999;

} // namespace

WaterDrip::WaterDrip(Plane* plane, float x, float y, AutoStart* record, uint16_t rate, uint8_t rangeByte,
                     uint8_t textureChoice, bool sound)
    : ParticleEffect(plane, {x, y}, record, kCapacity, kEntityType_WaterDrip), spawnRate(rate),
      range((float(rangeByte) + 1.0f) / 16.0f), soundOn(sound)
{
    setParticleTexture(dripTexture(textureChoice), 16);
    setParticleDepth(kDepth);
    setPosition({x, std::trunc(y)});
}

void WaterDrip::tickParticles()
{
    // This is checked before ticking, so a stopped emitter goes on the tick after its last drop is
    // retired.
    if (liveCount == 0 && stopped)
    {
        kill();
        return;
    }
    forEachParticle([this](DripParticle& d) { tickDrop(d); });
    trySpawn();
}

void WaterDrip::tickDrop(DripParticle& d)
{
    if (d.dropState == 0)
    {
        // A timer of 0 marks the fade-in. Alpha goes 0, 32, …, 224, then 255 on the eighth tick,
        // and the timer becomes 1.
        if (d.timer == 0)
        {
            // Fading in.
            if (d.alpha <= 223)
                d.alpha = uint8_t(d.alpha + 32);
            else
            {
                d.alpha = 255;
                d.timer = 1;
            }
        }
        else if (d.frame < kFrameLetGo)
        {
            ++d.timer;
            // The timer starts at 1, so with a growPeriod of 3 the frame steps at timer 3, 6, 9
            // and so on. That makes 5 steps to reach the let-go frame.
            if (d.timer % d.growPeriod != 0)
                return;
            ++d.frame;
            // The falling drop is a separate particle. The ceiling particle stays at frame 5 and
            // takes the fading branch below.
            if (d.frame == kFrameLetGo && underBudget() && liveCount < kCapacity)
            {
                const float x = d.x;
                const float y = d.y;
                const float z = d.z;
                if (DripParticle* falling = pushParticle())
                {
                    falling->x = x;
                    falling->y = y;
                    falling->z = z;
                    falling->dropState = 1;
                    falling->frame = kFrameFalling;
                    falling->alpha = 255;
                    // The falling timer counts down from 60. It ends the drop if it never lands
                    // and drives the fade-out below 31.
                    falling->timer = 60;
                    falling->vy = 0.0f;
                    // growPeriod is only read while dropState is 0, so a 0 here is never used as a
                    // divisor.
                    falling->growPeriod = 0;
                }
            }
        }
        else
        {
            // The drop has let go: what is left on the ceiling fades.
            d.alpha = uint8_t(d.alpha - 8);
            // From 255, losing 8 a tick reaches 7 after 31 ticks, and the particle is then
            // retired.
            if (d.alpha < 8)
                retireParticle(d);
        }
        return;
    }
    // With dropState 1, frame 6 means falling and any later frame means splashing.
    if (d.frame == kFrameFalling)
    {
        d.vy += getWorld()->getGravity();
        d.y += d.vy;
        if (d.timer == 0)
        {
            retireParticle(d);
            return;
        }
        --d.timer;
        // Example: timer 30 gives alpha 240, and timer 1 gives 8.
        if (d.timer < 31)
            d.alpha = uint8_t(d.timer * 8);
        land(d);
        return;
    }
    // The splash timer was reset to 0 by land. The frame steps every 4 ticks: a ground splash
    // shows 7 to 10 over 16 ticks, a water splash 8 to 10 over 12.
    ++d.timer;
    if (d.timer % 4 != 0)
        return;
    if (d.frame >= kFrameLastSplash)
        retireParticle(d);
    else
        ++d.frame;
}

void WaterDrip::land(DripParticle& d)
{
    const Position& origin = getPosition();
    const float px = origin.x + d.x;
    // The tile is tested 0.375 off the drop's y; the sound below uses the drop's own y.
    const float py = origin.y + d.y - 0.375f;
    // Without a map every cell is open: the drop falls until its time is up.
    const uint8_t code = getWorld()->getTileAt(px, py);
    if (World::isPassableTileType(code))
        return;
    const char* sound = nullptr;
    // A solid tile gives the ground splash and water gives the water splash. Any other
    // non-passable code leaves the drop falling.
    if (isTileInMask(code, kTileMask_Solid))
    {
        d.frame = kFrameGroundSplash;
        sound = "water_drip_1";
    }
    else if (getWorld()->isWaterAt(px, py))
    {
        d.frame = kFrameWaterSplash;
        sound = "water_drip_3";
    }
    else
        return;
    d.timer = 0;
    // The pitch is varied by up to a quarter either way around 1.
    if (soundOn && Snd::exists())
        Snd::playSoundAtWithPitch(&m_voice, px, origin.y + d.y, sound,
                                  1.0f + Zentrel::randomFloatRange(-0.25f, 0.25f), 2, 1, 0.5f);
}

void WaterDrip::trySpawn()
{
    // While the countdown runs, no site is tried.
    if (countdown != 0)
    {
        --countdown;
        return;
    }
    if (stopped || !underBudget() || liveCount >= kFormingLimit)
        return;
    const float dy = Zentrel::randomFloatRange(-range, range);
    const float dx = Zentrel::randomFloatRange(-range, range);
    // A rejected site leaves the countdown at 0, so a new spot is tried on the next tick.
    if (!effect_terrain::siteAccepts(*this, dx, dy, kDripSite))
        return;
    // The countdown is the mean of two randomInt(2 × spawnRate) draws, which clusters it near
    // spawnRate. Example: spawnRate 30 with draws 10 and 50 gives 30.
    const int32_t bound = 2 * int32_t(spawnRate);
    const int32_t r1 = Zentrel::randomInt(bound);
    const int32_t r2 = Zentrel::randomInt(bound);
    countdown = uint16_t((r1 + r2) / 2);
    DripParticle* d = pushParticle();
    if (!d)
        return;
    d->x = dx;
    // y is snapped to the middle of its cell; for example, dy -0.3 gives floor -1 plus 0.5, which
    // is -0.5.
    d->y = std::floor(dy) + 0.5f;
    d->z = World::sortKeyToHalfDepth(float(kDepth));
    d->dropState = 0;
    d->vy = 0.0f;
    d->frame = 0;
    d->alpha = 0;
    d->timer = 0;
    // Each drop grows at its own pace, with a period of 2 plus randomInt(4) ticks per frame.
    d->growPeriod = uint8_t(2 + Zentrel::randomInt(4));
}
