// An ordinary room door, drawn over a door rectangle of the level. A door without a
// lock (number 0) or whose lock was undone in an earlier visit shows open; when the
// heroine undoes its lock with its key in play, it rumbles and slides open. The desert
// door waits a moment, shaking gently, before it opens. Going through a door is the
// player's business, not the door's.
//
// Made by the level parser from the door rectangles: p2 the door number.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class Door : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_Door;
    static constexpr const char* kAnimFile = "Door.anim";
    static constexpr const char* kDesertAnimFile = "DesertDoor.anim";
    // The data file of the desert level holds this.
    static constexpr const char* kDesertDataFile = "ID_07";
    static constexpr int kDesertPlane = 8;
    static constexpr uint8_t kDesertDelay = 60;
    static constexpr const char* kSlideSound = "env_huge_object_slide";
    static constexpr const char* kBlastSound = "explode_cannon_blast";
    // Levels where an opening door does not shake or blast; in the first it also
    // slides without a sound.
    static constexpr const char* kSilentLevel = "PALACE_01";
    static constexpr const char* kQuietLevels[] = {"PALACE_01", "IP_13", "IS_29"};

    enum AnimState : int32_t
    {
        kAnimClosed = 0,
        kAnimOpening = 1,
        kAnimOpen = 2,
    };

    Door(Plane* plane, float x, float y, AutoStart* record);
    ~Door() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t animState);
    // Starts the slide open, with its sound.
    void startOpening();

    uint8_t getDoorNumber() const { return doorNumber; }
    bool isDesert() const { return desert != 0; }
    bool isDelayRunning() const { return delayRunning != 0; }

    static void registerCreator();

private:
    void tick();
    bool isQuietLevel() const;

    uint8_t doorNumber = 0;
    uint8_t delayRunning = 0;
    uint8_t delayCountdown = 0;
    uint8_t desert = 0;
    Zentrel::Process::Node m_doorTick;
};
