// One of the five townsfolk of a fleeing crowd in a background layer: its figure, its
// band in the line and its speed come from p; it runs left raising dust, lets go of
// its record once seen (so a crowd runs once a visit) and is forgotten when far. The
// member with p mod 5 = 2 screams while the heroine can hear it, shaking the camera.
#pragma once

#include "engine/Audio/Audio.h"
#include "game/props/SceneryProp.h"
#include "game/world/EntityTypes.h"

class BackgroundCrowd : public SceneryProp
{
public:
    static constexpr int16_t kEntityType = kEntityType_BackgroundCrowd;
    static constexpr int32_t kFigureCount = 18;
    static constexpr int32_t kScreamerSlot = 2;
    static constexpr uint16_t kSilentLimit = 3;

    BackgroundCrowd(Plane* plane, Position position, AutoStart* record, uint16_t p);
    // Stops the scream when it holds one.
    ~BackgroundCrowd() override;

    uint8_t screamer = 0;
    uint8_t screamPhase = 0;
    Zentrel::Audio::VoiceHandle screamVoice = 0;
    uint16_t silentUpdates = 0;

    static void registerCreator();

protected:
    void tick() override;

private:
    // Starts the scream at the point when the heroine can hear it there.
    void startScream(const Position& at);
};
