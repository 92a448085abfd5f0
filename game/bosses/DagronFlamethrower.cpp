/*
 * Rides the dragon's jaw and, while in the fire state, breathes. Each tick it spawns one flame
 * sprite into a ring that reuses the oldest slot, and it tests two beam segments against the
 * heroine's hurt box. The beams sit 5 degrees either side of a sweep angle that starts at
 * kSweepStart on entering fire and steps 0.75 toward zero every fifth frame, never past it.
 * updateFlames then moves, spins and ages every live sprite whatever the state, and nothing runs
 * once it has no owner.
 */
#include "game/bosses/DagronFlamethrower.h"

#include "engine/Core/Random.h"
#include "game/app/Geometry.h"
#include "game/app/Global.h"
#include "game/bosses/BeamStrike.h"
#include "game/bosses/Dagron.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/Plane.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

// Degrees to radians, for the flame spins.
constexpr float kDagronFlamethrowerRadians = 3.14159265f / 180.0f;
constexpr float kDagronFlamethrowerDrawParam = 12.0f;
constexpr float kBeamGrowth = 0.125f;
// The two beams, either side of the sweep.
constexpr float kBeamSpread = 5.0f;
constexpr float kSweepStep = 0.75f;
constexpr uint32_t kSweepEvery = 5;
constexpr float kSpinStep = 2.0f * kDagronFlamethrowerRadians;
// From this clip on a flame slows down.
constexpr int32_t kSlowClip = 7;
constexpr float kSlowing = 0.003125f;

} // namespace

DagronFlamethrower::DagronFlamethrower(Plane* plane, Position position, Dagron* ownerValue, AutoStart* record)
    : DungeonCollidable(plane, position, record),
      tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&DagronFlamethrower::tick>(this))
{
    setEntityType(kEntityType);
    owner = ownerValue;
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&DagronFlamethrower::animStateFactory>(this), {});
    setAlpha(0.0f);
    setGravity(0.0f);
    // The jaw may take it far from the heroine: the room must not despawn it.
    despawns = 0;
    ringIndex = 0;
    // Without an owner the flames point straight down, toward -y, until they are first spawned.
    const Position direction = owner ? owner->getFireDirection(0.0f) : Position{0.0f, -1.0f};
    for (Flame& flame : flames)
    {
        flame.direction = direction;
        flame.alive = false;
        flame.distance = 0.0f;
        flame.clipTimer = 0;
        // Each ring slot is set up once here, at the emitter and hidden; spawning only reuses
        // them.
        flame.visible.setup(plane->getVisibleList(), nullptr, 0, position.x, position.y);
        showClip(flame, 0);
        flame.visible.setAlpha(0.0f);
        flame.visible.setDrawParam(kDagronFlamethrowerDrawParam);
    }
    setState(kStateIdle, true);
    beamStart = beamEnd = position;
    beamLength = 0.0f;
    setAttack(kBeamAttack, true);
}

DagronFlamethrower::~DagronFlamethrower() = default;

void DagronFlamethrower::animStateFactory(AnimSequencer* sequencer, int32_t animState)
{
    if (animState == 0)
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", 0.25f, 1), 0);
}

void DagronFlamethrower::InitState()
{
    // Only entering fire resets the sweep and the beam; every other state keeps them.
    if (state != kStateFire)
        return;
    sweep = kSweepStart;
    beamLength = kBeamLength;
    Snd::VoiceHandle voice = 0;
    Snd::playSound(&voice, "explode_fire_wave", 15, 1, 1.0f, 0.0f, -1.0f);
}

void DagronFlamethrower::clearFlames()
{
    for (Flame& flame : flames)
        flame.alive = false;
}

void DagronFlamethrower::showClip(Flame& flame, int32_t clip)
{
    // Clamps the clip into the anim's range and does nothing when there is no anim or it has no
    // clips.
    Zentrel::Render::Anim* a = getAnim();
    if (a && a->getClipCount() > 0)
        flame.visible.setClip(a, uint32_t(std::clamp<int32_t>(clip, 0, int32_t(a->getClipCount()) - 1)));
}

void DagronFlamethrower::tick()
{
    // The dragon clears owner when it goes, which stops the beam and freezes the flames where they
    // are.
    if (!owner)
        return;
    setPosition(owner->getJawPosition());
    if (state == kStateFire)
    {
        spawnFlame();
        // Clamped so the beam never passes kBeamLength.
        beamLength = std::clamp(beamLength + kBeamGrowth, 0.0f, kBeamLength);
        beamStart = owner->getJawPosition();
        // beamEnd is overwritten for each side and tested before the next, so either beam can
        // strike in one tick.
        for (const float side : {-kBeamSpread, kBeamSpread})
        {
            const Position d = owner->getFireDirection(side - sweep);
            beamEnd = {beamStart.x + d.x * beamLength, beamStart.y + d.y * beamLength};
            testBeam();
        }
        // Example: a sweep of -3 reaches 0 after four steps, twenty frames, and min holds it
        // there.
        if (Global::getFrameCount() % kSweepEvery == 0)
            sweep = std::min(sweep + kSweepStep, 0.0f);
    }
    // Runs in every state, so flames already out finish their lives after the breath stops.
    updateFlames();
}

