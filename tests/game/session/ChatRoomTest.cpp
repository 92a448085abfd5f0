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
                world.creditsRequested = 1;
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
            if (frame > phaseFrame + 240) world.creditsRequested = 1;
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
            if (frame > phaseFrame + 240) world.creditsRequested = 1;
            if (frame % 4 == 0) input.pad = GameControls::PadB;
            break;
        case kSelect:
            if (talk->isRunning()) advance();
            break;
        }
    };
    const int32_t result = play(kChatRoom);

    EXPECT_EQ(result, kSessionIslandSelect);
    EXPECT_EQ(phase, kSelect);
    EXPECT_EQ(keys, (std::vector<std::string>{"chatHello", "chatGems", "chatSelect"}));
    EXPECT_EQ(gemsAfter, gemsBefore + 100);
    EXPECT_TRUE(flagAfterFirst);
    EXPECT_FALSE(paused) << "no pause during a talk";
    EXPECT_LT(wanderHighest, 25.0f) << "the wanderer turns before the drop";
    EXPECT_GT(wanderHighest - wanderLowest, 1.0f) << "the wanderer walks";
}

// NPC 246's talk rewinds to its start when it ends: while she stays within its radius it
// waits for the interact button rather than speaking up again, so she can walk away;
// once she has left and comes back it speaks up by itself again.
TEST_F(ChatRoomTest, TheVillagerWhoSpeaksUpLetsHerGoAndSpeaksUpAgainOnlyOnceSheHasLeft)
{
    useVillageRoom(kChatRoom);
    enum Phase
    {
        kWait,   // until the room shows and the villagers stand
        kNear,   // beside NPC 246 until it talks by itself
        kHello,  // its line advanced
        kStill,  // she stands beside it, touching nothing
        kButton, // interact
        kAgain,  // its line advanced
        kAway,   // out of its radius
        kBack,   // beside it again until it talks by itself
        kThird,  // its line advanced
    };
    Phase phase = kWait;
    std::vector<std::string> keys;
    int talkFramesWhileStill = 0;
    int phaseFrame = 0;
    const auto next = [&](Phase to, int frame)
    {
        phase = to;
        phaseFrame = frame;
    };
    script = [&](World& world, int frame)
    {
        Tavessa& heroine = heroineOf(world);
        ConversationManager* talk = world.conversationManager;
        if (!talk) return;
        input.pad = 0;
        if (frame > phaseFrame + 300) world.creditsRequested = 1;
        const bool talkOver = talk->isIdle() && world.cutsceneCount == 0;
        switch (phase)
        {
        case kWait:
            if (npcOf(world, 246) && Transition::isFullyVisible() && heroine.getState() == kTavessaState_Idle)
            {
                placeHeroineAt(world, 13.5f);
                next(kNear, frame);
            }
            break;
        case kNear:
        case kBack:
            if (talk->isRunning()) next(phase == kNear ? kHello : kThird, frame);
            break;
        case kHello:
        case kAgain:
            if (talkOver)
                next(phase == kHello ? kStill : kAway, frame);
            else if (talk->isRunning())
                advanceTalk(world, keys, frame);
            break;
        case kStill:
            talkFramesWhileStill += talk->isIdle() ? 0 : 1;
            if (frame == phaseFrame + 120) next(kButton, frame);
            break;
        case kButton:
            if (talk->isRunning())
                next(kAgain, frame);
            else if (frame % 4 == 0)
                input.pad = GameControls::PadB;
            break;
        case kAway:
            if (frame == phaseFrame + 1) placeHeroineAt(world, 20.0f);
            if (frame == phaseFrame + 30)
            {
                placeHeroineAt(world, 13.5f);
                next(kBack, frame);
            }
            break;
        case kThird:
            if (talkOver)
                world.creditsRequested = 1;
            else if (talk->isRunning())
                advanceTalk(world, keys, frame);
            break;
        }
    };
    play(kChatRoom);

    EXPECT_EQ(phase, kThird) << "three talks: by itself, by the button, by itself again";
    EXPECT_EQ(talkFramesWhileStill, 0) << "no talk while she stood beside it after the first";
    EXPECT_EQ(keys, (std::vector<std::string>{"chatHello"}));
}
