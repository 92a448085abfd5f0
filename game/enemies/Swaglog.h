// A log that only moves up and down: it climbs slowly until its top meets a solid
// tile or its climb time runs out, slides down fast, lands with a stomp that shakes
// the camera (the harder the closer the heroine) and raises dust, waits a little over
// a second and climbs again. Hits never change its course.
#pragma once

#include "game/enemies/Enemy.h"

class Swaglog : public Enemy
{
public:
    static constexpr int16_t kEntityType = 77;

    enum State : int32_t
    {
        kStateClimb = 9,
        kStateWait = 10,
        kStateSlideDown = 11,
    };
    static constexpr float kClimbSpeed = 0.125f;
    static constexpr float kSlideSpeed = 0.25f;
    // The stomp's shake on each axis is 1 / (distance x this), the distance at least 1.
    static constexpr float kShakeFalloff = 1.75f;

    Swaglog(Plane* plane, Position position, AutoStart* spawnRecord);
    ~Swaglog() override;

    void InitState() override;
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

private:
    void tick();
    void land();

    Zentrel::Process::Node m_logTick;
};
