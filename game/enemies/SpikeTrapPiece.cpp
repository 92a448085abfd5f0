/*
 * Runs a spike trap piece through a fixed loop of states from a per-tick process: rest, peek one
 * tile out, pause, thrust to full attack-box height, rest extended, then retract to its base.
 * InitState sets each state's timer, sounds and hit-list membership. tick moves the piece a fixed
 * step per tick toward the current state's target y and changes state on arrival. Phase starts are
 * read from the global frame count, so pieces built at different times still move in step.
 */
#include "game/enemies/SpikeTrapPiece.h"

#include "engine/Core/Exception.h"
#include "game/app/Geometry.h"
#include "game/app/Global.h"
#include "game/player/Tavessa.h"
#include "game/sound/AudioPort.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/EntityTypes.h"
#include "game/world/GameCamera.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kSpikeTrapPieceDepth = 5999.0f;
constexpr uint16_t kSpikeTrapPieceCategory = 4;
constexpr uint16_t kSpikeTrapPieceTouchMask = 2;
// The spikes' own attack: harmless in itself, it only reaches the heroine.
constexpr HitInfo kSpikeHit{60, 0, 1, 1, 0, SpikeTrapPiece::kEntityType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};
// The camera shake of a thrust: strength / distance + base, capped.
constexpr float kShakeStrength = 5.0f;
constexpr float kShakeBase = 0.1f;
constexpr float kShakeCap = 1.0f;
// Range scales for the thrust and retract sounds given to Snd::playSoundAt; the other trap sounds
// use 1.
constexpr float kThrustRange = 0.85f;
constexpr float kRetractRange = 0.7f;
} // namespace

// Shared by every piece: newVoice receives each sound just started and currentVoice holds the one
// kept; both start at 0.
Zentrel::Audio::VoiceHandle SpikeTrapPiece::newVoice = 0;
Zentrel::Audio::VoiceHandle SpikeTrapPiece::currentVoice = 0;

SpikeTrapPiece::SpikeTrapPiece(Plane* plane, Position position, AutoStart* record, bool up, bool startExtended)
    : Enemy(plane, position, record),
      m_spikeTrapTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&SpikeTrapPiece::tick>(this))
{
    // A record overrides the creator's arguments, so those arguments only count when the record
    // pointer is null.
    if (record)
    {
        up = record->p0 != 0;
        startExtended = record->p1 != 0;
    }
    // The clip depends on the direction, which the state factory reads.
    pointsUp = up ? 1 : 0;
    setUpClass(kEntityType, "SpikeTrap.anim", AnimSequencer::StateFactory::bind<&SpikeTrapPiece::animStateFactory>(this),
               {}, kStateRest);
    setCollisionCategory(kSpikeTrapPieceCategory);
    setCollisionMask(kSpikeTrapPieceTouchMask);
    freezeOnDie() = 1;
    setAttack(kSpikeHit, true);
    setGravity(0.0f);
    setDepth(kSpikeTrapPieceDepth);
    despawns = 0;
    retractSoundPlayed = 0;
    baseY = getPosition().y;
    // A piece that starts out is moved one attack-box height in its pointing direction and joins
    // the hit list at once. baseY is taken before the move, so a retract still returns it to its
    // placement.
    if (startExtended)
    {
        const float h = attackBoxHeight();
        setPosition({getPosition().x, pointsUp ? baseY + h : baseY - h});
        extended = 1;
        addToHitList();
    }
    else
        extended = 0;
    stateTimer = kPeriod;
    baseX = getPosition().x;
    // Measured after the start position is set; this is the distance a ceiling piece's thrust
    // travels.
    height = attackBoxHeight();
}

SpikeTrapPiece::~SpikeTrapPiece() = default;

void SpikeTrapPiece::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new SpikeTrapPiece(spawn.plane, spawn.position, &spawn.record, spawn.arg0 != 0, spawn.arg1 != 0);
    });
}

float SpikeTrapPiece::attackBoxHeight()
{
    Rect local;
    getLocalCollisionBox(local, kBoxAttack);
    return local.top - local.bottom;
}

void SpikeTrapPiece::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    // Only the still state exists; its single clip runs at speed 0 and is chosen by pointsUp.
    if (state != kAnimStill)
        Zentrel::fatalf("SpikeTrapPiece::animStateFactory() - can't create state %u", static_cast<uint32_t>(state));
    sequencer->addSegment(AnimSegment(getAnim(), pointsUp ? "Idle_Up" : "Idle", 0.0f, -1), 0);
}

void SpikeTrapPiece::InitState()
{
    switch (getState())
    {
    case kStateRest:
        getAnimSequencer().requestState(kAnimStill, 0);
        // The impact comes only at the end of a thrust, not of a retract, and only when the
        // spikes' edge is on screen.
        if (getPreviousState() == kStateThrust && isInView())
        {
            shakeCamera();
            playTrapSound("impact_punchy", 1.0f);
        }
        break;
    // The spikes are harmless while peeking and pausing. They join the hit list when a thrust
    // begins and stay in it through rest and retract until the next peek.
    case kStatePause:
        removeFromHitList();
        stateTimer = kPauseTicks;
        break;
    case kStateThrust:
        playTrapSound("stabbing_spikes", kThrustRange);
        addToHitList();
        break;
    case kStatePeek:
        removeFromHitList();
        playTrapSound("whoosh_sharp_short", 1.0f);
        break;
    case kStateRetract:
        addToHitList();
        // Cleared so the retract sound plays once, when the 60-tick wait ends.
        retractSoundPlayed = 0;
        stateTimer = kRetractWaitTicks;
        break;
    default:
        break;
    }
}

