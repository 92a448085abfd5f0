// A ceiling spider that hangs in place, drops on its thread, fires one slow bullet at
// the heroine and pulls itself back up, over and over, each step timed by how long its
// animation state has run. It has no weight while alive, never moves and never
// flinches, and shows its own damage numbers at its body, which hangs below its anchor.
// Killed, it is flung off its thread and falls spinning through the level, and is gone
// once off screen.
#pragma once

#include "game/enemies/Enemy.h"
#include "game/world/ProjectileParams.h"

class Spider : public Enemy
{
public:
    static constexpr int16_t kEntityType = 38;

    enum State : int32_t
    {
        kStateHang = 0,
        kStateDying = 2,
        kStateDrop = 9,
        kStateDown = 10,
        kStateFire = 11,
        kStateHold = 12,
        kStateRetract = 13,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimDie = 1,
        kAnimStretch = 4,
        kAnimStretchedAttack = 5,
        kAnimStretchedIdle = 6,
        kAnimRetract = 7,
    };
    enum Event : uint32_t
    {
        kEventShot = 0,
        kEventSkid = 1,
        kEventWhoosh = 2,
    };
    static const ProjectileParams kBullet;
    static constexpr uint8_t kHangTicks = 240;
    static constexpr uint8_t kHoldTicks = 120;
    static constexpr uint32_t kDownTicks = 60;
    static constexpr uint32_t kFireTicks = 32;
    // She this far above its body or more, it goes back up without firing.
    static constexpr float kFireHeight = 3.0f;
    static constexpr float kDeathRise = 0.390625f;
    static constexpr float kDeathDrift = 0.625f * 0.125f;
    static constexpr float kSpinFactor = 0.25f;

    Spider(Plane* plane, Position position, AutoStart* spawnRecord);
    ~Spider() override;

    // The hit points, then a damage number at its body.
    void takeDamage(HitInfo& hit) override;
    // Moves to its body's centre and keeps the blow's knockback x for the spin.
    void onKilled(HitInfo hit) override;
    void InitState() override;
    void playHitSound(bool killed) override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    static void registerCreator();

    uint8_t hangTicks = kHangTicks;
    uint8_t holdTicks = kHoldTicks;
    float spinAngle = 0.0f;
    float spinRate = 0.0f;

private:
    void tick();
    void fire();
    // The centre of box 3, where its shot leaves.
    Position muzzle();

    Zentrel::Process::Node m_spiderTick;
};
