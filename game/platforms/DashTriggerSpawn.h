// The dash trigger of a room's secrets: a dash hit wakes the first dormant spawner
// record of its mode's type and has it create its object at once (a cursed bat, a
// pickup or a heart squid), with a jingle over silenced effects and a short freeze of
// the game. A pickup trigger releases once per switch: its switch id goes on with the
// release. It stays armed: each further dash wakes the next dormant record, if any.
#pragma once

#include "game/platforms/DashTrigger.h"

#include <cstdint>

class AnimSequencer;

class DashTriggerSpawn : public DashTrigger
{
public:
    static constexpr const char* kAnimFile = "DashTrigger.anim";
    static constexpr const char* kClip = "DashTrigger";
    static constexpr const char* kSound = "secret_block_destroy";
    static constexpr float kDepth = 8000.0f;

    enum Mode : int32_t
    {
        kModeUnset = -1,
        kModeCursedBat = 0,
        kModePickup = 1,
        kModeHeartSquid = 2,
    };

    DashTriggerSpawn(Plane* plane, Position position, AutoStart* record);
    ~DashTriggerSpawn() override;

    // Stores the mode; the value is the switch id of a pickup trigger (mode 1) only.
    void setMode(int32_t newMode, int32_t value);
    int32_t getMode() const { return mode; }
    int32_t getSwitchId() const { return switchId; }

    // Its state stays the armed one it was built in.
    void InitState() override {}
    void onDashTriggered() override;

    // State 0: the clip looping at full speed; nothing for any other state.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

private:
    // The record this dash releases, woken; null when it releases nothing.
    AutoStart* wakeRecord();

    int32_t mode = kModeUnset;
    int32_t switchId = -1;
};
