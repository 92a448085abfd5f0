// How an NPC comes to talk and what it does with the conversation: the talk offer and
// automatic talk, the heroine's walk to the talk spot, waiting for the conversation's
// end, item quests, and the answers the player gives, with the coin toss.
#include "game/npc/NPC.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/conversation/ConversationManager.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/World.h"

#include <cstring>
#include <string_view>

namespace
{

// kFlagPrize is set once all three flags in kFlagsOfPlayers are set together. Each coin NPC owns
// one of them: 61 owns 86, 62 owns 88, and any other (63) owns 87.
constexpr int kFlagPrize = 89;
constexpr int kFlagsOfPlayers[] = {86, 87, 88};
// Used by NPC 10's answer. Three of item 18 are taken from the first backpack slot that holds it.
constexpr int32_t kTradedItem = 18;
constexpr int32_t kTradeCount = 3;

// A substring test, so "_Heads" or "_Tails" is found anywhere in a key, not only at its end.
bool contains(const char* text, const char* part)
{
    return std::strstr(text, part) != nullptr;
}

// An exact strcmp match against each key in turn, so key must point at a string.
bool isOneOf(const char* key, std::initializer_list<const char*> keys)
{
    for (const char* k : keys)
        if (std::strcmp(key, k) == 0) return true;
    return false;
}

} // namespace

// A null key is never an item-quest conversation. Only exact matches with this list count.
bool NPC::isItemQuestConversation(const char* key)
{
    return key && isOneOf(key, {"hollickSword", "hexerWantsMask", "plinxWantsLocket", "firepitStartFire",
                                "ammoHaveModule", "templemanMineAfter", "barracudaHaveSoul", "Inkwright"});
}

bool NPC::isAnswerKey(const char* key, int32_t lineIndex, bool& heads)
{
    if (!key) return false;
    const bool listed = isOneOf(key, {"vellTransportYes", "korvyTravelOptionYes", "tavessaTravelOptionYes",
                                      "turvikGotPopsYes", "statueQuestYes", "hamsmellYes", "vellHaveOilYes",
                                      "ammoGotModule", "barracudaAlive", "hollickGotSword",
                                      "shadowHopefulFlame", "plinxGivesFlame", "hexerGotSouls"}) ||
                        (lineIndex == 1 && std::strcmp(key, "goldenPickaxeYes") == 0);
    const bool isHeads = contains(key, "_Heads");
    const bool isTails = contains(key, "_Tails");
    if (isHeads)
        heads = true;
    else if (isTails)
        heads = false;
    return listed || isHeads || isTails;
}

// Uses two ranges: a per-axis box for showing the talk prompt, and a squared radius for starting
// by itself. A zero talkRadiusSq turns the radius off, so only the prompt remains. Nothing is
// offered while there is no heroine, a cutscene runs, or a conversation is not idle.
void NPC::offerTalk()
{
    World& world = *getWorld();
    const Tavessa* heroine = world.getPlayer();
    const ConversationManager* talk = world.conversationManager;
    if (!heroine || world.cutsceneCount != 0 || (talk && !talk->isIdle())) return;
    const float dx = distanceXToPlayer();
    const float dy = distanceYToPlayer();
    const bool inBox = dx < talkRangeX && dy < talkRangeY;
    const bool near = talkRadiusSq != 0.0f && distanceSqToPlayer() < talkRadiusSq;
    // Leaving the radius forgets the auto-start record, so the next approach may start the routine
    // by itself again.
    if (!near)
    {
        autoStartedRoutine = nullptr;
        autoStartSpent = false;
    }
    if (!near && !inBox) return;
    NPC_Step* conversation = findConversationStep(currentRoutine);
    // Starting by itself needs the radius and must not have been spent on this same routine.
    // noteRoutineRestart marks it spent after a failed item quest, so a refused quest does not
    // restart at once.
    const bool byItself = near && !(autoStartSpent && currentRoutine == autoStartedRoutine);
    const auto startByItself = [&]
    {
        // Switching to another routine clears the spent mark before the new routine is recorded.
        if (autoStartedRoutine != currentRoutine) autoStartSpent = false;
        autoStartedRoutine = currentRoutine;
        setNpcState(kStateRunning);
    };
    // For a routine with auto talk ahead of its conversation, the prompt appears only once auto
    // start is spent, and then only when the heroine is both near and inside the box.
    if (hasAutoTalkBefore(currentRoutine, conversation))
    {
        if (byItself)
            startByItself();
        else if (near && conversation && inBox)
            world.offerTalkTarget(this, dx, dy);
        return;
    }
    // Otherwise the routine may still start by itself, but only when hasEarlierStep7 holds for its
    // current step.
    if (byItself && currentRoutine && currentRoutine->currentStep &&
        hasEarlierStep7(currentRoutine->currentStep))
    {
        startByItself();
        return;
    }
    // The plain case: a prompt whenever the routine has a conversation step and the heroine is in
    // the box.
    if (conversation && inBox) world.offerTalkTarget(this, dx, dy);
}

