// A tough bat that walks on the ground, hops away when struck, dives at the heroine
// from above and, when killed, shakes and explodes for several seconds before it
// leaves a magic cloud behind. Each bat carries an id: its defeat is remembered in
// the save slot as bit id, and the collection of its cloud as bit id + 1. A
// remembered bat is never made again; in its place only its uncollected cloud is.
#pragma once

#include "game/enemies/Enemy.h"

#include <cstdint>

class CursedBat : public Enemy
{
  public:
    static constexpr int16_t kEntityType = 67;
    static constexpr int16_t kDashSpawnerType = 254;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateDying = 2,
        kStateWalk = 9,
        kStateTurn = 10,
        kStateHop = 11,
        kStateBite = 12,
        kStateFall = 13,
        kStateLand = 14,
        kStateDive = 15,
        kStateAim = 16,
        kStateRise = 17,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimDie = 1,
        kAnimWalk = 4,
        kAnimTurn = 5,
        kAnimHop = 6,
        kAnimBite = 7,
        kAnimFlyFast = 8,
        kAnimLand = 9,
        kAnimDive = 10,
        kAnimAim = 11,
        kAnimDeathPose = 13,
    };
    enum Event : uint32_t
    {
        kEventWingBeat = 14,
        kEventBite = 15,
    };

    static constexpr int16_t kHitPoints = 40;
    // At or below this many hit points the bat walks faster and always dives.
    static constexpr int16_t kWeakHitPoints = 15;
    static constexpr float kWalkSpeed = 0.0625f;
    static constexpr float kLeash = 20.0f;
    static constexpr float kViewMargin = 0.0625f;
    // Ids below this are looked up in the save slot; ids below kStoredIds are written.
    static constexpr uint16_t kRememberedIds = 61;
    static constexpr uint16_t kStoredIds = 64;
    static constexpr uint16_t kStoryRoomId = 1;
    static constexpr uint16_t kUnplacedId = 512;
    static constexpr int32_t kResumeDelay = 30;
    // The tile code solid objects stamp into the map.
    static constexpr int32_t kObjectCeilingCode = 18;

    CursedBat(Plane* plane, Position position, AutoStart* spawnRecord);
    ~CursedBat() override;

    void integrate() override;
    // Only the hurt state: no hit sound, no hurt flag.
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    // Drops in: no x speed, the fall state.
    void startFalling();

    uint16_t getBatId() const { return batId; }
    bool isStoryRoom() const { return storyRoom; }
    bool isBlocked() const { return blocked; }
    float getBlockedDirection() const { return blockedDirection; }
    bool isAtViewTop() const { return atViewTop; }
    int32_t getDeathPhase() const { return deathPhase; }
    int32_t getDeathTicks() const { return deathTicks; }
    const Position& getAnchor() const { return anchor; }
    const Position& getSpawn() const { return spawn; }

    uint16_t biteCooldown = 0;
    uint16_t turnCooldown = 0;
    // Where the last hop began (the spawn point until the first hop).
    Position hopOrigin;
    int32_t bounceCount = 0;
    float hopSpeed = 0.0f;

    static void registerCreator();

  private:
    void tick();
    // The freeze or idle while the bat may not act; false ends the tick.
    bool handleActivity();
    void tickHurt();
    void tickWalk();
    void tickHop();
    void tickFall();
    void tickDive();
    void tickAim();
    void tickRise();
    void tickDeath();
    // Within 2.5 tiles across and 2 up or down of the heroine.
    bool nearHeroine() const;
    bool blockedAhead() const { return blocked && getFacing() == blockedDirection; }
    // The heroine's y minus 5 is above the bat.
    bool farBelowHeroine() const;
    void shakeInPlace();
    void leaveCloud();
    void leaveTrail();

    Zentrel::Process::Node m_cursedTick;
    bool storyRoom = false;
    bool idled = false;
    bool velocitySaved = false;
    Position savedVelocity;
    uint16_t trailCountdown = 0;
    Position anchor;
    uint16_t batId = 0;
    int32_t deathPhase = 0;
    int32_t deathTicks = 0;
    Position spawn;
    bool blocked = false;
    float blockedDirection = 0.0f;
    bool atViewTop = false;
};
