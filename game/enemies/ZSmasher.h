// A huge machine part working in depth: it hangs greyed and smaller behind the play
// plane, rises and sinks there, then slams forward into the play plane, where for a
// while it is solid (the block code in a fixed footprint), hurts to touch and shakes
// the camera, before drawing back and starting over. The whole cycle pauses during a
// conversation or cutscene.
#pragma once

#include "engine/Core/Process.h"
#include "game/enemies/Enemy.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class ZSmasher : public Enemy
{
public:
    static constexpr int16_t kEntityType = kEntityType_ZSmasher;

    enum State : int32_t
    {
        kStateDying = 2,
        kStateLifting = 10,
        kStateLowering = 11,
        kStateSmashing = 12,
    };
    static constexpr int32_t kAnimIdle = 4;
    static constexpr uint8_t kDefaultWait = 30;
    static constexpr uint8_t kDefaultLift = 4;
    static constexpr float kMoveSpeed = 0.09375f; // 1.5 pixels per tick
    static constexpr uint32_t kBackgroundTint = 0xAFAFAF;
    static constexpr float kBackDepth = 3000.0f;
    static constexpr float kDepthRange = 2998.0f;
    static constexpr float kShakeScale = 1.75f;

    ZSmasher(Plane* plane, Position position, AutoStart* record);
    ~ZSmasher() override = default;

    void InitState() override;
    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    // The five footprint cells around the current position: the block code, or empty.
    void setTiles(bool solid);
    void enableCollision();
    void disableCollision();

    static void registerCreator();

    float forward = 0.0f;
    uint32_t tint = kBackgroundTint;
    uint8_t waitTicks = kDefaultWait;
    uint8_t smashPending = 1;
    Position homePosition;
    uint8_t liftHeight = kDefaultLift;
    // The footprint holds the block code.
    uint8_t footprintSolid = 0;

private:
    void tick();
    // Scale, depth and grey from how far it has come out.
    void applyForward();
    void applyTint() { setTint(tint); }
    void impact();

    Zentrel::Process::Node m_tick;
};
