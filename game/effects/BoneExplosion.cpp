#include "game/effects/BoneExplosion.h"

#include "game/effects/DebrisSet.h"

Snd::VoiceHandle Bone::bounceVoice = 0;

Bone::Bone(Plane* plane, const char* animFile, Position position, Position velocity, int32_t depthOffset,
           const char* bounceSoundValue)
    : DebrisPiece(plane, animFile, position, velocity, depthOffset, bounceSoundValue, kEntityType_Bones, "Bone")
{
}

void Bone::playBounce(float volume)
{
    if (Snd::audio().isVoicePlaying(&bounceVoice))
        Snd::audio().stopVoice(&bounceVoice);
    bounceVoice = startBounceSound(volume);
}

void spawnBoneExplosion(Plane* plane, Drawable::Position position, Drawable::Position velocity)
{
    static constexpr const char* kFiles[] = {"Bone_Bits1.anim", "Bone_Bits2.anim", "Bone_Bits3.anim",
                                             "Bone_Bits4.anim", "Bone_Bits5.anim"};
    forEachDebrisPiece(kFiles, [&](const char* file) { new Bone(plane, file, position, velocity, 0, "Bone"); });
}
