// The simplest patroller: it rests, creeps along the ground and turns back at walls and
// ledges, and each time it sets off again after a rest it sets off the other way. A
// wall at any height of its body turns it while it creeps; code-26 cells stop it.
#pragma once

#include "game/enemies/PatrolEnemy.h"

class Slug : public PatrolEnemy
{
public:
    static constexpr int16_t kEntityType = 14;
    static constexpr float kWalkClipSpeed = 0.2f;
    // The Idle clip's event: the creeping sound, once per pass of the clip.
    static constexpr uint32_t kEventCreep = 0;
    static constexpr float kCreepRange = 0.05f;

    Slug(Plane* plane, Position position, AutoStart* spawnRecord);
    ~Slug() override;

    void InitState() override;
    void slugStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    static void registerCreator();

private:
    void tick();

    Zentrel::Process::Node m_slugTick;
};
