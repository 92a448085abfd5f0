/*
 * Runs one lab's boss gate as a state machine over four anim states. The constructor takes the lab
 * from the data file name, or else from the record, reads whether its boss is beaten, and picks
 * Open or Closed. The tick opens a closed pending door and closes an open one behind the heroine
 * once her exit clip ends. It releases her when the slam voice stops. The voice field carries the
 * current open or slam sound between ticks, and a session flag per lab, set when an opening ends,
 * makes later doors of that lab start open.
 */
#include "game/platforms/BossDoor.h"

#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/platforms/RoomHeroine.h"
#include "game/world/AutoStart.h"
#include "game/world/CameraShake.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

struct Lab
{
    const char* namePart;
    int storyFlag; // set once the lab's boss is beaten
};
// labOfDataFile returns the first entry whose name part occurs anywhere in the file name, so an
// entry's index is the lab number used for the flags and the clip prefixes.
constexpr Lab kLabs[BossDoor::kLabCount] = {
    {"LAB_PV", 127}, {"LAB_IS", 128}, {"LAB_DE", 129}, {"LAB_UW", 130}, {"LAB_IF", 131},
};
constexpr const char* kPrefixes[BossDoor::kLabCount] = {"Lab1", "Lab2", "Lab3", "Lab4", "Lab5"};

constexpr uint16_t kBossDoorCategory = 0x20;
constexpr uint16_t kBossDoorTouchMask = 0x03;
constexpr float kBossDoorDepth = 5848.0f;
constexpr int32_t kBossDoorSoundPriority = 5;
constexpr uint32_t kBossDoorShakeInterval = 3;
constexpr float kShakeStep = 0.08f;
// She arrives through this door when she starts within a tile of it.
constexpr float kArrivalReach = 1.0f;

} // namespace

BossDoor::BossDoor(Plane* plane, float x, float y, AutoStart* record)
    : DungeonCollidable(plane, {x, y}, record),
      m_doorTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&BossDoor::tick>(this))
{
    setEntityType(kEntityType);
    World& world = *getWorld();
    // Used only when the file name names no lab; in that case beaten stays 0 and the clips carry
    // no prefix.
    lab = record ? record->p2 : 0;
    beaten = 0;
    const int32_t found = labOfDataFile(world.getDataFileName());
    labLevel = found >= 0;
    if (labLevel)
    {
        lab = uint8_t(found);
        beaten = SaveData::getCurrentSlot().getStoryFlag(kLabs[found].storyFlag) ? 1 : 0;
    }
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&BossDoor::animStateFactory>(this), {});
    // Pending means the tick still has a move to make: opening from Closed, or closing behind a
    // heroine who leaves.
    pending = 1;
    Tavessa* heroine = roomHeroine(world);
    AnimSequencer& sequencer = getAnimSequencer();
    // Only the horizontal distance counts: a heroine at x 12.5 is 0.5 from a door at x 13, so the
    // door starts open.
    if (heroine && std::fabs(heroine->getPosition().x - x) <= kArrivalReach)
        sequencer.requestState(kAnimOpen, 0);
    else
    {
        sequencer.requestState(kAnimClosed, 0);
        // The door of a beaten lab that she did not come through has nothing pending and stays
        // shut.
        if (beaten)
            pending = 0;
    }
    // Checked after the choice above: a door of a lab already opened this session asks for Open
    // again, unless the boss is beaten.
    if (Global::isBossDoorFlagSet(lab) && !beaten)
        sequencer.requestState(kAnimOpen, 0);
    setDepth(kBossDoorDepth);
    if (heroine)
        heroine->bossDoor = 1;
    hp = 0;
    touchEnabled = 1;
    collisionCategory = kBossDoorCategory;
    touchMask = kBossDoorTouchMask;
}

BossDoor::~BossDoor() = default;

