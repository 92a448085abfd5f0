// A solid block two tiles wide and two high, its position the middle of its bottom
// edge, that the heroine slides by striking it. It slows by itself, stops at walls,
// falls where nothing holds it (with a thud on landing), floats in water, rides
// conveyor cells and moving platforms, carries her and other blocks on its top as a
// one-way platform, pushes her out of its sides and can crush her. A block that falls
// through a pit is killed shortly after; one wedged between two walls on firm ground
// turns into four block cells for good. It touches the tiles only through its own
// probes, never through the ordinary tile sweep.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/Crushable.h"
#include "game/world/DungeonPlatform.h"
#include "game/world/EntityTypes.h"
#include "game/world/HitInfo.h"

#include <cstdint>

class Tavessa;

class CollidableBlock : public DungeonPlatform, public Crushable
{
public:
    static constexpr int16_t kEntityType = kEntityType_CollidableBlock;
    static constexpr uint32_t kHurtCategory = 0x20;
    static constexpr uint16_t kCategory = 64;
    static constexpr int16_t kHitPoints = 20;
    // A push: three sixteenths of a tile per tick.
    static constexpr float kPushSpeed = 3.0f * 0.0625f;
    static constexpr float kSlowdown = 0.85f;
    static constexpr float kStopSpeed = 0.025f;
    static constexpr float kMaxFallSpeed = 0.3f;
    static constexpr int32_t kPitTicks = 30;
    static constexpr float kConveyorSpeed = 0.1125f;
    static constexpr float kCarryCap = 0.125f;
    static constexpr const char* kLandSound = "explosion_deep";
    static constexpr int32_t kSoundPriority = 2;

    // States: 0 carried by moving platforms, 1 not (entered by subclasses).
    static constexpr int32_t kStateCarried = 0;
    static constexpr int32_t kStateNotCarried = 1;

    // The record may be null (a block made by a spawner). The block is put on the
    // whole tile below its position's column and above its row.
    CollidableBlock(Plane* plane, float x, float y, AutoStart* record);
    // Leaves the water list and the platform manager; cells it settled into stay.
    ~CollidableBlock() override;

    // Her contact with the block, before it moves; then the collidable's own step.
    void updateState() override;
    // A block loses no hit points: every accepted hit reaches onHurt.
    void takeDamage(HitInfo& hit) override { (void)hit; }
    // The push rule: her direct attacks slide it toward her facing.
    void onHurt(HitInfo hit) override;
    // State 0 lets moving platforms carry the block, state 1 does not.
    void InitState() override;
    // Floating: one splash on each entry, rising while in water.
    void updateWater() override;
    // Hazard cells do nothing to a block.
    void updateHazardTiles() override {}

    void setCrushFlags(bool caught, bool belowMiddle, bool belowTop) override;

    // The probes: a side is blocked when a solid cell lies within 0.2 tile of it, at
    // the rows of its lower half, its upper half and near its top.
    bool isBlockedAhead() const;
    bool isBlockedBehind() const;
    bool isBlockedOnSide(float side) const;
    // A support cell under either bottom corner; a pit there starts the countdown
    // while falling.
    bool isSupportedAtEdges();
    // A support cell under the middle; a pit there starts the countdown.
    bool isSupportedAtCentre();
    // Stops the block when it moves toward a blocked side; true when it did.
    bool stopAtWall();

    bool isFalling() const { return falling; }
    bool isSettled() const { return settled; }
    bool isPressingHeroine() const { return pressingHeroine; }
    uint8_t getConveyorBits() const { return conveyorBits; }
    float getPushDirection() const { return pushDirection; }
    int32_t getPitCountdown() const { return pitCountdown; }
    bool isCrushed() const { return crushed; }
    bool isCrushedBelowMiddle() const { return crushedBelowMiddle; }
    bool isCrushedBelowTop() const { return crushedBelowTop; }

private:
    void tick();
    // The cell code of the main layer's collision map, 0 without one.
    uint8_t tileAt(float x, float y) const;
    void settle();
    // Her crushing and her being pushed out of the sides, after the block's move.
    void pressHeroine(Tavessa& heroine);
    void fallOrLand();
    void rideConveyors();

    Zentrel::Process::Node m_blockTick;
    bool falling = false;
    uint8_t conveyorBits = 0;
    float pushDirection = 0.0f;
    int32_t pitCountdown = -1;
    bool settled = false;
    bool pressingHeroine = false;
    bool crushed = false;
    bool crushedBelowMiddle = false;
    bool crushedBelowTop = false;
};
