/*
 * Runs the gull as a state machine on its anim state. Each tick reads the sequencer's state, and
 * the end of a one-shot clip moves it on: perched to blink or takeoff, takeoff to the first lap, a
 * lap to another lap or landing, landing to perched. During laps circle() swings the depth on a
 * sine, climbs or sinks relative to home, and counts flightTicks, which restart each lap.
 */
#include "game/props/Seagull.h"

#include "engine/Core/Random.h"
#include "game/player/Tavessa.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kSeagullTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;
constexpr uint8_t kFirstCry = 2;
} // namespace

Seagull::Seagull(Plane* plane, Position position, AutoStart* record)
    : SceneryProp(plane, position, record, kEntityType, 2.0f), home(position)
{
    loadAnim("Seagull.anim", {}, AnimSequencer::StateFactory::bind<&Seagull::animStateFactory>(this), {});
    getAnimSequencer().setState(kPerched, 0);
    setDepth(kPerchedDepth);
    // Cry sound 2, 3 or 4 by id: id 7 gives 7 % 3 = 1, sound 3.
    world().addAmbientSound(plane, position.x, position.y, static_cast<uint8_t>(kFirstCry + getId() % 3), 60, 40,
                            true, 1.0f, 1.0f, 1.0f);
}

void Seagull::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Seagull(spawn.plane, spawn.position, &spawn.record);
    });
}

void Seagull::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (state)
    {
    case kPerched: sequencer->addSegment(AnimSegment(a, "Idle", 0.25f, -1), 0); break;
    case kBlink: sequencer->addSegment(AnimSegment(a, "Blink", 0.25f, 1), 0); break;
    case kTakeoff: sequencer->addSegment(AnimSegment(a, "Takeoff", 0.25f, 1), 0); break;
    case kFirstLap:
    {
        // Frames 4 to 56 as far as the clip has them, at least its last frame.
        AnimSegment lap(a, "Circle", 0.25f, 1);
        // Clip frames 10 to 80 give first 14 and end 66; a clip of 10 to 12 gives end 12 and first
        // 11, its last frame.
        const int32_t end = std::min(lap.first + kFirstLapEnd, lap.end);
        lap.first = std::max(lap.first, std::min(lap.first + kFirstLapStart, end - 1));
        lap.end = end;
        sequencer->addSegment(lap, 0);
        break;
    }
    case kLap: sequencer->addSegment(AnimSegment(a, "Circle", 0.25f, 1), 0); break;
    case kLand: sequencer->addSegment(AnimSegment(a, "Land", 0.25f, 1), 0); break;
    default: animStateFactoryFatal("Seagull", static_cast<uint32_t>(state));
    }
}

void Seagull::faceAwayFromHeroine()
{
    // Facing is 1 when she is to its left, −1 otherwise.
    if (const Tavessa* heroine = world().getPlayer())
        setFacing(heroine->getPosition().x < getPosition().x ? 1.0f : -1.0f);
}

bool Seagull::isHeroineNear() const
{
    const Tavessa* heroine = world().getPlayer();
    if (!heroine)
        return false;
    const float dx = heroine->getPosition().x - getPosition().x;
    const float dy = heroine->getPosition().y - getPosition().y;
    // Squared distance under 16, so within 4 tiles.
    return dx * dx + dy * dy < kNearSquared;
}

void Seagull::tick()
{
    AnimSequencer& sequencer = getAnimSequencer();
    switch (sequencer.getState())
    {
    case kPerched:
        faceAwayFromHeroine();
        if (isHeroineNear())
            sequencer.requestState(kTakeoff, 0);
        else if (Zentrel::randomInt(60) == 0)
            sequencer.requestState(kBlink, 0);
        break;
    case kBlink:
        faceAwayFromHeroine();
        if (sequencer.isFinished())
            sequencer.requestState(kPerched, 0);
        break;
    case kTakeoff:
        if (sequencer.isFinished())
        {
            sequencer.requestState(kFirstLap, 0);
            flightTicks = 0;
        }
        break;
    case kFirstLap:
    case kLap: circle(); break;
    case kLand:
        if (sequencer.isFinished())
            sequencer.requestState(kPerched, 0);
        break;
    default: break;
    }
}

void Seagull::circle()
{
    // Depth = sin(t·2π/228 + π/2)·400 + 5600: 6000 at tick 0, 5200 at tick 114 and back to 6000 at
    // 228, so the gull passes both sides of its perched depth 5599.
    setDepth(std::sin(static_cast<float>(flightTicks) * kSeagullTwoPi / kLapTicks + kHalfPi) * 400.0f + 6000.0f - 400.0f);
    Position p = getPosition();
    if (isHeroineNear())
    {
        // Climbs 1/128 per tick while she is near, until its offset from home reaches 4, which
        // takes 512 ticks; otherwise it sinks back toward home at the same rate.
        if (p.y - home.y < kCeiling)
            p.y += kClimbStep;
    }
    else if (p.y - home.y > 0.0f)
        p.y -= kClimbStep;
    setPosition(p);
    AnimSequencer& sequencer = getAnimSequencer();
    // At each lap's end the tick count restarts. A still-positive offset from home means another
    // full lap; otherwise it lands at its perched depth.
    if (sequencer.isFinished())
    {
        flightTicks = 0;
        if (p.y - home.y > 0.0f)
            sequencer.setState(kLap, 0);
        else
        {
            sequencer.setState(kLand, 0);
            setDepth(kPerchedDepth);
        }
    }
    else
        ++flightTicks;
}
