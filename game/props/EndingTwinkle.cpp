/*
 * Runs one ending sparkle on its own process node. The constructor fixes both targets from level
 * markers once. Each tick then runs fly until finished is set, runs fallAway after that, and every
 * kSparklePeriod frames leaves a particle trail. The game's shared puzzle counter links it to the
 * script: fly raises the counter on arrival, and fallAway only gives it a fall speed while the
 * counter reads 0 and the transition is not settled. Only tick starts the voice, and only when
 * soundFlag is set.
 */
#include "game/props/EndingTwinkle.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/effects/GenericParticles.h"
#include "game/player/Tavessa.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kEndingTwinkleIdleSpeed = 0.25f;
constexpr float kWobblePeriod = 10.0f;
constexpr float kWobbleSize = 80.0f;
constexpr const char* kSparkleTexture = "FX_sparkle.texture";
constexpr uint8_t kSparkleCount = 2;
constexpr uint32_t kSparkleCells = 8;
constexpr float kSparkleSize = 0.25f;
constexpr int32_t kSparkleDepth = 6200;
constexpr float kStillSpreadX = 0.2f;
constexpr float kStillSpreadY = -0.8f;
constexpr float kMovingSpread = 0.2f;
} // namespace

// The end point keeps the marker's x and takes the end marker's y, then moves kEndShift toward the
// heroine's side. With her at or left of an end x of 10 it becomes 6, otherwise 14. With no
// heroine it also becomes 14.
EndingTwinkle::EndingTwinkle(Plane* plane, Position position, uint8_t markerIndex, AutoStart* record)
    : DungeonCollidable(plane, position, record),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&EndingTwinkle::tick>(this)), index(markerIndex)
{
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&EndingTwinkle::animStateFactory>(this), {});
    getAnimSequencer().requestState(0, 0);
    // No collision and no gravity, so its motion comes only from the velocities that fly and
    // fallAway set.
    setCollisionCategory(0);
    setCollisionMask(0);
    setGravity(0.0f);
    const World& world = *getWorld();
    if (index < kIndexCount)
    {
        // Marker index + 1: index 0 reads marker 1, and the kIndexCount check keeps reads to
        // markers 1 to 4.
        const Position marker = world.levelMarkers[index + 1];
        markerPoint = marker;
        endPoint = {marker.x, world.levelMarkers[kEndMarker].y};
        const Tavessa* heroine = world.getPlayer();
        if (heroine && heroine->getPosition().x <= endPoint.x)
            endPoint.x -= kEndShift;
        else
            endPoint.x += kEndShift;
    }
    else
        markerPoint = endPoint = getPosition();
}

EndingTwinkle::~EndingTwinkle()
{
    // Checked first, so the audio is not asked to stop a voice when the sound system is absent or
    // the voice is idle.
    if (voicePlaying())
        Snd::audio().stopVoice(&voice);
}

void EndingTwinkle::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    (void)state;
    sequencer->addSegment(AnimSegment(getAnim(), "Idle", kEndingTwinkleIdleSpeed, -1), 0);
}

bool EndingTwinkle::voicePlaying() const
{
    return Snd::exists() && Snd::audio().isVoicePlaying(&voice);
}

EndingTwinkle::Position EndingTwinkle::toward(const Position& point) const
{
    const float dx = point.x - getPosition().x;
    const float dy = point.y - getPosition().y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The negated test also catches a NaN length, so no division by zero reaches the velocity.
    if (!(length > 0.0f))
        return {0.0f, 0.0f};
    return {dx / length * kSpeed, dy / length * kSpeed};
}

// Two phases. First it heads straight for markerPoint until it is within kReach on both axes. Then
// it heads for endPoint with a sine wobble added to x. Arrival is tested on the position read
// before this tick's velocity is set.
void EndingTwinkle::fly()
{
    const Position at = getPosition();
    if (!reachedMarker)
    {
        setVelocity(toward(markerPoint));
        if (std::fabs(at.x - markerPoint.x) < kReach && std::fabs(at.y - markerPoint.y) < kReach)
            reachedMarker = true;
        return;
    }
    ++wobbleCounter;
    setVelocity(toward(endPoint));
    // wobbleCounter / 10 taken as radians gives a period of about 63 ticks, and the extra x speed
    // swings within ±1/80, that is ±0.0125.
    addVelocityX(std::sin(float(wobbleCounter) / kWobblePeriod) / kWobbleSize);
    // Only y is tested, so the end counts as reached at the end marker's height whatever x the
    // wobble has left it at.
    if (std::fabs(at.y - endPoint.y) < kReach)
    {
        // The counter is a uint8_t, so from 255 the cast wraps it to 0.
        Global::setPuzzleState(static_cast<uint8_t>(Global::getPuzzleState() + 1));
        setVelocityXY(0.0f, 0.0f);
        // Setting finished keeps fly from running again, so each sparkle raises the counter once.
        finished = true;
    }
}

void EndingTwinkle::fallAway()
{
    // It falls only while the screen transition is still going and the script has set the counter
    // back to 0; otherwise it hangs still.
    const bool falling = !Transition::isSettled() && Global::getPuzzleState() == 0;
    setVelocityY(falling ? kFallSpeed : 0.0f);
    // Nothing more happens until its y is 0 or below.
    if (getPosition().y > 0.0f)
        return;
    // A silent sparkle goes at once; the voiced one fades first.
    if (!soundFlag)
    {
        kill();
        return;
    }
    const float volume = voicePlaying() ? Snd::audio().getVoiceVolume(&voice) : 0.0f;
    // The volume drops 0.02 per tick, so a full volume of 1.0 fades out in 50 ticks. A voice that
    // is not playing counts as 0 and ends it at once.
    const float lowered = std::max(volume - kVolumeStep, 0.0f);
    if (voicePlaying())
        Snd::audio().setVoiceVolume(&voice, lowered);
    if (lowered <= 0.0f)
        kill();
}

void EndingTwinkle::sparkle()
{
    const Position at = getPosition();
    const Position v = getVelocity();
    // A still sparkle scatters sparks randomly in x with a fixed y spread. A moving one uses a
    // small even spread. Either way the sparks get the opposite of its velocity, so they trail
    // behind it.
    const bool still = v.x == 0.0f && v.y == 0.0f;
    const float spreadX = still ? Zentrel::randomFloatRange(-kStillSpreadX, kStillSpreadX) : kMovingSpread;
    const float spreadY = still ? kStillSpreadY : kMovingSpread;
    new GenericParticles(getPlane(), at.x, at.y, spreadX, spreadY, -v.x, -v.y, kSparkleCount, kSparkleTexture,
                         kSparkleCells, kSparkleSize, kSparkleDepth);
}

void EndingTwinkle::tick()
{
    // This runs every tick, so a voice that has stopped is started again here.
    if (soundFlag && !voicePlaying())
        Snd::playSound(&voice, "magic_cloud_idle", 15, -1, 1.0f, 0.0f, -1.0f);
    // These are two ifs, not if/else: on the tick where fly sets finished, fallAway runs as well.
    if (!finished)
        fly();
    if (finished)
        fallAway();
    // Keyed to the global frame count, so every sparkle sheds its trail on the same frames.
    if (Global::getFrameCount() % kSparklePeriod == 0)
        sparkle();
}
