/*
 * Runs the player's side of a level. When a world is set it places the heroine, and each frame it
 * feeds her the controls and turns her position among scene rectangles into door entries, exits,
 * arena seals and endless-area records. The Player registers itself as the global player and the
 * sound listener, owns the HUD and camera, and creates the inventory on first use. update works in
 * a fixed order: input, the arena and ambush steps, the up press or the exit scan, the camera, the
 * heroine-only wait, and then the pirate flare sequence that useItem starts. Room records are
 * cleared whenever the world is left.
 */
#include "game/player/Player.h"

#include "engine/Core/Random.h"
#include "game/app/Achievements.h"
#include "game/app/GameControls.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/conversation/ConversationManager.h"
#include "game/player/Hud.h"
#include "game/player/InventoryManager.h"
#include "game/player/Tavessa.h"
#include "game/world/GameCamera.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{

using Point = Zentrel::Render::Vec2;

// Scene rectangle data words.
constexpr int kKind = 0;
// Door rects keep the target door in data1's low byte, the lock in data2 and the direction bits
// below in data3. Arena rects keep their switch and chest bit in data1.
constexpr int kData1 = 1;
constexpr int kData2 = 2;
constexpr int kData3 = 3;

constexpr uint16_t kEndlessKind = 52;
constexpr uint16_t kFacingLeftBit = 0x1;
constexpr uint16_t kWalkThroughBit = 0x2;
constexpr uint16_t kVerticalBit = 0x4;
// In arena data1, the low 15 bits name a switch that must be on, with 0 meaning no switch. The top
// bit makes a cleared arena reveal its chests.
constexpr uint16_t kArenaSwitchMask = 0x7FFF;
constexpr uint16_t kArenaChestBit = 0x8000;

// Door locks: 0 and 57 none, 1..56 a treasure key, above 57 a door flag.
constexpr uint16_t kFirstKey = 1;
constexpr uint16_t kLastKey = 56;
constexpr uint16_t kNoLock = 57;

// The smallest view the camera rectangle is widened to.
constexpr float kMinCameraWidth = 25.0f;
constexpr float kMinCameraHeight = 15.0f;
// The arena seal refuses rectangles larger than any room.
constexpr float kLargestArenaSide = 4096.0f;

// A stick y above this counts as up. Up fires only on the frame the stick crosses it from at or
// below.
constexpr float kStickUp = 0.8f;
constexpr float kGainNumberLift = 3.5f;
// Frame intervals: an arena wave advances every 15th frame, an idle exit scan runs every 3rd
// frame, and one point of health is refilled every 10th frame.
constexpr uint32_t kArenaWaveInterval = 15;
constexpr uint32_t kExitScanInterval = 3;
constexpr uint32_t kRefillInterval = 10;

// The dungeons whose finished story closes their flagged doors.
struct DungeonDoors
{
    const char* code;
    int storyFlag;
};
// When the world's data file name contains one of these codes and that code's story flag is set,
// tryEnterDoor refuses the level's doors whose door flag is above kNoLock.
constexpr DungeonDoors kDungeonDoors[] = {
    {"LAB_PV", 127}, {"LAB_IS", 128}, {"LAB_DE", 129}, {"LAB_UW", 130}, {"LAB_IF", 131},
};

// Keys some doors name that never open them by an up press.
bool isUnusableKey(uint16_t id)
{
    // tryEnterDoor skips doors locked by these ids even when the key is owned; checkExits has no
    // such test.
    return id == 14 || id == 15 || id == 19 || id == 23;
}

// The heroine's states in which no item can be used.
bool refusesItems(int32_t state)
{
    switch (state)
    {
    case kTavessaState_PitFall:
    case kTavessaState_HazardRespawn:
    case kTavessaState_Dead:
    case kTavessaState_Stagger:
    case kTavessaState_Hidden:
    case kTavessaState_EnterStand:
    case kTavessaState_ExitDoor:
        return true;
    default:
        return false;
    }
}

// The scene name fits a departure's 32-byte level name with its terminating zero.
bool isTakeableName(const SceneRect& rect)
{
    // strnlen stops at kNameSize, so a name with no terminating zero is still measured inside its
    // buffer.
    const size_t length = strnlen(rect.sceneName, SceneRect::kNameSize);
    return length > 0 && length < World::kLevelNameSize;
}

bool isSceneNameEmpty(const SceneRect& rect)
{
    return rect.sceneName[0] == '\0';
}

uint8_t lowByte(uint16_t word)
{
    return static_cast<uint8_t>(word & 0xFF);
}

int32_t whole(float value)
{
    return static_cast<int32_t>(value);
}

} // namespace

// Null while no player exists. Otherwise it returns the player's inventory, which this call
// creates and loads on first use.
InventoryManager* currentInventory()
{
    Player* player = Global::getPlayer();
    return player ? &player->getInventory() : nullptr;
}

// The HUD is made only when there is an app context; without one, every HUD call below is skipped.
Player::Player(AppContext* app) : m_app(app)
{
    Global::setPlayer(this);
    Snd::setListener(this);
    if (app)
    {
        m_hud = std::make_unique<Hud>(this);
        m_hud->setHeartCount(getMaxHealth());
        m_hud->setHealth(Global::getHealth());
    }
}

