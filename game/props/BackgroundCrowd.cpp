/*
 * Builds one crowd member from p and its record. Each tick it may raise dust, and it gives up its
 * record the first time it is on screen. On every third frame it drives the screamer's voice: the
 * voice starts only within hearing range, follows the member's main-plane position, and stops
 * after a run of silent updates so that a later update can start it again.
 */
#include "game/props/BackgroundCrowd.h"

#include "engine/Core/Random.h"
#include "game/effects/DustParticles.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/CameraShake.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

namespace
{
constexpr float kBackgroundCrowdThird = 0.33333334f;
constexpr SceneryClip kBackgroundCrowdClips[] = {
    {"Boy"},         {"Girl"},         {"JugWoman"},         {"Merchant"},         {"RoundWoman"},
    {"Stranger"},    {"Boy2", kBackgroundCrowdThird}, {"Girl2", kBackgroundCrowdThird},    {"JugWoman2", kBackgroundCrowdThird}, {"Merchant2", kBackgroundCrowdThird},
    {"RoundWoman2", kBackgroundCrowdThird},           {"Stranger2", kBackgroundCrowdThird}, {"Boy3"},            {"Girl3"},
    {"JugWoman3"},   {"Merchant3"},    {"RoundWoman3"},      {"Stranger3"},
};
// Keeps the table and kFigureCount in step, so p % kFigureCount always names a clip.
static_assert(std::size(kBackgroundCrowdClips) == BackgroundCrowd::kFigureCount);
constexpr const char* kScream = "crowd_scream_LOOP";
} // namespace

BackgroundCrowd::BackgroundCrowd(Plane* plane, Position position, AutoStart* record, uint16_t p)
    : SceneryProp(plane, position, record, kEntityType, 2.0f)
{
    loadSceneryAnim("BackgroundCrowd.anim", "BackgroundCrowd", kBackgroundCrowdClips);
    // Example: p 7 gives figure 7 "Girl2" and slot 2, so that member screams.
    getAnimSequencer().setState(p % kFigureCount, 0);
    const int32_t slot = p % 5;
    // Example: slot 2 with a random part of 0 gives f 0.4, so x moves 2.8 and vx is -0.090625.
    const float f = static_cast<float>(slot) / 5.0f + Zentrel::randomFloat(200.0f) / 1000.0f;
    setPosition({position.x + 12.0f * f - 2.0f, position.y});
    setVelocityXY(0.046875f * f - 0.109375f, 0.0f);
    setFacing(-1.0f);
    // The id mod 100 spreads members of one layer across 100 sort steps.
    setDepth(World::depthToSortKey(plane->getDepth()) + static_cast<float>(getId() % 100));
    screamer = slot == kScreamerSlot ? 1 : 0;
    if (screamer)
    {
        // Spreads the screamers over the three frames on which tick does sound work. Without a
        // record the phase is 0.
        screamPhase = record ? static_cast<uint8_t>(record->index % 3) : 0;
        Position at;
        startScream(plane->toMainPlane(at, position.x, position.y));
    }
}

BackgroundCrowd::~BackgroundCrowd()
{
    if (screamVoice)
        Snd::audio().stopVoice(&screamVoice);
}

void BackgroundCrowd::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new BackgroundCrowd(spawn.plane, spawn.position, &spawn.record, static_cast<uint16_t>(spawn.arg0));
    });
}

void BackgroundCrowd::startScream(const Position& at)
{
    if (Snd::isInHearingRange(at.x, at.y))
        Snd::playSoundAt(&screamVoice, at.x, at.y, kScream, 2, -1, 1.0f, 1.0f);
}

void BackgroundCrowd::tick()
{
    // Dust appears on a tick when randomInt(10) returns 0.
    if (Zentrel::randomInt(10) == 0)
        new DustParticles(plane(), getPosition().x, getPosition().y, 0.25f, 0.25f, 0.0f, 0.125f, 2, 1.0f);
    // This runs once, because dropSpawnRecord leaves spawnRecord empty afterwards.
    if (spawnRecord && isOnScreen())
    {
        despawns = 1;
        spawnRecord->despawns = 1;
        dropSpawnRecord();
    }
    if (!screamer || world().getFrameCounter() % 3 != screamPhase)
        return;
    const Position at = onMainPlane();
    // A scream refused at build because it was out of hearing range is retried here.
    if (!screamVoice)
    {
        startScream(at);
        return;
    }
    // Example: gain 0.5 adds 0.05 to the shake's dy.
    const float gain = Snd::updateSoundPosition(&screamVoice, at.x, at.y, 1.0f);
    if (gain == 0.0f)
        ++silentUpdates;
    else
    {
        silentUpdates = 0;
        if (CameraShake* shake = world().getCameraShake())
            shake->dy += gain * 0.1f;
    }
    // The fourth silent update in a row, about 12 frames, releases the voice. Clearing the handle
    // lets the branch above start the scream again.
    if (silentUpdates > kSilentLimit)
    {
        Snd::audio().stopVoice(&screamVoice);
        screamVoice = 0;
        silentUpdates = 0;
    }
}
