// What the flying octopuses share: they ignore terrain while alive; the hunters
// (the blue helmet and the turban) hover until the heroine comes near, then dart at
// her in straight dashes that grow faster; a killed octo is knocked back, falls on
// terrain, stops in mid-air at its "Die" clip's event and bursts into a string of
// small explosions until the clip ends and it goes. A hit that leaves it alive drops
// it harmless under gravity, where it stays.
#pragma once

#include "game/enemies/Enemy.h"
#include "game/sound/Snd.h"

class Octo : public Enemy
{
public:
    enum State : int32_t
    {
        kStateIdle = 0,
        kStateDart = 9,
        kStateHover = 10,
    };
    // An idle hunter wakes when the heroine's point (+1 up) is closer (tiles).
    static constexpr float kWakeRange = 12.5f;
    // A dart ends this close to its goal (tiles).
    static constexpr float kArriveRange = 0.3125f;
    static constexpr float kDartSpeed = 0.0625f; // tiles a tick at speed factor 1
    static constexpr float kTopSpeedFactor = 2.0f;
    static constexpr float kSpeedFactorStep = 0.25f;
    static constexpr uint16_t kHoverTicks = 100;
    // Of the killing hit's knockback the body keeps this much, plus a lift.
    static constexpr float kKillKnockback = 0.4f;
    static constexpr float kKillLift = 0.125f;

    ~Octo() override;

    // The enemy's kill, then the knock-back.
    void onKilled(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    // Hunters: the point the current dart aims at, and the growing speed factor.
    Position goal;
    float speedFactor = 1.0f;
    // The death's explosions.
    int32_t explosionDelay = 0;
    int32_t explosionCount = 0;
    Snd::VoiceHandle explosionVoice = 0;

protected:
    // hunts: hovers and darts (else the class drifts on its own). dieEvent: the id of
    // the "Die" clip's frame event that stops the body.
    Octo(Plane* plane, Position position, AutoStart* spawnRecord, int16_t type, const char* animFile,
         const char* prefix, bool hunts, uint32_t dieEvent);

    // The class's part of the tick.
    virtual void update() = 0;
    // A hunter's tick: stops while inactive, the hover countdown, dropBombs, facing
    // against her, then its state.
    void hunterUpdate();
    // Step of the hunter's tick before it turns; the turban's bombs.
    virtual void dropBombs() {}
    // The frame event that stops the dying body.
    virtual void onStopped() {}
    // Anim state 1 is being built.
    virtual void onDieClip() {}
    // One tick of dying: the explosions, then the removal once "Die" is over.
    void updateDeath();

private:
    void tick() { update(); }

    bool m_hunts;
    uint32_t m_dieEvent;
    Zentrel::Process::Node m_octoTick;
};
