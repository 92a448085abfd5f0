// The village's scenes room played in the real room loop with the island's own files:
// the town's name card shows once, the scene villager's story flags follow its
// jingle, its wait on the countdown another villager sets and its screen flash, and
// the credits teller's talk ends the session in the credits.
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/bosses/BossTitleCard.h"
#include "game/conversation/ConversationManager.h"
#include "game/conversation/ConversationTextBubble.h"
#include "game/player/InventoryManager.h"
#include "game/player/TavessaIds.h"
#include "game/session/GameSession.h"
#include "tests/game/frontend/FrontEndFixtures.h"
#include "tests/game/session/VillageRoomFixture.h"
#include "tools/datakit/TextSheetWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

constexpr const char* kScenesRoom = "LHI_SCENES";

class ScenesRoomTest : public session_test::VillageRoomTest
{
  protected:
    void SetUp() override
    {
        session_test::VillageRoomTest::SetUp();
        BossTitleCard::registerMaker();
    }
    void TearDown() override
    {
        TitleCard::setMaker(nullptr);
        session_test::VillageRoomTest::TearDown();
    }

    // The room with the town's card: its row and the cards' fonts.
    void useScenesRoom()
    {
        useVillageRoom(kScenesRoom);
        datakit::TextSheetSource cards;
        cards.columns = {"English", "red", "green", "blue"};
        cards.rows = {{"WharrowTown_Name", {"Wharrowtown", "255", "230", "180"}},
                      {"WharrowTown_Desc", {"", "255", "230", "180"}}};
        const frontend_test::ResourceFiles files(resourceDir.path());
        files.write("BossInfo.text", datakit::writeTextSheet(cards));
        files.font("BossName.font", 20);
        files.font("BossDesc.font", 20);
    }

    // What one talk at the ceremony keeper saw. The player presses the talk button at
    // her as soon as she stands idle, presses once more while her question is still
    // typing with its answers already open, then once more to choose the first answer,
    // and lets the talk and the ceremony run their course.
    struct KeeperRound
    {
        int talkPresses = 0;
        bool pressedWhileTyping = false;
        // In the frame after the press made while the question typed.
        std::string keyAfterTypingPress;
        bool questionWholeAfterTypingPress = false;
        // When the choosing press came: every answer's box open with its whole text.
        bool answersShownBeforeChoice = false;
        std::string keyAfterChoice;
        uint8_t containers = 0;
    };

