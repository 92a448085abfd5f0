// The tank's driver: a small enemy the tank throws out. In the fight he flops onto the
// floor, throws a tantrum, gets up, dusts himself off and runs back to jump into the
// tank; every hit he takes outside is passed to the tank through a callback. Thrown out
// after the tank's defeat (the outro) he lands and throws a tantrum until a script sets
// the shared frame countdown, then gets up and stands for the tank's outro to drive.
#pragma once

#include "engine/Core/Delegate.h"
#include "engine/Core/Process.h"
#include "game/enemies/Enemy.h"
#include "game/sound/Snd.h"

#include <cstdint>

class TankBoss;

class AmmoVarlot : public Enemy
{
public:
    static constexpr int16_t kEntityType = 98;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateHurt = 1,
        kStateThrown = 9,
        kStateLanded = 10,
        kStateTantrum = 11,
        kStateGettingUp = 12,
        kStateDusting = 13,
        kStateRunning = 14,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimFlying = 4,
        kAnimLanding = 5,
        kAnimTantrum = 6,
        kAnimGettingUp = 7,
        kAnimBrush = 8,
        kAnimRun = 9,
        kAnimWalk = 10,
        kAnimJump = 11,
    };
    static constexpr float kAnimSpeed = 0.25f;
    static constexpr int32_t kTantrumPasses = 4;
    static constexpr int16_t kHitPoints = 700;
    static constexpr float kThrownVelocityX = -0.09375f;
    static constexpr float kThrownVelocityY = 0.21875f;
    static constexpr float kRunSpeed = 0.375f;
    // He turns back once he is this far right of the tank.
    static constexpr float kTurnDistance = 4.8f;
    // Within this of the tank's x he is back in it.
    static constexpr float kBoardDistance = 0.3f;
    static constexpr uint16_t kRunTicks = 150;
    static constexpr float kJumpVelocityX = -0.34375f;
    static constexpr float kJumpVelocityY = 0.46875f;
    static constexpr float kJumpLift = -0.065f;
    static constexpr float kDepth = 5999.0f;

    using DamageCallback = Zentrel::Delegate<void(int32_t)>;

    AmmoVarlot(Plane* plane, float x, float y, AutoStart* spawnRecord);
    ~AmmoVarlot() override;

    // Ties him to the tank that threw him out, thrown out again (state 9).
    void attachToTank(DamageCallback callback, TankBoss* owner, bool thrownInOutro);

    // The tank is told the damage; he himself stays in his state.
    void onHurt(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    TankBoss* getTank() const { return tank; }

    bool turned = false;
    bool outro = false;
    bool jumping = false;

private:
    void tick();
    // The live tank, or null once it has gone.
    TankBoss* liveTank();
    void run();
    void iceBursts();

    Zentrel::Process::Node tickNode;
    TankBoss* tank = nullptr;
    DamageCallback damageCallback;
    Snd::VoiceHandle scurryVoice = 0;
};
