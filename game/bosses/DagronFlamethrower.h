// The dragon's fire breath. It follows the dragon's jaw; while it fires it starts one
// flame sprite a frame in a ring of 80 (the oldest is reused) and hurts the heroine
// with two invisible beams of 12 tiles that sweep 20 degrees from the jaw. Flames
// already started burn out after the fire stops. It shares the dragon's entity type;
// the dragon makes it at its first state change and removes it with itself. Without
// an owner it does nothing.
#pragma once

#include "engine/Core/Process.h"
#include "engine/render/AnimVisible.h"
#include "game/world/DungeonCollidable.h"

#include <array>
#include <cstdint>

class Dagron;

class DagronFlamethrower : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_Dagron;
    static constexpr const char* kAnimFile = "DagronFlames.anim";
    static constexpr size_t kFlameCount = 80;
    static constexpr int32_t kLastClip = 10;
    static constexpr float kBeamLength = 12.0f;
    static constexpr float kSweepStart = -20.0f;
    static constexpr HitInfo kBeamAttack{120, 3, 1, 1, 0, kEntityType_Dagron, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};

    enum State : int32_t
    {
        kStateFire = 9,
        kStateIdle = 10,
    };

    struct Flame
    {
        Position direction;
        float spin = 0.0f; // radians
        float speed = 0.0f;
        float distance = 0.0f;
        bool alive = false;
        int32_t clipTimer = 0;
        // Shows the stage of its life: clip 0 to 10.
        Zentrel::Render::AnimVisible visible;
    };

    DagronFlamethrower(Plane* plane, Position position, Dagron* owner, AutoStart* spawnRecord);
    ~DagronFlamethrower() override;

    void InitState() override;
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // Every flame dies (each swoop starts with none).
    void clearFlames();
    void spawnFlame();
    void updateFlames();
    // One beam from beamStart to beamEnd against the heroine's hurt box.
    void testBeam();

    const Flame& getFlame(size_t i) const { return flames[i]; }

    Dagron* owner = nullptr;
    uint32_t ringIndex = 0;
    Position beamStart;
    Position beamEnd;
    float beamLength = 0.0f;
    float sweep = 0.0f;

private:
    void tick();
    void showClip(Flame& flame, int32_t clip);

    std::array<Flame, kFlameCount> flames;
    Zentrel::Process::Node tickNode;
};