    // Plays the rounds one after another in one visit, with the island's talks.
    std::vector<KeeperRound> talkToTheKeeper(int rounds)
    {
        constexpr uint16_t kKeeper = 249;
        constexpr int kPressGap = 4;
        enum Step
        {
            kPlace,
            kTalk,
            kTyping,
            kAfterTypingPress,
            kChoose,
            kAfterChoice,
            kFinish,
        };
        useScenesRoom();
        useIslandTalks();
        std::vector<KeeperRound> seen;
        Step step = kPlace;
        int lastPress = -kPressGap;
        script = [&](World& world, int frame)
        {
            ConversationManager* talk = world.conversationManager;
            NPC* keeper = npcOf(world, kKeeper);
            input.pad = 0;
            if (!talk || !keeper) return;
            if (frame > 2500) world.creditsRequested = 1;
            const auto press = [&]
            {
                input.pad = GameControls::PadB;
                lastPress = frame;
            };
            const bool pressDue = frame - lastPress >= kPressGap;
            ConversationTextBubble* question = talk->getMainBubble();
            const auto bubblesOpen = [&]
            {
                return std::all_of(talk->getBubbles().begin(), talk->getBubbles().end(),
                                   [](const auto& bubble) { return bubble->isOpen(); });
            };
            switch (step)
            {
            case kPlace:
                if (!Transition::isFullyVisible() || heroineOf(world).getState() != kTavessaState_Idle)
                    return;
                placeHeroineAt(world, keeper->getPosition().x - 1.5f);
                seen.emplace_back();
                step = kTalk;
                break;
            case kTalk:
                if (talk->isRunning())
                    step = kTyping;
                else if (pressDue && talk->isIdle() && keeper->getNpcState() == NPC::kStateIdle &&
                         world.cutsceneCount == 0)
                {
                    press();
                    ++seen.back().talkPresses;
                }
                break;
            case kTyping:
                if (!talk->areOptionsActive() || !bubblesOpen() || !question) break;
                seen.back().pressedWhileTyping = !question->isLastPageRevealed();
                press();
                step = kAfterTypingPress;
                break;
            case kAfterTypingPress:
                seen.back().keyAfterTypingPress = talk->getConversationKey();
                seen.back().questionWholeAfterTypingPress = question && question->isLastPageRevealed();
                step = seen.back().keyAfterTypingPress == "Inkwright" ? kChoose : kFinish;
                break;
            case kChoose:
                if (!pressDue) break;
                seen.back().answersShownBeforeChoice =
                    talk->areOptionsActive() && bubblesOpen() &&
                    std::all_of(talk->getBubbles().begin(), talk->getBubbles().end(),
                                [](const auto& bubble) { return bubble->getText().isFullyRevealed(); });
                press();
                step = kAfterChoice;
                break;
            case kAfterChoice:
                seen.back().keyAfterChoice = talk->getConversationKey();
                step = kFinish;
                break;
            case kFinish:
                if (talk->isRunning())
                {
                    if (pressDue) press();
                    break;
                }
                if (keeper->getNpcState() != NPC::kStateIdle || world.cutsceneCount != 0) break;
                seen.back().containers = SaveData::getCurrentSlot().u8(SaveSlot::HeartContainers);
                if (int(seen.size()) == rounds)
                {
                    world.creditsRequested = 1;
                    break;
                }
                seen.emplace_back();
                step = kTalk;
                break;
            }
        };
        play(kScenesRoom);
        return seen;
    }
};

} // namespace

TEST_F(ScenesRoomTest, TheSceneRunsItsActionsAndTheTellerEndsInTheCredits)
{
    useScenesRoom();
    enum Phase
    {
        kWait,   // until the room shows, the villagers stand and the card came
        kScene,  // beside NPC 253 until its last flag
        kTalk,   // interact beside NPC 248
        kCredits // its line advanced, the fade to the credits
    };
    Phase phase = kWait;
    bool cardShown = false;
    // The frames the scene's flags came at, and what held then.
    int jingleFlagAt = -1;
    int countdownFlagAt = -1;
    int flashFlagAt = -1;
    int puzzleStateDuringJingle = 0;
    int puzzleStateAtJingleFlag = -1;
    bool visibleAtFlashFlag = false;
    int phaseFrame = 0;
    script = [&](World& world, int frame)
    {
        Tavessa& heroine = heroineOf(world);
        ConversationManager* talk = world.conversationManager;
        if (!talk) return;
        input.pad = 0;
        if (world.titleCard) cardShown = true;
        const SaveSlot& slot = SaveData::getCurrentSlot();
        const auto place = [&](float x)
        {
            heroine.setPosition({x, heroine.getPosition().y});
            heroine.setVelocityXY(0.0f, 0.0f);
            heroine.havePreviousBox = 0;
        };
        switch (phase)
        {
        case kWait:
            // She stands by the name display until the town's card has come.
            if (npcOf(world, 253) && npcOf(world, 248) && Transition::isFullyVisible() &&
                heroine.getState() == kTavessaState_Idle && (cardShown || frame > 300))
            {
                place(27.5f);
                phase = kScene;
                phaseFrame = frame;
            }
            break;
        case kScene:
            // The jingle and the flash's sound end a little after they start.
            if (frame > phaseFrame + 20)
                for (auto& [handle, voice] : audio.voices)
                    voice.playing = false;
            puzzleStateDuringJingle = std::max<int>(puzzleStateDuringJingle, Global::getPuzzleState());
            if (jingleFlagAt < 0 && slot.getStoryFlag(156))
            {
                jingleFlagAt = frame;
                puzzleStateAtJingleFlag = Global::getPuzzleState();
            }
            if (countdownFlagAt < 0 && slot.getStoryFlag(157)) countdownFlagAt = frame;
            if (flashFlagAt < 0 && slot.getStoryFlag(158))
            {
                flashFlagAt = frame;
                visibleAtFlashFlag = Transition::isFullyVisible();
                place(6.0f);
                phase = kTalk;
                phaseFrame = frame;
            }
            else if (frame > phaseFrame + 600)
                world.creditsRequested = 1;
            break;
        case kTalk:
            if (talk->isRunning())
            {
                phase = kCredits;
                break;
            }
            if (frame > phaseFrame + 240) world.creditsRequested = 1;
            if (frame % 4 == 0 && world.cutsceneCount == 0) input.pad = GameControls::PadB;
            break;
        case kCredits:
            if (talk->isRunning() && frame % 2 == 0) input.pad = GameControls::PadA;
            break;
        }
    };
    const int32_t result = play(kScenesRoom);

    EXPECT_EQ(result, kSessionCredits);
    EXPECT_EQ(phase, kCredits);
    EXPECT_TRUE(cardShown) << "the town's name card";
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(47));
    EXPECT_EQ(puzzleStateDuringJingle, 10) << "the jingle raises the puzzle state";
    EXPECT_EQ(puzzleStateAtJingleFlag, 0) << "flag 156 once the jingle is over";
    EXPECT_GT(jingleFlagAt, 0);
    EXPECT_GT(countdownFlagAt, jingleFlagAt);
    EXPECT_GT(flashFlagAt, countdownFlagAt);
    EXPECT_TRUE(visibleAtFlashFlag) << "flag 158 once the flash has faded";
}

