/*
 * Bone pieces are debris of entity type Bones whose bounce sound goes through one voice shared by
 * the class. The skeleton spawner throws the five bone files through forEachDebrisPiece; the scrap
 * spawner makes fifteen metal bits at rest, with smoke on some.
 */
#include "game/effects/BoneExplosion.h"

#include "engine/Core/Random.h"
#include "game/effects/DebrisSet.h"
#include "game/effects/SmokeEmitter.h"

Snd::VoiceHandle Bone::bounceVoice = 0;

Bone::Bone(Plane* plane, const char* animFile, Position position, Position velocity, int32_t depthOffset,
           const char* bounceSoundValue)
    : DebrisPiece(plane, animFile, position, velocity, depthOffset, bounceSoundValue, kEntityType_Bones, "Bone")
{
}

void Bone::playBounce(float volume)
{
    // Stopping the previous voice before starting the next keeps a single bone bounce sounding
    // through this path.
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

void spawnScrapBurst(Plane* plane, Drawable::Position position)
{
    constexpr int32_t kPieces = 15;
    constexpr int32_t kSmokeEvery = 5;
    for (int32_t i = 0; i < kPieces; ++i)
    {
        // Each bits file has an even chance, one randomInt(2) call per piece.
        const char* bits = Zentrel::randomInt(2) == 0 ? "Grappler_Bits1.anim" : "Grappler_Bits2.anim";
        const int32_t depth = Zentrel::randomIntRange(-5, 5);
        Bone* piece = new Bone(plane, bits, position, {0.0f, 0.0f}, depth, "arrow_fire");
        if (i % kSmokeEvery == 0)
            new SmokeEmitter(plane, piece, 0.0f, 0.0f, {0.04f, 0.04f}, 40, 7, 80, 0, 1.0f, 0);
    }
}