void DagronFlamethrower::testBeam()
{
    Tavessa* heroine = getWorld()->getPlayer();
    if (!heroine)
        return;
    Rect box;
    heroine->getCollisionBox(box, kBoxHurt);
    // Without a hurt box she cannot be hit (an empty box is no rectangle at the origin).
    if (!box.hasArea())
        return;
    // Hits when the segment from the jaw crosses her box; the strike takes this flamethrower as
    // its source.
    const bool crossed = segmentCrossesRect({beamStart.x, beamStart.y}, {beamEnd.x, beamEnd.y}, box.left, box.top,
                                            box.right, box.bottom);
    if (crossed)
        strikeHeroine(*this, *heroine);
}

void DagronFlamethrower::spawnFlame()
{
    Flame& flame = flames[ringIndex];
    // A spread of up to 4 degrees either side of the breath's middle.
    const float a = float(Zentrel::randomIntRange(-100, 100)) / 100.0f * 4.0f;
    flame.direction = owner->getFireDirection(a);
    flame.spin = float(Zentrel::randomIntRange(0, 360)) * kDagronFlamethrowerRadians;
    // Speed from 3/16 to 5/16 per tick, from a roll of 0 to 100.
    flame.speed = (float(Zentrel::randomIntRange(0, 100)) / 100.0f * 2.0f + 3.0f) / 16.0f;
    flame.distance = 0.0f;
    flame.alive = true;
    // Starting at 5, the update later in the same tick pushes the timer past 5, so the flame
    // leaves clip 0 at once.
    flame.clipTimer = 5;
    const Position& p = getPosition();
    const float c = std::cos(flame.spin);
    const float s = std::sin(flame.spin);
    flame.visible.setTransform(c, -s, s, c, p.x, p.y);
    showClip(flame, 0);
    flame.visible.setDepth(owner->getJawDepth());
    // The ring wraps, so when every slot is alive the oldest flame is cut short.
    ringIndex = (ringIndex + 1) % kFlameCount;
}

void DagronFlamethrower::updateFlames()
{
    const Position& emitter = getPosition();
    for (size_t i = 0; i < kFlameCount; ++i)
    {
        Flame& flame = flames[i];
        Zentrel::Render::AnimVisible& v = flame.visible;
        if (!flame.alive)
        {
            // Dead slots are parked hidden at the jaw on clip 0, ready for spawnFlame.
            showClip(flame, 0);
            v.setPosition(emitter.x, emitter.y);
            v.setAlpha(0.0f);
            continue;
        }
        // A young flame stays at the moving jaw; an older one drifts on its own.
        const int32_t clip = flame.visible.getClip();
        // The weight of its own drift grows with the clip, counted three clips ahead, and reaches
        // 1 three clips before the last; from then on the jaw no longer pulls it.
        const float t = float(std::min(clip + 3, kLastClip)) / float(kLastClip);
        const auto& before = v.getTransform();
        const float x = (1.0f - t) * (emitter.x + flame.direction.x * flame.distance) +
                        t * (before.tx + flame.direction.x * flame.speed);
        const float y = (1.0f - t) * (emitter.y + flame.direction.y * flame.distance) +
                        t * (before.ty + flame.direction.y * flame.speed);
        // Even and odd slots spin opposite ways, 2 degrees per tick.
        flame.spin += i % 2 == 0 ? kSpinStep : -kSpinStep;
        const float c = std::cos(flame.spin);
        const float s = std::sin(flame.spin);
        v.setTransform(c, -s, s, c, x, y);
        // After the first advance, clips 1 and 2 last 6 ticks and later clips 7; running out on
        // the last clip ends the flame.
        if (++flame.clipTimer > (clip < 3 ? 5 : 6))
        {
            flame.clipTimer = 0;
            if (clip >= kLastClip)
                flame.alive = false;
            else
                showClip(flame, clip + 1);
        }
        v.setAlpha(0.8f);
        flame.distance += flame.speed;
        // Worked: a speed of 0.25 loses 0.003125 a tick and reaches the floor of 0.003125 after 79
        // ticks, so it never stops entirely.
        if (flame.visible.getClip() >= kSlowClip)
            flame.speed = std::clamp(flame.speed - kSlowing, kSlowing, 10.0f);
    }
}
