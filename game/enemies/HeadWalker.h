// The walk of the mummy and the wandering skull: it walks the way it faces at one of
// three speeds, turns at walls, and turns at ledges only while the heroine is far, so
// near her it walks off edges. A hit spins it; once the spin has run out it stands
// dizzy for 120 ticks, and a hit while dizzy kills it. Killed, its head flies off,
// spinning, through the terrain, trailing smoke puffs, and bursts as it fades. The two
// classes differ only by the points of their Traits.
#pragma once

#include "game/enemies/Enemy.h"

class HeadWalker : public Enemy
{
public:
    enum State : int32_t
    {
        kStateSpin = 1,
        kStateDie = 2,
        kStateWalk = 9,
        kStateFall = 10,
        kStateDizzy = 11,
    };
    enum AnimState : int32_t
    {
        kAnimDie = 1,
        kAnimWalk = 2,
        kAnimFall = 4,
        kAnimDizzy = 5,
        kAnimSpin = 6,
    };
    static constexpr int16_t kHitPointsAfterHit = 20;
    static constexpr int32_t kBulletType = 239;
    static constexpr float kSpinFriction = 0.05f;
    // The spin ends below this speed.
    static constexpr float kSpinStopSpeed = 0.1f;
    static constexpr uint32_t kDizzyTicks = 120;
    // She is near, and ledges no longer turn it, within these distances.
    static constexpr float kNearX = 3.0f;
    static constexpr float kNearY = 2.0f;
    static constexpr float kHeadSpin = 0.209439516f;
    static constexpr float kFadeStep = 0.015f;

    // What tells the two walkers apart.
    struct Traits
    {
        int16_t entityType;
        const char* animFile;
        // The tunables are "<prefix>mass", "friction", "hp", "walkVel", "deathVel",
        // "lootTable", and "damage" when readsDamage.
        const char* prefix;
        bool readsDamage;
        const char* dieClip;
        const char* spinClip;
        // Played when the dying head's clip is built.
        const char* dieSound;
        // Played, one after the other, when it turns dizzy.
        const char* dizzySounds[2];
        // While it may not act: keeps its velocity, or stops.
        bool keepsVelocityWhenInactive;
        float wallProbe;
    };

    HeadWalker(Plane* plane, Position position, AutoStart* spawnRecord, const Traits& traits);
    ~HeadWalker() override;

    // Hit points back to 20; a bullet spins it from a walk or fall whatever its flags;
    // a hit while dizzy kills; the velocity halves.
    void onHurt(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // The speed roll at each turn: 1-40 base, 41-80 double, 81 kept, 82-99 fast.
    void pickWalkSpeed();
    // The even roll of construction and the end of the dizzy stand.
    void rollWalkSpeed();

    const Traits& traits;
    float walkSpeed = 0.0f;
    float fastSpeed = 0.0f;
    float doubleSpeed = 0.0f;
    float baseSpeed = 0.0f;
    float deathSpeed = 0.0f;
    // The sign of the last hurting hit's knockback x; 0 until the first hurt.
    float hitDirection = 0.0f;
    float spinRate = 0.0f;
    uint16_t puffCountdown = 0;
    uint8_t puffCount = 0;

private:
    void tick();
    void walkStep();
    void turn();
    void enterDie();
    // One tick of the flying head; false once it is gone.
    bool dieStep();
    void puff();
    void burst();
    void playExplosion(const char* name, float rangeScale);
    void popcornAt(float x, float y);

    Zentrel::Process::Node m_walkerTick;
};
