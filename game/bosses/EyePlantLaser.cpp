/*
 * Drives the boss's beam through its states on the world's process tick: Charging plays its start
 * clip once and then fires, Firing strikes the heroine and sparks on the arena's surfaces every
 * tick, and Stopping plays its end clip and then hides. aim places and turns it, and beamDirection
 * turns that rotation back into the unit vector both firing steps use. The looping beam sound is
 * held in beamVoice, started on entering Firing and stopped on Stopping or on destruction.
 */
#include "game/bosses/EyePlantLaser.h"

#include "game/bosses/BeamStrike.h"
#include "game/bosses/EyePlantWallParticles.h"
#include "game/player/Tavessa.h"
#include "game/world/LevelRecords.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

constexpr float kEyePlantLaserPi = 3.14159265f;

// True when v lies between a and b in either order, ends included; intersectSegments uses it as a
// per-axis bounds test.
bool within(float v, float a, float b)
{
    return v >= std::fmin(a, b) && v <= std::fmax(a, b);
}

} // namespace

EyePlantLaser::EyePlantLaser(Plane* plane, float x, float y)
    : DungeonCollidable(plane, {x, y}, nullptr),
      tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&EyePlantLaser::tick>(this))
{
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&EyePlantLaser::animStateFactory>(this), {});
    setState(kStateCharging, true);
    setGravity(0.0f);
    setVelocityXY(0.0f, 0.0f);
    despawns = 0;
    setCollisionCategory(0);
    setCollisionMask(0);
    setDepth(kDepth);
    sparkCountdown = 0;
}

EyePlantLaser::~EyePlantLaser()
{
    stopBeamSound();
}

void EyePlantLaser::stopBeamSound()
{
    if (beamVoice != 0 && Snd::audio().isVoicePlaying(&beamVoice))
        Snd::audio().stopVoice(&beamVoice);
}

void EyePlantLaser::animStateFactory(AnimSequencer* sequencer, int32_t animState)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (animState)
    {
    case kStateHidden: setAlpha(0.0f); break;
    case kStateCharging:
        setAlpha(1.0f);
        sequencer->addSegment(AnimSegment(a, "Start", 1.0f / 6.0f, 1), 0);
        break;
    case kStateFiring:
        setAlpha(1.0f);
        sequencer->addSegment(AnimSegment(a, "Idle", 1.0f / 3.0f, -1), 0);
        break;
    case kStateStopping:
        setAlpha(1.0f);
        sequencer->addSegment(AnimSegment(a, "End", 1.0f, 1), 0);
        break;
    default: break;
    }
}

void EyePlantLaser::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (state)
    {
    case kStateHidden: anim.setState(0, 0); break;
    case kStateCharging:
    {
        Snd::VoiceHandle voice = 0;
        // The charge sound goes to a local handle, so unlike the beam loop this class never stops
        // it.
        Snd::playSoundAtObject(&voice, *this, "enemy_charge_laser", 10, 1, 1.0f, -1.0f);
        anim.setState(1, 0);
        break;
    }
    case kStateFiring:
        anim.setState(2, 0);
        setAttack(kBeamAttack, true);
        // Resetting the countdown lets the first wall contact of each firing spark at once.
        sparkCountdown = 0;
        // Stopping any earlier loop first keeps beamVoice the only handle to a playing loop, so a
        // repeated Firing leaves none running.
        stopBeamSound();
        Snd::playSound(&beamVoice, "plantboss_beam_LOOP", 15, -1, 1.0f, 0.0f, -1.0f);
        break;
    case kStateStopping:
        anim.setState(3, 0);
        stopBeamSound();
        break;
    default: break;
    }
}

void EyePlantLaser::aim(Position origin, float degrees)
{
    setPosition(origin);
    // Degrees become radians plus pi, and beamDirection negates the rotation, so 0 degrees gives
    // rotation pi and direction (-1, 0), and 90 gives 3pi/2 and (0, 1).
    setRotation(degrees * kEyePlantLaserPi / 180.0f + kEyePlantLaserPi);
}

Vec2 EyePlantLaser::beamDirection() const
{
    const float theta = -getAnimSequencer().getRotation();
    return {std::cos(theta), std::sin(theta)};
}

