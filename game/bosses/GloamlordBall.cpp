/*
 * Moves one cannonball of the final boss each tick according to its state. In the cannon state it
 * travels left at a fixed speed, and its height follows a sine of a phase angle measured from
 * launchY. In the two roll states it travels sideways, and its height follows the positive half of
 * a sine between floorY and peakY. That arc restarts at every landing with a thud, a row of puffs
 * and a light camera shake. The creator picks the state by calling launch, rollLeft or rollRight.
 * InitState then sets the starting phase, and tick moves the ball and kills it once it is past the
 * arena edge it is heading for.
 */
#include "game/bosses/GloamlordBall.h"

#include "game/effects/EffectPlayer.h"
#include "game/sound/Snd.h"
#include "game/world/CameraShake.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

// Degrees-to-radians factor; the phase angles are kept in degrees.
constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr float kFlightRise = 4.0f;
constexpr float kFlightStep = 3.0f;
// The cannon phase stops at a quarter turn, where the sine is 1. Starting from 0 and adding 3 a
// tick, it gets there in 30 ticks; after that the ball flies level, 4 units above launchY.
constexpr float kFlightTop = 90.0f;
// Five degrees a tick takes a rolling ball through its half turn in 36 ticks. At 0.375 a tick,
// each bounce covers 13.5 units.
constexpr float kRollStep = 5.0f;
constexpr float kHalfTurn = 180.0f;
constexpr float kQuarterTurn = 90.0f;
constexpr float kEffectSpeed = 0.25f;
constexpr float kPuffFade = 0.08f;
constexpr float kPuffScale = 2.0f;
constexpr float kLandingPitch = 1.3f;

// Does nothing when the world has no camera shake. randomSign is only ever set here, never
// cleared.
void shakeCamera(World& world, float dx, float dy, bool randomSign)
{
    if (CameraShake* shake = world.getCameraShake())
    {
        shake->dx = dx;
        shake->dy = dy;
        if (randomSign)
            shake->randomSign = 1;
    }
}

// A puff that fades as it drifts, twice its drawn size.
EffectPlayer& puff(Plane* plane, float x, float y, const char* anim, float facingValue, float facing,
                   Drawable::Position velocity)
{
    // The effect is not kept here. Its reference is returned so that smokeRing can add a rotation
    // after the shared setup.
    auto* effect = new EffectPlayer(plane, x, y, anim, -1, facingValue, true, kEffectSpeed, false);
    effect->setFadeOut(true, kPuffFade);
    effect->setFacing(facing);
    effect->setScale(kPuffScale);
    effect->setVelocity({velocity.x, velocity.y});
    return *effect;
}

} // namespace

const HitInfo GloamlordBall::kAttack{120, 8, 0, 1, 0, kEntityType_Gloamlord, {0.0f, 0.0f}, {0.125f, 0.0f}, 0, 0, -1};

// The arc's two heights are fixed here from level marker 0: the floor is 3 above it and the peak
// 12 above that. For example, a marker at y 20 gives floorY 23 and peakY 35.
GloamlordBall::GloamlordBall(Plane* plane, float x, float y, int32_t ballIndex, AutoStart* record)
    : DungeonCollidable(plane, {x, y}, record),
      tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&GloamlordBall::tick>(this))
{
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&GloamlordBall::animStateFactory>(this), {});
    hp = 1000;
    // A blow from the heroine never stops a ball in a hurt state: it would stay in the
    // hit list for good, and the volley waits for the arena to be clear of balls.
    hurtStateEnabled = 0;
    setGravity(0.0f);
    setCollisionMask(2);
    setCollisionCategory(8);
    hurtCategory |= 0x4;
    setAttack(kAttack, true);
    // index is the ball's place in its volley. In the roll states it sets the starting phase, a
    // quarter turn per index.
    index = ballIndex;
    launchY = y;
    floorY = getWorld()->getLevelMarker(0).y + kFloorAboveMarker;
    peakY = floorY + kArcHeight;
    setDepthZ(kDepthZ);
}

GloamlordBall::~GloamlordBall() = default;

// Only anim state 0 gets a segment, the "Idle" clip; any other state gets nothing.
void GloamlordBall::animStateFactory(AnimSequencer* sequencer, int32_t animState)
{
    if (animState == 0)
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", 1.0f, -1), 0);
}

// A ball out of the cannon touches nothing and is not counted in the hit list. The boss's volley
// waits on the number of balls in that list, so these balls never hold it up.
void GloamlordBall::launch()
{
    setCollisionMask(0);
    setCollisionCategory(0);
    removeFromHitList();
    setState(kStateCannon, false);
}

