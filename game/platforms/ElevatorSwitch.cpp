/*
 * Implements a puzzle switch that, struck while lit, reads its column of a text sheet and raises
 * global up, down and skip flags for elevators 1 to 3. Hits are refused while any elevator is
 * busy, and a used switch leaves the hit list. Each tick counts down the life of the raised flags
 * and clears them all at zero. A used switch lights again only once its hold has run out and no
 * elevator is busy.
 */
#include "game/platforms/ElevatorSwitch.h"

#include "game/app/Global.h"
#include "game/platforms/RoomHeroine.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <charconv>
#include <cstring>
#include <string>

namespace
{

constexpr uint32_t kElevatorSwitchHurtCategory = 0x20;
constexpr uint16_t kElevatorSwitchCategory = 0x20;
constexpr uint16_t kElevatorSwitchTouchMask = 0x102;
constexpr int16_t kElevatorSwitchHitPoints = 5000;
// Hits that reach a switch: the bits of the heroine's strikes and bullets.
constexpr uint32_t kElevatorSwitchStrikeMask = 0x2F;
constexpr int32_t kElevatorSwitchHitPriority = 5;

} // namespace

ElevatorSwitch::ElevatorSwitch(Plane* plane, float x, float y, AutoStart* record)
    : DungeonCollidable(plane, {x, y}, record),
      m_switchTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&ElevatorSwitch::tick>(this))
{
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&ElevatorSwitch::animStateFactory>(this), {});
    switchNumber = record ? record->p0 : 0;
    setState(kStateReady, false);
    // Or-ed in, so any hurt bits the base already set are kept.
    hurtCategory |= kElevatorSwitchHurtCategory;
    touchEnabled = 1;
    collisionCategory = kElevatorSwitchCategory;
    touchMask = kElevatorSwitchTouchMask;
    hp = kElevatorSwitchHitPoints;
    disableGravity();
    setVelocityXY(0.0f, 0.0f);
    addToHitList();
    sheet = Zentrel::IntrusivePtr<Zentrel::Text::TextSheet>::adopt(Zentrel::Text::TextSheet::load(kSheetFile));
    hold = 0;
    requestTime = 0;
}

ElevatorSwitch::~ElevatorSwitch() = default;

void ElevatorSwitch::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new ElevatorSwitch(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

void ElevatorSwitch::animStateFactory(AnimSequencer* sequencer, int32_t animState)
{
    if (animState == kStateReady)
        sequencer->addSegment(AnimSegment(getAnim(), "IdleOn", 0.25f, -1), 0);
    else if (animState == kStateUsed)
        sequencer->addSegment(AnimSegment(getAnim(), "IdleOff", 0.25f, -1), 0);
}

int32_t ElevatorSwitch::registerHit(HitInfo hit)
{
    // noImpactEffect is set on refusal and cleared otherwise, so no value lingers from an earlier
    // hit.
    if (switchRefusesStrike(*getWorld(), hit) || Global::isElevatorBusy())
    {
        noImpactEffect = 1;
        return kHitInvalid;
    }
    noImpactEffect = 0;
    return Collidable::registerHit(hit);
}

void ElevatorSwitch::onHurt(HitInfo hit)
{
    const Tavessa* heroine = roomHeroine(*getWorld());
    // Without a heroine, only the hit's strike bits and the ready state are checked.
    if ((heroine && heroine->isInChargedRun()) || (hit.targetMask & kElevatorSwitchStrikeMask) == 0 ||
        (heroine && heroine->getState() == kTavessaState_DownThrust) || state != kStateReady)
        return;
    // Set before the flags are raised; tick clears every elevator flag 20 frames later.
    requestTime = kRequestTime;
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAtObject(&voice, *this, kHitSound, kElevatorSwitchHitPriority, 1, 1.0f, -1.0f);
    sendRequests();
    setState(kStateUsed, false);
}

int32_t ElevatorSwitch::cell(const char* row) const
{
    if (!sheet)
        return 0;
    const std::string column = "Switch" + std::to_string(switchNumber);
    const char* text = sheet->getString(row, column.c_str());
    // "<String not found>", "<Localization not found>" and every other word read 0.
    const char* end = text + std::strlen(text);
    int32_t value = 0;
    const std::from_chars_result read = std::from_chars(text, end, value);
    // The whole text must be a decimal int that fits. "2" gives 2 and "-1" gives -1, while "2a",
    // an empty cell or an out-of-range number give 0.
    return read.ec == std::errc() && read.ptr == end && read.ptr != text ? value : 0;
}

void ElevatorSwitch::sendRequests()
{
    for (int32_t n = 1; n <= kElevators; ++n)
    {
        const std::string row = "Elevator" + std::to_string(n);
        const int32_t request = cell(row.c_str());
        if (request != kRequestUp && request != kRequestDown)
            continue;
        // A skip row is read only for an elevator that got a direction. Flags already raised are
        // never cleared here.
        if (cell((row + "Skip").c_str()) != 0)
            Global::setElevatorSkip(n);
        if (request == kRequestUp)
            Global::setElevatorStateA(n);
        else
            Global::setElevatorStateB(n);
    }
}

void ElevatorSwitch::InitState()
{
    if (state == kStateReady)
    {
        addToHitList();
        getAnimSequencer().requestState(kStateReady, 0);
    }
    else if (state == kStateUsed)
    {
        removeFromHitList();
        getAnimSequencer().requestState(kStateUsed, 0);
        // Starts the 30-frame wait that tick counts down before the switch can light again.
        hold = kHold;
    }
}

void ElevatorSwitch::tick()
{
    // Testing before the decrement keeps the unsigned count from wrapping: once it reaches 0, it
    // stays 0.
    if (requestTime != 0 && --requestTime == 0)
        Global::clearElevatorStates();
    if (state == kStateUsed)
    {
        if (hold != 0)
            --hold;
        // A switch struck at frame 0 gets hold 30 when it turns used. If the elevators stop by
        // frame 10, it still waits until the hold ends, about frame 30, then clears all flags and
        // lights.
        if (!Global::isElevatorBusy() && hold == 0)
        {
            Global::clearElevatorStates();
            setState(kStateReady, false);
        }
    }
    else if (state == kStateReady && Global::isElevatorBusy())
        setState(kStateUsed, false);
}
