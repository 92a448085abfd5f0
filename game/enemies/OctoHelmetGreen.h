// The green-helmeted octopus: never chases; it drifts sideways against its facing in
// a slow wave, off the screen's edge if need be, and once gone stays gone while the
// room is loaded. On the island "ID_16", before story flag 78, it keeps moving while
// a conversation or cutscene holds other enemies.
#pragma once

#include "game/enemies/Octo.h"

class OctoHelmetGreen : public Octo
{
public:
    static constexpr int16_t kEntityType = 17;
    static constexpr float kDriftSpeed = 0.09375f;
    static constexpr float kBobSpeed = 0.125f;
    static constexpr int kUngatedStoryFlag = 78;

    OctoHelmetGreen(Plane* plane, Position position, AutoStart* spawnRecord);

    static void registerCreator();

    uint32_t wave = 0;

protected:
    void update() override;
    void onDieClip() override;
};
