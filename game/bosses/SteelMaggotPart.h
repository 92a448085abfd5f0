// One body segment of the steel maggot: 0 the front, 1 to 3 the switches, 4 the
// segment before the tail, 5 the tail. The machine places, faces and sets its state
// every frame; the segment shows one fixed frame of the clip "MaggotMain" by its index
// and state, takes its boxes from the same frame of "SteelMaggot.kxab", hurts the
// heroine on contact and passes the hits it takes to the machine. Its own hit points
// never drop. Without its machine (gone, or not yet set up) it does nothing.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class SteelMaggot;

class SteelMaggotPart : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_SteelMaggot;
    static constexpr const char* kAnimFile = "SteelMaggot.anim";
    static constexpr const char* kClip = "MaggotMain";
    static constexpr int32_t kWrongHitTicks = 80;

    enum State : int32_t
    {
        kStateUnlit = 9,
        kStateLit = 10,
        kStateFront = 11,
        kStateBeforeTail = 12,
        kStateTail = 13,
    };

    SteelMaggotPart(Plane* plane, float x, float y, AutoStart* spawnRecord);
    // Clears its slot in the machine.
    ~SteelMaggotPart() override;

    // Its index, place and machine; enters the index's state with its hurt box on.
    void setup(int32_t index, Position position, SteelMaggot* owner);
    // The switch's struck-out-of-order frame for a while, unlit.
    void flashWrong();
    // The machine is going: the segment no longer reaches it.
    void clearOwner() { owner = nullptr; }

    void getCollisionBox(Rect& out, uint32_t box) override;
    void getLocalCollisionBox(Rect& out, uint32_t box) override;
    void takeDamage(HitInfo& hit) override;
    void onHurt(HitInfo hit) override { (void)hit; }
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    SteelMaggot* getOwner() const { return owner; }
    int32_t getIndex() const { return index; }
    // The frame of "MaggotMain" shown, which is also the frame of its boxes.
    int32_t getFrame() const { return frame; }
    int32_t getWrongHitTimer() const { return wrongHitTimer; }
    bool hasHurtBox() const { return hurtBoxOn; }

private:
    void tick();
    // Shows the frame at once.
    void showFrame(int32_t shown);
    // The switch's frame for the state: unlit, lit or struck out of order.
    int32_t switchFrame(bool lit) const;
    // The frame of the clip kept within the clip (a short clip shows its last frame).
    int32_t clipFrame(int32_t wanted) const;

    Zentrel::Process::Node tickNode;
    SteelMaggot* owner = nullptr;
    int32_t index = 0;
    int32_t frame = 0;
    int32_t wrongHitTimer = 0;
    bool hurtBoxOn = false;
    uint32_t clipFirst = 0;
    uint32_t clipEnd = 0;
};
