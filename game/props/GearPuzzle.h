// A loose gear the heroine knocks along the floor toward a gear peg: struck, it rolls
// and spins, both slowing every fifth frame; it rides moving platforms and conveyor
// belts, and a crusher shatters it into metal bits. A gear that has just come out of
// a block can be neither struck nor touched for a while.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class GearPuzzle : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_GearPuzzle;
    static constexpr const char* kAnimFile = "GearPuzzle.anim";
    static constexpr uint32_t kHurtCategory = 0x20;
    static constexpr uint16_t kCategory = 0x40;
    static constexpr uint16_t kTouchMask = 0x0001;
    static constexpr float kSortKey = 6000.0f;
    // Radians added to the spin by a strike.
    static constexpr float kSpinKick = 0.10471976f;
    // Every fifth frame spin and rolling speed keep this much.
    static constexpr float kDecay = 0.95f;
    static constexpr float kBeltSpeed = 0.15f;
    static constexpr float kBeltLeave = 0.75f;

    GearPuzzle(Plane* plane, float x, float y, AutoStart* record);
    ~GearPuzzle() override;

    void takeDamage(HitInfo& hit) override { (void)hit; }
    // A crusher shatters it; her direct attacks (not her down-thrust) roll it.
    void onHurt(HitInfo hit) override;
    // 0: carried by moving platforms; 1: not.
    void InitState() override;
    // Left and right belt cells under the gear set its speed.
    void updateConveyor() override;

    // Neither struck nor touched for the ticks.
    void setUntouchable(uint8_t ticks);
    uint8_t getUntouchableTicks() const { return untouchableTicks; }
    float getSpin() const { return spinRate; }
    uint8_t getConveyorFlags() const { return conveyorFlags; }

    // The one state: "Idle", looping.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

private:
    void tick();

    Zentrel::Process::Node m_gearTick;
    float spinRate = 0.0f;
    uint8_t untouchableTicks = 0;
    uint8_t conveyorFlags = 0;
};
