// The village's chat room played in the real room loop with the island's own files:
// NPC 246 speaks up by itself when she comes near, NPC 243 wanders short of the drop,
// NPC 242 gives its gems in a first talk and sends her to the island select in a second,
// each talk begun with the interact button and its lines advanced with the pad.
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/conversation/ConversationManager.h"
#include "game/player/TavessaIds.h"
#include "game/session/GameSession.h"
#include "tests/game/session/VillageRoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{

constexpr const char* kChatRoom = "LHI_CHAT";

using ChatRoomTest = session_test::VillageRoomTest;

} // namespace

TEST_F(ChatRoomTest, TheVillagersTalkGiveGemsAndSendHerToTheIslandSelect)
{
    useVillageRoom(kChatRoom);
    // The gems' message reads the game's texts.
    loadGameTexts();
    enum Phase
    {
        kWait,      // until the room shows and the villagers stand
        kNearHello, // beside NPC 246 until it talks by itself
        kHello,     // its lines advanced
        kFirstTalk, // interact beside NPC 242
        kGems,      // its lines advanced
        kSecondTalk,
        kSelect,
    };
    Phase phase = kWait;
    std::vector<std::string> keys;
    uint32_t gemsBefore = 0;
    uint32_t gemsAfter = 0;
    bool flagAfterFirst = false;
    float wanderLowest = 100.0f;
    float wanderHighest = 0.0f;
    int pauseAt = -1;
    bool paused = false;
    onPauseMenu = [&] { paused = true; };
    int phaseFrame = 0;
    script = [&](World& world, int frame)
    {
        Tavessa& heroine = heroineOf(world);
        ConversationManager* talk = world.conversationManager;
        if (!talk) return;
        input.pad = 0;
        if (NPC* wanderer = npcOf(world, 243))
        {
            wanderLowest = std::min(wanderLowest, wanderer->getPosition().x);
            wanderHighest = std::max(wanderHighest, wanderer->getPosition().x);
        }
        const auto place = [&](float x) { placeHeroineAt(world, x); };
        const auto advance = [&] { advanceTalk(world, keys, frame); };
        switch (phase)
        {
        case kWait:
            if (npcOf(world, 242) && npcOf(world, 246) && Transition::isFullyVisible() &&
                heroine.getState() == kTavessaState_Idle)
            {
                place(13.5f);
                phase = kNearHello;
                phaseFrame = frame;
            }
            break;
        case kNearHello:
            if (talk->isRunning())
                phase = kHello;
            else if (frame > phaseFrame + 120)
                world.endingRequest = 1;
            break;
        case kHello:
            if (talk->isFinished() || talk->isIdle())
            {
                place(6.0f);
                phase = kFirstTalk;
                phaseFrame = frame;
                gemsBefore = SaveData::getCurrentSlot().getGems();
                break;
            }
            advance();
            break;
        case kFirstTalk:
            if (talk->isRunning())
            {
                phase = kGems;
                pauseAt = frame;
                break;
            }
            if (frame > phaseFrame + 240) world.endingRequest = 1;
            if (frame % 4 == 0 && world.cutsceneCount == 0) input.pad = GameControls::PadB;
            break;
        case kGems:
        {
            if (frame == pauseAt + 2)
            {
                input.pad = GameControls::PadStart;
                break;
            }
            const NPC* giver = npcOf(world, 242);
            if (talk->isIdle() && giver && giver->getNpcState() == NPC::kStateIdle &&
                world.cutsceneCount == 0)
            {
                gemsAfter = SaveData::getCurrentSlot().getGems();
                flagAfterFirst = SaveData::getCurrentSlot().getStoryFlag(155);
                phase = kSecondTalk;
                phaseFrame = frame;
                break;
            }
            if (talk->isRunning()) advance();
            break;
        }
        case kSecondTalk:
            if (talk->isRunning())
            {
                phase = kSelect;
                break;
            }
            if (frame > phaseFrame + 240) world.endingRequest = 1;
            if (frame % 4 == 0) input.pad = GameControls::PadB;
            break;
        case kSelect:
            if (talk->isRunning()) advance();
            break;
        }
    };
    const int32_t result = play(kChatRoom);
    Text::unload();

    EXPECT_EQ(result, kSessionIslandSelect);
    EXPECT_EQ(phase, kSelect);
    EXPECT_EQ(keys, (std::vector<std::string>{"chatHello", "chatGems", "chatSelect"}));
    EXPECT_EQ(gemsAfter, gemsBefore + 100);
    EXPECT_TRUE(flagAfterFirst);
    EXPECT_FALSE(paused) << "no pause during a talk";
    EXPECT_LT(wanderHighest, 25.0f) << "the wanderer turns before the drop";
    EXPECT_GT(wanderHighest - wanderLowest, 1.0f) << "the wanderer walks";
}
