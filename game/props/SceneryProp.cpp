/*
 * Gives scenery classes a shared base. The constructor hooks a process node that calls the virtual
 * tick each update. loadSceneryAnim stores a clip table, and the state factory turns the row
 * indexed by the state into one segment.
 */
#include "game/props/SceneryProp.h"

#include "game/world/AutoStart.h"
#include "game/world/Plane.h"
#include "game/world/World.h"

SceneryProp::SceneryProp(Plane* plane, Position position, AutoStart* record, int16_t entityType, float radius)
    : Drawable(plane, position, record, 0, radius),
      m_sceneryTick(plane->getWorld()->getProcess(), Zentrel::Delegate<>::bind<&SceneryProp::runTick>(this))
{
    setEntityType(entityType);
}

void SceneryProp::loadSceneryAnim(const char* animFile, const char* className, std::span<const SceneryClip> clips)
{
    m_className = className;
    m_clips = clips;
    loadAnim(animFile, {}, AnimSequencer::StateFactory::bind<&SceneryProp::animStateFactory>(this), {});
}

void SceneryProp::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    // State 2 with a two-row table is out of range and ends the program under the stored class
    // name.
    if (state < 0 || static_cast<size_t>(state) >= m_clips.size())
        animStateFactoryFatal(m_className, static_cast<uint32_t>(state));
    const SceneryClip& c = m_clips[static_cast<size_t>(state)];
    // A row with a null clip builds an empty state.
    if (c.clip)
        sequencer->addSegment(AnimSegment(getAnim(), c.clip, c.speed, c.loops), 0);
}

void SceneryProp::useLayerDepth(bool mainPlaneDepth)
{
    if (mainPlaneDepth && getPlane()->getIndex() == World::kMainPlane)
        setDepth(kMainPlaneDepth);
    else
        setDepthZ(getPlane()->getDepth());
}

SceneryProp::Position SceneryProp::onMainPlane() const
{
    Position out;
    return getPlane()->toMainPlane(out, getPosition().x, getPosition().y);
}

SceneryProp::Position SceneryProp::recordPosition() const
{
    // Reads the record's coordinates while the record pointer is set.
    if (spawnRecord)
        return {spawnRecord->x, spawnRecord->y};
    return getSpawnPosition();
}
