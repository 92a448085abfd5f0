// A muck creature hanging hidden from the ceiling: it drops into view when the heroine
// comes within reach along x, turned away from her, and lashes down at her while she is
// close below, again at once while its lashes touch her. It pulls back up when she
// goes far, passes to the side it faces, or after a while hanging, and sometimes when
// hit. It never falls and never meets the terrain.
#pragma once

#include "game/enemies/MuckEnemy.h"

class MuckGal : public MuckEnemy
{
public:
    static constexpr int16_t kEntityType = 13;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateDeploy = 9,
        kStateHidden = 10,
        kStateAttack = 11,
        kStateRetract = 12,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimHiddenToo = 2,
        kAnimDeploy = 4,
        kAnimHidden = 5,
        kAnimAttack = 6,
        kAnimRetract = 7,
    };
    static constexpr float kLashReach = 5.0f;
    static constexpr uint32_t kIdleTicks = 160;
    static constexpr uint8_t kDeathBurstCount = 30;
    // A retreat roll above this (of 0 to 99) pulls it back up.
    static constexpr int32_t kRetreatRoll = 50;

    MuckGal(Plane* plane, Position position, AutoStart* spawnRecord);
    ~MuckGal() override;

    // Hidden or pulling back, a hit costs nothing.
    void takeDamage(HitInfo& hit) override;
    // The muck splash, then the retreat roll.
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void InitState() override;

    // A roll above kRetreatRoll while hanging or lashing pulls it back up.
    void retreatOnRoll(int32_t roll);

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

    bool hitLanded = false;
    uint16_t hideCooldown = 0;
    uint32_t idleCountdown = 0;

private:
    void tick();

    Zentrel::Process::Node m_galTick;
};
