/*
 * Runs a lab door from spawn to open. The constructor reads the door number and key from the
 * record and snaps the position to its cell. It starts the door locked, with its column blocked,
 * unless the door number is 0 or the save slot already marks the door unlocked. tick() waits for
 * the heroine to arrive with the key, then for the opening animation to finish. InitState() does
 * each state's one-time work: the closed animation, the unlock sounds and cleared cells, or saving
 * the door bit.
 */
#include "game/platforms/LabDoor.h"

#include "game/app/SaveSlot.h"
#include "game/platforms/RoomHeroine.h"
#include "game/player/InventoryManager.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

constexpr uint16_t kLabDoorCategory = 0x201;
constexpr uint16_t kLabDoorTouchMask = 2;
constexpr float kLabDoorDepth = 5000.0f;
constexpr int32_t kUnlockPriority = 25;
constexpr int32_t kKeyPriority = 26;
constexpr int32_t kLabDoorOpenPriority = 5;

// Her current script command becomes an empty slot.
void emptyCurrentCommand(Tavessa& heroine)
{
    // The index wraps by kCommandCount, so this empties the ring slot that commandIndex points at.
    heroine.commands[heroine.commandIndex % Collidable::kCommandCount] = ScriptCommand{};
}

} // namespace

LabDoor::LabDoor(Plane* plane, float x, float y, AutoStart* record)
    : DungeonCollidable(plane, {x, y}, record),
      m_doorTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&LabDoor::tick>(this))
{
    setEntityType(kEntityType);
    doorNumber = record ? record->p0 : 0;
    // A key code below 2 names no treasure: the door stays locked.
    keyTreasure = uint8_t((record ? record->p1 : 0) - 2);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&LabDoor::animStateFactory>(this), {});
    // The cells are those of the position rounded down.
    float px = getPosition().x;
    float py = getPosition().y;
    if (std::isfinite(px) && std::isfinite(py))
        px = std::floor(px), py = std::floor(py);
    setPosition({px, py});
    // Door number 0 never locks, and an unlocked bit in the current save slot skips the lock as
    // well. Only locked doors stamp their cells.
    if (doorNumber != 0 && !SaveData::getCurrentSlot().isDoorUnlocked(doorNumber))
    {
        setState(kStateLocked, true);
        stampTiles();
    }
    else
        setState(kStateOpen, true);
    touchEnabled = 1;
    disableGravity();
    setVelocityXY(0.0f, 0.0f);
    collisionCategory = kLabDoorCategory;
    touchMask = kLabDoorTouchMask;
    hp = 0;
    setDepth(kLabDoorDepth);
}

LabDoor::~LabDoor() = default;

void LabDoor::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new LabDoor(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

void LabDoor::animStateFactory(AnimSequencer* sequencer, int32_t animState)
{
    switch (animState)
    {
    case kAnimClosed:
        sequencer->addSegment(AnimSegment(getAnim(), "Closed", 0.25f, -1), 0);
        break;
    case kAnimOpening:
        sequencer->addSegment(AnimSegment(getAnim(), "Opening", 0.25f, 1), 0);
        break;
    case kAnimOpen:
        sequencer->addSegment(AnimSegment(getAnim(), "Open", 0.25f, -1), 0);
        break;
    default:
        animStateFactoryFatal("LabDoor", uint32_t(animState));
    }
}

void LabDoor::fillCells(int32_t columns, uint8_t code)
{
    Plane* mainPlane = getWorld()->getMainPlane();
    Tilemap* map = mainPlane ? mainPlane->getTilemap() : nullptr;
    const Position& p = getPosition();
    // Any comparison with NaN is false, so NaN and infinite positions return here, and the bound
    // keeps the int32_t conversions in range.
    if (!map || !(std::fabs(p.x) < 1.0e6f) || !(std::fabs(p.y) < 1.0e6f))
        return;
    const auto x0 = int32_t(p.x);
    // The position is floored already, so y + 0.5 truncates back to y for non-negative y. A door
    // at (12, 7) covers rows 7 to 10 from column 12.
    const auto y0 = int32_t(p.y + 0.5f);
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t k = 0; k < kCellRows; ++k)
            map->setTile(x0 + c, y0 + k, code);
}

void LabDoor::stampTiles()
{
    fillCells(1, kTile_Block);
}

void LabDoor::clearTiles()
{
    // Clearing covers two columns, one more than stamping blocks.
    fillCells(2, kTile_Empty);
}

void LabDoor::InitState()
{
    Tavessa* heroine = roomHeroine(*getWorld());
    switch (state)
    {
    case kStateLocked:
        getAnimSequencer().requestState(kAnimClosed, 0);
        break;
    case kStateUnlocking:
    {
        if (heroine)
        {
            // She gets a play-anim command that starts at once; tick() empties her current command
            // once the door has opened.
            heroine->queueCommand(kCommandPlayAnimState, 0.0f, 0.0f, 0, nullptr);
            heroine->startCommand();
        }
        Snd::VoiceHandle voice = 0;
        // Both sounds share one voice handle, play at the door and use priorities 25 and 26.
        Snd::playSoundAtObject(&voice, *this, kUnlockSound, kUnlockPriority, 1, 1.0f, -1.0f);
        Snd::playSoundAtObject(&voice, *this, kKeySound, kKeyPriority, 1, 1.0f, -1.0f);
        getAnimSequencer().requestState(kAnimOpening, 0);
        clearTiles();
        break;
    }
    case kStateOpen:
        // Writing the door bit here makes the constructor start this door open on later visits.
        SaveData::getCurrentSlot().setDoorUnlocked(doorNumber, true);
        getAnimSequencer().requestState(kAnimOpen, 0);
        break;
    default:
        DungeonCollidable::InitState();
    }
}

void LabDoor::tick()
{
    Tavessa* heroine = roomHeroine(*getWorld());
    Player* player = roomPlayer(*getWorld());
    if (state == kStateLocked)
    {
        // All of these must hold in the same frame; standing in the EnterRun state blocks the
        // unlock.
        if (heroine && player && overlaps(heroine, kBoxBody, kBoxBody) && heroine->isOnGround() &&
            heroine->getState() != kTavessaState_EnterRun && player->getInventory().hasTreasure(keyTreasure))
        {
            // The key is taken in the same frame the state leaves locked, so it is used up only
            // once.
            player->getInventory().setTreasureOwned(keyTreasure, false, true);
            setState(kStateUnlocking, false);
        }
    }
    else if (state == kStateUnlocking)
    {
        // While she overlaps the door her x velocity is zeroed every frame, which holds her in
        // place as it opens.
        if (heroine && overlaps(heroine, kBoxBody, kBoxBody))
            heroine->setVelocityX(0.0f);
        // The opening segment plays once, so this waits for its single run to end.
        if (getAnimSequencer().getState() == kAnimOpening && getAnimSequencer().isFinished())
        {
            if (heroine)
            {
                // Her current command is emptied both before the set-state command is queued and
                // after it starts.
                emptyCurrentCommand(*heroine);
                heroine->queueCommand(kCommandSetState, 0.0f, 0.0f, 0, nullptr);
                heroine->startCommand();
                emptyCurrentCommand(*heroine);
            }
            // From here tick() matches neither branch, so the door stays open.
            setState(kStateOpen, false);
            Snd::playOnce(kOpenSound, kLabDoorOpenPriority);
        }
    }
}
