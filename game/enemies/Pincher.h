// A small creature that leaps straight up out of its spot to a set height, trailing
// sparkles, hangs there while its jump clip plays out three times, turns, drops back
// to where it started, rests and leaps again, for ever. Pits and lava leave it alone.
#pragma once

#include "game/enemies/Enemy.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class Pincher : public Enemy
{
public:
    static constexpr int16_t kEntityType = kEntityType_Pincher;

    enum State : int32_t
    {
        kStateJump = 9,
        kStateTurn = 10,
        kStateFall = 11,
        kStateLand = 12,
    };
    enum AnimState : int32_t
    {
        kAnimJump = 4,
        kAnimTurn = 5,
        kAnimFall = 6,
        kAnimLand = 7,
    };
    static constexpr float kJumpSpeed = 0.390625f;
    static constexpr float kTurnSpeed = 0.1f;
    // Below this rising speed it stops and hangs.
    static constexpr float kHangSpeed = 0.02f;
    static constexpr float kDefaultHeight = 5.4f;
    static constexpr int32_t kRestBase = 16;
    // Jumping ticks between sparkle bursts, less one.
    static constexpr uint16_t kSparkleTicks = 5;

    // Placed: p0 extra rest ticks, p1 jump height in tiles (0: the default). Without a
    // record both read 0.
    Pincher(Plane* plane, Position position, AutoStart* spawnRecord);
    ~Pincher() override;

    void InitState() override;
    // Pits and lava do not kill it.
    void onDeathTile() override {}

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

    Position spawnPoint{};
    int32_t restTicks = 0;
    float jumpHeight = kDefaultHeight;
    uint16_t sparkleCountdown = kSparkleTicks;

private:
    void tick();
    void tickJump();

    Zentrel::Process::Node m_pincherTick;
};
