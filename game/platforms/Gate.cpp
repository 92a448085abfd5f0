/*
 * Runs a switch-driven gate through three states. Closed, it watches its switches. Open, it rises
 * a tenth of a tile per tick and gives back a row of map cells as it passes each. Closing, it
 * snaps back, stamps block cells again and waits for its Shut clip. Virtual hooks let the
 * horizontal gate change its travel, grid and closing, and in toggle mode the switch states are
 * kept at the end of every tick so that each change is seen once.
 */
#include "game/platforms/Gate.h"

#include "game/app/Global.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/CellIndex.h"
#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

constexpr uint16_t kGateCategory = 0x201;
constexpr uint16_t kGateTouchMask = 2;

} // namespace

Gate::Gate(Plane* plane, float x, float y, AutoStart* record)
    : Gate(plane, x, y, record, kEntityType, kAnimFile, 2, 4)
{
    // Places must be set before finishConstruction, which reads closed and open to stamp the grid
    // and set the travel. With y = 20.7, the gate closes at 20 and opens at 23.5.
    setPlaces(std::floor(y), std::floor(y) + kRise);
    finishConstruction();
}

Gate::Gate(Plane* plane, float x, float y, AutoStart* record, int16_t type, const char* animFile,
           int32_t columnCount, int32_t rowCount)
    : DungeonCollidable(plane, {x, y}, record), columns(columnCount), rows(rowCount),
      m_gateTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Gate::tick>(this))
{
    setEntityType(type);
    loadAnim(animFile, {}, AnimSequencer::StateFactory::bind<&Gate::animStateFactory>(this), {});
    disableGravity();
    setGravity(0.0f);
    setVelocityXY(0.0f, 0.0f);
    setPosition({std::floor(x), std::floor(y)});
    if (record)
    {
        switchIds = {record->p0, record->p1, record->p2, record->p3};
        multi = (record->p1 != 0 || record->p2 != 0 || record->p3 != 0) ? 1 : 0;
        inverted = record->group != 0 ? 1 : 0;
        toggleMode = record->p4 != 0 ? 1 : 0;
    }
    rising = 0;
    for (auto& column : cellFree)
        column.fill(1);
}

Gate::~Gate() = default;

void Gate::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Gate(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

void Gate::setPlaces(float closedPlace, float openPlace)
{
    closed = closedPlace;
    open = openPlace;
}

void Gate::finishConstruction()
{
    if (startsOpen())
    {
        setState(kStateOpen, true);
        // A gate that starts open keeps saved codes of 0 until its first closing stamps the grid
        // and saves the real codes.
        clearSaved();
        current = open;
    }
    else
    {
        setState(kStateClosed, true);
        current = closed;
        stampTiles();
    }
    givenBack.fill(0);
    if (toggleMode)
    {
        remembered = 0;
        // Kept now so the first tick sees no change and does not flip the gate.
        rememberSwitches();
    }
    setCollisionCategory(kGateCategory);
    setCollisionMask(kGateTouchMask);
    despawns = 0;
    conveyorOn = 0;
    setDepth(kSortKey);
}

void Gate::clearSaved()
{
    for (auto& column : saved)
        column.fill(0);
}

bool Gate::allSwitchesOn() const
{
    if (!multi)
        return false;
    for (const uint32_t id : switchIds)
        if (id != 0 && !Global::isSwitchOn(int(id)))
            return false;
    return true;
}

bool Gate::condition() const
{
    return multi ? allSwitchesOn() : Global::isSwitchOn(int(switchIds[0]));
}

bool Gate::wantsOpen() const
{
    return condition() != (inverted != 0);
}

void Gate::rememberSwitches()
{
    // Bit 0 always holds the first switch; bit i is set only for a multi gate's non-zero id i that
    // is on. Ids {4, 7, 0, 9} with 4 and 9 on give 1 | 8 = 9.
    remembered = Global::isSwitchOn(int(switchIds[0])) ? 1 : 0;
    if (multi)
        for (size_t i = 1; i < switchIds.size(); ++i)
            if (switchIds[i] != 0 && Global::isSwitchOn(int(switchIds[i])))
                remembered |= uint8_t(1u << i);
}

bool Gate::switchesChanged() const
{
    if (Global::isSwitchOn(int(switchIds[0])) != ((remembered & 1) != 0))
        return true;
    for (size_t i = 1; i < switchIds.size(); ++i)
        if (switchIds[i] != 0 && Global::isSwitchOn(int(switchIds[i])) != ((remembered >> i & 1) != 0))
            return true;
    return false;
}

int32_t Gate::firstColumn() const
{
    return cellTrunc(getPosition().x - 1.0f);
}

int32_t Gate::firstRow() const
{
    // Pinned to the closed place, so the grid names the same map cells while the gate travels.
    return cellTrunc(closed + 0.5f);
}

int32_t Gate::cellColumn(int32_t column) const
{
    return firstColumn() + column;
}

int32_t Gate::cellRow(int32_t row) const
{
    return firstRow() + row;
}

void Gate::stampTiles()
{
    Plane* main = getWorld()->getMainPlane();
    Tilemap* map = main ? main->getTilemap() : nullptr;
    if (!map)
        return;
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r)
        {
            // Only a cell the gate had freed holds a code of its own: the cells it
            // still blocks keep the codes saved when it first blocked them.
            if (cellFree[size_t(c)][size_t(r)])
                saved[size_t(c)][size_t(r)] = map->getTile(cellColumn(c), cellRow(r));
            cellFree[size_t(c)][size_t(r)] = 0;
            map->setTile(cellColumn(c), cellRow(r), kTile_Block);
        }
}

