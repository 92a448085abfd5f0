// A block of one to three tiles a side that is solid or open as the room's event bit
// 0x01 says (switches set and clear it). Closed, its cells of the collision map hold
// the block code and it is drawn at full colour in front; open, its cells are empty
// and it fades back to a dim outline behind the scene. A change reaches the cells a
// moment later (1 tick opening, 6 closing), while the look blends over some frames;
// while it closes, its attack kills whatever its attack box holds.
//
// The level parser places them from the switch-block areas of the collision grid, the
// size variant in p0 and the block's centre as the record's position.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/Collidable.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class SwitchBlock : public Collidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_SwitchBlock;
    static constexpr const char* kAnimFile = "SwitchBlock.anim";
    static constexpr uint16_t kOpenFlag = 0x01;
    static constexpr uint8_t kOpenDelay = 1;
    static constexpr uint8_t kCloseDelay = 6;
    static constexpr float kOpenDepth = 5000.0f;
    static constexpr float kClosedDepth = 5850.0f;
    static constexpr uint32_t kOpenTint = 0xBFBFBF;
    // Open, the block shows as a faint ghost of itself: at nine tenths of its alpha
    // and three quarters of its brightness a block reads as closed still.
    static constexpr float kOpenAlpha = 0.3f;
    static constexpr int32_t kCrushDamage = 1000;

    // Variant 1 to 7 (any other has no size, no cells and no look).
    SwitchBlock(Plane* plane, Position position, AutoStart* record, uint8_t variant);
    ~SwitchBlock() override;

    // A switch block takes no notice of hits.
    void onHurt(HitInfo hit) override { (void)hit; }
    void onKilled(HitInfo hit) override { (void)hit; }

    // Reads the event bit and sets up the change: the collision of the new state at
    // once, the cells after the delay; with immediate, the look as well.
    void applySwitchState(bool immediate);
    // The block code (closed) or 0 (open) into every cell, and collision off.
    void writeCells();
    // State 0 the variant's clip, looping; state 1 nothing; any other is fatal.
    void animStateFactory(AnimSequencer* sequencer, int32_t animState);

    // Width and height in tiles of the variant (0 x 0 outside 1 to 7).
    static int32_t widthOf(uint8_t variant);
    static int32_t heightOf(uint8_t variant);

    bool isOpen() const { return open != 0; }
    uint8_t getCellCountdown() const { return cellCountdown; }
    float getSolidity() const { return solidity; }
    uint32_t getGreyTint() const { return greyTint; }

    static void registerCreator();

private:
    void tick();
    // Collision off: untouchable, unhittable, out of the hit list.
    void collisionOff();

    uint8_t variant = 0;
    uint8_t open = 0;
    uint8_t cellCountdown = 0;
    float solidity = 0.0f;
    uint32_t greyTint = 0xFFFFFF;
    Zentrel::Process::Node m_blockTick;
};
