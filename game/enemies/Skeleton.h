// A patrolling skeleton that throws bones: it idles and walks at one of three paces,
// and when the heroine comes near on its level it turns to her and throws a volley of
// three bouncing bones, shrugging off the flinch of hits while it winds up. Its death
// breaks it into bone pieces.
#pragma once

#include "game/enemies/PatrolEnemy.h"

class EnemySummon;

class Skeleton : public PatrolEnemy
{
public:
    static constexpr int16_t kEntityType = 36;

    enum State : int32_t
    {
        kStateReady = 12,
        kStateHold = 13,
        kStateThrow = 14,
    };
    enum AnimState : int32_t
    {
        kAnimReady = 7,
        kAnimHold = 8,
        kAnimThrow = 9,
    };
    static constexpr uint32_t kEventThrow = 10;
    static constexpr int32_t kVolley = 3;
    // The heroine starts a volley nearer than this across and up or down (tiles).
    static constexpr float kSightX = 4.5f;
    static constexpr float kSightY = 1.0f;
    // Hits do damage without the hurt state this long from each wind-up.
    static constexpr int32_t kSteadyTicks = 64;
    static constexpr float kThrowSpeed = 0.375f;
    static constexpr float kThrowAngleRight = 1.17809725f;
    static constexpr float kThrowAngleLeft = 1.96349537f;
    static constexpr int32_t kBoneBounces = 4;
    static constexpr float kBoneBounceFactor = 0.75f;
    static const HitInfo kBoneAttack;

    Skeleton(Plane* plane, Position position, AutoStart* spawnRecord);
    ~Skeleton() override;

    void InitState() override;
    void playHitSound(bool killed) override;

    void skeletonStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);
    EnemySummon* throwBone();

    int32_t throwsLeft = 0;
    // The walk speed read from the tunables; each walk goes at 1, 1.25 or 1.5 times it.
    float baseWalkSpeed = 0.0f;
    // The damage tunable, given to the bones; -1 keeps theirs.
    int32_t boneDamage = -1;

    static void registerCreator();

private:
    void tick();

    Zentrel::Process::Node m_skeletonTick;
};
