// The bosses' hall played in the real room loop with the island's own files: the spirit
// between its first two up-doors hands the heroine her lamp in a first talk (story flag
// 16, which keeps her lamp action: the lamp button then raises it) and only reminds her
// of it in a second; at the doors beside it the interact button starts no talk.
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/conversation/ConversationManager.h"
#include "game/npc/NPC.h"
#include "game/player/TavessaIds.h"
#include "tests/game/session/ArenaRoomFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using LampGiverRoomTest = session_test::BossesHallTest;

// The hall's up-door rectangles.
std::vector<const SceneRect*> lampGiverHallDoors(const World& world)
{
    std::vector<const SceneRect*> doors;
    for (const std::unique_ptr<SceneRect>& rect : world.sceneRects)
        if (rect->data[0] == 0 && rect->sceneName[0] != '\0')
            doors.push_back(rect.get());
    return doors;
}

} // namespace

TEST_F(LampGiverRoomTest, TheSpiritGivesTheLampOnceThenOnlyRemindsHerAndTalksNotAtTheDoors)
{
    enum Phase
    {
        kWait,       // until the room shows and the spirit stands
        kAtDoor,     // the interact button at the nearest door on either side
        kFirstTalk,  // interact beside the spirit
        kGive,       // its lines advanced
        kRun,        // a few steps, so she stands anew with the abilities she has now
        kSettle,     // standing again
        kLamp,       // the lamp button held
        kSecondTalk,
        kRemind,
        kDone,
    };
    Phase phase = kWait;
    int phaseFrame = 0;
    std::vector<float> doorXs;
    size_t doorIndex = 0;
    int doorTalks = 0;
    bool lampBefore = true;
    bool flagBefore = true;
    bool flagAfterFirst = false;
    bool lampAfter = false;
    bool lampRaisedBefore = false;
    bool lampRaised = false;
    std::vector<std::string> keys;
    bool flagAtEnd = false;
    script = [&](World& world, int frame)
    {
        Tavessa& heroine = heroineOf(world);
        ConversationManager* talk = world.conversationManager;
        if (!talk)
            return;
        input.pad = 0;
        NPC* giver = NPC::findNpc(world, sample_data::kLampGiverNpc);
        const auto place = [&](float x) { placeHeroineAt(world, x); };
        const auto advance = [&] { advanceTalk(world, keys, frame); };
        const auto interact = [&] {
            if (frame % 4 == 0 && world.cutsceneCount == 0)
                input.pad |= GameControls::PadB;
        };
        const bool standing = heroine.getState() == kTavessaState_Idle && heroine.isOnGround();
        if (frame > 2000)
            world.creditsRequested = 1;
        switch (phase)
        {
        case kWait:
            if (giver && Transition::isFullyVisible() && standing)
            {
                lampBefore = (heroine.actionMask & kTavessaAction_Lamp) != 0;
                flagBefore = SaveData::getCurrentSlot().getStoryFlag(kLampStoryFlag);
                // The doors just left and right of the spirit.
                float left = -1.0f;
                float right = 1000.0f;
                const float at = giver->getPosition().x;
                for (const SceneRect* door : lampGiverHallDoors(world))
                {
                    const float middle = (door->left + door->right) / 2.0f;
                    if (middle < at && middle > left)
                        left = middle;
                    if (middle > at && middle < right)
                        right = middle;
                }
                doorXs = {left, right};
                place(doorXs[0]);
                phase = kAtDoor;
                phaseFrame = frame;
            }
            break;
        case kAtDoor:
            // Without the lamp its button does nothing.
            if (frame % 8 < 4)
                input.pad = GameControls::PadY;
            lampRaisedBefore = lampRaisedBefore || heroine.getState() == kTavessaState_Lamp;
            if (talk->isRunning())
                ++doorTalks;
            if (frame > phaseFrame + 40)
            {
                if (++doorIndex < doorXs.size())
                {
                    place(doorXs[doorIndex]);
                    phaseFrame = frame;
                    break;
                }
                place(giver->getPosition().x - 0.5f);
                phase = kFirstTalk;
                phaseFrame = frame;
                break;
            }
            interact();
            break;
        case kFirstTalk:
            if (talk->isRunning())
            {
                phase = kGive;
                break;
            }
            interact();
            break;
        case kGive:
            if (talk->isIdle() && giver && giver->getNpcState() == NPC::kStateIdle && world.cutsceneCount == 0)
            {
                flagAfterFirst = SaveData::getCurrentSlot().getStoryFlag(kLampStoryFlag);
                phase = kRun;
                phaseFrame = frame;
                break;
            }
            if (talk->isRunning())
                advance();
            break;
        case kRun:
            if (frame < phaseFrame + 10)
                input.pad = GameControls::PadLeft;
            else
                phase = kSettle;
            break;
        case kSettle:
            if (standing)
            {
                lampAfter = (heroine.actionMask & kTavessaAction_Lamp) != 0;
                phase = kLamp;
                phaseFrame = frame;
            }
            break;
        case kLamp:
            if (frame < phaseFrame + 20)
            {
                input.pad = GameControls::PadY;
                lampRaised = lampRaised || heroine.getState() == kTavessaState_Lamp;
            }
            else if (standing)
            {
                place(giver->getPosition().x - 0.5f);
                phase = kSecondTalk;
            }
            break;
        case kSecondTalk:
            if (talk->isRunning())
            {
                phase = kRemind;
                break;
            }
            interact();
            break;
        case kRemind:
            if (talk->isIdle() && giver && giver->getNpcState() == NPC::kStateIdle && world.cutsceneCount == 0)
            {
                flagAtEnd = SaveData::getCurrentSlot().getStoryFlag(kLampStoryFlag);
                phase = kDone;
                world.creditsRequested = 1;
                break;
            }
            if (talk->isRunning())
                advance();
            break;
        case kDone:
            break;
        }
    };
    playFromTheHub();

    ASSERT_EQ(phase, kDone);
    EXPECT_FALSE(flagBefore) << "a new file has no lamp";
    EXPECT_FALSE(lampBefore);
    EXPECT_FALSE(lampRaisedBefore);
    ASSERT_EQ(doorXs.size(), 2u);
    EXPECT_EQ(doorTalks, 0) << "no talk from the doors beside it";
    EXPECT_EQ(keys, (std::vector<std::string>{"lampGiverGive", "lampGiverAfter"}));
    EXPECT_TRUE(flagAfterFirst);
    EXPECT_TRUE(lampAfter) << "the lamp action survives her abilities' check";
    EXPECT_TRUE(lampRaised);
    EXPECT_TRUE(flagAtEnd);
}
