/*
 * Runs the pillar as a state machine ticked once a frame: made, hidden, rise, assemble, stand,
 * collapse and back to hidden. A cubic path from the swaying top down to the base decides where
 * stones sit. Rise and assemble fly them over a one-second tween, stand lays them on the path as
 * its phases advance, and collapse drops them under gravity. Each tick the top's movement becomes
 * the platform's velocity and the stored top, which the collision box and previous place use.
 */
#include "game/bosses/GloamlordPillar.h"

#include "engine/Core/Random.h"
#include "game/bosses/GloamlordPuppet.h"
#include "game/sound/Snd.h"
#include "game/world/Plane.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kGloamlordPillarPi = 3.14159265f;
constexpr float kGloamlordPillarDegrees = kGloamlordPillarPi / 180.0f;
constexpr float kGloamlordPillarTick = 1.0f / 60.0f;
constexpr float kMoveSeconds = 1.0f;
constexpr float kGloamlordPillarDrawParam = 10.0f;
constexpr float kTopControl = -0.375f;
constexpr float kBaseControl = 0.875f;
constexpr float kBaseXStep = 1.5f;
constexpr float kTopStep = 2.5f;
constexpr float kFallSpeedStep = 0.01875f;
constexpr float kFallSpeedMost = -0.625f;
constexpr float kFallSpin = 4.0f * kGloamlordPillarDegrees;

// A phase in degrees a step on, kept below 360.
float advancePhase(float phase, float step)
{
    // fmod keeps an advanced phase in [0, 360): 358.5 + 2.5 gives 1.
    return std::fmod(phase + step, 360.0f);
}

// True only on the tick the phase crosses the mark upward; a wrap from 358.5 to 1 crosses neither
// 90 nor 270.
bool passes(float before, float after, float mark)
{
    return before < mark && after >= mark;
}

} // namespace

GloamlordPillar::GloamlordPillar(Plane* plane, Position base, float height, float topSwayXValue,
                                 float topSwayYValue, float baseSwayXValue, Position baseOffset, Position topOffset,
                                 AutoStart* record)
    : DungeonPlatform(plane, base, record),
      tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&GloamlordPillar::tick>(this))
{
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&GloamlordPillar::noAnimState>(this), {});
    setAlpha(0.0f);
    hp = 1000;
    // With no category, no mask and no hit list it neither hits nor is hit; it can only be stood
    // on once the stand state registers it.
    setCollisionCategory(0);
    setCollisionMask(0);
    setGravity(0.0f);
    removeFromHitList();
    // The boss keeps a pointer to its pillars: they never go by distance.
    despawns = 0;
    moveTween.init();
    setShape(base, height, topSwayXValue, topSwayYValue, baseSwayXValue, baseOffset, topOffset, 0.0f);
    Zentrel::Render::Anim* anim = getAnim();
    for (int32_t i = 0; i < kStones; ++i)
    {
        // Stones 0 to 3 take clips 0 to 3; after that odd stones take clip 3 and even ones take 2,
        // 4 or 5 at random.
        int32_t clip = std::min(i, 3);
        if (i >= 4)
            clip = i % 2 == 1 ? 3 : std::array<int32_t, 3>{2, 4, 5}[size_t(Zentrel::randomIntRange(0, 3))];
        stoneClips[size_t(i)] = clip;
        Zentrel::Render::AnimVisible& stone = stones[size_t(i)];
        stone.setup(plane->getVisibleList(), nullptr, 0, basePoint.x, basePoint.y);
        stone.setClip(anim, uint32_t(clip));
        stone.setDrawParam(kGloamlordPillarDrawParam);
        // Every stone starts on the base point, below the floor line, so none shows before it
        // rises.
        placeStone(i, basePoint, 0.0f);
    }
    setState(kStateMade, true);
}

GloamlordPillar::~GloamlordPillar()
{
    if (GloamlordPuppet* rider = getPuppet())
        rider->kill();
}

GloamlordPuppet* GloamlordPillar::getPuppet() const
{
    // The stored pointer may name a puppet that is already gone; null comes back then.
    return getWorld()->isObjectAlive(puppet);
}

