// The one seam through which the world, the bodies and the heroine create the effect,
// projectile, summon, power-up and pickup objects. Those classes register their makers
// at start-up by installing an implementation; until then (and in tests that install
// nothing) the null form makes nothing and returns null. Every maker returns the new
// object, owned by the world like every object of a room, or null when it made none.
#pragma once

#include <cstdint>

class AutoStart;
class Creature;
class Drawable;
class DungeonCollidable;
class Plane;
struct HitInfo;
struct ProjectileParams;

class EntityServices
{
public:
    virtual ~EntityServices() = default;

    // The installed services, or the null form.
    static EntityServices& get();
    // Installs the services (not owned); null brings the null form back.
    static void install(EntityServices* services);

    // A one-shot effect playing the clip "Idle" of the anim file loops times.
    virtual Drawable* makeEffectPlayer(Plane* plane, float x, float y, const char* animFile, int32_t loops,
                                       float facing, bool destroyWhenDone, float clipSpeed,
                                       bool keepOnWaterSurface);
    // A fading copy of one clip (frame 0: the whole clip) of an animation; entity type 236.
    virtual Drawable* makeAfterImage(Plane* plane, float x, float y, const char* animFile, int32_t loops,
                                     float facing, bool removeWhenDone, float clipSpeed, const char* clipName,
                                     int32_t frame);
    // A burst of textured particles.
    virtual Drawable* makeGenericParticles(Plane* plane, float x, float y, float spreadX, float spreadY, float vx,
                                           float vy, uint8_t count, const char* texture, int32_t framesPerRow,
                                           float particleSize, float depth);
    // A flying attack along the direction (dx, dy) with the parameter block.
    virtual Drawable* makeProjectile(Plane* plane, float x, float y, float dx, float dy,
                                     const ProjectileParams& params, uint8_t flag, const char* text,
                                     const char* sound);
    // An animated attack figure; the owner (or null) is told when it goes.
    virtual Drawable* makeEnemySummon(DungeonCollidable* owner, Plane* plane, const char* animFile, float x, float y,
                                      const HitInfo& attack, const char* clipName, uint8_t loop,
                                      const char* impactClip, uint8_t knockedBackWhenStruck, uint8_t ignoresHeroine,
                                      const char* puffAnimFile, const char* puffClip, const char* bounceSound,
                                      uint8_t hurtable, float clipSpeed);
    // The bubble shield that follows the heroine (record null when she makes it).
    virtual Drawable* makeBubblePowerUp(Plane* plane, float x, float y, AutoStart* record);
    // One orbiting pike ball; index 0..2 is its place in the orbit.
    virtual Drawable* makePBallPowerUp(Plane* plane, float x, float y, uint8_t index, AutoStart* record);
    // The pickup of a loot kind dropped by the creature (or null): kind 0 makes
    // nothing; gem kinds spill gems and return null; any other kind returns the pickup.
    virtual Drawable* spawnPickupByLootId(Plane* plane, float x, float y, uint8_t lootKind, Creature* dropper);
    // The after-image (an object of entity type 236) becomes transparent when its
    // hide flag is set.
    virtual void hideAfterImage(Drawable& afterImage);
    // Marks an after-image (entity type 236) so that the world's hide request reaches it.
    virtual void setAfterImageHideable(Drawable& afterImage);
    // Marks a projectile as the heroine's shot: it clears her shot link when it goes.
    virtual void markHeroineShot(Drawable& projectile);
    // The per-tick factors of an effect player: into its velocity and its sprite scale.
    virtual void setEffectFactors(Drawable& effect, float velocityScale, float scaleFactor);
};

// Installs services for the life of the scope and brings back the ones installed
// before it.
class ScopedEntityServices
{
public:
    explicit ScopedEntityServices(EntityServices& services);
    ~ScopedEntityServices();
    ScopedEntityServices(const ScopedEntityServices&) = delete;
    ScopedEntityServices& operator=(const ScopedEntityServices&) = delete;

private:
    EntityServices* m_previous;
};
