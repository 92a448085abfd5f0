// A fragment thrown out when something breaks: it flies under the room's gravity,
// spins, bounces a few times on the ground with a sound, comes to rest lying flat,
// fades out and removes itself. It hurts nothing and nothing hits it. It moves by the
// point trace through the tile map, not by the box sweep.
#pragma once

#include "engine/Core/Process.h"
#include "game/sound/Snd.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class DebrisPiece : public DungeonCollidable
{
public:
    static constexpr uint16_t kLifetime = 600;
    static constexpr int32_t kBounces = 6;
    static constexpr int32_t kBaseDepth = 6000;
    static constexpr uint16_t kFadeTicks = 60;
    // Below this vertical speed after a bounce the piece is at rest.
    static constexpr float kRestSpeed = 0.1f;
    static constexpr float kPi = 3.1415927f;

    // The trace of the position point, with no bounce: the ground code is set when
    // the piece landed, the wall code when it ran into a side.
    bool moveAndCollide() override;

    uint16_t getLifetime() const { return lifetime; }
    int32_t getBouncesLeft() const { return bouncesLeft; }
    const Position& getLastVelocity() const { return lastVelocity; }
    const char* getBounceSound() const { return bounceSound; }

    uint16_t lifetime = kLifetime;
    Position lastVelocity{};
    int32_t bouncesLeft = kBounces;
    uint8_t settleRotation = 1;
    const char* bounceSound;

protected:
    // Launched from position with velocity plus a random spread; depthOffset is added
    // to the base depth 6000; a null bounceSound makes silent bounces. className
    // names the class in the state factory's fatal error.
    DebrisPiece(Plane* plane, const char* animFile, Position position, Position velocity, int32_t depthOffset,
                const char* bounceSound, int16_t type, const char* className);

    // Plays the bounce sound at the piece with the volume scale; the class decides
    // what happens to a sound still playing.
    virtual void playBounce(float volume) = 0;
    // Plays the sound once at the piece with a pitch of 1 +- 1/4.
    Snd::VoiceHandle startBounceSound(float volume);

private:
    void stateFactory(AnimSequencer* sequencer, int32_t state);
    void tick();
    // Bouncing stops: a shorter life, no velocity or spin, the rotation within +-pi.
    void comeToRest();

    const char* m_className;
    Zentrel::Process::Node m_tick;
};
