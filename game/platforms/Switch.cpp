/*
 * A hittable switch tied to a global switch channel. Hits never change its state directly: onHurt
 * and onKilled set the global bit, and each tick compares isOn with the state, then calls
 * onToggled on a mismatch. Before that comparison, applyLockouts and runCountdown may grey the
 * switch, drop it from the hit list or end the tick. The single countdown field serves lockouts,
 * timers and self-reverts alike. Global timer flags A and B let switches of the shared-lockout
 * group and of timed group B lock each other out.
 */
#include "game/platforms/Switch.h"

#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/effects/EnemySummon.h"
#include "game/platforms/RoomHeroine.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{

constexpr uint32_t kSwitchHurtCategory = 0x20;
constexpr uint16_t kSwitchCategory = 0x20;
constexpr uint16_t kSwitchTouchMask = 0x102;
constexpr int16_t kSwitchHitPoints = 5;
// Hits that reach a switch: the bits of the heroine's strikes and bullets.
constexpr uint32_t kSwitchStrikeMask = 0x2F;
constexpr int32_t kSwitchHitPriority = 5;
constexpr int32_t kWindPriority = 25;
// This bit of the slot's ProgressFlags gates the scripted level's switches in followStory.
constexpr uint32_t kScriptedProgressBit = 1;

// The spark of a wind button: harmless to the switch, it hurts the heroine.
constexpr HitInfo kSparkAttack{120, 1, 2, 1, 0, kEntityType_GrenadeSoldier, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};

// Wind buttons are every switch in two levels, plus id 20 in two others.
bool isWindButtonLevel(const std::string& level, uint32_t id)
{
    if (level == "LAB_IS_17" || level == "LAB_IS_13")
        return true;
    return (level == "LAB_IS_19" || level == "LAB_IS_23") && id == 20;
}

} // namespace

Switch::Switch(Plane* plane, float x, float y, AutoStart* record)
    : DungeonCollidable(plane, {x, y}, record),
      m_switchTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Switch::tick>(this))
{
    setEntityType(kEntityType);
    World& world = *getWorld();
    switchId = record ? record->p0 : 0;
    windButton = isWindButtonLevel(world.getLevelName(), switchId) ? 1 : 0;
    loadAnim(windButton ? kWindAnimFile : kAnimFile, {},
             AnimSequencer::StateFactory::bind<&Switch::animStateFactory>(this), {});
    scripted = world.getLevelName() == kScriptedLevel ? 1 : 0;
    if (record)
    {
        prerequisiteId = record->p2;
        // Only p1 == 1 inverts; any other value does not.
        inverted = record->p1 == 1 ? 1 : 0;
        flags = record->p3;
        // p4 = 4 gives a timer of 60 frames.
        timer = uint32_t(record->p4) * kTimerUnit;
    }
    setDepth(kDepth);
    setState(isOn() ? kStateOn : kStateOff, false);
    disableGravity();
    setVelocityXY(0.0f, 0.0f);
    hurtCategory |= kSwitchHurtCategory;
    touchEnabled = 1;
    hp = kSwitchHitPoints;
    collisionCategory = kSwitchCategory;
    touchMask = kSwitchTouchMask;
    addToHitList();
    locked = 0;
    sparkMade = 0;
    hold = 0;
    savedHold = 0;
    // For a momentary switch the timer becomes its on-display time: savedHold keeps it, and timer
    // is zeroed so onToggled starts no countdown.
    if (flags & kFlagMomentary)
    {
        getAnimSequencer().setState(kStateOff, 0);
        savedHold = timer;
        timer = 0;
    }
    // A switch saved as on in the slot starts on, with its channel set, and locked.
    if (SaveData::getCurrentSlot().isSwitchOn(int(switchId)))
    {
        Global::setSwitch(int(switchId), true);
        setState(kStateOn, false);
        locked = 1;
    }
    scriptedJoined = 0;
}

Switch::~Switch()
{
    // Clears both flags whichever switch is destroyed, which also ends any lockout other switches
    // wait on.
    Global::setSwitchTimerFlagA(0);
    Global::setSwitchTimerFlagB(0);
}

