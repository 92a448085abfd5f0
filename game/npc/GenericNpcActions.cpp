// The custom actions of the generic NPC that take effect at once: the island
// milestones with their analytics events, prizes, warps between fixed levels, the
// puzzle shuffle, music changes and placements of other NPCs.
#include "game/npc/GenericNpc.h"

#include "engine/Core/Random.h"
#include "game/app/Analytics.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/effects/HamSmell.h"
#include "game/effects/Pickup.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/World.h"

#include <cstring>

namespace
{

// The fade value that every music change in this file passes to Snd::PlayMusic: actions 141, 142
// and 147.
constexpr float kGenericNpcActionsMusicFade = 1.0f / 30.0f;
// The puzzle indices that shufflePuzzle visits, in this order, in both of its passes.
constexpr int kPuzzleSlots[] = {1, 2, 3};

// One row per island milestone. part is searched for as a substring of the level data file name;
// revealIndex, mapEvent and event are what action 12 hands to Global and Analytics.
struct Milestone
{
    const char* part;
    uint8_t revealIndex;
    uint8_t mapEvent;
    const char* event;
};

// Row order decides ties, because milestoneOf returns the first row whose part occurs. For
// example, "IW_09.kxlb" contains "IW" but not "ST", so it gives index 1.
constexpr Milestone kMilestones[] = {
    {"ST", 1, 7, "FirstMapGivenToKorvy"},      {"IW", 2, 1, "Completed_SalivaIsland"},
    {"IS", 3, 2, "Completed_SpiderwebIsland"}, {"ID", 4, 3, "Completed_TanLineIsland"},
    {"IB", 5, 4, "Completed_MudBogIsland"},    {"II", 6, 5, "Completed_FrostbiteIsland"},
};

// The prize of a level: action 10 drops a Pickup of pickupType when part occurs in the level's
// data file name.
struct LevelPrize
{
    const char* part;
    uint8_t pickupType;
};

// The rows are tried in order and only the first match spawns a pickup; a level matching no row
// drops nothing.
constexpr LevelPrize kPrizes[] = {
    {"LAB_PV", 9}, {"LAB_IS", 10}, {"LAB_DE", 11}, {"LAB_UW", 12}, {"LAB_IF", 13}};

// A warp that applies only when both the action id and the whole data file name match.
struct FixedWarp
{
    uint8_t action;
    const char* from;
    uint8_t rectIndex;
    const char* to;
};

// Example: action 23 in "IS_14.kxlb" sends the heroine to "IS_12" at rectangle index 2; action 22
// in that level finds no row and does nothing.
constexpr FixedWarp kWarps[] = {
    {22, "IS_04.kxlb", 0, "IS_14"},
    {22, "IS_12.kxlb", 0, "IS_13"},
    {23, "IS_14.kxlb", 2, "IS_12"},
    {23, "IS_13.kxlb", 0, "IS_04"},
};

} // namespace

int32_t GenericNpc::milestoneOf(const std::string& dataFileName)
{
    for (size_t i = 0; i < std::size(kMilestones); ++i)
        if (dataFileName.find(kMilestones[i].part) != std::string::npos) return int32_t(i);
    return -1;
}

// Unlike milestoneOf, this compares the whole name with ==, so a name without the ".kxlb" ending
// never matches. rectIndex is written only on a match, so on a null return the caller's value
// stands.
const char* GenericNpc::warpTarget(uint8_t id, const std::string& dataFileName, uint8_t& rectIndex)
{
    for (const FixedWarp& warp : kWarps)
        if (warp.action == id && dataFileName == warp.from)
        {
            rectIndex = warp.rectIndex;
            return warp.to;
        }
    return nullptr;
}

void GenericNpc::shufflePuzzle()
{
    SaveSlot& slot = SaveData::getCurrentSlot();
    // First pass: only puzzles whose held piece is 0 get a new random placed piece; the others
    // keep theirs.
    for (const int puzzle : kPuzzleSlots)
        if (slot.getHeldPuzzlePiece(puzzle) == 0)
            slot.setPlacedPuzzlePiece(puzzle, Zentrel::randomIntRange(1, 5));
    // Second pass: it runs after the first so that every placed piece is final before the held
    // piece is compared with it.
    for (const int puzzle : kPuzzleSlots)
    {
        int held = Zentrel::randomIntRange(1, 5);
        // On a clash the held piece moves one step: up on an even r unless already at 5, down on
        // an odd r unless already at 1. It therefore always differs from the placed piece; for
        // example, placed 3, held 3, r 42 gives held 4.
        if (held == slot.getPlacedPuzzlePiece(puzzle))
        {
            const int r = Zentrel::randomIntRange(0, 100);
            if (r % 2 == 0)
                held = held >= 5 ? held - 1 : held + 1;
            else
                held = held <= 1 ? held + 1 : held - 1;
        }
        slot.setHeldPuzzlePiece(puzzle, held);
    }
}