// Only the routine that last started by itself is marked. Any other restart leaves auto start
// available.
void NPC::noteRoutineRestart(const NPC_Routine* routine)
{
    if (routine && routine == autoStartedRoutine) autoStartSpent = true;
}

// Handles three cases in a fixed order: the heroine's walk to the talk spot, waiting for a fade
// before the pending conversation, and the end of a running conversation. The first two end the
// frame.
void NPC::updateConversationState()
{
    World& world = *getWorld();
    Tavessa* heroine = world.getPlayer();
    ConversationManager* talk = world.conversationManager;
    // During an item-quest conversation, any of these keys marks success. It runs every frame, and
    // again right after a post-fade start, so the very first key is seen.
    const auto checkItemQuest = [&]
    {
        if (itemQuestConversation && talk &&
            isOneOf(talk->getConversationKey(),
                    {"ammoGotModule", "barracudaAlive", "hollickGotSword", "shadowHopefulFlame",
                     "plinxGivesFlame", "goldenPickaxeYes", "hexerGotSouls", "inkwrightYes"}))
            itemQuestSucceeded = true;
    };
    checkItemQuest();

    // While startAfterFade is set, the walk waits. The fade case below starts the conversation
    // instead.
    if (heroineMustMove && !startAfterFade)
    {
        if (!heroine) return;
        if (!heroineWalkStarted)
        {
            world.setCutsceneActive(true);
            // She runs to targetX at the NPC's own height, unlike walkHeroine, which also uses
            // targetY.
            heroine->queueCommand(kCommandRun, float(targetX), getPosition().y, 0, nullptr);
            // With a talk partner set, she faces that NPC. If it cannot be found, no face command
            // is queued.
            const NPC* partner = talkPartnerId != 0 ? findNpc(world, talkPartnerId) : this;
            if (partner)
                heroine->queueCommand(kCommandFaceToward, partner->getPosition().x, 0.0f, 0, nullptr);
            heroine->startCommand();
            heroineWalkStarted = true;
        }
        // An empty command queue means the run and turn are done. Only then does the conversation
        // start.
        if (heroine->isCommandQueueEmpty())
        {
            if (world.cutsceneCount != 0) world.setCutsceneActive(false);
            heroineWalkStarted = false;
            heroineBackToIdle(*heroine);
            heroineMustMove = false;
            startPendingConversation(true);
        }
        return;
    }
    if (startAfterFade)
    {
        if (Transition::isFading()) return;
        startAfterFade = false;
        startPendingConversation();
        checkItemQuest();
        return;
    }
    // A finished conversation is cleared at once. If the routine is still at its conversation
    // step, the NPC idles. Otherwise the routine continues or is rewound.
    if (endsWithConversation && talk && talk->isFinished())
    {
        talk->clear(false);
        if (isAtConversationStep())
        {
            setNpcState(kStateIdle);
            if (heroine) heroine->addToHitList();
        }
        else
        {
            // A failed item quest rewinds the routine to its first step and clears again with
            // hideLetterboxOnEnd. noteRoutineRestart keeps it from starting by itself until the
            // heroine leaves the radius.
            if (itemQuestConversation && !itemQuestSucceeded)
            {
                talkPartnerId = 0;
                if (heroine) heroine->addToHitList();
                setNpcState(kStateIdle);
                talk->clear(hideLetterboxOnEnd);
                if (currentRoutine)
                {
                    currentRoutine->currentStep = currentRoutine->getFirstStep();
                    noteRoutineRestart(currentRoutine);
                }
            }
            else
            {
                setNpcState(kStateRunning);
                talkPartnerId = 0;
                if (heroine) heroine->addToHitList();
            }
            // Both quest flags reset, so the next conversation starts with no success carried
            // over.
            itemQuestConversation = false;
            itemQuestSucceeded = false;
        }
    }
    // A wandering NPC holds its routine's start animation, or idle when the routine sets none,
    // while in this state.
    if (wandering)
        getAnimSequencer().requestState(currentRoutine && currentRoutine->startAnimState >= 0
                                            ? int32_t(currentRoutine->startAnimState)
                                            : int32_t(kAnimIdle),
                                        0);
}

