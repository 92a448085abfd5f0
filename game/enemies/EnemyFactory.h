// An invisible controller of a room: while the heroine is inside its area it sends
// blue soldiers after her, one at once and then one every interval + 1 ticks she
// spends there, just beyond the view to her left or right and up to 15 tiles above
// her, until the smaller of its two limits is reached. The world makes one for every
// enemy-factory record through the maker registered here and deletes it with itself.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/LevelRecords.h"

#include <algorithm>
#include <cstdint>
#include <memory>

class AutoStart;
class Plane;
class World;

class EnemyFactory : public EnemyFactoryController
{
public:
    static constexpr float kSideDistance = 13.5f;
    static constexpr float kMaxRise = 15.0f;

    // Soldiers go on the plane (the world's main layer, or null when the level is read
    // before its layers exist: the factory then finds the main layer on its ticks); the
    // record gives the world, the limits (p0, p1), the interval (p2) and the area's
    // scene rectangle.
    EnemyFactory(Plane* plane, const AutoStart& record);
    ~EnemyFactory() override;

    // The world's maker of factories; registered with the enemy creators.
    static void registerMaker();
    static std::unique_ptr<EnemyFactoryController> make(Plane* mainPlane, AutoStart& record);

    // The area, null until the first tick and for good when the record names none
    // the room keeps.
    const SceneRect* area = nullptr;
    // Null until the world has its main layer.
    Plane* plane = nullptr;
    uint32_t spawnCount = 0;
    uint16_t maxSpawns = 0;
    uint16_t maxSpawnsB = 0;
    int32_t cooldown = 0;
    uint16_t interval = 0;
    // The scene rectangle id of the record, looked up on the first tick (the rectangles
    // are read after the placed objects).
    uint16_t sceneRectId = 0;
    bool areaLookedUp = false;

    // Both limits count the same spawns: the smaller one ends the factory.
    bool isFinished() const { return spawnCount >= std::min(maxSpawns, maxSpawnsB); }

private:
    void tick();
    void lookUpArea(const World& world);

    World* m_world;
    Zentrel::Process::Node m_tick;
};
