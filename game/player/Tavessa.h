// The heroine: a drawable on the room's main layer with the state the room loop
// reads and writes. Her tick joins the world's update list.
#pragma once

#include "engine/Core/Process.h"
#include "game/sound/Snd.h"
#include "game/world/Drawable.h"

#include <cstdint>

class World;

class Tavessa : public Drawable
{
public:
    // Behaviour states the room loop knows.
    enum State : int32_t
    {
        kStateDying = 2,
        kStateNoPauseFirst = 34, // 34, 35 and 36 refuse a pause
        kStateNoPauseLast = 36,
        kStateRestore = 48,
    };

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

    // Once per world update: counts the input cooldown down.
    void tick();

    // Stops her voice clip when it still plays.
    void stopVoice();

    int32_t behaviourState = 0;
    uint8_t freezeFrames = 0;
    // Frames in which a button press does not act.
    uint8_t inputCooldown = 0;
    // Her current voice clip.
    Snd::VoiceHandle voice = 0;

private:
    Zentrel::Process::Node m_tick;
};