// The global pointer is cleared first so nothing reaches a half-destroyed player. The listener is
// cleared only if no other object has taken it.
Player::~Player()
{
    Global::setPlayer(nullptr);
    m_hud.reset();
    leaveWorld();
    forgetRoomRecords();
    if (Snd::getListener() == this)
        Snd::setListener(nullptr);
}

// The first call loads the sheet, which can throw.
InventoryManager& Player::getInventory()
{
    if (!m_inventory)
        m_inventory = std::make_unique<InventoryManager>();
    return *m_inventory;
}

void Player::onHealthChanged(uint8_t health, bool showGain)
{
    const uint8_t before = m_health;
    m_health = health;
    if (m_hud)
    {
        m_hud->setHeartCount(getMaxHealth());
        m_hud->setHealth(health);
    }
    if (showGain && health > before && m_world && m_tavessa)
    {
        const Point& at = m_tavessa->getPosition();
        m_world->addDamageNumber(at.x, at.y + kGainNumberLift, health - before, false);
    }
}

bool Player::getHeroinePosition(Zentrel::Render::Vec2& out) const
{
    if (!m_tavessa)
        return false;
    out = m_tavessa->getPosition();
    return true;
}

// Four points per container plus two free containers, capped at 255. 0 containers give 8, and 62
// give 256, which is capped to 255.
int Player::getMaxHealth()
{
    return std::min((SaveData::getCurrentSlot().u8(SaveSlot::HeartContainers) + 2) * 4, 255);
}

// Adds a container, stopping at 255, then heals to the new maximum. It goes through a live player
// so the HUD's heart count follows; with no player, only the save is written.
uint8_t Player::addHeartContainer()
{
    SaveSlot& slot = SaveData::getCurrentSlot();
    const uint8_t containers = slot.u8(SaveSlot::HeartContainers);
    const uint8_t more = containers < 255 ? static_cast<uint8_t>(containers + 1) : containers;
    if (Player* player = Global::getPlayer())
        player->setHeartContainers(more);
    else
        slot.setU8(SaveSlot::HeartContainers, more);
    Global::setHealth(static_cast<uint8_t>(getMaxHealth()), true);
    return more;
}

void Player::setHeartContainers(uint8_t n)
{
    SaveData::getCurrentSlot().setU8(SaveSlot::HeartContainers, n);
    if (m_hud)
    {
        m_hud->setHeartCount(getMaxHealth());
        m_hud->setHealth(Global::getHealth());
    }
}

// update clears heroineOnly once her animation finishes, or, in the restore state, once her health
// is full.
void Player::freezeWorld()
{
    if (m_world)
        m_world->hideAfterImages();
    heroineOnly = 1;
}

void Player::forgetRoomRecords()
{
    arenaLocked = 0;
    arenaRect = nullptr;
    arenaUnlockDelay = 0;
    savedArenaTiles.clear();
    ambushDoorsOpened = 0;
    postAmbushCountdown = 0;
    lastClearedArena = nullptr;
    inEndlessArea = 0;
    endlessAreaRect = nullptr;
}

// The camera is dropped before the heroine it follows is removed. The world's player is cleared
// only if it still points at her.
void Player::leaveWorld()
{
    if (!m_world)
        return;
    m_camera.reset();
    if (m_world->getPlayer() == m_tavessa)
        m_world->setPlayer(nullptr);
    // The world deletes her with its kill list or with itself.
    if (m_tavessa)
        m_tavessa->remove();
    m_tavessa = nullptr;
    m_world = nullptr;
    // The arena and the endless area are records of the room just left.
    forgetRoomRecords();
}

