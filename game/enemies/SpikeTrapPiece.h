// One block of a spike trap set into a floor (spikes up) or a ceiling (spikes down).
// It peeks out, pauses, thrusts out, stays out, and pulls back in, changing phase
// only on frames whose global count is a multiple of 150, so a row of pieces moves
// together with no link between them. A thrust that ends in view shakes the camera,
// harder the closer the heroine stands, and touching the thrust-out spikes is a
// deadly hazard for her. All pieces sound through one shared voice: of the sounds
// started at once, the loudest is kept.
#pragma once

#include "engine/Audio/Audio.h"
#include "game/enemies/Enemy.h"

class SpikeTrapPiece : public Enemy
{
public:
    static constexpr int16_t kEntityType = 226;

    enum State : int32_t
    {
        kStateRest = 9,
        kStatePause = 10,
        kStateThrust = 11,
        kStatePeek = 12,
        kStateRetract = 13,
    };
    static constexpr int32_t kAnimStill = 14;
    // Phases change on frames whose count is a multiple of this.
    static constexpr uint32_t kPeriod = 150;
    static constexpr uint16_t kPauseTicks = 52;
    static constexpr uint16_t kRetractWaitTicks = 60;
    static constexpr float kFastStep = 0.3125f;
    static constexpr float kPeekStep = 0.125f;
    static constexpr float kPeekDepth = 1.0f;
    // A move ends this close to its target.
    static constexpr float kArrival = 0.2f;
    // Half the view around the camera's centre.
    static constexpr float kViewHalfWidth = 12.5f;
    static constexpr float kViewHalfHeight = 7.5f;

    // pointsUp and startExtended are replaced by the record's p0 != 0 and p1 != 0
    // when a record is given.
    SpikeTrapPiece(Plane* plane, Position position, AutoStart* spawnRecord, bool pointsUp, bool startExtended);
    ~SpikeTrapPiece() override;

    void InitState() override;
    // The heroine touched by the spikes meets her deadly-hazard handling.
    void onAttackLanded(HitInfo hit, int32_t result, Collidable* victim) override;
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // The spikes' edge (the top of the attack box for a floor piece, its bottom for
    // a ceiling piece, at the box's centre x) lies inside the camera's view.
    bool isInView();

    // The shared voice: of the one just started and the one sounding, the louder
    // goes on and the other is stopped; ties go to the new one.
    static void arbitrateVoice();
    static Zentrel::Audio::VoiceHandle newVoice;
    static Zentrel::Audio::VoiceHandle currentVoice;

    static void registerCreator();

    float baseX = 0.0f;
    float baseY = 0.0f;
    float height = 0.0f;
    uint8_t extended = 0;
    uint8_t pointsUp = 1;
    uint8_t retractSoundPlayed = 0;

private:
    void tick();
    // One step of at most step toward y = target; true once within the arrival
    // distance (nothing moved then).
    bool stepToward(float target, float step);
    float attackBoxHeight();
    // Plays the sound at the piece and hands it to the shared voice.
    void playTrapSound(const char* name, float rangeScale);
    void shakeCamera();

    Zentrel::Process::Node m_spikeTrapTick;
};
