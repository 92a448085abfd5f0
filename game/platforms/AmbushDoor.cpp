/*
 * Drives an ambush door that shuts while the room's player has arenaLocked set and reopens when it
 * is cleared. tick, bound to the world's process, moves through Open, Closing, Closed and Opening.
 * InitState applies each state's entry: anim clip, visibility, sound, and stamping or clearing the
 * tiles the door blocks. Anim frame events add the slam shake and sounds. The vertical and
 * horizontal forms share this code and differ only in the data of their Form.
 */
#include "game/platforms/AmbushDoor.h"

#include "game/platforms/RoomHeroine.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/CameraShake.h"
#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

constexpr uint16_t kCategory = 0x201;
constexpr uint16_t kTouchMask = 2;
constexpr int16_t kHitPoints = 10;
// Plays all four clips at this speed; framesToTicks uses it to place the frame events.
constexpr float kSpeed = 0.25f;
constexpr int32_t kOpenPriority = 25;

const AmbushDoor::Form kVertical{kEntityType_AmbushDoor,
                                 "AmbushDoor",
                                 "AmbushDoor.anim",
                                 6600.0f,
                                 {"Closed", "Closing", "Opening", "Open"},
                                 0.0f,
                                 -1,
                                 2,
                                 0.5f,
                                 4,
                                 true};
const AmbushDoor::Form kHorizontal{kEntityType_AmbushDoorHorz,
                                   "AmbushDoorHorz",
                                   "AmbushDoorHorz.anim",
                                   5000.0f,
                                   {"Idle", "Shut", "Active", "Open"},
                                   0.5f,
                                   0,
                                   3,
                                   -1.5f,
                                   2,
                                   false};

} // namespace

AmbushDoor::AmbushDoor(Plane* plane, float x, float y, AutoStart* record) : AmbushDoor(plane, x, y, record, kVertical)
{
}

AmbushDoor::AmbushDoor(Plane* plane, float x, float y, AutoStart* record, const Form& doorForm)
    : DungeonCollidable(plane, {x, y}, record), form(doorForm),
      m_doorTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&AmbushDoor::tick>(this))
{
    setEntityType(form.entityType);
    loadAnim(form.animFile, {}, AnimSequencer::StateFactory::bind<&AmbushDoor::animStateFactory>(this),
             AnimSequencer::EventHandler::bind<&AmbushDoor::onAnimEvent>(this));
    // The door starts open and fully transparent. Only entering Closing makes it visible.
    setState(kStateOpen, false);
    setAlpha(0.0f);
    touchEnabled = 1;
    disableGravity();
    setVelocityXY(0.0f, 0.0f);
    collisionCategory = kCategory;
    touchMask = kTouchMask;
    hp = kHitPoints;
    const Position& p = getPosition();
    // Snaps finite positions down to whole units. Non-finite ones are left as they are, and
    // fillCells refuses them.
    if (std::isfinite(p.x) && std::isfinite(p.y))
        setPosition({std::floor(p.x), std::floor(p.y)});
    setDepth(form.depth);
}

AmbushDoor::~AmbushDoor() = default;

AmbushDoorHorz::AmbushDoorHorz(Plane* plane, float x, float y, AutoStart* record)
    : AmbushDoor(plane, x, y, record, kHorizontal)
{
}

