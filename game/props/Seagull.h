// A gull perched in the level: it blinks and keeps its back to the heroine, takes off
// when she comes within 4 tiles, circles (swinging in front of and behind the scene)
// climbing while she stays near, then sinks back and lands on its spot. It cries now
// and then through a World emitter left where it was built.
#pragma once

#include "game/props/SceneryProp.h"
#include "game/world/EntityTypes.h"

class Seagull : public SceneryProp
{
public:
    static constexpr int16_t kEntityType = kEntityType_Seagull;
    enum AnimState : int32_t
    {
        kPerched = 0,
        kBlink = 1,
        kTakeoff = 2,
        kFirstLap = 3,
        kLap = 4,
        kLand = 5,
    };
    static constexpr float kPerchedDepth = 5599.0f;
    static constexpr float kNearSquared = 16.0f;
    static constexpr float kClimbStep = 1.0f / 128.0f;
    static constexpr float kCeiling = 4.0f;
    static constexpr uint16_t kLapTicks = 228;
    // The first lap skips the clip's first four frames and ends at frame 56.
    static constexpr int32_t kFirstLapStart = 4;
    static constexpr int32_t kFirstLapEnd = 56;

    Seagull(Plane* plane, Position position, AutoStart* record);

    void faceAwayFromHeroine();
    bool isHeroineNear() const;

    // 0 "Idle" forever, then once each: "Blink", "Takeoff", the first lap, "Circle",
    // "Land"; others end the program.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    Position home{};
    uint16_t flightTicks = 0;

    static void registerCreator();

protected:
    void tick() override;

private:
    void circle();
};
