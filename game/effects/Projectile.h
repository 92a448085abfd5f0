// The flying attack object: arrows, bullets, fireballs, grenades and the heroine's
// pistol and cannon shots. It flies by itself with its launch velocity, a constant
// acceleration and (unless switched off) gravity, carries its own attack, plays the
// clips "Create" (optional), "Idle" and "Impact" (optional), and ends after its
// lifetime, on meeting terrain or on landing its attack, with an optional impact
// sound, hit spark, slime bursts or debris piece.
#pragma once

#include "engine/Core/Process.h"
#include "game/effects/ImpactSource.h"
#include "game/world/DungeonCollidable.h"
#include "game/world/ProjectileParams.h"

#include <cstdint>

class Projectile : public DungeonCollidable
{
public:
    enum AnimState : int32_t
    {
        kAnimCreate = 0,
        kAnimIdle = 1,
        kAnimImpact = 2,
    };

    // Launched along (dx, dy) at the parameters' speed; a zero direction launches
    // with no velocity. debrisAnimFile (null counts as empty) names the debris piece
    // left at the end when spawnsDebrisOnEnd is set; impactSound may be null.
    Projectile(Plane* plane, float x, float y, float dx, float dy, ProjectileParams params, bool spawnsDebrisOnEnd,
               const char* debrisAnimFile, const char* impactSound);
    // Launched at an angle counter-clockwise from +x (y up).
    Projectile(Plane* plane, float x, float y, float angle, ProjectileParams params, bool spawnsDebrisOnEnd,
               const char* debrisAnimFile, const char* impactSound);
    // Clears the heroine's shot pointer when it is this one, tells the linked object
    // and gives back its share of the impact sources.
    ~Projectile() override;

    void setParams(ProjectileParams newParams);
    // -1 keeps the record's damage.
    void setDamage(int32_t damage);
    void setKeepsMovingOnImpact(bool keeps) { keepsMovingOnImpact = keeps; }
    void markAsHeroineShot() { isHeroineShot = true; }
    // Turns the sprite (drawn along +x) to point along (x, y).
    void faceDirection(float x, float y);

    void setLink(Object* object) override;
    // Forgets the link when it is the object; the previous link either way.
    Object* clearLinkFrom(Object* object);
    void clearLink(Object* object) override { clearLinkFrom(object); }
    void onAttackLanded(HitInfo hit, int32_t result, Collidable* victim) override;
    // Acts on the animation state just entered.
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    const ProjectileParams& getParams() const { return params; }
    const Position& getLaunchVelocity() const { return launchVelocity; }
    uint32_t getFlightTicks() const { return flightTicks; }
    bool isHeroine() const { return isHeroineShot; }
    bool isPendingRemoval() const { return pendingRemoval; }
    bool isHalted() const { return isStopped; }
    Object* getLink() const { return link; }

private:
    // The part both constructors share, after the launch velocity is known.
    void launch(Position velocity);
    void projectileTick();
    bool hasClip(const char* clip) const;
    // The flight is over: the impact clip, or the end effect and removal.
    void endFlight();
    // Slime bursts or the debris piece.
    void spawnEndEffect();
    void playImpactSound();
    // Heroine shots and 0x40 touch masks restart the impact timer and count once as
    // an impact source.
    bool isImpactSource() const;

    Zentrel::Process::Node m_tick;
    ProjectileParams params;
    uint32_t flightTicks = 0;
    int32_t lastAnimState = -1;
    Position launchVelocity{};
    Position startPosition{};
    bool spawnsDebrisOnEnd;
    const char* debrisAnimFile;
    const char* impactSound;
    bool isHeroineShot = false;
    Object* link = nullptr;
    bool keepsMovingOnImpact = false;
    bool showsHitSpark = false;
    bool pendingRemoval = false;
    bool isStopped = false;
    ImpactSourceShare impactShare;
};