void AmbushDoor::registerCreator()
{
    registerEntityCreator(kEntityType_AmbushDoor, [](const EntitySpawn& spawn) -> Drawable* {
        return new AmbushDoor(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

void AmbushDoorHorz::registerCreator()
{
    registerEntityCreator(kEntityType_AmbushDoorHorz, [](const EntitySpawn& spawn) -> Drawable* {
        return new AmbushDoorHorz(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

// Builds the clip for a door anim state; any state outside Closed to Open is fatal. Closing and
// Opening play once (loop count 1), while the resting clips loop (-1). Closing raises the slam at
// frame 7 and the settle one tick before frame 14; Opening raises the release on tick 1.
void AmbushDoor::animStateFactory(AnimSequencer* sequencer, int32_t animState)
{
    if (animState < kAnimClosed || animState > kAnimOpen)
        animStateFactoryFatal(form.className, uint32_t(animState));
    const bool once = animState == kAnimClosing || animState == kAnimOpening;
    sequencer->addSegment(AnimSegment(getAnim(), form.clips[animState - kAnimClosed], kSpeed, once ? 1 : -1), 0);
    if (animState == kAnimClosing)
    {
        // Frames 7 and 14 of the clip.
        sequencer->addFrameEvent(framesToTicks(7, kSpeed), kEventSlam, 0);
        sequencer->addFrameEvent(framesToTicks(14, kSpeed) - 1, kEventSettle, 0);
    }
    else if (animState == kAnimOpening)
        sequencer->addFrameEvent(1, kEventRelease, 0);
}

// The slam adds 2 to the vertical shake, the settle adds 1 and plays two more sounds, and the
// release plays one sound. The voice handle is discarded after each play.
void AmbushDoor::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    CameraShake* shake = getWorld()->getCameraShake();
    const Position& p = getPosition();
    Snd::VoiceHandle voice = 0;
    switch (id)
    {
    case kEventSlam:
        if (shake)
            shake->dy += 2.0f;
        Snd::playSoundAtWithPitch(&voice, p.x, p.y, kSlamSound, 1.5f, 14, 1, 0.5f);
        break;
    case kEventSettle:
        if (shake)
            shake->dy += 1.0f;
        Snd::playSoundAt(&voice, p.x, p.y, kSlamSound, 15, 1, 1.0f, -1.0f);
        Snd::playSoundAtWithPitch(&voice, p.x, p.y, kSlamSound, 0.5f, 16, 1, 1.0f);
        break;
    case kEventRelease:
        Snd::playSoundAt(&voice, p.x, p.y, kReleaseSound, 15, 1, 1.0f, -1.0f);
        break;
    default:
        break;
    }
}

// Writes code into a columns-by-rows block of the main plane's tilemap, starting from the position
// plus the form's shifts. For example, x 100.0 with xShift 0.5 and firstColumn -1 gives x0 =
// int(100.5) - 1 = 99.
void AmbushDoor::fillCells(uint8_t code)
{
    Plane* mainPlane = getWorld()->getMainPlane();
    Tilemap* map = mainPlane ? mainPlane->getTilemap() : nullptr;
    const Position& p = getPosition();
    // Skips the fill when there is no tilemap or when a coordinate is non-finite or beyond 1e6,
    // which keeps the int32_t conversions in range.
    if (!map || !(std::fabs(p.x) < 1.0e6f) || !(std::fabs(p.y) < 1.0e6f))
        return;
    const int32_t x0 = int32_t(p.x + form.xShift) + form.firstColumn;
    const auto y0 = int32_t(p.y + form.yShift);
    for (int32_t x = x0; x < x0 + form.columns; ++x)
        for (int32_t y = y0; y < y0 + form.rows; ++y)
            map->setTile(x, y, code);
}

void AmbushDoor::stampTiles()
{
    fillCells(kTile_Block);
}

void AmbushDoor::clearTiles()
{
    fillCells(kTile_Empty);
}

bool AmbushDoor::ambushActive() const
{
    const Player* player = roomPlayer(*getWorld());
    return player && player->arenaLocked != 0;
}

// Entry actions for each state. Closing becomes visible and stamps the blocking tiles before its
// anim plays. Opening clears them as soon as it starts. Other states fall back to the base class.
void AmbushDoor::InitState()
{
    AnimSequencer& sequencer = getAnimSequencer();
    switch (state)
    {
    case kStateClosed:
        sequencer.requestState(kAnimClosed, 0);
        break;
    case kStateClosing:
        setAlpha(1.0f);
        stampTiles();
        sequencer.requestState(kAnimClosing, 0);
        break;
    case kStateOpening:
    {
        Snd::VoiceHandle voice = 0;
        Snd::playSoundAtObject(&voice, *this, kOpenSound, kOpenPriority, 1, 1.0f, -1.0f);
        sequencer.requestState(kAnimOpening, 0);
        clearTiles();
        break;
    }
    case kStateOpen:
        sequencer.requestState(kAnimOpen, 0);
        break;
    default:
        DungeonCollidable::InitState();
    }
}

// Resting states only watch ambushActive. Forms with keepsCells also clear or stamp their tiles
// every frame while resting, so a change to those cells is undone.
void AmbushDoor::tick()
{
    const AnimSequencer& sequencer = getAnimSequencer();
    switch (state)
    {
    case kStateOpen:
        if (ambushActive())
            setState(kStateClosing, false);
        else if (form.keepsCells)
            clearTiles();
        break;
    case kStateClosed:
        if (!ambushActive())
            setState(kStateOpening, false);
        else if (form.keepsCells)
            stampTiles();
        break;
    case kStateClosing:
        // Checks the sequencer's state so that a finish left over from the previous clip is not
        // taken as the end of Closing.
        if (sequencer.getState() == kAnimClosing && sequencer.isFinished())
            setState(kStateClosed, false);
        break;
    case kStateOpening:
        if (sequencer.getState() == kAnimOpening && sequencer.isFinished())
        {
            // Tells the room's player that the doors opened and starts its post-ambush countdown
            // before the door goes to rest.
            if (Player* player = roomPlayer(*getWorld()))
            {
                player->ambushDoorsOpened = 1;
                player->postAmbushCountdown = kPostAmbushFrames;
            }
            setState(kStateOpen, false);
        }
        break;
    default:
        break;
    }
}