// A new world builds the heroine, the camera and her arrival. Setting the same world again only
// re-arms the up press and refreshes the HUD. The level argument is unused.
void Player::setWorld(World* world, const char* level, int32_t door)
{
    (void)level;
    if (!world)
        return;
    if (world != m_world)
    {
        leaveWorld();
        m_world = world;
        Plane* main = world->getMainPlane();
        const float* bounds = main->getBounds();
        Point start = world->getPlayerStart();
        int32_t cameraRect = -1;
        bool walkThrough = false;
        bool vertical = false;

        // A level with a player start ignores the door.
        if (door != -1 && start.x == 0.0f && start.y == 0.0f)
        {
            // Doors are looked up by a byte index, so a door outside 0..255 finds nothing and she
            // falls back to the layer's middle. She stands at the door's bottom centre, and its
            // data3 bits choose how she arrives. A pending facing override replaces her facing and
            // is consumed.
            const SceneRect* rect =
                door >= 0 && door <= UINT8_MAX ? world->findSceneRect(static_cast<uint8_t>(door)) : nullptr;
            if (rect)
            {
                start = {(rect->left + rect->right) / 2.0f, rect->bottom};
                cameraRect = rect->inRoom;
                arrivalFacingLeft = (rect->data[kData3] & kFacingLeftBit) != 0 ? 1 : 0;
                walkThrough = (rect->data[kData3] & kWalkThroughBit) != 0;
                vertical = (rect->data[kData3] & kVerticalBit) != 0;
                if (Global::hasFacingOverride())
                {
                    arrivalFacingLeft = Global::getFacingOverride();
                    Global::setFacingOverride(0);
                }
            }
            else
            {
                // The level lacks the door: the middle of the main layer.
                start = {(bounds[0] + bounds[2]) / 2.0f, (bounds[1] + bounds[3]) / 2.0f};
            }
        }

        // isAtArrivalDoor reads the rects under her new position, so it must come after she is
        // created. Vertical arrivals use the rope if the departure set that flag, walk-through
        // doors walk her in, and other doors play the door entrance facing the saved side.
        m_tavessa = new Tavessa(main, this, {start.x, start.y});
        if (isAtArrivalDoor())
        {
            if (vertical)
            {
                if (Global::getArriveOnRope())
                    m_tavessa->arriveOnRope(Global::getRopeArrivalMode() != 0);
                else
                    m_tavessa->arriveVertically(arrivalFacingLeft != 0);
            }
            else if (walkThrough)
                m_tavessa->arriveWalking(arrivalFacingLeft != 0);
            else
            {
                m_tavessa->setFacing(arrivalFacingLeft ? -1.0f : 1.0f);
                m_tavessa->arriveThroughDoor();
            }
        }
        else
            Global::setHeroineFlagA(0);
        arrivalFacingLeft = 0;
        m_health = Global::getHealth();

        // The camera box: the door's camera rectangle, else the main layer's bounds.
        float left = bounds[0];
        float bottom = bounds[1];
        float right = bounds[2];
        float top = bounds[3];
        if (cameraRect >= 0)
        {
            if (const LevelRect* box = world->findRect(static_cast<uint16_t>(cameraRect)))
            {
                left = box->left;
                bottom = box->bottom;
                right = box->right;
                top = box->top;
            }
        }
        // Widening keeps the box centred unless that would pass 0. Left 10, right 20 becomes
        // 2.5..27.5, while left 3, right 13 becomes 0..25. A box that is too short only grows
        // upward.
        if (right - left < kMinCameraWidth)
        {
            left = std::max(left - (kMinCameraWidth - (right - left)) / 2.0f, 0.0f);
            right = left + kMinCameraWidth;
        }
        if (top - bottom < kMinCameraHeight)
            top = bottom + kMinCameraHeight;

        world->setPlayer(m_tavessa);
        world->cameraRectId = cameraRect;
        m_camera = std::make_unique<GameCamera>(world, m_tavessa, left, bottom, right, top);
    }

    // Up counts as held from arrival and her start spot is remembered, so holding up through a
    // door does not enter the door she arrived at.
    lastUpPosition = m_tavessa->getPosition();
    lastUpArmed = 1;
    upHeldSinceArrival = 1;
    if (m_hud)
    {
        m_hud->setHeartCount(getMaxHealth());
        m_hud->setHealth(Global::getHealth());
        // The heart bar never slides out in the level whose name holds "ST_04".
        if (world->getLevelName().find("ST_04") != std::string::npos)
            m_hud->keepVisible = 1;
    }
}

// The first door rect under her decides. A door whose data3 equals kFacingOverrideDoor counts only
// while an override is pending, and finding any door clears that pending mark. A door with data3
// of 0 is not an arrival door.
bool Player::isAtArrivalDoor()
{
    if (!m_world || !m_tavessa)
        return false;
    SceneRect* rects[kMaxRectsAt];
    const Point& at = m_tavessa->getPosition();
    const size_t n = m_world->getSceneRectsAt(at.x, at.y, rects, kMaxRectsAt);
    for (size_t i = 0; i < n; ++i)
    {
        const SceneRect& rect = *rects[i];
        if (rect.data[kKind] != kDoorKind)
            continue;
        if (rect.data[kData3] == kFacingOverrideDoor && !Global::hasFacingOverride())
            continue;
        Global::setHasFacingOverride(0);
        return rect.data[kData3] != 0;
    }
    return false;
}

