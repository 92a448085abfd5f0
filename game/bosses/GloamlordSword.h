// One sword of the final boss's sword rain: it waits its start delay hidden (9), fades
// in bobbing (10), hovers bobbing (11), drops to the floor (12), sticks there (13) and
// fades away (14). It hurts from the hover until it starts to fade. The boss slides
// hovering swords sideways; the sword itself only ever changes its height.
#pragma once

#include "engine/Core/Process.h"
#include "game/bosses/GloamlordBeam.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class GloamlordSword : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_GloamlordSword;
    static constexpr const char* kAnimFile = "GloamlordSword.anim";
    static constexpr float kDepthZ = 10.0f;
    // It sticks this far above level marker 0 (then sinks by its leftover speed).
    static constexpr float kStuckAboveMarker = 2.5f;
    static constexpr int32_t kHoverTicks = 200;
    static constexpr int32_t kStuckTicks = 100;
    static const HitInfo kAttack;

    enum State : int32_t
    {
        kStateWait = 9,
        kStateAppear = 10,
        kStateHover = 11,
        kStateDrop = 12,
        kStateStuck = 13,
        kStateVanish = 14,
    };

    // Hidden and harmless, waiting its timer (which the boss writes before it ends).
    GloamlordSword(Plane* plane, float x, float y, AutoStart* record);
    ~GloamlordSword() override;

    void getCollisionBox(Rect& out, uint32_t box) override { GloamlordBeam::attackBoxOnly(*this, out, box, false); }
    void getLocalCollisionBox(Rect& out, uint32_t box) override
    {
        GloamlordBeam::attackBoxOnly(*this, out, box, true);
    }
    void InitState() override;

    // Y of the bob's centre, taken when the wait begins.
    float baseY = 0.0f;
    // Degrees.
    float bobAngle = 0.0f;
    // Tiles a tick, downward.
    float fallSpeed = 0.0f;
    // The start delay, then the hover and stuck times.
    int32_t timer = 0;

private:
    void tick();
    void bob();
    void fade(float step);

    Zentrel::Process::Node tickNode;
};
