// A water man who keeps to one platform. He faces the heroine and guards against her
// strikes, high or low, blocking most of them unless they come at the height his
// guard leaves open. Level with her, once his wait is over, or after more than five
// blocks, he blows her a kiss and charges along the platform. Shots, other attacks
// and her down-thrust always hurt him. He dies fading out over 100 ticks while small
// explosions go off around him, and calls for help halfway.
#pragma once

#include "game/enemies/DeathExplosionChain.h"
#include "game/enemies/Enemy.h"

class WetMan : public Enemy
{
public:
    static constexpr int16_t kEntityType = 20;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateDie = 2,
        kStateBlockHigh = 9,
        kStateBlockLow = 10,
        kStateCharge = 11,
        kStateTaunt = 12,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimIdleHeld = 1,
        kAnimBlockHigh = 4,
        kAnimBlockLow = 5,
        kAnimTaunt = 6,
        kAnimCharge = 7,
        kAnimHurtHigh = 8,
        kAnimHurtLow = 9,
    };
    static constexpr int16_t kHitPoints = 80;
    static constexpr int32_t kHeroineDownThrust = 25;
    // A strike whose attack box centre is below this height over his feet is low.
    static constexpr float kLowStrikeHeight = 1.2f;
    static constexpr float kBlockPush = 0.25f;
    static constexpr float kChargeSpeed = 0.3125f;
    static constexpr float kChargeSlowdown = 0.95f;
    static constexpr float kChargeWallSearch = 6.0f;
    static constexpr uint16_t kGuardTicks = 60;
    static constexpr uint16_t kChargeTicks = 20;
    static constexpr int32_t kBlocksBeforeTaunt = 5;
    static constexpr float kTauntRangeX = 30.0f;
    static constexpr float kTauntRangeY = 2.0f;
    static constexpr float kFadeStep = 0.01f;
    static constexpr int32_t kScanColumns = 20;

    WetMan(Plane* plane, Position position, AutoStart* spawnRecord);
    ~WetMan() override;

    // His platform's bounds hold his position, not his velocity.
    void integrate() override;
    // The guard: a blocked strike pushes him back and costs nothing.
    void takeDamage(HitInfo& hit) override;
    // His hurt state comes from takeDamage.
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    // The bounds of the platform under (x, y), scanned once at construction.
    void findPatrolBounds(float x, float y);
    // One tick of the death explosions.
    void deathExplosions();

    static void registerCreator();

    bool lastHitLow = false;
    int32_t blockCount = 0;
    float patrolLeft = 0.0f;
    float patrolRight = 0.0f;
    DeathExplosionChain explosions;
    bool callHelpPlayed = false;

private:
    void tick();
    // A strike of the heroine's own, not her down-thrust.
    bool isStrike(const HitInfo& hit) const;
    bool isBlocked(int32_t roll) const;
    // Where the scan from x, k columns out, stops: no walkable ledge under foot, a
    // block at body height, or the room's edge.
    bool stopsScan(float column, float y, bool beyondEdge) const;
    float heroineX() const;

    Zentrel::Process::Node m_wetManTick;
};