// Walks or runs the heroine to (targetX, targetY), then turns her toward the NPC. With no heroine,
// the step ends at once.
void NPC::walkHeroine()
{
    World& world = *getWorld();
    Tavessa* heroine = world.getPlayer();
    if (!heroine)
    {
        backToTalking();
        return;
    }
    if (!heroineWalkStarted)
    {
        world.setCutsceneActive(true);
        heroine->queueCommand(fastHeroineWalk ? kCommandRun : kCommandWalk, float(targetX), float(targetY), 0,
                              nullptr);
        heroine->queueCommand(kCommandFaceToward, getPosition().x, getPosition().y, 0, nullptr);
        heroine->startCommand();
        heroineWalkStarted = true;
    }
    // Checked every frame until both queued commands have run out.
    if (!heroine->isCommandQueueEmpty()) return;
    if (world.cutsceneCount != 0) world.setCutsceneActive(false);
    backToTalking();
    heroineWalkStarted = false;
    heroineBackToIdle(*heroine);
}

// While the conversation runs, each frame's key is checked and only remembered. The action waits
// until the manager is idle, so it happens after the conversation has closed. heads starts from
// answerHeads, so a non-coin key leaves the last called side unchanged.
void NPC::handleAnswers()
{
    ConversationManager* talk = getWorld()->conversationManager;
    if (!talk) return;
    if (npcState == kStateConversation && !talk->isFinished())
    {
        bool heads = answerHeads;
        if (isAnswerKey(talk->getConversationKey(), talk->getLineIndex(), heads))
        {
            answerReady = true;
            answerHeads = heads;
        }
    }
    if (talk->isIdle() && answerReady)
    {
        actOnAnswer();
        answerReady = false;
    }
}

