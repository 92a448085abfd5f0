// A robed caster that patrols the ground wrapped in two drifting fog clouds. When
// the heroine comes near while it walks, it stops to chant and then makes a plasma
// blast appear where she stands. It is tough: its hit points are fixed.
#pragma once

#include "game/enemies/PatrolEnemy.h"

class FogEmitter;

class Druid : public PatrolEnemy
{
  public:
    static constexpr int16_t kEntityType = 59;

    // Its own behaviour and anim states beside the patrol ones.
    static constexpr int32_t kStateChant = 12;
    static constexpr int32_t kAnimChant = 7;
    static constexpr int16_t kHitPoints = 50;
    // The heroine starts a chant strictly inside these distances.
    static constexpr float kCastRangeX = 8.0f;
    static constexpr float kCastRangeY = 5.0f;
    static constexpr float kChantSpeed = 0.2f;
    static constexpr int32_t kChantPlays = 3;
    // The cooldown is drawn from [min, max) at construction and after each cast.
    static constexpr int32_t kCooldownMin = 100;
    static constexpr int32_t kCooldownMax = 400;
    // The blast: its attack, and the entity type its summon takes from it.
    static constexpr int32_t kBlastLifetime = 60;
    static constexpr int32_t kBlastDamage = 3;
    static constexpr int32_t kBlastAttackerType = 23;

    Druid(Plane* plane, Position position, AutoStart* spawnRecord);
    ~Druid() override;

    // Unlike a plain patroller it keeps no knockback from the hit.
    void onHurt(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

    uint16_t castCooldown = 0;
    // Not owned: they follow the druid and stop by themselves once it is gone.
    FogEmitter* fogBehind = nullptr;
    FogEmitter* fogFront = nullptr;

  private:
    void tick();
    // The blast at the centre of the heroine's body.
    void cast();

    Zentrel::Process::Node m_druidTick;
};