void Switch::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Switch(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

uint16_t Switch::timerFrames() const
{
    // The countdown holds 16 bits: a longer timer from the record stops there.
    return uint16_t(std::min<uint32_t>(timer, UINT16_MAX));
}

bool Switch::isOn() const
{
    // With the channel on and inverted 1, the result is off.
    return Global::isSwitchOn(int(switchId)) != (inverted != 0);
}

uint16_t Switch::eventBit() const
{
    // Checked in this order, so flags 0x05 give 0x01.
    for (const uint16_t bit : {kFlagEventWayOpen, kFlagEventScenery, kFlagEventWindOff})
        if (flags & bit)
            return bit;
    return 0;
}

void Switch::animStateFactory(AnimSequencer* sequencer, int32_t animState)
{
    const char* clip = nullptr;
    if (animState == kStateOn)
        clip = windButton ? "on" : "IdleOn";
    else if (animState == kStateOff)
        clip = windButton ? "off" : "IdleOff";
    if (clip)
        sequencer->addSegment(AnimSegment(getAnim(), clip, 0.25f, -1), 0);
}

void Switch::InitState()
{
    const bool momentary = (flags & kFlagMomentary) != 0;
    World& world = *getWorld();
    // Momentary switches leave the animation to applyLockouts and only set or clear the event bit.
    if (state == kStateOn)
    {
        if (!momentary)
            getAnimSequencer().requestState(kStateOn, 0);
        world.setEventFlags(eventBit());
    }
    else if (state == kStateOff)
    {
        if (!momentary)
            getAnimSequencer().requestState(kStateOff, 0);
        world.clearEventFlags(eventBit());
    }
}

void Switch::updateWater()
{
    setVelocityXY(0.0f, 0.0f);
}

int32_t Switch::registerHit(HitInfo hit)
{
    if (switchRefusesStrike(*getWorld(), hit))
    {
        // Hides the impact effect for refused strikes.
        noImpactEffect = 1;
        return kHitInvalid;
    }
    noImpactEffect = 0;
    return Collidable::registerHit(hit);
}

void Switch::playHitSound()
{
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAtObject(&voice, *this, kHitSound, kSwitchHitPriority, 1, 1.0f, -1.0f);
}

void Switch::onHurt(HitInfo hit)
{
    const Tavessa* heroine = roomHeroine(*getWorld());
    // During her charged run or while launched, the switch ignores the hit and shows no impact.
    if (heroine && (heroine->isInChargedRun() || heroine->getState() == kTavessaState_Launched))
    {
        noImpactEffect = 1;
        return;
    }
    noImpactEffect = 0;
    // Only hits carrying one of the strike bits flip it.
    if ((hit.targetMask & kSwitchStrikeMask) == 0)
        return;
    if (heroine && heroine->getState() == kTavessaState_DownThrust)
        return;
    // From off, the channel is set to the value that makes isOn true. With inverted 1 it is set
    // false, so isOn = (false != true) = true.
    if (state == kStateOff)
    {
        if (windButton)
        {
            Snd::VoiceHandle voice = 0;
            Snd::playSound(&voice, kWindSound, kWindPriority, 1, 1.0f, 0.0f, -1.0f);
        }
        playHitSound();
        Global::setSwitch(int(switchId), inverted == 0);
    }
    else
    {
        playHitSound();
        Global::setSwitch(int(switchId), inverted != 0);
    }
    // Restarts the momentary on-display for savedHold ticks.
    if (flags & kFlagMomentary)
        hold = savedHold;
}

void Switch::onKilled(HitInfo hit)
{
    (void)hit;
    if (state == kStateOff && windButton)
    {
        Snd::VoiceHandle voice = 0;
        Snd::playSound(&voice, kWindSound, kWindPriority, 1, 1.0f, 0.0f, -1.0f);
    }
    playHitSound();
    // A kill always sets the channel to the on value and ends any momentary display.
    Global::setSwitch(int(switchId), inverted == 0);
    if (flags & kFlagMomentary)
        hold = 0;
}

void Switch::grey()
{
    setTint(kGrey);
    // A greyed switch leaves the hit list; release puts it back.
    removeFromHitList();
}

void Switch::release()
{
    restoreTint();
    addToHitList();
}

void Switch::save()
{
    SaveSlot& slot = SaveData::getCurrentSlot();
    if (!slot.isSwitchOn(int(switchId)))
        slot.setSwitchOn(int(switchId));
}

void Switch::makeSpark()
{
    const Position& p = getPosition();
    // The spark appears half a unit above the switch.
    auto* spark = new EnemySummon(nullptr, getPlane(), kSparkAnimFile, p.x, p.y + 0.5f, kSparkAttack, kSparkClip,
                                  true, nullptr, false, true, nullptr, nullptr, nullptr, true, 0.0f);
    spark->disableGravity();
    spark->despawnOffscreen = false;
    // It never moves against the tiles: quicksand alone could give it ground contact,
    // which would end it for good.
    spark->quicksandOn = 0;
    spark->setDepth(kSparkDepth);
    sparkMade = 1;
}

void Switch::followStory()
{
    const bool started = (SaveData::getCurrentSlot().u32(SaveSlot::ProgressFlags) & kScriptedProgressBit) != 0;
    // Before the story bit is set, the switch cannot be hit at all.
    if (!started)
    {
        removeFromHitList();
        return;
    }
    if (!scriptedJoined)
    {
        addToHitList();
        scriptedJoined = 1;
    }
    // Only the eight bits of the low byte mark a switch done.
    const uint32_t bit = switchId & 31;
    // Switch id 35 gives bit 3. Ids whose low five bits reach 8 or more, such as 9, never count as
    // done.
    const bool done = bit < 8 && ((Global::getPuzzleState() >> bit) & 1) != 0;
    if (done)
        removeFromHitList();
    else
        addToHitList();
}

bool Switch::applyLockouts()
{
    // When flag A is raised and no countdown runs, a 90-frame lockout begins. Returning true lets
    // runCountdown tick it down this same tick.
    if ((flags & kFlagSharedLockout) && Global::getSwitchTimerFlagA() && countdown == 0)
    {
        countdown = kSharedLockout;
        grey();
        return true;
    }
    // A timed group-B switch stays greyed while any group-B timer holds flag B.
    if (timedGroupB() && timer != 0)
    {
        if (Global::getSwitchTimerFlagB())
            grey();
        else
            release();
        return true;
    }
    // With both the prerequisite and its own channel on, it stays greyed, on and saved, and the
    // tick ends.
    if (prerequisiteId != 0 && Global::isSwitchOn(int(prerequisiteId)) && Global::isSwitchOn(int(switchId)))
    {
        grey();
        getAnimSequencer().requestState(kStateOn, 0);
        save();
        return false;
    }
    if ((flags & kFlagPermanent) && locked)
    {
        grey();
        return false;
    }
    // With savedHold 60, it shows on for 60 ticks after a hit, then off.
    if (flags & kFlagMomentary)
    {
        AnimSequencer& sequencer = getAnimSequencer();
        const int32_t shown = hold != 0 ? kStateOn : kStateOff;
        if (sequencer.getState() != shown)
            sequencer.setState(shown, 0);
        if (hold != 0)
            --hold;
    }
    return true;
}

bool Switch::runCountdown()
{
    if (countdown == 0)
        return true;
    // While still counting, it stays grey and the tick ends.
    if (--countdown != 0)
    {
        grey();
        return false;
    }
    // At zero the shared lockout ends, the tint returns and the switch rejoins the hit list; in
    // the scripted level, followStory decides that instead.
    if (flags & kFlagSharedLockout)
        Global::setSwitchTimerFlagA(0);
    restoreTint();
    if (!scripted)
        addToHitList();
    // A timed switch flips its own channel back and releases flag B; the next tick's comparison
    // sees the change.
    if (timer != 0)
    {
        playHitSound();
        if (state == kStateOff)
        {
            Global::setSwitch(int(switchId), inverted == 0);
            setState(kStateOn, true);
        }
        else
        {
            Global::setSwitch(int(switchId), inverted != 0);
            setState(kStateOff, false);
        }
        Global::setSwitchTimerFlagB(0);
    }
    return false;
}

void Switch::tick()
{
    // A wind button makes its spark once, the first tick it is on.
    if (windButton && state == kStateOn && !sparkMade)
        makeSpark();
    if (scripted)
        followStory();
    if (!applyLockouts())
        return;
    if (!runCountdown())
        return;
    const bool on = isOn();
    if (state == kStateOn && !on)
    {
        setState(kStateOff, false);
        onToggled();
    }
    else if (state == kStateOff && on)
    {
        setState(kStateOn, false);
        onToggled();
    }
}

void Switch::onToggled()
{
    // Chosen in order: scenery lockout, then shared lockout, then prerequisite or permanent saving
    // for switches outside group B, then the group-B timer.
    if (flags & kFlagEventScenery)
    {
        countdown = kSceneryLockout;
        grey();
    }
    else if (flags & kFlagSharedLockout)
    {
        Global::setSwitchTimerFlagA(1);
        countdown = kSharedLockout;
        grey();
    }
    else if (!timedGroupB())
    {
        if (prerequisiteId != 0 && Global::isSwitchOn(int(prerequisiteId)))
        {
            save();
            locked = 1;
            getAnimSequencer().requestState(kStateOn, 0);
        }
        else if (flags & kFlagPermanent)
        {
            save();
            locked = 1;
        }
    }
    else
    {
        // A group-B switch with no timer starts nothing.
        if (timer == 0)
            return;
        Global::setSwitchTimerFlagB(1);
        countdown = timerFrames();
        grey();
    }
    // Any timer overrides the countdown just set, so a scenery switch with p4 = 4 locks out for 60
    // frames, not 600.
    if (timer != 0)
        countdown = timerFrames();
}