// saveRequest is cleared at the start of each frame. Each action stays active while its button is
// either pressed or held.
void Player::update()
{
    if (m_hud)
        m_hud->update();
    if (!m_world || !m_tavessa)
        return;
    Tavessa& heroine = *m_tavessa;
    saveRequest = 0;
    ::Vec2 move;
    GameControls::getMoveVector(move);
    heroine.setInput({move.x, move.y}, GameControls::isJumpPressed() || GameControls::isJumpHeld(),
                     GameControls::isAttackPressed() || GameControls::isAttackHeld(),
                     GameControls::isHatPressed() || GameControls::isHatHeld(),
                     GameControls::isScimitarPressed() || GameControls::isScimitarHeld(),
                     GameControls::isShootPressed() || GameControls::isShootHeld(),
                     GameControls::isLampPressed() || GameControls::isLampHeld());

    // The interact input the world's talk target reads in its next update.
    heroine.interactPressed = GameControls::isShootOrEnterPressed() ? 1 : 0;

    // The arena and ambush timers step every frame, even on frames when no exit scan runs.
    stepArena();
    stepPostAmbush();

    // The up input: a fresh push of the stick past 0.8 or the up button, never twice
    // at one spot.
    ::Vec2 stick;
    GameControls::getLeftStick(stick);
    if (upHeldSinceArrival && move.y <= 0.0f && stick.y <= kStickUp)
    {
        // Up let go since she arrived: a new press where she stands is the player's own.
        upHeldSinceArrival = 0;
        lastUpArmed = 0;
    }
    const ConversationManager* talk = m_world->conversationManager;
    bool up = false;
    // Up is ignored during a fade-in, a running conversation or a cutscene, until up has been
    // released since arrival, and at the spot where it last fired over nothing.
    if (!Transition::isFadingIn() && (!talk || talk->isIdle()) && m_world->cutsceneCount == 0 &&
        !upHeldSinceArrival && !(lastUpArmed && heroine.getPosition() == lastUpPosition))
        up = (stick.y > kStickUp && previousStickY <= kStickUp) || GameControls::isUpPressed();
    // Stored every frame, ignored ones included, so a stick already held past 0.8 never counts as
    // a fresh press.
    previousStickY = stick.y;

    SceneRect* rects[kMaxRectsAt];
    const Point at = heroine.getPosition();
    if (!up)
    {
        // Exits are scanned every frame while she moves downward, is in a charged run or is
        // launched, and otherwise only every third frame; they are never scanned during a room
        // transition. Leaving all rects allows a rope exit again.
        const bool scan = heroine.getVelocityY() < 0.0f || heroine.isInChargedRun() ||
                          heroine.getState() == kTavessaState_Launched ||
                          m_world->getFrameCounter() % kExitScanInterval == 0;
        if (!heroine.isInRoomTransition() && scan)
        {
            findEndlessArea();
            const size_t n = m_world->getSceneRectsAt(at.x, at.y, rects, kMaxRectsAt);
            if (n == 0)
                ropeExitTaken = 0;
            else
            {
                // Exits wait while a cutscene runs or the frame countdown is nonzero, but arena
                // sealing does not.
                if (m_world->cutsceneCount == 0 && Global::getFrameCountdown() == 0)
                    checkExits(rects, n);
                tryLockArena(rects, n);
            }
        }
    }
    else
    {
        const size_t n = m_world->getSceneRectsAt(at.x, at.y, rects, kMaxRectsAt);
        if (n != 0)
            tryEnterDoor(rects, n);
        else
        {
            // An up press over no rect marks this spot, so pressing up again here does nothing
            // until she moves.
            lastUpPosition = at;
            lastUpArmed = 1;
            upHeldSinceArrival = 0;
        }
    }

    if (m_camera)
        m_camera->update();

    if (heroineOnly)
    {
        // In the restore state, the wait ends when regenerateHealth reports full health; otherwise
        // it ends when her animation finishes.
        const bool done = heroine.getState() == kTavessaState_Restore ? regenerateHealth()
                                                                      : heroine.getAnimSequencer().isFinished();
        if (done)
            heroineOnly = 0;
    }

    usePirateFlare();
}

// Cleared first, so leaving the area clears the record. The first endless rect with data3 above 0
// is kept, fetched again from the world by its index.
void Player::findEndlessArea()
{
    inEndlessArea = 0;
    endlessAreaRect = nullptr;
    if (!m_world || !m_tavessa)
        return;
    SceneRect* rects[kMaxRectsAt];
    const Point& at = m_tavessa->getPosition();
    const size_t n = m_world->getSceneRectsAt(at.x, at.y, rects, kMaxRectsAt);
    for (size_t i = 0; i < n; ++i)
    {
        if (rects[i]->data[kKind] == kEndlessKind && rects[i]->data[kData3] > 0)
        {
            inEndlessArea = 1;
            endlessAreaRect = m_world->findSceneRect(rects[i]->index);
            return;
        }
    }
}

// Lists the cells to block around an arena: one column just outside each side for each whole row
// from the bottom up to below the top, then the top row from the left column plus one through the
// right column. For left 10, right 20, bottom 5, top 9, that is columns 9 and 21 on rows 5..8 (8
// cells) and row 9 for x 10..21 (12 cells). Non-finite or huge edges, or a side longer than 4096,
// give no cells.
std::vector<std::pair<int32_t, int32_t>> Player::arenaSealCells(const SceneRect& rect)
{
    std::vector<std::pair<int32_t, int32_t>> cells;
    const float edges[4] = {rect.left, rect.right, rect.bottom, rect.top};
    if (!std::all_of(std::begin(edges), std::end(edges), [](float e) { return std::isfinite(e) && std::fabs(e) < 1.0e6f; }) ||
        rect.right - rect.left > kLargestArenaSide || rect.top - rect.bottom > kLargestArenaSide)
        return cells;
    const int32_t x0 = whole(rect.left - 1.0f);
    const int32_t x1 = whole(rect.right + 1.0f);
    const int32_t topRow = whole(rect.top);
    int32_t y = whole(rect.bottom + 0.5f);
    for (int32_t row = 0; row < topRow - whole(rect.bottom); ++row, ++y)
    {
        cells.emplace_back(x1, y);
        cells.emplace_back(x0, y);
    }
    for (int32_t x = x0 + 1; x <= x1; ++x)
        cells.emplace_back(x, topRow);
    return cells;
}