void Gate::freeLine(int32_t line, bool columnWise)
{
    Plane* main = getWorld()->getMainPlane();
    Tilemap* map = main ? main->getTilemap() : nullptr;
    const int32_t count = columnWise ? rows : columns;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t c = columnWise ? line : i;
        const int32_t r = columnWise ? i : line;
        if (map)
            map->setTile(cellColumn(c), cellRow(r), uint8_t(saved[size_t(c)][size_t(r)]));
        cellFree[size_t(c)][size_t(r)] = 1;
    }
}

bool Gate::travel()
{
    current += kTravelSpeed;
    if (current > open)
    {
        current = open;
        return true;
    }
    return false;
}

void Gate::giveBack()
{
    // Row n is freed once the travel has passed n + 0.49. With closed at 20, a travel of 20.5
    // frees row 0 and 21.5 frees row 1; at the open place n reaches 3, so all four rows are free.
    // givenBack limits each row to one freeing per opening.
    const int32_t n = cellTrunc(std::floor(current + 0.51f - closed)) - 1;
    if (n >= 0 && n < rows && !givenBack[size_t(n)])
    {
        freeLine(n, false);
        givenBack[size_t(n)] = 1;
    }
}

void Gate::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    const char* clip = nullptr;
    switch (state)
    {
    case kAnimIdle: clip = "Idle"; break;
    case kAnimActive: clip = "Active"; break;
    case kAnimOpen: clip = "Open"; break;
    case kAnimShut: clip = "Shut"; break;
    default: return;
    }
    sequencer->addSegment(AnimSegment(getAnim(), clip, 0.25f, 1), 0);
}

void Gate::InitState()
{
    AnimSequencer& sequencer = getAnimSequencer();
    switch (getState())
    {
    case kStateOpen:
        sequencer.requestState(rising ? kAnimActive : kAnimOpen, 0);
        break;
    case kStateClosed:
        sequencer.requestState(kAnimIdle, 0);
        break;
    case kStateClosing:
        // The hook runs before the cells are blocked again. givenBack is reset so that the next
        // opening frees every row.
        beforeClosing();
        sequencer.requestState(kAnimShut, 0);
        current = closed;
        givenBack.fill(0);
        stampTiles();
        break;
    default:
        break;
    }
}

void Gate::tick()
{
    getVisible().setRadius(kDrawRadius);
    switch (getState())
    {
    case kStateClosing:
        if (getAnimSequencer().isFinished())
            setState(kStateClosed, false);
        break;
    case kStateClosed:
        holdClosed();
        if (toggleMode ? switchesChanged() : wantsOpen())
        {
            Snd::VoiceHandle voice = 0;
            Snd::playSoundAtObject(&voice, *this, kOpenSound, kOpenPriority, 1, 1.0f, -1.0f);
            // Set before the state change so that InitState, where it runs, picks the Active clip
            // rather than Open.
            rising = 1;
            setState(kStateOpen, false);
        }
        break;
    case kStateOpen:
        if (rising)
        {
            if (travel())
                rising = 0;
            giveBack();
        }
        // In toggle mode, any switch change starts closing, even mid-rise. Otherwise the gate
        // closes once it no longer wants to be open.
        if (toggleMode ? switchesChanged() : !wantsOpen())
            setState(kStateClosing, false);
        break;
    default:
        break;
    }
    if (toggleMode)
        rememberSwitches();
}
