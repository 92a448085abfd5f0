/*
 * Runs a door whose lock is kept in the current save slot. The constructor picks the desert art
 * and plane from the world's data file name and shows the door open or closed. A per-tick callback
 * watches a closed door until its number is unlocked. It then plays the opening clip, after a
 * countdown for desert doors, shaking the camera on every third frame and switching to the open
 * loop once the clip finishes.
 */
#include "game/platforms/Door.h"

#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/CameraShake.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <string>

namespace
{

constexpr uint16_t kDoorCategory = 0x20;
constexpr uint16_t kDoorTouchMask = 0x03;
constexpr float kDoorDepth = 4998.0f;
constexpr float kDesertDepth = 3000.0f;
constexpr int32_t kDoorSoundPriority = 5;
constexpr uint32_t kDoorShakeInterval = 3;

} // namespace

Door::Door(Plane* plane, float x, float y, AutoStart* record)
    : DungeonCollidable(plane, {x, y}, record),
      m_doorTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Door::tick>(this))
{
    setEntityType(kEntityType);
    World& world = *getWorld();
    // Door number 0 counts as unlocked: it starts open, and the tick never checks it.
    doorNumber = record ? record->p2 : 0;
    setDepth(kDoorDepth);
    hp = 0;
    touchEnabled = 1;
    collisionCategory = kDoorCategory;
    touchMask = kDoorTouchMask;
    const auto loader = AnimSequencer::StateFactory::bind<&Door::animStateFactory>(this);
    // Any data file name containing kDesertDataFile makes a desert door, with its own art and
    // plane and depth 3000 in place of 4998.
    if (world.getDataFileName().find(kDesertDataFile) != std::string::npos)
    {
        desert = 1;
        loadAnim(kDesertAnimFile, {}, loader, {});
        moveToPlane(world.getPlane(kDesertPlane));
        setDepth(kDesertDepth);
    }
    else
        loadAnim(kAnimFile, {}, loader, {});
    // A door already unlocked in the save goes straight to the open loop, with no opening clip,
    // sound or shake.
    const bool open = doorNumber == 0 || SaveData::getCurrentSlot().isDoorUnlocked(doorNumber);
    getAnimSequencer().requestState(open ? kAnimOpen : kAnimClosed, 0);
}

Door::~Door() = default;

void Door::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Door(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

void Door::animStateFactory(AnimSequencer* sequencer, int32_t animState)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (animState)
    {
    // Desert doors hold frame 0 of "Closed" while other doors play "Idle". A non-desert door's
    // opening state reuses the "Open" clip.
    case kAnimClosed:
        sequencer->addSegment(desert ? AnimSegment::frameRange(a, "Closed", 0, 1, 0.25f, 1)
                                     : AnimSegment(a, "Idle", 0.25f, 1),
                              0);
        break;
    case kAnimOpening:
        sequencer->addSegment(AnimSegment(a, desert ? "Opening" : "Open", 0.25f, 1), 0);
        break;
    case kAnimOpen:
        sequencer->addSegment(AnimSegment(a, "Open", 0.25f, -1), 0);
        break;
    default:
        animStateFactoryFatal("Door", uint32_t(animState));
    }
}

bool Door::isQuietLevel() const
{
    const std::string& level = getWorld()->getLevelName();
    for (const char* quiet : kQuietLevels)
        if (level == quiet)
            return true;
    return false;
}

void Door::startOpening()
{
    getAnimSequencer().requestState(kAnimOpening, 0);
    if (getWorld()->getLevelName() != kSilentLevel)
        Snd::playOnce(kSlideSound, kDoorSoundPriority);
}

void Door::tick()
{
    CameraShake* shake = getWorld()->getCameraShake();
    const bool shakeFrame = Global::getFrameCount() % kDoorShakeInterval == 0;
    AnimSequencer& sequencer = getAnimSequencer();
    // delayRunning is checked before the animation state, so the still-closed door does not
    // restart the countdown each tick.
    if (delayRunning)
    {
        // The door opens on the tick after the countdown reaches 0, so a delay of n takes n + 1
        // ticks.
        if (delayCountdown == 0)
        {
            delayRunning = 0;
            startOpening();
        }
        else
        {
            --delayCountdown;
            // The shake is set, not added to, so it holds at 0.15 through the wait.
            if (shakeFrame && shake)
                shake->dx = 0.0f, shake->dy = 0.15f;
        }
    }
    else if (sequencer.getState() == kAnimOpening)
    {
        if (shakeFrame && shake)
        {
            // Desert doors set a fixed shake, other doors add 0.1 each time, and doors on quiet
            // levels add nothing.
            if (desert)
                shake->dx = 0.0f, shake->dy = 0.3f;
            else if (!isQuietLevel())
                shake->dx += 0.1f, shake->dy += 0.1f;
        }
        if (sequencer.isFinished())
        {
            if (!isQuietLevel())
                Snd::playOnce(kBlastSound, kDoorSoundPriority);
            sequencer.requestState(kAnimOpen, 0);
        }
    }
    else if (sequencer.getState() == kAnimClosed)
    {
        // The unlock is polled every tick, so an unlock made while the room is shown opens the
        // door.
        if (doorNumber != 0 && SaveData::getCurrentSlot().isDoorUnlocked(doorNumber))
        {
            if (desert)
            {
                delayRunning = 1;
                delayCountdown = kDesertDelay;
            }
            else
                startOpening();
        }
    }
}