// The ceremony keeper holds the ceremony only when she pays four heart squids, and the
// trader offers the trade only while a backpack slot holds three ginger gears: each
// case talks to one of them, answers with the option given, and lets the talk end.
TEST_F(ScenesRoomTest, TheKeeperHoldsTheCeremonyOnlyWhenSheHasPaidAndTheTraderTradesOnlyForGears)
{
    constexpr uint16_t kKeeper = 249;
    constexpr uint16_t kTrader = 251;
    constexpr int32_t kGingerGear = 11;
    struct Case
    {
        const char* what;
        uint16_t npc;
        uint16_t squids;
        int32_t gears;
        int32_t option;
        std::vector<std::string> keys;
        bool ceremony;
    };
    const Case cases[] = {
        {"too few squids", kKeeper, 3, 0, 0, {"Inkwright", "scenesCeremonyPoor"}, false},
        {"paid", kKeeper, 4, 0, 0, {"Inkwright", "inkwrightYes"}, true},
        {"declined", kKeeper, 4, 0, 1, {"Inkwright", "scenesCeremonyNo"}, false},
        {"no gears", kTrader, 0, 0, 0, {"scenesTraderNoGears"}, false},
        {"three gears", kTrader, 0, 3, 0, {"treeTrunksPie", "treeTrunksPieYes"}, false},
    };
    useScenesRoom();
    useIslandTalks();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SaveData::getCurrentSlot().setU16(SaveSlot::HeartSquidCalls, c.squids);
        SaveData::getCurrentSlot().setU8(SaveSlot::HeartContainers, 0);
        levels.clear();
        worldUpdates = 0;
        std::vector<std::string> keys;
        bool placed = false;
        bool talked = false;
        bool ceremony = false;
        int32_t gearsLeft = -1;
        int doneAt = -1;
        script = [&](World& world, int frame)
        {
            ConversationManager* talk = world.conversationManager;
            NPC* npc = npcOf(world, c.npc);
            input.pad = 0;
            if (!talk || !npc) return;
            if (frame > 900) world.creditsRequested = 1;
            ceremony = ceremony || npc->getNpcState() == NPC::kStateCustomAction;
            if (!placed)
            {
                // Once the room shows, she stands in the talk box.
                if (!Transition::isFullyVisible() || heroineOf(world).getState() != kTavessaState_Idle)
                    return;
                placed = true;
                placeHeroineAt(world, npc->getPosition().x - 1.5f);
                if (c.gears != 0)
                {
                    InventoryManager& items = playerOf(world).getInventory();
                    items.putInBackpack(0, kGingerGear);
                    items.setBackpackCount(0, c.gears);
                }
                return;
            }
            if (!talked)
            {
                talked = talk->isRunning();
                if (!talked && frame % 4 == 0 && world.cutsceneCount == 0) input.pad = GameControls::PadB;
                return;
            }
            if (talk->isRunning())
            {
                if (talk->areOptionsActive() && talk->getSelectedOption() < c.option)
                    input.pad = frame % 2 == 0 ? uint32_t(GameControls::PadDown) : 0u;
                else
                    advanceTalk(world, keys, frame);
                return;
            }
            // Over once the keeper's ceremony, if any, has ended too.
            if (doneAt < 0 && npc->getNpcState() == NPC::kStateIdle && world.cutsceneCount == 0)
                doneAt = frame;
            if (doneAt >= 0 && frame > doneAt + 30)
            {
                const InventoryManager& items = playerOf(world).getInventory();
                gearsLeft = items.getBackpackItem(0) == kGingerGear ? items.getBackpackCount(0) : 0;
                world.creditsRequested = 1;
            }
        };
        play(kScenesRoom);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(ceremony, c.ceremony);
        EXPECT_EQ(SaveData::getCurrentSlot().u8(SaveSlot::HeartContainers), c.ceremony ? 1 : 0);
        EXPECT_EQ(SaveData::getCurrentSlot().getHeartSquidCount(), c.ceremony ? 0 : c.squids);
        if (c.npc == kTrader)
        {
            EXPECT_EQ(gearsLeft, 0) << "the trade takes the gears' slot";
        }
    }
}