void SpikeTrapPiece::shakeCamera()
{
    CameraShake* shake = getWorld()->getCameraShake();
    const Tavessa* heroine = getWorld()->getPlayer();
    if (!shake || !heroine)
        return;
    const float dx = std::fabs(heroine->getPosition().x - getPosition().x);
    // Falls off with horizontal distance: 2 tiles gives 5 / 2 + 0.1 = 2.6, capped to 1, while 10
    // tiles gives 0.6. Standing directly above gives infinity, which the cap turns into 1.
    const float s = dx == 0.0f ? std::numeric_limits<float>::infinity() : kShakeStrength / dx + kShakeBase;
    // Only a stronger shake replaces the current one, so a far piece never weakens a near piece's
    // shake.
    if (s > shake->dy)
    {
        shake->dx = 0.0f;
        shake->dy = std::min(s, kShakeCap);
    }
}

void SpikeTrapPiece::playTrapSound(const char* name, float rangeScale)
{
    Snd::playSoundAt(&newVoice, getPosition().x, getPosition().y, name, 10, 1, rangeScale, -1.0f);
    arbitrateVoice();
}

void SpikeTrapPiece::arbitrateVoice()
{
    if (newVoice == currentVoice)
        return;
    AudioPort& audio = Snd::audio();
    if (audio.isVoicePlaying(&currentVoice))
    {
        if (audio.getVoiceVolume(&currentVoice) > audio.getVoiceVolume(&newVoice))
        {
            audio.stopVoice(&newVoice);
            return;
        }
        audio.stopVoice(&currentVoice);
    }
    currentVoice = newVoice;
}

bool SpikeTrapPiece::isInView()
{
    const GameCamera* camera = getWorld()->getCamera();
    if (!camera)
        return false;
    Rect box;
    getCollisionBox(box, kBoxAttack);
    float x = 0.0f;
    float y = 0.0f;
    if (box.left != 0.0f || box.right != 0.0f || box.top != 0.0f || box.bottom != 0.0f)
    {
        x = (box.left + box.right) * 0.5f;
        y = pointsUp ? box.top : box.bottom;
    }
    const float cameraX = camera->getTransform().tx;
    const float cameraY = camera->getTransform().ty;
    return std::fabs(x - cameraX) < kViewHalfWidth && std::fabs(y - cameraY) < kViewHalfHeight;
}

bool SpikeTrapPiece::stepToward(float target, float step)
{
    const float y = getPosition().y;
    // Steps have a fixed size, so the last one can overshoot; the 0.2 margin absorbs that. A
    // 1-tile peek at 0.125 per tick arrives on the eighth call, when 0.125 is left.
    if (std::fabs(y - target) <= kArrival)
        return true;
    setPosition({getPosition().x, y < target ? y + step : y - step});
    return false;
}

void SpikeTrapPiece::tick()
{
    setVelocityX(0.0f);
    // Counts down to 0 and holds there.
    if (stateTimer != 0)
        --stateTimer;
    const float up = pointsUp ? 1.0f : -1.0f;
    switch (getState())
    {
    case kStateRest:
        // An extended piece retracts on the next multiple and a withdrawn one peeks. A thrust-out
        // piece therefore stays out until its period ends.
        if (Global::getFrameCount() % kPeriod == 0)
        {
            if (extended)
                setState(kStateRetract, true);
            else
                setState(kStatePeek, false);
        }
        break;
    case kStatePause:
        if (stateTimer == 0)
            setState(kStateThrust, false);
        break;
    case kStateThrust:
    {
        // A floor piece measures its attack box again every tick, while a ceiling piece uses the
        // height stored at construction. On arrival the piece is snapped to exactly the target and
        // baseX.
        const float target = baseY + up * (pointsUp ? attackBoxHeight() : height);
        if (stepToward(target, kFastStep))
        {
            extended = 1;
            setPosition({baseX, target});
            setState(kStateRest, false);
        }
        break;
    }
    case kStatePeek:
    {
        const float target = baseY + up * kPeekDepth;
        if (stepToward(target, kPeekStep))
        {
            setState(kStatePause, false);
            setPosition({baseX, target});
        }
        break;
    }
    case kStateRetract:
        // For the first 60 ticks of a retract the spikes stay out and stay in the hit list.
        if (stateTimer != 0)
            break;
        if (!retractSoundPlayed)
        {
            playTrapSound("whoosh_muted_short", kRetractRange);
            retractSoundPlayed = 1;
        }
        if (stepToward(baseY, kFastStep))
        {
            extended = 0;
            setPosition({baseX, baseY});
            setState(kStateRest, false);
        }
        break;
    default:
        break;
    }
}

void SpikeTrapPiece::onAttackLanded(HitInfo hit, int32_t result, Collidable* victim)
{
    (void)hit;
    (void)result;
    if (victim && victim->getEntityType() == kEntityType_Player)
        if (Tavessa* heroine = getWorld()->getPlayer())
            heroine->touchDeadlyHazard();
}
