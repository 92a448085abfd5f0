// The shadow beam the final boss's first form fires from its portals: a straight band
// across the whole arena, from the bottom upwards or from the left to the right. It
// warms up harmless (9), hurts while its owner holds it in state 0, plays its end clip
// in state 10 and removes itself. Its damage is a line test against the heroine's hurt
// box, never a box overlap.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class GloamlordBeam : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_GloamlordBeam;
    static constexpr const char* kAnimFile = "GloamlordBeam.anim";
    // The clips of its anim states 0 to 5: start, idle and end, horizontal then vertical.
    static constexpr const char* kClips[] = {"Horz_Start", "Horz_Idle", "Horz_End",
                                             "Vert_Start", "Vert_Idle", "Vert_End"};
    static constexpr float kDepth = 6200.0f;
    // The beam's lines reach this far along it; the sprite is never culled within it.
    static constexpr float kReach = 100.0f;
    static constexpr float kCullRadius = 1000.0f;
    static const HitInfo kAttack;

    enum State : int32_t
    {
        kStateHarmful = 0,
        kStateWarmUp = 9,
        kStateEnd = 10,
    };

    GloamlordBeam(Plane* plane, Position start, bool horizontal);
    ~GloamlordBeam() override;

    // Only box 1, the attack box of the current frame, is a box; the final fight's
    // other shots that carry only an attack box share these.
    void getCollisionBox(Rect& out, uint32_t box) override { attackBoxOnly(*this, out, box, false); }
    void getLocalCollisionBox(Rect& out, uint32_t box) override { attackBoxOnly(*this, out, box, true); }
    static void attackBoxOnly(Collidable& self, Rect& out, uint32_t box, bool local);

    void InitState() override;
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // One test of both of the beam's lines against the heroine's hurt box; a crossing
    // hits her with a new attack id while she can be hurt and is in the hit list.
    void hitTest();

    bool isHorizontal() const { return horizontal != 0; }

private:
    void tick();

    Zentrel::Process::Node tickNode;
    uint8_t horizontal = 0;
};