bool EyePlantLaser::intersectSegments(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, Vec2& out)
{
    // Line-line intersection from the 2x2 determinant; an exact zero means parallel or collinear
    // lines and no point. Example: (0,0)-(2,2) against (0,2)-(2,0) gives det -8, a 0, b -4 and the
    // point (1,1).
    const float det = (p1.x - p2.x) * (p3.y - p4.y) - (p1.y - p2.y) * (p3.x - p4.x);
    if (det == 0.0f)
        return false;
    const float a = p1.x * p2.y - p1.y * p2.x;
    const float b = p3.x * p4.y - p3.y * p4.x;
    const float x = (a * (p3.x - p4.x) - (p1.x - p2.x) * b) / det;
    const float y = (a * (p3.y - p4.y) - (p1.y - p2.y) * b) / det;
    // The point already lies on both lines, so requiring it inside both segments' bounding boxes
    // puts it on both segments.
    if (!within(x, p1.x, p2.x) || !within(x, p3.x, p4.x) || !within(y, p1.y, p2.y) || !within(y, p3.y, p4.y))
        return false;
    out = {x, y};
    return true;
}

void EyePlantLaser::tick()
{
    switch (state)
    {
    case kStateCharging:
        if (getAnimSequencer().isFinished())
            setState(kStateFiring, false);
        break;
    case kStateFiring:
        hitHeroine();
        sparkOnWalls();
        break;
    case kStateStopping:
        if (getAnimSequencer().isFinished())
            setState(kStateHidden, false);
        break;
    default: break;
    }
}

void EyePlantLaser::hitHeroine()
{
    Tavessa* heroine = getWorld()->getPlayer();
    if (!heroine)
        return;
    Rect box;
    heroine->getCollisionBox(box, kBoxHurt);
    if (!box.hasArea())
        box = {};
    const Vec2 u = beamDirection();
    const Position& o = getPosition();
    const float theta = std::atan2(u.y, u.x);
    bool hit = false;
    // Each edge runs parallel to the centre line, offset sideways by 0.4375 and 18.75 long; the
    // loop stops at the first edge that crosses the box, so at most one strike per tick.
    for (const float side : {theta - kEyePlantLaserPi / 2.0f, theta + kEyePlantLaserPi / 2.0f})
    {
        const Vec2 start{o.x + std::cos(side) * kHalfWidth, o.y + std::sin(side) * kHalfWidth};
        const Vec2 end{start.x + u.x * kLength, start.y + u.y * kLength};
        if (segmentCrossesRect(start, end, box.left, box.top, box.right, box.bottom))
        {
            hit = true;
            break;
        }
    }
    if (hit)
        strikeHeroine(*this, *heroine);
}

void EyePlantLaser::sparkOnWalls()
{
    // Rect 0 of the level is the arena; without it no sparks are made.
    const LevelRect* room = getWorld()->findRect(0);
    if (!room)
        return;
    const Vec2 u = beamDirection();
    const Position& o = getPosition();
    const Vec2 from{o.x, o.y};
    const Vec2 to{o.x + u.x * kLength, o.y + u.y * kLength};
    // Surfaces sit one tile inside the rect; top is computed, but only the floor and the two side
    // walls are tested, each throwing sparks away from itself.
    const float left = room->left + 1.0f;
    const float right = room->right - 1.0f;
    const float floor = room->bottom + 1.0f;
    const float top = room->top - 1.0f;
    struct Surface
    {
        Vec2 a;
        Vec2 b;
        Vec2 sparkVelocity;
    };
    const Surface surfaces[] = {
        {{left, floor}, {right, floor}, {0.0f, kSparkSpeed}},
        {{left, floor}, {left, top}, {kSparkSpeed, 0.0f}},
        {{right, floor}, {right, top}, {-kSparkSpeed, 0.0f}},
    };
    // Only the first surface crossed, in floor, left, right order, is handled each tick.
    for (const Surface& s : surfaces)
    {
        Vec2 at;
        if (!intersectSegments(from, to, s.a, s.b, at))
            continue;
        // The countdown falls only on ticks with contact: a burst sets it to 10, ten contact ticks
        // pass, and the eleventh bursts again.
        if (sparkCountdown > 0)
        {
            --sparkCountdown;
            return;
        }
        sparkCountdown = kSparkInterval;
        new EyePlantWallParticles(getPlane(), {at.x, at.y}, {0.5f, 0.5f}, {s.sparkVelocity.x, s.sparkVelocity.y},
                                  kSparkCount, kSparkDepth);
        return;
    }
}
