/*
 * Runs a still platform through three states from its tick node. Hidden lasts until the switch
 * differs from lastSwitchState. Shown lasts one tick and then passes to counting, where fadeTimer
 * runs down and alpha falls; once alpha reaches 0 the platform returns to hidden. lastSwitchState
 * is refreshed whenever a change is taken, so each flip is seen once, and a flip while counting
 * restarts the time and re-registers the platform. InitState gives the shown state full alpha and
 * one-way registration, and the hidden state zero alpha.
 */
#include "game/platforms/VanishingPlatform.h"

#include "game/app/Global.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <algorithm>

namespace
{

constexpr uint16_t kVanishingPlatformCategory = 0x201;
constexpr uint16_t kVanishingPlatformTouchMask = 2;

} // namespace

VanishingPlatform::VanishingPlatform(Plane* plane, Position position, AutoStart* spawnRecord)
    : DungeonPlatform(plane, position, spawnRecord),
      m_vanishTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&VanishingPlatform::tick>(this))
{
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&VanishingPlatform::animStateFactory>(this), {});
    if (spawnRecord)
    {
        // Only the low byte of p4 selects the switch.
        switchId = static_cast<uint8_t>(spawnRecord->p4 & 0xFF);
        // A p0 below 1 is raised to 1, so the shortest time is 15 ticks; p0 = 4 gives 60 ticks.
        visibleTicks = std::max<int32_t>(spawnRecord->p0, 1) * kTicksPerUnit;
    }
    setGravity(0.0f);
    setVelocityXY(0.0f, 0.0f);
    setCollisionCategory(kVanishingPlatformCategory);
    setCollisionMask(kVanishingPlatformTouchMask);
    despawns = 0;
    // The id's last digit spreads platforms over ten depths above kBaseSortKey.
    setDepth(kBaseSortKey + float(getId() % 10));
    setState(kStateHidden, false);
    setAlpha(0.0f);
    // The switch as it stands at spawn is the baseline, so only a later flip shows the platform.
    lastSwitchState = Global::isSwitchOn(switchId) ? 1 : 0;
}

VanishingPlatform::~VanishingPlatform() = default;

void VanishingPlatform::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new VanishingPlatform(spawn.plane, spawn.position, &spawn.record);
    });
}

void VanishingPlatform::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state == kStateShown)
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", 0.25f, 1), 0);
}

void VanishingPlatform::InitState()
{
    if (state == kStateShown)
    {
        registerPlatform(kModeOneWayTop);
        setAlpha(1.0f);
        getAnimSequencer().requestState(kStateShown, 0);
    }
    else if (state == kStateHidden)
    {
        setAlpha(0.0f);
        // Hidden still requests the shown animation, so the clip is already in place when the
        // platform appears; only alpha hides it.
        getAnimSequencer().requestState(kStateShown, 0);
    }
}

bool VanishingPlatform::switchChanged() const
{
    // Compares as booleans, so any on value matches a stored 1.
    return Global::isSwitchOn(switchId) != (lastSwitchState != 0);
}

void VanishingPlatform::tick()
{
    getVisible().setRadius(kRadius);
    const bool changed = switchChanged();
    switch (state)
    {
    case kStateShown:
        if (changed)
        {
            setState(kStateCounting, false);
            fadeTimer = visibleTicks;
            lastSwitchState = Global::isSwitchOn(switchId) ? 1 : 0;
        }
        break;
    case kStateCounting:
        if (changed)
        {
            fadeTimer = visibleTicks;
            lastSwitchState = Global::isSwitchOn(switchId) ? 1 : 0;
            registerPlatform(kModeOneWayTop);
        }
        // Checked before the decrement, so the state changes to hidden on the tick after alpha
        // reaches 0.
        if (getAlpha() <= 0.0f)
        {
            setState(kStateHidden, false);
            break;
        }
        --fadeTimer;
        // With visibleTicks 60, alpha stays 1 until fadeTimer drops below 20, then falls 19/20,
        // 18/20 and on to 0. With 15 ticks, which is not above 20, it falls over the whole time,
        // starting at 14/15.
        if (visibleTicks > kFadeTicks)
            setAlpha(fadeTimer >= kFadeTicks ? 1.0f : std::max(float(fadeTimer) / float(kFadeTicks), 0.0f));
        else
            setAlpha(std::max(float(fadeTimer) / float(visibleTicks), 0.0f));
        // Riders are dropped on the tick the platform is fully faded, one tick before it becomes
        // hidden.
        if (getAlpha() <= 0.0f)
            unregisterPlatform();
        break;
    case kStateHidden:
        // The last state stays: the shown platform sees the change again and counts.
        if (changed)
            setState(kStateShown, false);
        break;
    default:
        break;
    }
}