void NPC::actOnAnswer()
{
    World& world = *getWorld();
    Tavessa* heroine = world.getPlayer();
    InventoryManager* items = currentInventory();
    SaveSlot& slot = SaveData::getCurrentSlot();
    // The reaction is chosen by npcId alone. The matched key only decides that some answer was
    // given.
    switch (npcId)
    {
    // NPC 10 takes three of item 18 from the first slot holding it. For example, a count of 5
    // becomes 2. It then grants and shows treasure 14 and sets flag 31. The treasure is granted
    // even when no slot held the item.
    case 10:
        if (items)
        {
            for (int i = 0; i < NPC_Routine::kBackpackSlots; ++i)
            {
                if (items->getBackpackItem(i) != kTradedItem) continue;
                const int32_t count = items->getBackpackCount(i);
                // A slot of three or fewer is emptied: its count never wraps.
                if (count <= kTradeCount)
                    items->putInBackpack(i, 0);
                else
                    items->setBackpackCount(i, count - kTradeCount);
                break;
            }
            items->setTreasureOwned(14, true, true);
        }
        if (heroine)
        {
            heroine->setTreasureToDisplay(14);
            heroine->showTreasureGet();
        }
        slot.setStoryFlag(31, true);
        break;
    // NPC 21 takes treasure 16 away, sets flag 39, plays its first custom animation with a latch
    // sound, and hands over to custom action 30.
    case 21:
    {
        if (items) items->setTreasureOwned(16, false, true);
        slot.setStoryFlag(39, true);
        getAnimSequencer().requestState(kAnimFirstCustom, 0);
        Snd::VoiceHandle voice = 0;
        Snd::playSoundAtObject(&voice, *this, "env_latch_open", 15, 1, 1.0f, -1.0f);
        setNpcState(kStateCustomAction);
        customAction(30);
        break;
    }
    case 24:
        if (items) items->setTreasureOwned(17, false, true);
        setNpcState(kStateCustomAction);
        customAction(32);
        break;
    // Flag 56 decides the outcome: with it set, treasure 20 stays and action 18 runs. Without it,
    // treasure 20 is taken and action 24 runs.
    case 30:
    case 31:
        if (slot.getStoryFlag(56))
        {
            setNpcState(kStateCustomAction);
            customAction(18);
        }
        else
        {
            if (items) items->setTreasureOwned(20, false, true);
            setNpcState(kStateCustomAction);
            customAction(24);
        }
        break;
    // These only mark success. updateConversationState reads the mark when the conversation ends.
    case 39:
    case 59:
    case 64:
    case 65:
    case 67:
    case 88:
    case 233:
        itemQuestSucceeded = true;
        break;
    case 61:
    case 62:
    case 63:
        tossCoin();
        break;
    // NPCs 300 to 306 request a leave and set a map event from the first code in this list that
    // the data file name contains. List order decides, so a name with both "ST" and "IW" gives 7.
    // No match leaves 1.
    default:
        if (npcId >= 300 && npcId <= 306)
        {
            world.leaveRequests[0] = 1;
            const std::string& name = world.getDataFileName();
            uint8_t event = 1;
            for (const auto& [part, value] :
                 {std::pair{"ST", 7}, {"IW", 1}, {"IS", 2}, {"ID", 3}, {"IB", 4}, {"II", 5}, {"IG", 6}})
                if (name.find(part) != std::string::npos)
                {
                    event = uint8_t(value);
                    break;
                }
            Global::setMapEvent(event);
        }
        break;
    }
}

// Each win sets the NPC's own flag. With all three flags set, the prize flag is set and custom
// action 100 runs. Otherwise a "correct" conversation for the called side follows.
void NPC::tossCoin()
{
    SaveSlot& slot = SaveData::getCurrentSlot();
    ConversationManager* talk = getWorld()->conversationManager;
    const int ownFlag = npcId == 61 ? 86 : npcId == 62 ? 88 : 87;
    const auto win = [&]
    {
        slot.setStoryFlag(ownFlag, true);
        bool all = true;
        for (const int flag : kFlagsOfPlayers)
            all = all && slot.getStoryFlag(flag);
        if (all)
        {
            slot.setStoryFlag(kFlagPrize, true);
            setNpcState(kStateCustomAction);
            customAction(100);
            return;
        }
        if (talk)
            talk->startConversation(answerHeads ? "gamerCorrect_H" : "gamerCorrect_T", true, false, false);
        setNpcState(kStateConversation);
    };
    // From puzzle state 3 on, every call wins without a toss.
    if (Global::getPuzzleState() >= 3)
    {
        win();
        return;
    }
    // An even random result counts as heads.
    const bool coinHeads = Zentrel::randomIntRange(0, 10) % 2 == 0;
    if (coinHeads == answerHeads)
    {
        win();
        return;
    }
    // A loss raises the puzzle state and clears all three win flags, so the wins must be gathered
    // again. Losses only happen below 3, so three losses reach 3 and every later call wins. The
    // "wrong" conversation names the side the coin actually showed.
    Global::setPuzzleState(uint8_t(Global::getPuzzleState() + 1));
    for (const int flag : kFlagsOfPlayers)
        slot.setStoryFlag(flag, false);
    if (talk) talk->startConversation(coinHeads ? "gamerWrong_H" : "gamerWrong_T", true, false, false);
    setNpcState(kStateConversation);
}
