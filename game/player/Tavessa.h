// The heroine: a creature on the room's main layer (she falls and stands on the
// ground) with the state the room loop reads and writes. She plays "Tavessa.anim"
// when the data holds it, standing idle.
#pragma once

#include "engine/Core/Process.h"
#include "game/sound/Snd.h"
#include "game/world/Creature.h"

#include <cstdint>

class Projectile;
class World;

class Tavessa : public Creature
{
public:
    static constexpr const char* kAnimFile = "Tavessa.anim";

    // Behaviour states the room loop knows.
    enum State : int32_t
    {
        kStateDying = 2,
        kStateNoPauseFirst = 34, // 34, 35 and 36 refuse a pause
        kStateNoPauseLast = 36,
        kStateRestore = 48,
    };

    // Animation states she has so far.
    enum AnimState : int32_t
    {
        kAnimStandingIdle = 0,
        kAnimStateCount,
    };

    // The world owns her, as every object of a room.
    Tavessa(World& world, Plane* plane, float x, float y);
    ~Tavessa() override;

    // Frames for which the world stands still.
    uint8_t getFreezeFrames() const { return freezeFrames; }
    // One frame less, when any are left.
    void countDownFreeze()
    {
        if (freezeFrames != 0)
            --freezeFrames;
    }

    // Once per world update, after her drawable and sequencer steps: counts the
    // input cooldown down.
    void updateHeroine();
    // Queues the segments of an animation state; other states end the program.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // Stops her voice clip when it still plays.
    void stopVoice();

    int32_t behaviourState = 0;
    uint8_t freezeFrames = 0;
    // Frames in which a button press does not act.
    uint8_t inputCooldown = 0;
    // Her current voice clip.
    Snd::VoiceHandle voice = 0;
    // Set by her controls in a frame in which interact was pressed.
    uint8_t interactPressed = 0;
    bool isInteractPressed() const { return interactPressed != 0; }
    // Her last pistol shot while it flies; the shot clears it when it goes.
    Projectile* pistolShot = nullptr;

    // ---- Charged run ----
    static constexpr uint8_t kChargeStateChargedRun = 3;
    // The run-time charge state is the charged run.
    bool isInChargedRun() const;
    // One small magic: the streak grows, the camera shakes, her attack (the magic
    // count) grows by one; with allowVoice she may shout.
    void collectSmallMagic(bool allowVoice);

    // ---- What pickups and chests ask of her (TavessaPickupHooks.cpp) ----
    // Health clamped to the maximum, stored in the game state (shown as a gain) and in
    // her hit points.
    void setHealth(uint8_t health);
    // The treasure her item-get pose shows.
    void setTreasureToDisplay(int32_t itemId);
    int32_t getTreasureToDisplay() const { return treasureToDisplay; }
    // Asks for her item-get pose; counted until the pose itself exists.
    void showTreasureGet();
    uint32_t treasureGetRequests = 0;
    int32_t treasureToDisplay = -1;
    // Set by the HUD when the pause page closes: her next pistol press only clears it.
    uint8_t skipNextShot = 0;

private:
    Zentrel::Process::Node m_tick;
};