void GenericNpc::runInstantAction(uint8_t id)
{
    // getWorld is dereferenced unchecked, so the NPC must be in a world when an instant action
    // runs.
    World& world = *getWorld();
    Tavessa* heroine = world.getPlayer();
    const std::string& dataFile = world.getDataFileName();
    // Receives the handle of action 145's voice line; it goes out of scope at return, so that
    // voice plays on untracked.
    Snd::VoiceHandle voice = 0;
    switch (id)
    {
    case 2:
        Global::setHealth(uint8_t(Player::getMaxHealth()), false);
        break;
    case 10:
        for (const LevelPrize& prize : kPrizes)
            if (dataFile.find(prize.part) != std::string::npos)
            {
                new Pickup(getPlane(), getPosition().x, getPosition().y + 1.0f, prize.pickupType, nullptr,
                           false, 0);
                break;
            }
        break;
    case 12:
        // A level matching no milestone sets nothing and sends no event.
        if (const int32_t i = milestoneOf(dataFile); i >= 0)
        {
            const Milestone& milestone = kMilestones[i];
            Global::setIslandRevealIndex(milestone.revealIndex);
            Global::setMapEvent(milestone.mapEvent);
            std::string minutes;
            Analytics::sendEvent("Progression", milestone.event, "",
                                 Analytics::formatPlayMinutes(minutes).c_str());
        }
        break;
    case 19:
        // Only primes the shared counter; the frame-by-frame behaviours read it and count it down.
        counter = 50;
        break;
    case 22:
    case 23:
    {
        uint8_t rectIndex = 0;
        // The warp needs both a fixed target and a heroine; otherwise the action does nothing.
        if (const char* level = warpTarget(id, dataFile, rectIndex); level && heroine)
            heroine->teleportPlayer(0, rectIndex, level);
        break;
    }
    case 28:
    case 117:
        // The shared frame countdown that countdownEnded, countdownSignal and holdCountdown watch.
        Global::setFrameCountdown(10);
        break;
    case 30:
    {
        SaveSlot& slot = SaveData::getCurrentSlot();
        // Sets bit 0 of the progress flags and keeps the other bits.
        slot.setU16(SaveSlot::ProgressFlags, uint16_t(slot.u16(SaveSlot::ProgressFlags) | 1u));
        break;
    }
    case 35:
        shufflePuzzle();
        break;
    case 49:
        // Without NPC 217 in the world no cloud is made. Otherwise spawnI keeps the cloud, and
        // hamLure later draws it in.
        if (NPC* smelly = findNpc(world, 217))
        {
            auto* smell = new HamSmell(getPlane(), smelly->getPosition().x, smelly->getPosition().y + 3.0f,
                                       nullptr, 0, "FX_hamstink.texture", 1);
            spawnI = smell;
        }
        break;
    case 110:
        // live() guards kill and removeSelf against objects the world already dropped; both slots
        // are cleared either way, and the ambient colour returns to white.
        if (live(spawnA)) spawnA->kill();
        spawnA = nullptr;
        if (live(creatureA)) creatureA->removeSelf();
        creatureA = nullptr;
        world.setAmbientColor(0xFFFFFF);
        break;
    case 116:
        moveToPlane(world.getMainPlane());
        cloudSwapPending = true;
        setDepth(5849.0f);
        break;
    case 134:
        if (NPC* other = findNpc(world, 37)) other->setPosition({13.0f, 10.0f});
        break;
    case 136:
        if (NPC* other = findNpc(world, 23))
        {
            other->setPosition({17.0f, 16.0f});
            other->getAnimSequencer().requestState(kAnimFirstCustom, 0);
        }
        setPosition({12.0f, 16.0f});
        getAnimSequencer().requestState(kAnimFirstCustom, 0);
        break;
    case 141:
        Snd::PlayMusic(42, kGenericNpcActionsMusicFade);
        break;
    case 142:
        Snd::PlayMusic(-1, kGenericNpcActionsMusicFade);
        break;
    case 143:
        Global::setPuzzleState(0);
        break;
    case 145:
    {
        const int r = Zentrel::randomIntRange(0, 100);
        if (r < 38)
            Snd::playRandomSound(&voice, "vo_t_lets_go", 3, 5, 1, 1.0f, 0.0f, -1.0f);
        else if (r < 72)
            Snd::playRandomSound(&voice, "vo_t_ready", 6, 5, 1, 1.0f, 0.0f, -1.0f);
        else
            Snd::playSound(&voice, "vo_t_ret2go_02", 15, 1, 1.0f, 0.0f, -1.0f);
        break;
    }
    case 146:
        if (Player* player = Global::getPlayer())
            for (const int32_t treasure : {1, 3, 2, 5, 4})
                player->getInventory().setTreasureOwned(treasure, false, false);
        break;
    case 147:
        // actionMusic plays once and is zeroed, so a later action 147 with nothing stored plays
        // track 0.
        Snd::PlayMusic(actionMusic, kGenericNpcActionsMusicFade);
        actionMusic = 0;
        break;
    default:
        break;
    }
}
