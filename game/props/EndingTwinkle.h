// A sparkle of the scripted ending: it flies to its own level marker (index + 1),
// glides with a sideways wobble down or up to the height of level marker 5, where it
// raises the game's shared puzzle counter, which the script counts. Once the script
// has set the counter back to 0 it falls away during the screen fade and goes. Only
// the sparkle made with the sound flag is heard; its voice fades out as it goes.
#pragma once

#include "engine/Core/Process.h"
#include "game/sound/Snd.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class EndingTwinkle : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_EndingTwinkle;
    static constexpr const char* kAnimFile = "Tavessa_Charge.anim";
    static constexpr float kSpeed = 0.125f;
    static constexpr float kReach = 0.2f;
    static constexpr float kEndShift = 4.0f;
    static constexpr int kEndMarker = 5;
    static constexpr uint8_t kIndexCount = 4;
    static constexpr float kFallSpeed = -0.3125f;
    static constexpr float kVolumeStep = 0.02f;
    static constexpr uint32_t kSparklePeriod = 8;

    // Indexes 0 to 3 fly to level markers 1 to 4; another index has no marker of its
    // own and keeps its own position as both marker and end point.
    EndingTwinkle(Plane* plane, Position position, uint8_t index, AutoStart* record);
    // Stops its voice.
    ~EndingTwinkle() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    bool soundFlag = false;
    bool reachedMarker = false;
    bool finished = false;
    int32_t wobbleCounter = 0;

    uint8_t getIndex() const { return index; }
    const Position& getMarkerPoint() const { return markerPoint; }
    const Position& getEndPoint() const { return endPoint; }
    const Snd::VoiceHandle& getVoice() const { return voice; }

private:
    void tick();
    // The velocity toward the point at the sparkle's speed; (0, 0) on the point itself.
    Position toward(const Position& point) const;
    void fly();
    void fallAway();
    void sparkle();
    bool voicePlaying() const;

    Zentrel::Process::Node m_tick;
    uint8_t index = 0;
    Position markerPoint;
    Position endPoint;
    Snd::VoiceHandle voice{};
};
