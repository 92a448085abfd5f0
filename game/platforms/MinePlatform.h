// A wooden ledge piece of the mines that gives way when struck: the level's tiles are
// its floor; struck, it shakes the camera while a countdown runs (restarted by every
// hit), clears the floor cells under it ten frames before the end, and then falls out
// of the room spinning. Left, middle and right pieces differ only in their art.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class MinePlatform : public DungeonCollidable
{
public:
    static constexpr uint8_t kCountdown = 50;
    // Frames left when the piece leaves the hit list and its floor goes.
    static constexpr uint8_t kFloorGoes = 10;
    static constexpr uint32_t kShakePeriod = 3;
    static constexpr float kShakeStep = 0.05f;
    static constexpr int16_t kHitPoints = 5;
    static constexpr uint32_t kHurtBit = 0x100;
    static constexpr uint32_t kTouchMask = 10;
    static constexpr float kGravityScale = 0.03125f;
    static constexpr float kDepthBase = 5850.0f;

    enum : int32_t
    {
        kStateIntact = 0,
        kStateFalling = 1,
    };

    // entityType 228, 229 or 230 (any other value takes the right piece's art).
    MinePlatform(Plane* plane, Position position, AutoStart* record, int32_t entityType);
    ~MinePlatform() override = default;

    static const char* animFileOf(int32_t entityType);
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void InitState() override;

    static void registerCreator();

    float spin = 0.0f;
    uint8_t countdown = 0;
    uint8_t triggered = 0;
    Position home{0.0f, 0.0f};

private:
    void tick();
    void startCountdown();
    void clearFloor();

    Zentrel::Process::Node m_tick;
};