void GloamlordPillar::setShape(Position base, float height, float topSwayXValue, float topSwayYValue,
                               float baseSwayXValue, Position baseOffset, Position topOffset, float topYPhaseValue)
{
    topPoint = {base.x + topOffset.x, base.y + height + topOffset.y};
    basePoint = {base.x + baseOffset.x, base.y + baseOffset.y};
    topSwayX = topSwayXValue;
    topSwayY = topSwayYValue;
    baseSwayX = baseSwayXValue;
    // The top's handle points 0.375 × height down and the base's 0.875 × height up: for height 8
    // these are -3 and 7.
    topControl = {0.0f, kTopControl * height};
    baseControl = {0.0f, kBaseControl * height};
    baseXPhase = float(Zentrel::randomIntRange(0, 360));
    topXPhase = float(Zentrel::randomIntRange(0, 360));
    // A value of 0 means none was given, so one is drawn; pillars given the same value sway up and
    // down together.
    topYPhase = topYPhaseValue != 0.0f ? topYPhaseValue : float(Zentrel::randomIntRange(0, 360));
    path.build(topPoint, basePoint, {topPoint.x + topControl.x, topPoint.y + topControl.y},
               {basePoint.x + baseControl.x, basePoint.y + baseControl.y});
    updatePath();
    usedStones = 0;
    // The stored top restarts at the base, so the next tick's velocity spans the whole way from
    // base to top.
    storedTop = basePoint;
}

void GloamlordPillar::updatePath()
{
    // Each sway is a sine of its phase in degrees; the base sways in x only, and the handles move
    // with their ends.
    const Vec2 top{topPoint.x + topSwayX * std::sin(topXPhase * kGloamlordPillarDegrees),
                   topPoint.y + topSwayY * std::sin(topYPhase * kGloamlordPillarDegrees)};
    const Vec2 base{basePoint.x + baseSwayX * std::sin(baseXPhase * kGloamlordPillarDegrees), basePoint.y};
    path.setPoints(top, base, {top.x + topControl.x, top.y + topControl.y},
                   {base.x + baseControl.x, base.y + baseControl.y});
    path.sample();
    path.getLength();
}

int32_t GloamlordPillar::countUsedStones()
{
    const float length = path.getLength();
    float d = 0.0f;
    int32_t used = 0;
    // A stone is counted while the sum falls short of the length, so the crossing one is included:
    // length 3 with clips 0, 1, 2 sums 1.375, 2.25, 3.5 and gives 3.
    while (used < kStones && d < length)
        d += kClipLength[size_t(stoneClips[size_t(used++)])];
    return used;
}

void GloamlordPillar::placeStone(int32_t i, Vec2 at, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Zentrel::Render::AnimVisible& stone = stones[size_t(i)];
    stone.setTransform(c, -s, s, c, at.x, at.y);
    stone.setDepth(kTopDepth - i);
    stonePositions[size_t(i)] = {at.x, at.y};
}

void GloamlordPillar::layoutStones()
{
    const float length = path.getLength();
    float d = 0.0f;
    for (int32_t i = 0; i < kStones; ++i)
    {
        if (d < length)
        {
            Vec2 at;
            path.getPointAtDistance(at, d);
            float angle = 0.0f;
            // Each stone leans from its own last place toward the stone just placed above it;
            // atan2 takes x over y, so one straight below gets 0. Stone 0, the top, stays upright.
            if (i > 0)
            {
                const Position& above = stonePositions[size_t(i - 1)];
                const Position& was = stonePositions[size_t(i)];
                angle = std::atan2(above.x - was.x, above.y - was.y);
            }
            angles[size_t(i)] = angle;
            placeStone(i, at, angle);
        }
        else
        {
            angles[size_t(i)] = 0.0f;
            placeStone(i, path.end, 0.0f);
        }
        // Distance advances even past the end, matching countUsedStones.
        d += kClipLength[size_t(stoneClips[size_t(i)])];
    }
}

void GloamlordPillar::restartMove(uint32_t easing)
{
    moveTween.init();
    moveTween.setEasing(easing, false);
    moveTween.setDuration(kMoveSeconds, true);
}

void GloamlordPillar::rise(bool withPuppet, bool puppetFacesLeft)
{
    setState(kStateRise, false);
    // Made only when asked for and none lives; it waits below the arena under level marker 1 until
    // the stand state makes it appear.
    if (withPuppet && !getPuppet())
    {
        const Position mark = getWorld()->getLevelMarker(1);
        puppet = new GloamlordPuppet(getPlane(), {mark.x, mark.y - GloamlordPuppet::kBelowArena});
    }
    if (GloamlordPuppet* rider = getPuppet())
        rider->setFacing(puppetFacesLeft ? -1.0f : 1.0f);
}