// Seals the first active arena under her whose switch, if it has one, is on; a cleared arena ends
// the search. Each cell's old tile is saved in cell order before the block is written. When there
// is no tilemap, 0 is saved instead, so the saved list still lines up with arenaSealCells.
void Player::tryLockArena(SceneRect** rects, size_t n)
{
    // A sealed arena stays as it is: sealing again would save its own blocks.
    if (arenaLocked || !m_world)
        return;
    for (size_t i = 0; i < n; ++i)
    {
        SceneRect& rect = *rects[i];
        if (rect.data[kKind] != kArenaKind || rect.data[kData3] == 0)
            continue;
        const int switchId = rect.data[kData1] & kArenaSwitchMask;
        if (switchId != 0 && !Global::isSwitchOn(switchId))
            continue;
        if (rect.extraData != 0 && SaveData::getCurrentSlot().isAreaCleared(rect.extraData))
            return;
        Tilemap* map = m_world->getMainPlane() ? m_world->getMainPlane()->getTilemap() : nullptr;
        savedArenaTiles.clear();
        for (const auto& [x, y] : arenaSealCells(rect))
        {
            savedArenaTiles.push_back(map ? map->getTile(x, y) : 0);
            if (map)
                map->setTile(x, y, kTile_Block);
        }
        m_world->startNextEnemyWave(rect);
        arenaLocked = 1;
        arenaRect = m_world->findSceneRect(rect.index);
        arenaUnlockDelay = kArenaUnlockFrames;
        return;
    }
}

// While sealed, waves advance every 15th frame. Once the arena rect's data3 reads 0, the unlock
// delay counts down, and the arena opens when it reaches 0.
void Player::stepArena()
{
    if (!arenaLocked || !arenaRect)
        return;
    if (Global::getFrameCount() % kArenaWaveInterval == 0)
        m_world->advanceEnemyWave(*arenaRect);
    if (arenaRect->data[kData3] != 0)
        return;
    if (arenaUnlockDelay != 0)
        --arenaUnlockDelay;
    if (arenaUnlockDelay == 0)
        unlockArena();
}

// Restoring relies on arenaSealCells giving the same cells, in the same order, as when the arena
// was sealed. Marking the area cleared keeps tryLockArena from sealing it again. lastClearedArena
// lets stepPostAmbush reveal its chests later.
void Player::unlockArena()
{
    SceneRect& rect = *arenaRect;
    m_world->currentWaveGroup = 0;
    arenaLocked = 0;
    // Backwards, so that a cell sealed twice gets its first code back.
    if (Tilemap* map = m_world->getMainPlane() ? m_world->getMainPlane()->getTilemap() : nullptr)
    {
        const std::vector<std::pair<int32_t, int32_t>> cells = arenaSealCells(rect);
        for (size_t i = std::min(cells.size(), savedArenaTiles.size()); i-- > 0;)
            map->setTile(cells[i].first, cells[i].second, savedArenaTiles[i]);
    }
    savedArenaTiles.clear();
    if (rect.extraData != 0)
        SaveData::getCurrentSlot().setAreaCleared(rect.extraData, true);
    if ((rect.data[kData1] & kArenaChestBit) != 0)
        m_world->revealChestsInRect(rect);
    lastClearedArena = arenaRect;
    arenaRect = nullptr;
}

// Waits while an arena is sealed. When the countdown reaches 0, the flag drops and the last
// cleared arena reveals its chests if it has the chest bit.
void Player::stepPostAmbush()
{
    if (!ambushDoorsOpened || arenaLocked)
        return;
    if (postAmbushCountdown != 0)
        --postAmbushCountdown;
    if (postAmbushCountdown != 0)
        return;
    ambushDoorsOpened = 0;
    if (lastClearedArena && (lastClearedArena->data[kData1] & kArenaChestBit) != 0)
        m_world->revealChestsInRect(*lastClearedArena);
}

