// A switch the heroine strikes to turn one of the session's 64 switch channels on or
// off. What it does after a change is chosen by its record: a plain toggle, a timed
// switch that flips back by itself, a lockout for a while, a permanent switch saved to
// the slot, or a momentary one that shows "on" only for a moment. Three of its flags
// also drive room-wide event bits (switch blocks, scenery, the wind).
//
// Record: p0 the switch id, p1 1 inverts it, p2 a prerequisite switch id (0 none), p3
// the behaviour flags below, p4 the timer in units of 15 frames (0 none).
// Behaviour state 0 is on, 1 is off.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class Switch : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_Switch;
    static constexpr const char* kAnimFile = "Switch.anim";
    static constexpr const char* kWindAnimFile = "windButton.anim";
    static constexpr const char* kSparkAnimFile = "WindElectricity.anim";
    static constexpr const char* kSparkClip = "Electricity_Small";
    static constexpr const char* kHitSound = "impact_punchy";
    static constexpr const char* kWindSound = "save_env_energy_lowhum";
    // The level where a switch only counts while its story allows it.
    static constexpr const char* kScriptedLevel = "IW_04";

    enum Flag : uint16_t
    {
        kFlagEventWayOpen = 0x01,  // drives the room's event bit 0x01; timer group B
        kFlagEventScenery = 0x02,  // drives event bit 0x02; a 600-frame lockout
        kFlagEventWindOff = 0x04,  // drives event bit 0x04; timer group B
        kFlagSharedLockout = 0x08, // every such switch locked out for 90 frames
        kFlagPermanent = 0x10,
        kFlagMomentary = 0x20,
    };
    enum State : int32_t
    {
        kStateOn = 0,
        kStateOff = 1,
    };
    static constexpr uint32_t kTimerUnit = 15;
    static constexpr uint16_t kSceneryLockout = 600;
    static constexpr uint16_t kSharedLockout = 90;
    static constexpr uint32_t kGrey = 0x808080;
    static constexpr float kDepth = 5898.0f;
    static constexpr float kSparkDepth = 5849.0f;

    Switch(Plane* plane, float x, float y, AutoStart* record);
    // Clears both switch timer flags.
    ~Switch() override;

    // Refused, with no impact effect shown, during her charged run, her down-thrust
    // and from the pike ball.
    int32_t registerHit(HitInfo hit) override;
    // A switch never loses hit points.
    void takeDamage(HitInfo& hit) override { (void)hit; }
    // Flips the session bit of its id; the tick follows the bit.
    void onHurt(HitInfo hit) override;
    // Sets the bit on.
    void onKilled(HitInfo hit) override;
    // The look of the state and the event bit of its flags.
    void InitState() override;
    // A switch ignores water.
    void updateWater() override;

    // State 0 "IdleOn" ("on"), state 1 "IdleOff" ("off"), looping; nothing for others.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    // After each change it follows: lockouts, saving, timers.
    void onToggled();

    // Its session bit differs from its inversion.
    bool isOn() const;
    bool isWindButton() const { return windButton != 0; }
    uint16_t getCountdown() const { return countdown; }
    bool isLocked() const { return locked != 0; }

    static void registerCreator();

    uint32_t switchId = 0;
    uint32_t prerequisiteId = 0;
    uint8_t inverted = 0;
    uint8_t locked = 0;
    uint16_t flags = 0;
    uint32_t timer = 0;
    uint16_t countdown = 0;
    uint8_t windButton = 0;
    uint32_t hold = 0;
    uint32_t savedHold = 0;
    uint8_t scripted = 0;
    uint8_t scriptedJoined = 0;
    uint8_t sparkMade = 0;

private:
    void tick();
    // The scripted level's rule on joining the hit list.
    void followStory();
    // The lockout rules; false when the tick ends there.
    bool applyLockouts();
    // The countdown; false when the tick ends there.
    bool runCountdown();
    void makeSpark();
    void grey();
    void release();
    bool timedGroupB() const { return (flags & (kFlagEventWayOpen | kFlagEventWindOff)) != 0; }
    // The first of the three event flags it carries (0 none).
    uint16_t eventBit() const;
    void playHitSound();
    // The timer as a countdown.
    uint16_t timerFrames() const;
    // Saves its id to the slot's switch bits.
    void save();

    Zentrel::Process::Node m_switchTick;
};