void GloamlordPillar::collapse()
{
    // A gone puppet is not set to dissolve again.
    if (GloamlordPuppet* rider = getPuppet(); rider && rider->getState() != GloamlordPuppet::kStateGone)
        rider->setState(GloamlordPuppet::kStateDissolve, false);
    setState(kStateCollapse, false);
}

void GloamlordPillar::triggerPuppet()
{
    if (GloamlordPuppet* rider = getPuppet())
        rider->tryAttack();
}

void GloamlordPillar::getCollisionBox(Rect& out, uint32_t box)
{
    out = {};
    if (box != kBoxBody)
        return;
    getAnimSequencer().getBoxAtFrame(0, 0, out);
    if (out.isZero())
        return;
    // Placed at the stored top, so the surface follows the top as of the end of the last tick.
    out = {out.left + storedTop.x, out.right + storedTop.x, out.top + storedTop.y, out.bottom + storedTop.y};
}

void GloamlordPillar::savePrevious()
{
    setPrevious({storedTop.x, storedTop.y});
}

void GloamlordPillar::integrate()
{
    GloamlordPuppet* rider = getPuppet();
    // The rider is held on the top until the pillar collapses; from then on it is left where it is
    // while it dissolves.
    if (rider && rider->getState() != GloamlordPuppet::kStateGone && state != kStateCollapse)
        rider->setPosition(getTop());
}

void GloamlordPillar::InitState()
{
    switch (state)
    {
    case kStateRise:
    {
        Snd::playOnce("break_rubble", 10, 0.75f);
        restartMove(Tween::QuadOut);
        // Only stones needed for the current path length fly; the rest stay on the base point.
        usedStones = countUsedStones();
        float d = 0.0f;
        for (int32_t i = 0; i < kStones; ++i)
        {
            if (i < usedStones)
            {
                // Each used stone starts up to 6 units either side of the base and flies 4 to 12
                // straight up: a = -300, b = 800 starts 3 left and ends 8 above.
                const float a = float(Zentrel::randomIntRange(-600, 600));
                const float b = float(Zentrel::randomIntRange(400, 1200));
                flightStart[size_t(i)] = {basePoint.x + a / 100.0f, basePoint.y};
                flightEnd[size_t(i)] = {flightStart[size_t(i)].x, flightStart[size_t(i)].y + b / 100.0f};
                angles[size_t(i)] = i == 0 ? 0.0f : path.getAngleAtDistance(d);
            }
            else
            {
                flightStart[size_t(i)] = flightEnd[size_t(i)] = basePoint;
                angles[size_t(i)] = 0.0f;
            }
            d += kClipLength[size_t(stoneClips[size_t(i)])];
        }
        break;
    }
    case kStateAssemble:
    {
        Snd::playOnce("maw_chew", 10, 0.75f);
        restartMove(Tween::QuadInOut);
        const float length = path.getLength();
        float d = 0.0f;
        for (int32_t i = 0; i < kStones; ++i)
        {
            const Position& now = stonePositions[size_t(i)];
            // Each stone flies from where the rise left it to its place on the path, or to the
            // path's end past its length; flyStones moves only the used ones.
            flightStart[size_t(i)] = {now.x, now.y};
            if (d < length)
                path.getPointAtDistance(flightEnd[size_t(i)], d);
            else
                flightEnd[size_t(i)] = path.end;
            d += kClipLength[size_t(stoneClips[size_t(i)])];
        }
        break;
    }
    case kStateStand:
        // Only now can anything stand on it, from above only.
        registerPlatform(kModeOneWayTop);
        if (GloamlordPuppet* rider = getPuppet())
            rider->setState(GloamlordPuppet::kStateAppear, false);
        break;
    case kStateCollapse:
        Snd::playOnce("break_stones", 10, 0.75f);
        if (GloamlordPuppet* rider = getPuppet(); rider && rider->getState() != GloamlordPuppet::kStateGone)
            rider->setState(GloamlordPuppet::kStateDissolve, false);
        unregisterPlatform();
        usedStones = countUsedStones();
        for (int32_t i = 0; i < usedStones; ++i)
            fallVelocity[size_t(i)] = {float(Zentrel::randomIntRange(-10, 10)) / 100.0f,
                                       float(Zentrel::randomIntRange(30, 60)) / 100.0f};
        break;
    case kStateHidden:
        // All stones sit upright on the base point, hidden below the floor line, ready for the
        // next rise.
        for (int32_t i = 0; i < kStones; ++i)
        {
            angles[size_t(i)] = 0.0f;
            placeStone(i, basePoint, 0.0f);
        }
        break;
    default: break;
    }
}

