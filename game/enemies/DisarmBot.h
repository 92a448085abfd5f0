// A small walking machine that ordinary damage cannot end: a hit while it walks,
// turns or idles only arms it, showing a weak spot (box 3 of its frames). While it is
// armed, a strike whose attack box touches the weak spot takes off one piece of
// armour, and with no armour left breaks it into scrap (with loot); a hit anywhere
// else lights its fuse: it flashes and sputters, then bursts into a fan of seven shots
// that hurt the heroine and other enemies alike.
#pragma once

#include "game/enemies/Enemy.h"
#include "game/world/ProjectileParams.h"

class DisarmBot : public Enemy
{
public:
    static constexpr int16_t kEntityType = 75;
    static constexpr int16_t kHitPoints = 30;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateWalk = 9,
        kStateTurn = 10,
        kStateFuse = 11,
        kStateArmed = 12,
        kStateBroken = 13,
    };
    enum AnimState : int32_t
    {
        kAnimDeath = 1,
        kAnimWalk = 4,
        kAnimArmed = 5,
        kAnimArmed2 = 6,
        kAnimTurn = 7,
        kAnimIdle = 8,
        kAnimGetHit = 9,
        kAnimFuse = 10,
    };
    static constexpr float kWalkSpeed = 0.25f;
    static constexpr float kChimeStep = 0.1f;
    static constexpr int16_t kBlinkTicks = 10;
    static constexpr uint16_t kFuseDelay = 20;
    // The fan of the fuse's burst.
    static const ProjectileParams kShot;
    static constexpr int32_t kShotCount = 7;

    DisarmBot(Plane* plane, Position position, AutoStart* spawnRecord);
    ~DisarmBot() override;

    // Decides by the animation state what a hit does: arm, chip, break or light.
    void takeDamage(HitInfo& hit) override;
    // Hits never run the enemy's hurt or kill handling.
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // The heroine's attack box touches the weak spot (meeting edges count).
    bool weakSpotStruck();

    static void registerCreator();

    uint8_t armour = 0;
    float chimePitch = 0.0f;

private:
    void tick();
    void fuseTick();
    // Fifteen metal bits, three of them smoking, two puffs, the loot, and removal.
    void breakIntoScrap();
    void burst();

    Zentrel::Process::Node m_disarmTick;
};
