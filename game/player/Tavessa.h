// The heroine: a creature on the room's main layer (she falls and stands on the
// ground) with the state the room loop reads and writes. She plays "Tavessa.anim"
// when the data holds it, standing idle.
#pragma once

#include "engine/Core/Process.h"
#include "game/sound/Snd.h"
#include "game/world/Creature.h"

#include <cstdint>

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
    // Set by the HUD when the pause page closes: her next pistol press only clears it.
    uint8_t skipNextShot = 0;

private:
    Zentrel::Process::Node m_tick;
};
