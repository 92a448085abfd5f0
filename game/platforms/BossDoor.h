// The gate of a lab's boss room. Until the lab's boss is beaten it opens as soon as
// the room is entered (and stays open for the rest of the play session); after that
// it stays shut unless the heroine arrives through it. When she goes through it open,
// it closes behind her and holds her until the slam has died away, so that the room
// changes only then.
//
// Made by the level parser from door rectangles numbered 57 and more: p2 the door
// number, which stands for the lab in a level that is no lab.
#pragma once

#include "engine/Core/Process.h"
#include "game/sound/Snd.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>
#include <string>

class BossDoor : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_BossDoor;
    static constexpr const char* kAnimFile = "BossDoor.anim";
    static constexpr const char* kOpenSound = "gate_open";
    static constexpr const char* kSlammingSound = "gate_slamming";
    static constexpr const char* kSlamSound = "gate_slam";
    static constexpr int32_t kLabCount = 5;

    enum AnimState : int32_t
    {
        kAnimClosed = 0,
        kAnimClosing = 1,
        kAnimOpening = 2,
        kAnimOpen = 3,
    };

    BossDoor(Plane* plane, float x, float y, AutoStart* record);
    ~BossDoor() override;

    // "<prefix>Closed", "Closing", "Opening", "Open", played once; a clip the file
    // lacks adds nothing.
    void animStateFactory(AnimSequencer* sequencer, int32_t animState);

    // The lab of a data file name (0 to 4), or -1 for a level that is no lab.
    static int32_t labOfDataFile(const std::string& dataFileName);
    // "Lab1" to "Lab5" for labs 0 to 4, else "".
    static const char* clipPrefix(int32_t lab);

    uint8_t getLab() const { return lab; }
    bool isPending() const { return pending != 0; }
    bool isBeaten() const { return beaten != 0; }
    bool hasClosedBehind() const { return closedBehind != 0; }

    static void registerCreator();

private:
    void tick();
    // Every third frame the camera shakes a little more.
    void shake();
    void stopVoice();

    uint8_t lab = 0;
    uint8_t pending = 0;
    uint8_t beaten = 0;
    Snd::VoiceHandle voice = 0;
    uint8_t closedBehind = 0;
    // The lab was found from the level's name (the clips carry its prefix).
    bool labLevel = false;
    Zentrel::Process::Node m_doorTick;
};
