/*
 * Cycles a fire jet through Rising, Burning, DyingDown and Hidden. Tick advances a state when its
 * animation finishes, or when the hidden timer runs out. InitState sets alpha, hit-list membership
 * and the animation on each entry. MainCount and fillerCounter count the main and filler
 * eruptions: tick lowers them, and InitState refills both when Hidden begins with both at zero, so
 * the pattern repeats.
 */
#include "game/enemies/FirePlume.h"

#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <algorithm>

FirePlume::FirePlume(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&FirePlume::tick>(this))
{
    if (record)
    {
        mainCount = record->p0;
        // A p0 of 0 leaves mainCount at 0, so the first cycle is a filler run, while mainLength
        // falls back to 3 for every later main run.
        mainLength = record->p0 != 0 ? record->p0 : kDefaultRun;
        mainLoops = record->p1 != 0 ? record->p1 : kDefaultRun;
        fillerStart = record->p2 != 0 ? record->p2 : mainLength;
        fillerLoops = record->p3 != 0 ? record->p3 : kDefaultLoops;
        // A long pause stops at the longest the timer holds rather than wrapping.
        const uint32_t steps = std::max<uint32_t>(record->p4, 1) + 1;
        // Each step is 25 hidden ticks. A p4 of 0 or 1 gives 2 steps, which is 50 ticks, and a p4
        // of 4 gives 5 steps, which is 125 ticks.
        hiddenTicks = uint16_t(std::min<uint32_t>(steps * kHiddenTicksPerStep, 0xFFFF));
    }
    // Without a record the header defaults apply: 50 hidden ticks, runs of three and three loops.
    // It begins with a filler run because mainCount is 0.
    fillerCounter = fillerStart;
    setUpClass(kEntityType, "FirePlume.anim", AnimSequencer::StateFactory::bind<&FirePlume::animStateFactory>(this),
               {}, kStateRising);
    hurtCategory |= 0x2;
    setCollisionCategory(4);
    setCollisionMask(3);
    gatedByScene = 0;
    getAnimSequencer().requestState(kAnimHidden, 0);
    setState(kStateRising, false);
    addToHitList();
    // Never counts down: a killing blow's knockback never moves it.
    knockbackCooldown = -1;
    setGravity(0.0f);
    setVelocityXY(0.0f, 0.0f);
}

void FirePlume::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new FirePlume(spawn.plane, spawn.position, &spawn.record);
    });
}

void FirePlume::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimHidden:
        sequencer->addSegment(AnimSegment::frameRange(getAnim(), "Start", 0, 1, 0.25f, -1), 0);
        break;
    case kAnimLoop:
        sequencer->addSegment(
            AnimSegment(getAnim(), "Loop", 1.0f / 3.0f, mainCount != 0 ? int32_t(mainLoops) : int32_t(fillerLoops)), 0);
        break;
    case kAnimEnd:
        sequencer->addSegment(AnimSegment(getAnim(), "End", 1.0f / 6.0f, 1), 0);
        break;
    case kAnimStart:
        sequencer->addSegment(AnimSegment(getAnim(), "Start", 0.25f, 1), 0);
        break;
    default:
        break;
    }
}

void FirePlume::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateHidden:
        removeFromHitList();
        setAlpha(0.0f);
        anim.requestState(kAnimHidden, 0);
        hiddenTimer = hiddenTicks;
        // Both counters refill only when both runs are spent, so one full cycle is the main run
        // followed by the filler run.
        if (mainCount == 0 && fillerCounter == 0)
        {
            mainCount = mainLength;
            fillerCounter = fillerStart;
        }
        break;
    case kStateBurning:
        anim.requestState(kAnimLoop, 0);
        break;
    case kStateDyingDown:
        anim.requestState(kAnimEnd, 0);
        break;
    case kStateRising:
        setAlpha(1.0f);
        addToHitList();
        anim.requestState(kAnimStart, 0);
        break;
    default:
        break;
    }
}

void FirePlume::tick()
{
    // The timer counts down in every state but is only loaded when Hidden is entered.
    if (hiddenTimer != 0)
        --hiddenTimer;
    const bool finished = getAnimSequencer().isFinished();
    switch (getState())
    {
    case kStateHidden:
        if (hiddenTimer == 0)
            setState(kStateRising, false);
        break;
    case kStateRising:
        if (finished)
            setState(kStateBurning, false);
        break;
    case kStateBurning:
        if (finished)
        {
            setState(kStateDyingDown, false);
            // The first filler eruption moves fillerCounter off fillerStart here, so that
            // DyingDown counts the following ones. With fillerStart 3 it goes 3, 2, 1, and the
            // next eruption takes it to 0, giving two filler eruptions. A fillerStart of 1 or 2
            // gives one.
            if (mainCount == 0 && fillerCounter == fillerStart)
                --fillerCounter;
        }
        break;
    case kStateDyingDown:
        if (finished)
        {
            if (mainCount != 0)
                --mainCount;
            else if (fillerCounter != fillerStart && fillerCounter != 0)
                --fillerCounter;
            setState(kStateHidden, false);
        }
        break;
    default:
        break;
    }
}
