// A peg waiting for its gear: when a gear comes within reach the peg takes it, starts
// turning, turns its switch on and remembers in the save slot that it holds its gear,
// so that the switch is on again on later visits. Made without that memory, it turns
// its switch off.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class GearPeg : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_GearPeg;
    static constexpr const char* kAnimFile = "GearPeg.anim";
    static constexpr int32_t kStateEmpty = 0;
    static constexpr int32_t kStateActivated = 1;
    // A gear closer than this in x and in y is taken.
    static constexpr float kReach = 0.75f;
    // Radians the turning peg adds each tick (60 / pi).
    static constexpr float kTurn = 19.098593f;

    // Record: p0 the peg's bit in the save slot (from 1), p1 its switch.
    GearPeg(Plane* plane, float x, float y, AutoStart* record);
    ~GearPeg() override;

    void takeDamage(HitInfo& hit) override { (void)hit; }
    void onHurt(HitInfo hit) override { (void)hit; }
    void InitState() override;

    bool isPlaced() const { return placed; }
    uint8_t getPegId() const { return pegId; }
    uint8_t getSwitchId() const { return switchId; }

    // 0 "Empty", 1 "Activated", looping; others build nothing.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

private:
    void tick();

    Zentrel::Process::Node m_pegTick;
    bool placed = false;
    uint8_t pegId = 0;
    uint8_t switchId = 0;
};
