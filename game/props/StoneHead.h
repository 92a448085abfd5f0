// A solid, pushable stone block with a face. A shot striking its face is swallowed:
// the head glows with a spinning charge, waits a set time and spits a shot of its own
// from its mouth, a pistol bullet for a swallowed bullet or projectile and a flame for
// another head's shot. A head set to turn turns first, so the shot leaves by the other
// side, and turns back. Her charged run smashes it; a head set to return blinks and
// jumps home a while after it was pushed away.
#pragma once

#include "engine/Core/Process.h"
#include "engine/Core/Timer.h"
#include "game/props/CollidableBlock.h"
#include "game/world/HitInfo.h"

#include <cstdint>

class EnemySummon;

class StoneHead : public CollidableBlock
{
public:
    static constexpr int16_t kEntityType = kEntityType_StoneHead;

    enum State : int32_t
    {
        kStateRest = 0,
        kStateFire = 9,
        kStateTurn = 10,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimFire = 4,
        kAnimTurn = 5,
    };
    static constexpr uint32_t kEventSpit = 6;
    // Hits with exactly these flags are never swallowed.
    static constexpr uint16_t kRefusedFlags = 0x1e;
    // Added to a swallowed hit's target mask: the heroine and bit 8.
    static constexpr uint32_t kSpitTargets = 9;
    static constexpr uint16_t kCooldownTicks = 200;
    static constexpr float kDefaultFireDelay = 1.0f;
    static constexpr int32_t kReturnTicksPerUnit = 15;
    // A head this far (tiles) from home on either axis is displaced.
    static constexpr float kHomeReach = 1.5f;
    // The charge ends when the spat shot is this far (tiles) across.
    static constexpr float kShotClear = 2.0f;
    static constexpr float kFallCap = -0.4375f;
    static constexpr float kBulletSpeed = 0.3125f;
    static constexpr float kFlameSpeed = 0.128f;
    static constexpr float kChargeSpin = 0.314159274f;
    static constexpr uint16_t kShotTouchMask = 2;
    static constexpr uint16_t kClearShotTouchMask = 0x43;

    // Record: p0 != 0 turns before spitting; p1 x 15 (kept in 8 bits) ticks before a
    // displaced head returns (0: never); p3 / 10 seconds of wait (0: one second).
    StoneHead(Plane* plane, float x, float y, AutoStart* record);
    ~StoneHead() override;

    // The block's slide; the smash by her charged run; the swallow.
    void onHurt(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    // Whether the hit would be swallowed now.
    bool canSwallow(const HitInfo& hit) const;

    // The last swallowed hit, shared by every head.
    static HitInfo& sharedHit();

    // The spat shot and the charge effect while the world holds them, else null.
    EnemySummon* getShot();
    Drawable* getChargeEffect();
    const Zentrel::Timer& getFireTimer() const { return fireTimer; }

    static void registerCreator();

    uint8_t absorbing = 0;
    uint8_t turns = 0;
    uint8_t bulletAbsorbed = 0;
    uint8_t flameAbsorbed = 0;
    float fireDelay = kDefaultFireDelay;
    float homeX = 0.0f;
    float homeY = 0.0f;
    uint8_t returnCountdown = 0;
    uint8_t returnDelay = 0;
    uint16_t cooldown = 0;

private:
    void tick();
    void returnHome();
    void spit();
    void endCharge();

    Zentrel::Process::Node m_headTick;
    Zentrel::Timer fireTimer{false};
    // Held while the world finds them alive.
    EnemySummon* shot = nullptr;
    Drawable* chargeEffect = nullptr;
};