// Joining the hit list is what lets the boss's volley wait until this ball has gone.
void GloamlordBall::rollLeft()
{
    addToHitList();
    setState(kStateRollLeft, false);
}

void GloamlordBall::rollRight()
{
    addToHitList();
    setState(kStateRollRight, false);
}

void GloamlordBall::InitState()
{
    switch (state)
    {
    case kStateCannon:
        // The flight phase starts from the launch height.
        angle = 0.0f;
        getAnimSequencer().setState(0, 0);
        removeFromHitList();
        smokeRing();
        shakeCamera(*getWorld(), 0.6f, 0.6f, true);
        break;
    case kStateRollLeft:
    case kStateRollRight:
        // The starting phase is index times 90 degrees. Ball 0 starts on the floor and rises; ball
        // 1 starts at the top of its arc.
        angle = float(index) * kQuarterTurn;
        getAnimSequencer().setState(0, 0);
        break;
    default: break;
    }
}

// Any state other than the three ball states returns before the arena check, so such a ball is
// never killed here.
void GloamlordBall::tick()
{
    Position at = getPosition();
    switch (state)
    {
    case kStateCannon:
        at.x -= kFlightSpeed;
        // The height is recomputed from launchY each tick rather than added to, so the rise cannot
        // drift.
        at.y = launchY + kFlightRise * std::sin(angle * kDegrees);
        angle += kFlightStep;
        if (angle > kFlightTop)
            angle = kFlightTop;
        setPosition(at);
        break;
    case kStateRollLeft:
    case kStateRollRight:
        at.x += state == kStateRollRight ? kRollSpeed : -kRollSpeed;
        // Over 0 to 180 degrees the sine is never negative, so the ball stays between floorY and
        // peakY. For example, at 90 degrees it sits at peakY.
        at.y = floorY + (peakY - floorY) * std::sin(angle * kDegrees);
        setPosition(at);
        angle += kRollStep;
        // Passing 180 degrees counts as a landing. The phase wraps to 0, so the next tick starts a
        // new arc from the floor.
        if (angle > kHalfTurn)
        {
            angle = 0.0f;
            bounceEffects();
            shakeCamera(*getWorld(), 0.0f, 0.2f, false);
        }
        break;
    default: return;
    }
    // This check runs after the move, so a ball dies on the tick it crosses the edge.
    if (hasLeftArena())
        kill();
}

// A right-rolling ball is gone beyond marker 2 plus the margin. A left-rolling or cannon ball,
// both moving left, is gone beyond marker 0 minus the margin.
bool GloamlordBall::hasLeftArena() const
{
    const World& world = *getWorld();
    const float x = getPosition().x;
    if (state == kStateRollRight)
        return x > world.getLevelMarker(2).x + kLeaveMargin;
    return x < world.getLevelMarker(0).x - kLeaveMargin;
}

void GloamlordBall::bounceEffects()
{
    Snd::VoiceHandle voice = 0;
    Snd::playSound(&voice, "explosion_deep", 10, 1, 1.0f, 0.0f, kLandingPitch);
    const Position& at = getPosition();
    // The loop runs for i from -4 to 4, giving nine puffs 0.4 apart, 4 units below the ball. Each
    // faces away from the middle and drifts outward at step/16 a tick: i = 4 sits 1.6 to the right
    // and drifts 0.1 a tick, while i = 0 stays put.
    for (int32_t i = -4; i <= 4; ++i)
    {
        const float step = 0.4f * float(i);
        puff(getPlane(), at.x + step, at.y - 4.0f, "RunPuff.anim", 5.0f, i < 0 ? -1.0f : 1.0f, {step / 16.0f, 0.0f});
    }
}

void GloamlordBall::smokeRing()
{
    const Position& at = getPosition();
    // Steps of 20 degrees from 0 through 360 make nineteen puffs, and the first and last share a
    // direction. Each starts 3 units out and moves outward at 2/16 a tick. y uses minus the sine,
    // so 90 degrees lies below the muzzle.
    for (int32_t degrees = 0; degrees <= 360; degrees += 20)
    {
        const float a = float(degrees) * kDegrees;
        const float c = std::cos(a);
        const float s = std::sin(a);
        EffectPlayer& smoke = puff(getPlane(), at.x + 3.0f * c, at.y - 3.0f * s, "Smoke.anim", 0.0f, getFacing(),
                                   {2.0f * c / 16.0f, -2.0f * s / 16.0f});
        // The puff is turned to its own direction, in radians.
        smoke.setRotation(a);
    }
}