// Takes the first walk-through or vertical door under her that she may leave by, and returns its
// index in rects, or -1. For a locked door whose key she owns, it spends the key, unlocks the door
// and returns -1, so the exit is taken on a later scan. If the heroine cannot take an exit, the
// whole scan stops.
int32_t Player::checkExits(SceneRect** rects, size_t n)
{
    if (!m_world || !m_tavessa)
        return -1;
    Tavessa& heroine = *m_tavessa;
    SaveSlot& slot = SaveData::getCurrentSlot();
    for (size_t i = 0; i < n; ++i)
    {
        const SceneRect& rect = *rects[i];
        const uint16_t kind = rect.data[kData3];
        if (rect.data[kKind] != kDoorKind || (kind & (kWalkThroughBit | kVerticalBit)) == 0)
            continue;
        if (!heroine.canTakeExit())
            return -1;
        const uint16_t lock = rect.data[kData2];
        if (lock >= kFirstKey && lock <= kLastKey && !slot.isDoorUnlocked(lock))
        {
            if (!getInventory().hasTreasure(lock))
                continue;
            getInventory().setTreasureOwned(lock, false, true);
            slot.setDoorUnlocked(lock, true);
            return -1;
        }
        if (isSceneNameEmpty(rect))
            continue;
        const bool leftward = (kind & kFacingLeftBit) != 0;
        arrivalFacingLeft = leftward ? 1 : 0;
        // arrivalFacingLeft has already been set from this door, even when its name is rejected.
        if (!isTakeableName(rect))
            continue;
        const Point& at = heroine.getPosition();
        const uint8_t door = lowByte(rect.data[kData1]);

        if ((kind & kWalkThroughBit) != 0)
        {
            // A narrow exit needs her past its middle in the walking direction; going leftward,
            // she must be at or left of the middle.
            if (rect.right - rect.left == kNarrowExitWidth)
            {
                const float middle = (rect.left + rect.right) / 2.0f;
                if (leftward ? at.x > middle : at.x < middle)
                    continue;
            }
            heroine.exitWalking(rect.index, door, rect.sceneName, leftward);
            return static_cast<int32_t>(i);
        }

        const float middle = (rect.bottom + rect.top) / 2.0f;
        Point min;
        Point max;
        if (m_camera)
            m_camera->getBounds(min, max);
        const float cameraY = (min.y + max.y) / 2.0f;
        const float vy = heroine.getVelocityY();
        const int32_t anim = heroine.getAnimSequencer().getState();
        const bool onRope = heroine.getState() == kTavessaState_Rope;
        // Falling through the upper half, with the camera centre above the rect's bottom, exits
        // downward. Rising through the lower half in a jump animation, with the rect's top above
        // the camera centre, exits upward.
        if (!onRope && at.y > middle && at.y <= rect.top && vy < 0.0f && cameraY > rect.bottom &&
            heroine.isInAirborneAnim())
        {
            heroine.exitVertically(rect.index, door, rect.sceneName, false);
            Global::setExitDirectionFlag(0);
            return static_cast<int32_t>(i);
        }
        if (!onRope && at.y < middle && at.y >= rect.bottom && vy > 0.0f && rect.top > cameraY &&
            (anim == kTavessaAnim_Jump || anim == kTavessaAnim_JumpTuck || anim == kTavessaAnim_CannonJump))
        {
            heroine.exitVertically(rect.index, door, rect.sceneName, true);
            Global::setExitDirectionFlag(1);
            return static_cast<int32_t>(i);
        }
        if (onRope && !ropeExitTaken)
        {
            // On a rope, the exit goes up when she is nearer the bottom edge: with bottom 0, top
            // 10 and her at 3, she goes up. ropeExitTaken stops it repeating until she is outside
            // all rects.
            const bool upward = at.y - rect.bottom < rect.top - at.y;
            if (upward)
                Global::setExitDirectionFlag(1);
            Global::setArriveOnRope(1);
            heroine.exitVertically(rect.index, door, rect.sceneName, upward);
            ropeExitTaken = 1;
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Handles an up press at a door. An owned key opens a key-locked door and returns -1, so a second
// press enters it. A door flag above kNoLock that is already set skips the door, and a finished
// dungeon in this data file refuses it. Walk-through, vertical and override doors stop the scan.
int32_t Player::tryEnterDoor(SceneRect** rects, size_t n)
{
    if (!m_world || !m_tavessa)
        return -1;
    SaveSlot& slot = SaveData::getCurrentSlot();
    for (size_t i = 0; i < n; ++i)
    {
        const SceneRect& rect = *rects[i];
        if (rect.data[kKind] != kDoorKind)
            continue;
        const uint16_t lock = rect.data[kData2];
        if (lock >= kFirstKey && lock <= kLastKey && !slot.isDoorUnlocked(lock))
        {
            if (isUnusableKey(lock) || !getInventory().hasTreasure(lock))
                continue;
            getInventory().setTreasureOwned(lock, false, true);
            Snd::playOnce("treasure_chest_unlock", 25);
            slot.setDoorUnlocked(lock, true);
            return -1;
        }
        if (isSceneNameEmpty(rect))
            continue;
        if (lock > kNoLock)
        {
            if (slot.isDoorUnlocked(lock))
                continue;
            const std::string& dataFile = m_world->getDataFileName();
            for (const DungeonDoors& dungeon : kDungeonDoors)
                if (dataFile.find(dungeon.code) != std::string::npos && slot.getStoryFlag(dungeon.storyFlag))
                    return -1;
        }
        const uint16_t kind = rect.data[kData3];
        arrivalFacingLeft = (kind & kFacingLeftBit) != 0 ? 1 : 0;
        if ((kind & (kWalkThroughBit | kVerticalBit)) != 0 || kind == kFacingOverrideDoor)
            return -1;
        if (!isTakeableName(rect))
            continue;
        // A door flag above kNoLock is passed as its low byte; other doors pass 0.
        m_tavessa->enterDoor(rect.index, lowByte(rect.data[kData1]), rect.sceneName,
                             lock > kNoLock ? lowByte(lock) : 0);
        return static_cast<int32_t>(i);
    }
    return -1;
}

// Refills one point every 10th frame, with a sound, and returns true only once health is already
// at the maximum. With health 10 of 12, two refills are needed and the third due frame returns
// true.
bool Player::regenerateHealth()
{
    if (Global::getFrameCount() % kRefillInterval != 0)
        return false;
    const int maximum = getMaxHealth();
    const int health = Global::getHealth();
    if (health >= maximum)
        return true;
    Snd::playOnce("heart_small", 25);
    Global::setHealth(static_cast<uint8_t>(std::min(health + 1, maximum)), true);
    return false;
}

void Player::drawHud()
{
    if (m_hud)
        m_hud->draw();
}

void Player::drawBottomScreen()
{
    if (m_hud)
        m_hud->drawBottomScreen();
}

// beginPause and endPause must be paired: a second beginPause overwrites the saved mode with
// kHudPause.
void Player::beginPause()
{
    m_hudModeBeforePause = m_hudMode;
    m_hudMode = kHudPause;
    if (m_hud)
        m_hud->openPausePage();
}

void Player::endPause()
{
    m_hudMode = m_hudModeBeforePause;
    if (m_hud)
        m_hud->closePausePage();
}

// Her current voice is stopped first, so only one line plays on her voice handle.
void Player::playHeroineVoice(const char* baseName, int32_t variants, float pitch)
{
    if (!m_tavessa || !Snd::exists())
        return;
    m_tavessa->stopVoice();
    Snd::playRandomSound(&m_tavessa->voice, baseName, variants, 20, 1, 1.0f, 0.0f, pitch);
}

// Applies one loot kind's effect and returns whether it was used; it changes no backpack count. It
// refuses at 0 health, for kinds outside 1..kLastLootKind, in states that refuse items, and while
// a flare sequence runs. The table's HPRestore heals afterwards, capped at the maximum: health 10,
// heal 6, maximum 12 ends at 12.
bool Player::useItem(int32_t lootKind)
{
    const int health = Global::getHealth();
    if (health == 0 || lootKind < 1 || lootKind > kLastLootKind)
        return false;
    if ((m_tavessa && refusesItems(m_tavessa->getState())) || flareFlags[0])
        return false;
    const int heal = getInventory().getLootHpRestore(lootKind);
    const auto boostVoice = [this] {
        if (Zentrel::randomIntRange(0, 100) > 50)
            playHeroineVoice("vo_t_power_up", 4, -1.0f);
        else
            playHeroineVoice("vo_a_monster_milk", 3, -1.0f);
    };

    switch (lootKind)
    {
    case kLoot_MajorPotion:
        if (!m_tavessa || !m_tavessa->startDrink())
            return false;
        playHeroineVoice("vo_t_drink", 3, -1.0f);
        break;
    case kLoot_EmergencyPotion:
        // The restore state refills the health; nothing heals at once.
        if (!m_tavessa || !m_tavessa->startRestore())
            return false;
        lastUsedItem = lootKind;
        return true;
    case kLoot_FleshPop:
    case kLoot_SmallFood:
    case kLoot_MedFood:
    case kLoot_LargeFood:
        if (!m_tavessa || !m_tavessa->startEat())
            return false;
        playHeroineVoice("vo_t_eat", 5, 1.2f);
        break;
    case kLoot_PirateFlare:
    {
        // A flare needs a target level. With story flag 53 set and 54 not set, a refusal talk
        // starts, and flareFlags[1] lets usePirateFlare clear it once it finishes. Otherwise the
        // offer talk starts and the sequence resets; the flare itself is spent later, in
        // usePirateFlare.
        if (flareTargetLevel == -1 || !m_tavessa || !m_tavessa->canUseFlare())
            return false;
        const SaveSlot& slot = SaveData::getCurrentSlot();
        ConversationManager* talk = m_world ? m_world->conversationManager : nullptr;
        if (slot.getStoryFlag(53) && !slot.getStoryFlag(54))
        {
            if (talk)
                talk->startConversation(kNoFlareTalk, true, false, false);
            flareFlags[1] = 1;
            return false;
        }
        if (talk)
            talk->startConversation(kFlareTalk, false, true, false);
        flareFlags[0] = 1;
        flareAccepted = 0;
        flareStage = 0;
        flareClipTicks = 0;
        flareBursts = 0;
        if (m_hud)
            m_hud->setSubScreenOpen(false);
        return true;
    }
    case kLoot_AngryFood:
        // Each boost is refused only when a level at least as strong is active. With angry food at
        // level 5 active, angry food is refused but super angry food raises it to 10. The PBall
        // kinds use levels 1 and 3 the same way.
        if (Global::isAngryFoodActive() && Global::getAngryFoodLevel() != 0)
            return false;
        boostVoice();
        Global::startAngryFood(5, 3600);
        break;
    case kLoot_SuperAngryFood:
        if (Global::isAngryFoodActive() && Global::getAngryFoodLevel() > 5)
            return false;
        boostVoice();
        Global::startAngryFood(10, 3600);
        break;
    case kLoot_BubbleShield:
        if (Global::isBubbleShieldActive())
            return false;
        Snd::playOnce("player_bubble_02", 20);
        playHeroineVoice("vo_a_bubble", 2, -1.0f);
        Global::startBubbleShield();
        break;
    case kLoot_PBall:
        if (Global::isPBallActive() && Global::getPBallLevel() != 0)
            return false;
        playHeroineVoice("vo_a_pike_ball", 2, -1.0f);
        Global::startPBall(1);
        break;
    case kLoot_SuperPBall:
        if (Global::isPBallActive() && Global::getPBallLevel() > 1)
            return false;
        playHeroineVoice("vo_a_super_pike_ball", 3, -1.0f);
        Global::startPBall(3);
        break;
    default:
        break;
    }

    lastUsedItem = lootKind;
    if (heal > 0)
        Global::setHealth(static_cast<uint8_t>(std::min(health + heal, getMaxHealth())), true);
    return true;
}

// Advances the flare sequence one step per frame. While the offer talk runs, it notes whether the
// current key is "pirateFlareYes". When the talk ends, a decline clears the flag and the talk. An
// acceptance runs stage 0 (the pose and first clip), stage 1 (the fireworks) and stage 2 (the
// teleport and spending the flare).
void Player::usePirateFlare()
{
    ConversationManager* talk = m_world ? m_world->conversationManager : nullptr;
    if (flareFlags[0])
    {
        if (talk && !talk->isIdle())
        {
            flareAccepted = std::strcmp(talk->getConversationKey(), "pirateFlareYes") == 0 ? 1 : 0;
            return;
        }
        if (!flareAccepted)
        {
            flareFlags[0] = 0;
            if (talk)
                talk->clear(true);
        }
        else if (m_tavessa)
        {
            Tavessa& heroine = *m_tavessa;
            switch (flareStage)
            {
            case 0:
                heroine.getAnimSequencer().setState(kTavessaAnim_Flare, 0);
                heroine.chargeSequencer.getVisible().setAlpha(0.0f);
                if (m_world)
                    m_world->hideAfterImages();
                heroine.setFireworksClip(0);
                playHeroineVoice("vo_a_pirate_flare", 5, -1.0f);
                flareFireworksClip = 41;
                heroine.setFireworksClip(flareFireworksClip);
                flareClipTicks = 2;
                flareBursts = 0;
                flareStage = 1;
                break;
            case 1:
                if (!heroine.getAnimSequencer().isFinished())
                    break;
                // flareClipTicks starts at 2, so the first finished frame advances at once. After
                // that the clip advances every second frame, wrapping from 41 back to 0.
                if (++flareClipTicks <= 1)
                    break;
                flareClipTicks = 0;
                flareFireworksClip = flareFireworksClip >= 41 ? 0 : flareFireworksClip + 1;
                heroine.setFireworksClip(flareFireworksClip);
                // Clips 0, 14, 23 and 33 each count a burst. Bursts 1 to 8 flash at a random
                // offset around the camera centre, with x within ±6.25 and y from -3.125 to 5. The
                // ninth burst hides the fireworks and moves to stage 2.
                if (flareFireworksClip == 0 || flareFireworksClip == 14 || flareFireworksClip == 23 ||
                    flareFireworksClip == 33)
                {
                    ++flareBursts;
                    if (flareBursts >= 9)
                    {
                        heroine.fireworks.setAlpha(0.0f);
                        heroine.fireworks.setPosition(0.0f, 0.0f);
                        flareStage = 2;
                    }
                    else
                    {
                        Snd::playOnce("explode_brief", 20);
                        Point centre = heroine.getPosition();
                        if (m_camera)
                            centre = {m_camera->getTransform().tx, m_camera->getTransform().ty};
                        heroine.fireworks.setAlpha(1.0f);
                        heroine.fireworks.setPosition(
                            centre.x + static_cast<float>(Zentrel::randomIntRange(-100, 100)) / 16.0f,
                            centre.y + static_cast<float>(Zentrel::randomIntRange(-50, 80)) / 16.0f);
                    }
                }
                break;
            case 2:
            {
                const char* name = World::getLevelNameFromIndex(flareTargetLevel);
                // The zeroed buffer and the copy limit of size minus one keep the name terminated;
                // an unknown index teleports with an empty name.
                char level[World::kLevelNameSize] = {};
                if (name)
                    std::strncpy(level, name, sizeof level - 1);
                heroine.teleportPlayer(0, 0, level);
                getInventory().consumePirateFlare();
                Achievements::unlock("KorvysBusiness");
                flareStage = 3;
                break;
            }
            default:
                break;
            }
        }
    }
    // Clears the refusal talk once it has finished.
    if (flareFlags[1] && talk && talk->isFinished())
    {
        flareFlags[1] = 0;
        talk->clear(true);
    }
}

// Returns false when there is no heroine, leaving x and y unchanged.
bool Player::getListenerPosition(float& x, float& y) const
{
    if (!m_tavessa)
        return false;
    x = m_tavessa->getPosition().x;
    y = m_tavessa->getPosition().y;
    return true;
}
