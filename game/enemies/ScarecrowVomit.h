// A patrolling scarecrow that every few seconds of idling or walking (or at once at a
// ledge) turns to the heroine and vomits a slow cloud that drifts straight ahead. A
// vomit or a hurt starts a new delay.
#pragma once

#include "game/enemies/PatrolEnemy.h"
#include "game/enemies/Scarecrow.h"
#include "game/world/ProjectileParams.h"

class ScarecrowVomit : public PatrolEnemy
{
public:
    static constexpr int16_t kEntityType = 23;
    static constexpr int32_t kStateVomit = 12;
    static constexpr int32_t kAnimVomit = 7;
    static constexpr float kClipSpeed = 0.2f;
    static constexpr uint32_t kEventVomit = 8;
    // The cloud leaves at this frame of "Vomit".
    static constexpr int32_t kVomitFrame = 17;
    static constexpr float kCloudAhead = 1.0f;
    static constexpr float kCloudRise = 0.2f;
    static constexpr float kCloudDirection = 0.5f;
    static const ProjectileParams kCloud;

    ScarecrowVomit(Plane* plane, Position position, AutoStart* spawnRecord);
    ~ScarecrowVomit() override;

    void InitState() override;
    void vomitStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);
    void vomitCloud();

    // Ticks of idling or walking before a vomit: from "scarecrow_vomitMin" up to, not
    // including, "scarecrow_vomitMax" (400 and 500 by default).
    static int32_t randomVomitDelay() { return scarecrow::drawVomitDelay(); }

    static void registerCreator();

    int32_t vomitTimer = 0;

private:
    void tick();

    Zentrel::Process::Node m_vomitTick;
};
