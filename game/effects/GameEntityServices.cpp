/*
 * Makers behind the EntityServices interface: each returns null when the plane or a name its class
 * needs is null, and otherwise creates the object with the caller's arguments, any non-zero
 * uint8_t flag turning into true. The setters go through dynamic_cast and do nothing to a drawable
 * of another class. installGameEntityServices installs one static instance and then registers the
 * creators of placed-record effects.
 */
#include "game/effects/GameEntityServices.h"

#include "game/effects/AfterImage.h"
#include "game/effects/AmbientEffects.h"
#include "game/effects/BubblePowerUp.h"
#include "game/effects/PBallPowerUp.h"
#include "game/effects/Pickup.h"
#include "game/effects/PickupSpawner.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/FogEmitter.h"
#include "game/effects/GenericParticles.h"
#include "game/effects/Mine.h"
#include "game/effects/Projectile.h"
#include "game/effects/SmokeEmitter.h"

#include <cmath>
#include <limits>

namespace
{

// A caller's float as a whole number: truncated, within the int32 range, 0 for NaN.
int32_t wholeNumber(float value)
{
    // The NaN test must come first: fmin with NaN returns its other operand, so NaN would
    // otherwise come out as kHighest.
    if (std::isnan(value))
        return 0;
    constexpr float kHighest = 2147483520.0f; // the largest float below 2^31
    // Clamping before the cast keeps it in range: 3e9 becomes 2147483520, and -7.9 truncates to
    // -7.
    return static_cast<int32_t>(std::fmax(-kHighest, std::fmin(kHighest, value)));
}

} // namespace

Drawable* GameEntityServices::makeEffectPlayer(Plane* plane, float x, float y, const char* animFile, int32_t loops,
                                               float facing, bool destroyWhenDone, float clipSpeed,
                                               bool keepOnWaterSurface)
{
    if (!plane || !animFile)
        return nullptr;
    return new EffectPlayer(plane, x, y, animFile, loops, facing, destroyWhenDone, clipSpeed, keepOnWaterSurface);
}

Drawable* GameEntityServices::makeAfterImage(Plane* plane, float x, float y, const char* animFile, int32_t loops,
                                             float facing, bool removeWhenDone, float clipSpeed,
                                             const char* clipName, int32_t frame)
{
    if (!plane || !animFile || !clipName)
        return nullptr;
    return new AfterImage(plane, x, y, animFile, loops, facing, removeWhenDone, clipSpeed, clipName, frame);
}

Drawable* GameEntityServices::makeGenericParticles(Plane* plane, float x, float y, float spreadX, float spreadY,
                                                   float vx, float vy, uint8_t count, const char* texture,
                                                   int32_t framesPerRow, float particleSize, float depth)
{
    if (!plane || !texture)
        return nullptr;
    // A zero or negative count is taken as 1 cell per row.
    const uint32_t cellsPerRow = framesPerRow > 0 ? static_cast<uint32_t>(framesPerRow) : 1u;
    // The float depth goes on as a whole number through wholeNumber.
    return new GenericParticles(plane, x, y, spreadX, spreadY, vx, vy, count, texture, cellsPerRow, particleSize,
                                wholeNumber(depth));
}

Drawable* GameEntityServices::makeProjectile(Plane* plane, float x, float y, float dx, float dy,
                                             const ProjectileParams& params, uint8_t flag, const char* text,
                                             const char* sound)
{
    if (!plane || !params.animFile)
        return nullptr;
    return new Projectile(plane, x, y, dx, dy, params, flag != 0, text, sound);
}

Drawable* GameEntityServices::makeEnemySummon(DungeonCollidable* owner, Plane* plane, const char* animFile, float x,
                                              float y, const HitInfo& attack, const char* clipName, uint8_t loop,
                                              const char* impactClip, uint8_t knockedBackWhenStruck,
                                              uint8_t ignoresHeroine, const char* puffAnimFile, const char* puffClip,
                                              const char* bounceSound, uint8_t hurtable, float clipSpeed)
{
    // The owner may be null; only the plane, the file and the clip name are required.
    if (!plane || !animFile || !clipName)
        return nullptr;
    return new EnemySummon(owner, plane, animFile, x, y, attack, clipName, loop != 0, impactClip,
                           knockedBackWhenStruck != 0, ignoresHeroine != 0, puffAnimFile, puffClip, bounceSound,
                           hurtable != 0, clipSpeed);
}

Drawable* GameEntityServices::makeBubblePowerUp(Plane* plane, float x, float y, AutoStart* record)
{
    if (!plane)
        return nullptr;
    return new BubblePowerUp(plane, x, y, record);
}

Drawable* GameEntityServices::makePBallPowerUp(Plane* plane, float x, float y, uint8_t index, AutoStart* record)
{
    if (!plane)
        return nullptr;
    return new PBallPowerUp(plane, x, y, index, record);
}

Drawable* GameEntityServices::spawnPickupByLootId(Plane* plane, float x, float y, uint8_t lootKind,
                                                  Creature* dropper)
{
    if (!plane)
        return nullptr;
    // The loot kind and the dropper go to Pickup::spawnByLootId unchanged.
    return Pickup::spawnByLootId(plane, x, y, lootKind, dropper);
}

void GameEntityServices::hideAfterImage(Drawable& afterImage)
{
    auto* image = dynamic_cast<AfterImage*>(&afterImage);
    // Only an image marked by setAfterImageHideable is hidden, by zero alpha rather than removal.
    if (image && image->isHideable)
        image->setAlpha(0.0f);
}

void GameEntityServices::setAfterImageHideable(Drawable& afterImage)
{
    if (auto* image = dynamic_cast<AfterImage*>(&afterImage))
        image->isHideable = true;
}

void GameEntityServices::markHeroineShot(Drawable& projectile)
{
    if (auto* shot = dynamic_cast<Projectile*>(&projectile))
        shot->markAsHeroineShot();
}

void GameEntityServices::setEffectFactors(Drawable& effect, float velocityScale, float scaleFactor)
{
    if (auto* player = dynamic_cast<EffectPlayer*>(&effect))
    {
        // Both factors are written together, and only on an EffectPlayer.
        player->velocityScale = velocityScale;
        player->scaleFactor = scaleFactor;
    }
}

void registerEffectCreators()
{
    // Each call registers the same six creator sets again.
    registerAmbientEffectCreators();
    FogEmitter::registerCreator();
    SmokeEmitter::registerCreator();
    Mine::registerCreator();
    Pickup::registerCreator();
    PickupSpawner::registerCreator();
}

void installGameEntityServices()
{
    // The function-local static is built on the first call and lasts the whole run; a later call
    // installs the same instance again.
    static GameEntityServices services;
    EntityServices::install(&services);
    registerEffectCreators();
}
