// An invisible placed object that makes a foe whenever the heroine is near and fewer
// than the limit of its kind exist, with a pause between foes and a longer one after the
// limit was reached. The snake's and the zombie's spawners differ only in their numbers,
// the count they read and the foe they make.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/Drawable.h"

#include <cstdint>

class ProximitySpawner : public Drawable
{
public:
    struct Limits
    {
        int32_t maxLive;    // foes of the kind alive at once
        int32_t spawnTicks; // the pause after a foe is made
        int32_t fullTicks;  // the pause after the limit was found reached
        float reach;        // the heroine must be nearer than this (tiles)
    };

    ~ProximitySpawner() override;

    // Ticks until the next foe may be made.
    int32_t spawnTimer = 0;

protected:
    ProximitySpawner(Plane* plane, Position position, AutoStart* spawnRecord, const Limits& limits,
                     int32_t firstTicks);

    // The foes of the kind alive now, and one more made.
    virtual int32_t liveCount() const = 0;
    virtual void spawnOne() = 0;

private:
    void tick();

    Limits m_limits;
    Zentrel::Process::Node m_spawnerTick;
};
