// A ground stalker that throws its claw like a boomerang. It walks against its facing
// (its clips face away from where it goes) toward the heroine; when she is more than 2
// tiles away across but within 8 and its cooldown has run out it warns, swings and
// sends the claw skimming to a point 10 tiles ahead, then steers it home and catches
// it. A hit while it stalks makes it flinch and back off, and it throws when the
// back-off ends; from the warning to the catch, hits only take its hit points.
#pragma once

#include "game/enemies/Enemy.h"
#include "game/world/HitInfo.h"

class EnemySummon;

class Mantis : public Enemy
{
public:
    static constexpr int16_t kEntityType = 19;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateDying = 2,
        kStateStalk = 9,
        kStateBackOff = 10,
        kStateWarn = 11,
        kStateSwing = 12,
        kStateWait = 13,
        kStateCatch = 14,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimDeath = 1,
        kAnimWalk = 4,
        kAnimWalkBack = 5,
        kAnimWarn = 6,
        kAnimAttack = 7,
        kAnimWaitIdle = 8,
        kAnimCatch = 9,
        kAnimHurt = 10,
    };
    static constexpr uint32_t kEventThrow = 11;
    // The claw's attack; a damage tunable replaces only its damage.
    static constexpr HitInfo kClawAttack{60, 1, 2, 1, 0, kEntityType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};
    static constexpr int32_t kCooldownMin = 50;
    static constexpr int32_t kCooldownMax = 75; // excluded
    static constexpr uint16_t kReaimTicks = 75;
    static constexpr uint16_t kBackOffTicks = 50;
    static constexpr float kWalkSpeed = 0.125f;
    static constexpr float kBackOffSpeed = 0.3125f;
    static constexpr float kThrowReach = 10.0f;
    static constexpr float kMinThrowDistanceX = 2.0f;
    static constexpr float kMaxThrowDistance = 8.0f;
    // The claw closes an eighth of the way to its far point each tick.
    static constexpr float kClawPull = 2.0f * 0.0625f;
    static constexpr float kClawArrive = 0.1f;
    static constexpr float kClawHomingSpeed = 7.0f * 0.0625f;
    static constexpr float kClawSpin = 0.785398f;
    // Farther than this above or below the hand, the claw skims level.
    static constexpr float kClawSkimHeight = 2.0f;

    Mantis(Plane* plane, Position position, AutoStart* spawnRecord);
    // Kills a claw still in flight.
    ~Mantis() override;

    // A hit while it stalks starts the back-off; from the warning to the catch it
    // never shows the hurt clip.
    void takeDamage(HitInfo& hit) override;
    void onHurt(HitInfo hit) override;
    void InitState() override;
    void onSummonDestroyed(Drawable* summon) override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    // The claw while it lives, else null.
    EnemySummon* getClaw() const;
    // Nothing to stand on half a tile on in its walking direction.
    bool isLedgeBehind();

    static void registerCreator();

    bool clawReturning = false;
    float clawTargetX = 0.0f;
    float lastClawVelocityX = 0.0f;
    uint16_t attackCooldown = 0;

private:
    void tick();
    // Steers the claw out to its far point or home to the hand.
    void updateClaw();
    void throwClaw();
    // Turns to the heroine: its facing ends opposite to her side.
    void faceHeroine();
    // The hit's changes by state: the back-off from the stalk, no hurt state from the
    // warning to the catch.
    void adjustHit(HitInfo& hit);
    Position hand();
    void drawCooldown();

    Zentrel::Process::Node m_mantisTick;
    EnemySummon* claw = nullptr;
};
