// The horizontal gate: four tiles wide and two tall, it slides sideways two and a half
// tiles to open (four and a half facing the other way), freeing its columns as it goes;
// closing, it smashes the pushable blocks caught under it. Not inverted and closed, it
// writes its cells every frame so that they stay blocked.
#pragma once

#include "game/platforms/Gate.h"

class GateHorz : public Gate
{
public:
    static constexpr int16_t kEntityType = kEntityType_GateHorz;
    static constexpr const char* kAnimFile = "GateHorz.anim";
    static constexpr float kNormalTravel = 2.5f;
    static constexpr float kOppositeTravel = 4.5f;
    // Blocks closer than this in x, and this in y about a tile below the gate, break.
    static constexpr float kSmashReachX = 4.0f;
    static constexpr float kSmashReachY = 1.2f;

    GateHorz(Plane* plane, float x, float y, AutoStart* record);

    bool facesNormal() const { return normal; }

    static void registerCreator();

protected:
    bool startsOpen() const override;
    void holdClosed() override;
    bool travel() override;
    void giveBack() override;
    void beforeClosing() override;
    int32_t firstColumn() const override;
    int32_t firstRow() const override;

private:
    void smashBlocks();

    bool normal = true;
};