void GloamlordPillar::flyStones(float quarterTurns)
{
    const float p = moveTween.duration > 0.0f ? std::min(moveTween.elapsed / moveTween.duration, 1.0f) : 1.0f;
    const float turn = kGloamlordPillarPi * quarterTurns;
    for (int32_t i = 0; i < usedStones; ++i)
    {
        const Vec2& from = flightStart[size_t(i)];
        const Vec2& to = flightEnd[size_t(i)];
        const float angle = angles[size_t(i)];
        // Stones whose index is divisible by 3 turn one way and the rest the other. In assemble
        // the turn is π/4, so each ends exactly at its tilt; in rise it is π/2, so each ends π/4
        // short.
        const float rotation = i % 3 == 0 ? p * kGloamlordPillarPi / 4.0f + (angle - turn) : (angle + turn) - p * kGloamlordPillarPi / 4.0f;
        const Position at = moveTween.lerpPoint({from.x, from.y}, {to.x, to.y});
        placeStone(i, {at.x, at.y}, rotation);
    }
}

void GloamlordPillar::tick()
{
    switch (state)
    {
    case kStateMade: setState(kStateHidden, false); break;
    case kStateRise:
    case kStateAssemble:
        // The tween advances 1/60 s a tick, so a move takes 60 ticks; then rise hands over to
        // assemble and assemble to stand.
        moveTween.update(kGloamlordPillarTick);
        flyStones(state == kStateRise ? 0.5f : 0.25f);
        if (moveTween.elapsed >= moveTween.duration)
            setState(state == kStateRise ? kStateAssemble : kStateStand, false);
        break;
    case kStateStand:
    {
        // The top sways 2.5° a tick, a 144-tick cycle; the base's x sways 1.5°.
        const float before = topXPhase;
        baseXPhase = advancePhase(baseXPhase, kBaseXStep);
        topXPhase = advancePhase(topXPhase, kTopStep);
        topYPhase = advancePhase(topYPhase, kTopStep);
        // Crossing 90° or 270°, the extremes of the top's x sway, plays a rubble sound about three
        // times in four.
        if ((passes(before, topXPhase, 90.0f) || passes(before, topXPhase, 270.0f)) &&
            Zentrel::randomIntRange(0, 100) > 25)
            Snd::playOnce("break_rubble", 10, 1.25f + Zentrel::randomFloat(0.25f));
        // Stones are laid on the path as last built, then the path is rebuilt from the new phases
        // for getTop and the velocity below.
        layoutStones();
        updatePath();
        break;
    }
    case kStateCollapse:
    {
        bool falling = false;
        for (int32_t i = 0; i < usedStones; ++i)
        {
            const Position& at = stonePositions[size_t(i)];
            // A stone 3 units below the base stops; once none moves, the pillar is hidden.
            if (at.y <= basePoint.y - kFallDepth)
                continue;
            falling = true;
            Vec2& v = fallVelocity[size_t(i)];
            const Vec2 next{at.x + v.x, at.y + v.y};
            // Gravity of 0.01875 a tick, capped at -0.625: an upward start of 0.3 peaks after 16
            // ticks.
            v.y = std::max(v.y - kFallSpeedStep, kFallSpeedMost);
            angles[size_t(i)] += i % 2 == 0 ? kFallSpin : -kFallSpin;
            placeStone(i, next, angles[size_t(i)]);
        }
        if (!falling)
            setState(kStateHidden, false);
        break;
    }
    default: break;
    }
    // The top's movement since last tick becomes the platform's velocity; integrate never applies
    // it to the pillar itself.
    const Vec2 top = path.start;
    setVelocity({top.x - storedTop.x, top.y - storedTop.y});
    storedTop = top;
    for (int32_t i = 0; i < kStones; ++i)
        stones[size_t(i)].setAlpha(stonePositions[size_t(i)].y > basePoint.y + kFloorLine ? 1.0f : 0.0f);
}
