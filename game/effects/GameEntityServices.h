// The game's entity services: the effect, projectile, summon, power-up and pickup
// makers the world and its bodies reach through the EntityServices seam. A maker whose
// class is not built yet keeps the null form's answer (nothing made).
#pragma once

#include "game/entity/EntityServices.h"

class GameEntityServices : public EntityServices
{
public:
    Drawable* makeEffectPlayer(Plane* plane, float x, float y, const char* animFile, int32_t loops, float facing,
                               bool destroyWhenDone, float clipSpeed, bool keepOnWaterSurface) override;
    Drawable* makeAfterImage(Plane* plane, float x, float y, const char* animFile, int32_t loops, float facing,
                             bool removeWhenDone, float clipSpeed, const char* clipName, int32_t frame) override;
    Drawable* makeGenericParticles(Plane* plane, float x, float y, float spreadX, float spreadY, float vx, float vy,
                                   uint8_t count, const char* texture, int32_t framesPerRow, float particleSize,
                                   float depth) override;
    Drawable* makeProjectile(Plane* plane, float x, float y, float dx, float dy, const ProjectileParams& params,
                             uint8_t flag, const char* text, const char* sound) override;
    Drawable* makeEnemySummon(DungeonCollidable* owner, Plane* plane, const char* animFile, float x, float y,
                              const HitInfo& attack, const char* clipName, uint8_t loop, const char* impactClip,
                              uint8_t knockedBackWhenStruck, uint8_t ignoresHeroine, const char* puffAnimFile,
                              const char* puffClip, const char* bounceSound, uint8_t hurtable,
                              float clipSpeed) override;
    Drawable* makeBubblePowerUp(Plane* plane, float x, float y, AutoStart* record) override;
    Drawable* makePBallPowerUp(Plane* plane, float x, float y, uint8_t index, AutoStart* record) override;
    Drawable* spawnPickupByLootId(Plane* plane, float x, float y, uint8_t lootKind, Creature* dropper) override;
    void hideAfterImage(Drawable& afterImage) override;
    void setAfterImageHideable(Drawable& afterImage) override;
    void markHeroineShot(Drawable& projectile) override;
    void setEffectFactors(Drawable& effect, float velocityScale, float scaleFactor) override;
};

// The program's services (one for its whole run): installs them and registers with the
// entity factory the creators of the effect classes that placed-object records build.
void installGameEntityServices();
// Registers the effect creators alone (the services stay as installed).
void registerEffectCreators();