void BossDoor::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new BossDoor(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

int32_t BossDoor::labOfDataFile(const std::string& dataFileName)
{
    for (int32_t i = 0; i < kLabCount; ++i)
        if (dataFileName.find(kLabs[i].namePart) != std::string::npos)
            return i;
    return -1;
}

const char* BossDoor::clipPrefix(int32_t labIndex)
{
    return labIndex >= 0 && labIndex < kLabCount ? kPrefixes[labIndex] : "";
}

void BossDoor::animStateFactory(AnimSequencer* sequencer, int32_t animState)
{
    const char* names[] = {"Closed", "Closing", "Opening", "Open"};
    if (animState < kAnimClosed || animState > kAnimOpen)
        animStateFactoryFatal("BossDoor", uint32_t(animState));
    // E.g. lab index 2 in a lab level with state Opening gives "Lab3Opening"; names is indexed by
    // the state itself because the states run from 0 to 3.
    const std::string clip = std::string(labLevel ? clipPrefix(lab) : "") + names[animState];
    // A door outside the labs, or a file without the lab's clips, shows nothing.
    if (getAnim() && getAnim()->findClip(clip.c_str()) >= 0)
        sequencer->addSegment(AnimSegment(getAnim(), clip.c_str(), 0.25f, 1), 0);
}

void BossDoor::shake()
{
    CameraShake* cameraShake = getWorld()->getCameraShake();
    // The offsets grow only on frames whose count divides by 3, e.g. frames 0, 3 and 6.
    if (cameraShake && Global::getFrameCount() % kBossDoorShakeInterval == 0)
        cameraShake->dx += kShakeStep, cameraShake->dy += kShakeStep;
}

void BossDoor::stopVoice()
{
    if (Snd::audio().isVoicePlaying(&voice))
        Snd::audio().stopVoice(&voice);
}

void BossDoor::tick()
{
    Tavessa* heroine = roomHeroine(*getWorld());
    AnimSequencer& sequencer = getAnimSequencer();
    if (pending)
    {
        // She is held from her first exit frame, but the door closes only after her own exit clip
        // has ended, and she is hidden at that moment.
        if (sequencer.getState() == kAnimOpen && heroine && heroine->getState() == kTavessaState_ExitDoor)
        {
            heroine->doorHold = 1;
            if (heroine->getAnimSequencer().isFinished())
            {
                Snd::playOnce(kOpenSound, kBossDoorSoundPriority, -1.0f, &voice);
                sequencer.requestState(kAnimClosing, 0);
                pending = 0;
                heroine->setAlpha(0.0f);
            }
        }
        else if (sequencer.getState() == kAnimClosed)
        {
            // A pending door that is Closed starts opening on its first tick; pending stays set,
            // so once Open it waits for her to leave.
            Snd::playOnce(kOpenSound, kBossDoorSoundPriority, -1.0f, &voice);
            sequencer.requestState(kAnimOpening, 0);
        }
    }
    if (sequencer.getState() == kAnimOpening)
    {
        shake();
        if (sequencer.isFinished())
        {
            // The opening sound is cut when the door stops moving; the slamming sound is not kept
            // in voice, so the hold below never waits on it.
            stopVoice();
            Snd::playOnce(kSlammingSound, kBossDoorSoundPriority);
            sequencer.requestState(kAnimOpen, 0);
            // From here on, doors of this lab made later in the session start open.
            Global::setBossDoorFlag(lab);
        }
    }
    else if (sequencer.getState() == kAnimClosing)
    {
        shake();
        if (sequencer.isFinished())
        {
            stopVoice();
            Snd::playOnce(kSlamSound, kBossDoorSoundPriority, -1.0f, &voice);
            sequencer.requestState(kAnimClosed, 0);
            // The slam is kept in voice so that the next branch can hold her until it stops.
            closedBehind = 1;
        }
    }
    else if (sequencer.getState() == kAnimClosed && closedBehind)
    {
        // Checked on each tick while closedBehind is set; until then she stays held.
        if (!Snd::audio().isVoicePlaying(&voice))
        {
            if (heroine)
                heroine->doorHold = 0;
            closedBehind = 0;
        }
    }
}
