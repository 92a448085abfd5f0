/*
 * Announces an area once per save slot. showAreaName looks up the area's row, checks and sets its
 * story flags, and gives the World a new title card. cardTick runs through the process node bound
 * in the constructor. Each tick it moves the card through fade-in, hold and fade-out, then deletes
 * it. This object owns the card and the World only points at it, so every deletion goes through
 * dropCard.
 */
#include "game/npc/NameDisplayNpc.h"

#include "game/app/SaveSlot.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/TitleCard.h"
#include "game/world/World.h"

#include <algorithm>

const char* const NameDisplayNpc::kAreaKeys[22] = {
    "Dungeon1",    "Dungeon2",        "Dungeon3",   "Dungeon3_Lower", "Dungeon4",     "Dungeon5",
    "Grave",       "WaterfallIsland", "SpookyIsland", "DesertIsland", "BogIsland",    "UnderworldIsland",
    "IceIsland",   "Palace",          "Cursed_Palace", "WharrowTown", "Scarecrow",    "Forest",
    "Palace_Sewer", "AmmoTown",       "PropTown",   "PlinxRun",
};

const NameDisplayNpc::Area NameDisplayNpc::kAreas[23] = {
    {180, 46, 0, 0, 0},    {181, 65, 0, 0, 1},    {182, 80, 0, 0, 2},    {183, 81, 0, 0, 3},
    {184, 101, 0, 0, 4},   {185, 115, 0, 0, 5},   {186, 142, 0, 0, 6},   {187, 136, 0, 0, 7},
    {188, 137, 0, 0, 8},   {189, 138, 0, 0, 9},   {190, 140, 0, 0, 10},  {191, 141, 0, 0, 11},
    {192, 139, 0, 0, 12},  {193, 133, 0, 0, 13},  {194, 144, 0, 0, 14},  {195, 143, 18, 0, 15},
    {196, 132, 0, 0, 16},  {197, 145, 0, 0, 17},  {198, 134, 0, 0, 18},  {199, 47, 0, 0, 15},
    {200, 116, 130, 0, 19}, {201, 117, 0, 0, 20}, {202, 110, 51, 52, 21},
};

const NameDisplayNpc::Area* NameDisplayNpc::findArea(uint8_t id)
{
    // Rows are indexed by id minus 180, so id 181 gives kAreas[1]; the bounds keep the index
    // within the 23 rows.
    if (id < kFirstArea || id > kLastArea) return nullptr;
    return &kAreas[id - kFirstArea];
}

NameDisplayNpc::NameDisplayNpc(Plane* plane, Position position, AutoStart* record)
    : GenericNpc(plane, position, record, 0),
      tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&NameDisplayNpc::cardTick>(this))
{
    setEntityType(kEntityType_NameDisplayNpc);
    setGravity(0.0f);
    setState(kCardIdle, false);
}

NameDisplayNpc::~NameDisplayNpc()
{
    dropCard();
    tickNode.assign(nullptr, {});
}

void NameDisplayNpc::registerCreator()
{
    registerEntityCreator(kEntityType_NameDisplayNpc,
                          [](const EntitySpawn& spawn) -> Drawable*
                          { return new NameDisplayNpc(spawn.plane, spawn.position, &spawn.record); });
}

void NameDisplayNpc::dropCard()
{
    if (!titleCard) return;
    World& world = *getWorld();
    // The World's slot may hold a different card by now; that card is left alone.
    if (world.titleCard == titleCard.get()) world.titleCard = nullptr;
    titleCard.reset();
}

void NameDisplayNpc::showAreaName(uint8_t id)
{
    const Area* area = findArea(id);
    if (!area) return;
    SaveSlot& slot = SaveData::getCurrentSlot();
    if (slot.getStoryFlag(area->storyFlag)) return;
    if (area->needsSet != 0 && !slot.getStoryFlag(area->needsSet)) return;
    if (area->needsClear != 0 && slot.getStoryFlag(area->needsClear)) return;
    // The flag is set before the card is made, so a second call for the same id returns early.
    slot.setStoryFlag(area->storyFlag, true);
    dropCard();
    titleCard = TitleCard::make(kAreaKeys[area->key]);
    getWorld()->titleCard = titleCard.get();
    setState(kCardFadeIn, false);
    holdTicks = kHoldTicks;
    active = 1;
}

void NameDisplayNpc::cardTick()
{
    World& world = *getWorld();
    // A cutscene forces one fade-out at the fast step. forcedOut stops this from restarting the
    // fade on later frames.
    if (world.cutsceneCount != 0 && !forcedOut)
    {
        fastFade = 1;
        forcedOut = 1;
        setState(kCardFadeOut, false);
    }
    if (!active) return;
    if (titleCard) titleCard->setAlphas(fade, 0.0f);
    switch (getState())
    {
    case kCardFadeIn:
        // At 0.025 per tick the fade reaches 1.0 after about 40 ticks, and the switch to hold
        // comes on the tick after that.
        if (fade >= 1.0f)
            setState(kCardHold, false);
        else
            fade = std::min(fade + kFadeInStep, 1.0f);
        break;
    case kCardHold:
        // holdTicks starts at 60, so the card holds for 60 decrements plus the tick that sees
        // zero.
        if (holdTicks == 0)
            setState(kCardFadeOut, false);
        else
            --holdTicks;
        break;
    case kCardFadeOut:
        // The max clamp makes fade land exactly on 0.0, so this test is met: about 60 ticks at the
        // normal step, 20 at the fast one.
        if (fade == 0.0f)
        {
            dropCard();
            setState(kCardIdle, false);
        }
        else
            fade = std::max(fade - (fastFade ? kFastFadeOutStep : kFadeOutStep), 0.0f);
        break;
    default:
        break;
    }
}
