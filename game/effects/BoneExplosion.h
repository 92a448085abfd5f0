// Bone pieces: debris whose picture is whatever animation its creator names (bones,
// metal bits, a shot's remains), and the throw of a whole skeleton's bones. All bone
// pieces share one bounce voice: each new bounce cuts off the one before.
#pragma once

#include "game/effects/DebrisPiece.h"

class Bone : public DebrisPiece
{
public:
    Bone(Plane* plane, const char* animFile, Position position, Position velocity, int32_t depthOffset,
         const char* bounceSound);

    // The voice of the last bounce sound any bone started.
    static Snd::VoiceHandle bounceVoice;

private:
    void playBounce(float volume) override;
};

// Thirteen bone pieces from the five "Bone_Bits" animations at the position, each
// launched with the velocity and bouncing with "Bone".
void spawnBoneExplosion(Plane* plane, Drawable::Position position, Drawable::Position velocity);

// Fifteen metal bits ("Grappler_Bits1.anim" or "Grappler_Bits2.anim" at random) at
// the position, still, bouncing with "arrow_fire", pieces 0, 5 and 10 each trailing
// smoke: what a machine or a block leaves when it is smashed.
void spawnScrapBurst(Plane* plane, Drawable::Position position);
