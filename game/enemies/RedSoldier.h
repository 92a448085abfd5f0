// A patrolling soldier in ambush: it starts invisible, weightless and untouchable in
// the plane in front of the play plane, and when the heroine comes within 7.5 tiles
// in x it leaps up out of the water with a splash, shrinking and sinking back into
// the play plane, takes its collision at the top of the leap and patrols once landed,
// turning to the heroine whenever it starts walking. A hit throws it into a short hop
// in its fallen pose.
#pragma once

#include "game/enemies/PatrolEnemy.h"

class RedSoldier : public PatrolEnemy
{
public:
    static constexpr int16_t kEntityType = 28;

    enum State : int32_t
    {
        kStateHidden = 12,
        kStateAmbush = 13,
    };
    enum AnimState : int32_t
    {
        kAnimAmbush = 7,
    };
    static constexpr float kAmbushRange = 7.5f;
    // The plane it hides in, in front of the play plane.
    static constexpr int kHidingPlane = 24;
    static constexpr float kHiddenDepth = 8000.0f;
    static constexpr float kHiddenScale = 1.1f;
    static constexpr float kDepthStep = 3.0f;
    static constexpr float kScaleStep = 0.005f;
    static constexpr float kLeapSpeed = 0.5625f;
    // The splash always bursts at this height, in tiles.
    static constexpr float kSplashY = 17.3f;

    RedSoldier(Plane* plane, Position position, AutoStart* spawnRecord);
    ~RedSoldier() override;

    void InitState() override;
    void redStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

private:
    void tick();
    // Back to walking once it stands on a tile.
    void walkOnceLanded();

    Zentrel::Process::Node m_redTick;
};
