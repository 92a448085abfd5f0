// An invisible placed object that drops a snake at its own position whenever the
// heroine is near and fewer than four snakes exist, with a pause between drops and a
// longer one after the limit was reached.
#pragma once

#include "game/enemies/ProximitySpawner.h"

#include <cstdint>

class SnakeSpawner : public ProximitySpawner
{
public:
    static constexpr int16_t kEntityType = 42;
    static constexpr int32_t kMaxSnakes = 4;
    static constexpr int32_t kSpawnTicks = 75;
    static constexpr int32_t kFullTicks = 150;
    // The heroine must be nearer than this (tiles).
    static constexpr float kReach = 12.5f;

    SnakeSpawner(Plane* plane, Position position, AutoStart* spawnRecord);
    ~SnakeSpawner() override;

    static void registerCreator();

private:
    int32_t liveCount() const override;
    void spawnOne() override;
};
