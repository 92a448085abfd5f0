// A solid object of a room that others stand on or bump into while it moves: the path
// platforms, elevators, scrolling and vanishing platforms, pushable blocks and some
// boss parts derive from it. Registered under a mode, it is in the platform manager
// of its world, which pushes the heroine and the carried object types out of it or
// puts them on its top and gives them its velocity to travel with.
#pragma once

#include "game/world/DungeonCollidable.h"

#include <cstdint>

class PlatformManager;

class DungeonPlatform : public DungeonCollidable
{
public:
    // How the manager tests riders against the platform.
    enum Mode : int32_t
    {
        kModeNone = 0,       // not registered
        kModeOneWayTop = 1,  // stood on from above, passed through from below
        kModeSolidBox = 2,   // pushes riders out on every side
        kModeTopLanding = 3, // stood on by the tops of its four boxes, from any side
    };
    // Platforms draw at this sort key plus their object id mod 10.
    static constexpr float kBaseSortKey = 5850.0f;

    // Not registered; the first integrate skips ground friction.
    DungeonPlatform(Plane* plane, Position position, AutoStart* spawnRecord);
    // Leaves the manager's list when registered.
    ~DungeonPlatform() override;

    // Moves as every body of the terrain does (gravity, the move with a carry).
    void integrate() override;

    // Joins the manager of its world (when not yet listed) and takes the mode, which
    // replaces the one it had.
    void registerPlatform(int32_t mode);
    // Leaves the manager's list; the mode becomes 0.
    void unregisterPlatform();
    int32_t getPlatformMode() const { return platformMode; }

    // Riders standing on a ground tile with no carry are still tested (boss platforms).
    bool testsGroundedRiders() const { return testGroundedRiders != 0; }
    void setTestGroundedRiders(bool on) { testGroundedRiders = on ? 1 : 0; }

    // The manager's list, lowest registration y first; null at the ends and while not
    // listed.
    DungeonPlatform* getNextPlatform() const { return nextPlatform; }
    DungeonPlatform* getPrevPlatform() const { return prevPlatform; }

private:
    friend class PlatformManager;

    int32_t platformMode = kModeNone;
    uint8_t testGroundedRiders = 0;
    DungeonPlatform* nextPlatform = nullptr;
    DungeonPlatform* prevPlatform = nullptr;
};
