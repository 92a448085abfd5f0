// A huge statue that rises 26 tiles out of the floor while its switch is on and sinks
// back when it goes off. At rest it is a platform whose four boxes are the surfaces
// riders land on; while it moves it carries no one, shakes the camera and clears the
// cells under its boxes as each move starts. It holds its bit of the puzzle byte while
// up or rising. Until the save slot's progress flag allows it, it lies inert.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonPlatform.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class TileOnRects : public DungeonPlatform
{
public:
    static constexpr int16_t kEntityType = kEntityType_TileOnRects;
    enum State : int32_t
    {
        kStateMoving = 0,
        kStateRaised = 1,
        kStateLowered = 2,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimOn = 1,
        kAnimInert = 2,
    };
    static constexpr float kTravel = 26.0f;
    static constexpr float kSpeed = 0.1875f;
    static constexpr float kArrival = 0.2f;
    static constexpr float kDepth = 5899.0f;
    // Bit 0 of the slot's progress word lets the statues move.
    static constexpr uint32_t kProgressBit = 0x1;
    static constexpr uint32_t kBoxes = 4;

    TileOnRects(Plane* plane, Position position, AutoStart* record);
    // Turns its switch off and resets the whole puzzle byte.
    ~TileOnRects() override;

    void takeDamage(HitInfo& hit) override { (void)hit; }
    void onHurt(HitInfo hit) override { (void)hit; }
    void InitState() override;

    // Empties every cell the box of the current frame covers.
    void clearTilesUnderBox(uint32_t box);

    float getTargetY() const { return targetY; }
    float getRaisedY() const { return raisedY; }
    uint8_t getSwitchId() const { return switchId; }

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    static void registerCreator();
    // The anim file of a variant (record parameter p1).
    static const char* animFileOf(uint8_t variant);

private:
    void tick();
    void setPuzzleBit(bool on) const;
    void showAnim(int32_t anim);

    Zentrel::Process::Node m_statueTick;
    float targetY = 0.0f;
    uint8_t switchId = 0;
    float raisedY = 0.0f;
    uint8_t variant = 0;
    Position loweredPosition{};
};
