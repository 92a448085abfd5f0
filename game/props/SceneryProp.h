// What the room's background scenery shares: a drawable without collision that plays
// one anim from a table of clips, ticks once per World update through its own node and
// usually sits at its layer's base depth. A state outside the class's table ends the
// program naming the class.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/Drawable.h"

#include <cstdint>
#include <span>

class World;

// One animation state of a scenery class: the clip (null: the state plays nothing),
// its speed and its passes (negative: forever).
struct SceneryClip
{
    const char* clip;
    float speed = 0.25f;
    int32_t loops = -1;
};

class SceneryProp : public Drawable
{
public:
    static constexpr float kMainPlaneDepth = 5900.0f;

    SceneryProp(Plane* plane, Position position, AutoStart* record, int16_t entityType, float radius);
    ~SceneryProp() override = default;

    // Builds the state from the class's table.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    World& world() const { return *getWorld(); }
    Plane* plane() const { return getPlane(); }

protected:
    // Loads the anim with the table's state factory; className names a bad state.
    void loadSceneryAnim(const char* animFile, const char* className, std::span<const SceneryClip> clips);
    // Changes the table the factory reads (the next state built uses it).
    void setClips(std::span<const SceneryClip> clips) { m_clips = clips; }
    // The layer's base depth; depth 5900 instead on the main plane when mainPlaneDepth.
    void useLayerDepth(bool mainPlaneDepth = false);
    // The position in main-plane tiles.
    Position onMainPlane() const;
    // The record's position, or the spawn position once the record is gone.
    Position recordPosition() const;
    // The class's own per-frame rule.
    virtual void tick() {}

private:
    void runTick() { tick(); }

    Zentrel::Process::Node m_sceneryTick;
    const char* m_className = "SceneryProp";
    std::span<const SceneryClip> m_clips;
};
