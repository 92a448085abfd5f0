/*
 * A platform that cycles down, extending up, up, extending down. The rest states wait for a global
 * frame beat and the extend states wait for their animation to finish. It stands on a floor cell
 * written at its top, ignores damage, and adds itself to the hit list. The sounds for each
 * extension direction share one static voice across all platforms, so they replace each other
 * instead of stacking.
 */
#include "game/enemies/BladePlatform.h"

#include "game/app/Global.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

// One voice per direction, shared by every platform.
Snd::VoiceHandle BladePlatform::extendUpVoice = 0;
Snd::VoiceHandle BladePlatform::extendDownVoice = 0;

namespace
{
constexpr float kExtendSpeed = 1.0f / 6.0f;
constexpr float kDepthBase = 5850.0f;
} // namespace

BladePlatform::BladePlatform(Plane* plane, Position position, AutoStart* record)
    : SpikedPlatform(plane, position, record),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&BladePlatform::tick>(this))
{
    // A nonzero p0 in the spawn record starts it up; with no record it starts down.
    const bool up = record && record->p0 != 0;
    setUpClass(kEntityType, "Blade_Platform.anim", AnimSequencer::StateFactory::bind<&BladePlatform::animStateFactory>(this),
               {}, up ? kStateUp : kStateDown);
    hurtCategory |= 0x2;
    setGravity(0.0f);
    setVelocityXY(0.0f, 0.0f);
    // Snapped to whole tiles.
    setPosition({std::floor(position.x), std::floor(position.y)});
    setCollisionCategory(4);
    setCollisionMask(2);
    despawns = 0;
    // Depth is 5850 plus the last digit of the id, so neighbouring platforms seldom share a depth.
    setDepth(kDepthBase + float(getId() % 10));
    // Never brought down: a strike finds hit points left and does nothing.
    hp = 1;
    // The floor cell lies half a tile above its position.
    writeFloor(getPosition().y + 0.5f, kFloorCode);
    addToHitList();
}

void BladePlatform::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new BladePlatform(spawn.plane, spawn.position, &spawn.record);
    });
}

void BladePlatform::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimDown:
        sequencer->addSegment(AnimSegment(getAnim(), "IdleDown", 0.25f, -1), 0);
        break;
    case kAnimExtendUp:
        sequencer->addSegment(AnimSegment(getAnim(), "ExtendUp", kExtendSpeed, 1), 0);
        // The sound starts when the sequencer builds the extend state.
        playShared(extendUpVoice, "platform_change_direction", 0.75f);
        break;
    case kAnimUp:
        sequencer->addSegment(AnimSegment(getAnim(), "IdleUp", 0.25f, -1), 0);
        break;
    case kAnimExtendDown:
        sequencer->addSegment(AnimSegment(getAnim(), "ExtendDown", kExtendSpeed, 1), 0);
        playShared(extendDownVoice, "player_backdash", 0.25f);
        break;
    default:
        break;
    }
}

void BladePlatform::playShared(Snd::VoiceHandle& voice, const char* name, float rangeScale)
{
    if (!Snd::exists())
        return;
    const bool playing = voice != 0 && Snd::audio().isVoicePlaying(&voice);
    // Another platform's sound that is still playing is kept when this one is farther than
    // `kQuietDistance` from the heroine. Otherwise it is stopped and restarted here, so the nearer
    // platform takes the voice.
    if (playing && distanceToHeroine(getPosition().x, getPosition().y, 0.0f) > kQuietDistance)
        return;
    if (playing)
        Snd::audio().stopVoice(&voice);
    Snd::playSoundAt(&voice, getPosition().x, getPosition().y, name, 2, 1, rangeScale, -1.0f);
}

void BladePlatform::InitState()
{
    switch (getState())
    {
    case kStateDown:
        getAnimSequencer().requestState(kAnimDown, 0);
        break;
    case kStateExtendUp:
        getAnimSequencer().requestState(kAnimExtendUp, 0);
        break;
    case kStateUp:
        getAnimSequencer().requestState(kAnimUp, 0);
        break;
    case kStateExtendDown:
        getAnimSequencer().requestState(kAnimExtendDown, 0);
        break;
    default:
        break;
    }
}

void BladePlatform::takeDamage(HitInfo& hit)
{
    (void)hit;
}

void BladePlatform::onHurt(HitInfo hit)
{
    (void)hit;
}

bool BladePlatform::showsAttack(float centreY, DungeonCollidable* heroine)
{
    // False only when a heroine exists, is airborne, and was below `centreY` last frame; for
    // example, jumping up from beneath the platform.
    return !heroine || heroine->isOnGround() || !(heroine->getPreviousPosition().y < centreY);
}

void BladePlatform::tick()
{
    keepCullRadius();
    // The beat comes from the global frame count, so every platform in the same state switches on
    // the same frame.
    const bool onBeat = Global::getFrameCount() % kFrameRhythm == 0;
    switch (getState())
    {
    case kStateDown:
        if (onBeat)
            setState(kStateExtendUp, false);
        break;
    case kStateExtendUp:
        if (getAnimSequencer().isFinished())
            setState(kStateUp, false);
        break;
    case kStateUp:
        if (onBeat)
            setState(kStateExtendDown, false);
        break;
    case kStateExtendDown:
        if (getAnimSequencer().isFinished())
            setState(kStateDown, false);
        break;
    default:
        break;
    }
}
