// The village's scenes room played in the real room loop with the island's own files:
// the town's name card shows once, the scene villager's story flags follow its
// jingle, its wait on the countdown another villager sets and its screen flash, and
// the credits teller's talk ends the session in the credits.
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/bosses/BossTitleCard.h"
#include "game/conversation/ConversationManager.h"
#include "game/player/TavessaIds.h"
#include "game/session/GameSession.h"
#include "tests/game/frontend/FrontEndFixtures.h"
#include "tests/game/session/VillageRoomFixture.h"
#include "tools/datakit/TextSheetWriter.h"

#include <gtest/gtest.h>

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
};

} // namespace

TEST_F(ScenesRoomTest, TheSceneRunsItsActionsAndTheTellerEndsInTheCredits)
{
    useVillageRoom(kScenesRoom);
    // The town's card: its row and the cards' fonts.
    datakit::TextSheetSource cards;
    cards.columns = {"English", "red", "green", "blue"};
    cards.rows = {{"WharrowTown_Name", {"Wharrowtown", "255", "230", "180"}}, {"WharrowTown_Desc", {"", "255", "230", "180"}}};
    const frontend_test::ResourceFiles files(resourceDir.path());
    files.write("BossInfo.text", datakit::writeTextSheet(cards));
    files.font("BossName.font", 20);
    files.font("BossDesc.font", 20);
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
                world.endingRequest = 1;
            break;
        case kTalk:
            if (talk->isRunning())
            {
                phase = kCredits;
                break;
            }
            if (frame > phaseFrame + 240) world.endingRequest = 1;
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