// A press while the keeper's question is still typing, its answers already open, shows
// the whole question and chooses nothing; the answers are up when the next press
// chooses one, and the ceremony that follows raises a heart container.
TEST_F(ScenesRoomTest, APressWhileTheKeepersQuestionTypesOnlyCompletesItAndTheNextChoosesAnAnswer)
{
    SaveData::getCurrentSlot().setU16(SaveSlot::HeartSquidCalls, 4);
    const std::vector<KeeperRound> rounds = talkToTheKeeper(1);

    ASSERT_EQ(rounds.size(), 1u);
    const KeeperRound& round = rounds[0];
    EXPECT_EQ(round.talkPresses, 1);
    ASSERT_TRUE(round.pressedWhileTyping) << "the answers opened before the question had typed out";
    EXPECT_EQ(round.keyAfterTypingPress, "Inkwright") << "the press that completed the question chose";
    EXPECT_TRUE(round.questionWholeAfterTypingPress);
    EXPECT_TRUE(round.answersShownBeforeChoice);
    EXPECT_EQ(round.keyAfterChoice, "inkwrightYes");
    EXPECT_EQ(round.containers, 1);
    EXPECT_EQ(SaveData::getCurrentSlot().getHeartSquidCount(), 0);
}

// She trades four squids at a time, so once a container is raised the first press at
// her asks again, and the question asked again takes presses as the first did: one
// completes it, the next chooses, and a second container is raised.
TEST_F(ScenesRoomTest, AfterTheCeremonyTheFirstPressAtTheKeeperAsksAgainAndTheQuestionTakesPressesAsBefore)
{
    SaveData::getCurrentSlot().setU16(SaveSlot::HeartSquidCalls, 8);
    const std::vector<KeeperRound> rounds = talkToTheKeeper(2);

    ASSERT_EQ(rounds.size(), 2u);
    EXPECT_EQ(rounds[0].containers, 1);
    const KeeperRound& again = rounds[1];
    EXPECT_EQ(again.talkPresses, 1) << "the first press once she stands idle asks again";
    ASSERT_TRUE(again.pressedWhileTyping);
    EXPECT_EQ(again.keyAfterTypingPress, "Inkwright") << "the press that completed the question chose";
    EXPECT_TRUE(again.questionWholeAfterTypingPress);
    EXPECT_TRUE(again.answersShownBeforeChoice);
    EXPECT_EQ(again.keyAfterChoice, "inkwrightYes") << "the first press with the answers up chooses";
    EXPECT_EQ(again.containers, 2);
    EXPECT_EQ(SaveData::getCurrentSlot().getHeartSquidCount(), 0);
}
