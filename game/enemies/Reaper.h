// A floating ghost that repeats one attack from its home point: it waits hidden,
// fades in, winds up, dashes in the direction it faces until it has passed its
// target x, fades out and returns to its home unseen. It ignores gravity and
// terrain and bobs while visible; hits only stop its next dash for a moment. Killed,
// it fades out among smoke puffs and its record makes a fresh one at home at once.
// Both its attack box and box 3 of its frames strike every tick.
#pragma once

#include "game/enemies/Enemy.h"

class Reaper : public Enemy
{
public:
    static constexpr int16_t kEntityType = 70;

    enum State : int32_t
    {
        kStateHidden = 0,
        kStateAppear = 9,
        kStateWindUp = 10,
        kStateDash = 11,
        kStateDisappear = 12,
    };
    // Without a target marker the dash ends this far ahead of home (tiles).
    static constexpr float kDefaultReach = 6.0f;
    // Dash speed in pixels per tick: starts at the top and falls each tick.
    static constexpr float kDashTopSpeed = 4.0f;
    static constexpr float kDashLowSpeed = 2.0f;
    static constexpr float kDashSlowdown = 0.05f;
    static constexpr int32_t kFlinchTicks = 10;
    static constexpr int32_t kPuffInterval = 8;

    Reaper(Plane* plane, Position position, AutoStart* spawnRecord);
    ~Reaper() override;

    void getCollisionBox(Rect& out, uint32_t box) override;
    void getLocalCollisionBox(Rect& out, uint32_t box) override;
    void onHurt(HitInfo hit) override;
    // Delivers the attack from box 1, then from box 3.
    void updateCollision() override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

    int32_t flinchTicks = 0;
    Position home;
    float targetX = 0.0f;
    float bobPhase = 0.0f; // degrees
    float dashSpeed = 0.0f; // pixels per tick
    int32_t puffTicks = 0;
    // Box 1 is the animation's own attack box; while clear, box 3 stands in for it.
    uint8_t primaryAttackBox = 0;

private:
    void tick();
    void updateDeathPuffs();
    // The record makes a fresh Reaper at home; this one is removed.
    void comeBack();
    // Box 3 in place of box 1 while the primary flag is clear.
    uint32_t swapped(uint32_t box) const { return box == kBoxAttack && !primaryAttackBox ? kBoxOther : box; }

    Zentrel::Process::Node m_reaperTick;
};
