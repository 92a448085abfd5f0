// The squid's arena of the bosses' wing, played in the real room loop with the island's
// own files: the encounter starts as she arrives, the intro talk holds the fight for as
// long as it runs, and once she has read it through the title card and the fight follow.
#include "game/bosses/SquidVarlot.h"
#include "game/conversation/ConversationManager.h"
#include "game/app/GameControls.h"
#include "tests/game/session/ArenaRoomFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

constexpr const char* kSquidRoom = "LHI_SQUID";

class SquidRoomTest : public session_test::ArenaRoomTest
{
protected:
    SquidRoomTest() : ArenaRoomTest(kSquidRoom) {}
};

} // namespace

TEST_F(SquidRoomTest, TheIntroTalkHoldsTheFightUntilItEnds)
{
    SquidVarlot* squid = nullptr;
    int talkFrames = 0;
    bool heldWhileTalking = true;
    int fightFrame = 0;
    int talkEndFrame = 0;
    bool sealed = false;
    script = [&](World& world, int frame) {
        if (!squid)
        {
            const auto all = this->all<SquidVarlot>(world);
            if (!all.empty())
                squid = all[0];
        }
        if (squid && world.isObjectAlive(squid))
        {
            sealed = sealed || world.isArenaLocked();
            const ConversationManager* talk = world.conversationManager;
            const bool talking = talk && talk->isRunning() && std::strcmp(talk->getConversationKey(), "SquidVarlotStart") == 0;
            if (talking)
            {
                heldWhileTalking = heldWhileTalking && squid->getState() == Boss::kStageBattleStart;
                // She reads a while, then presses through the lines.
                if (++talkFrames > 60 && frame % 10 == 0)
                    input.pad = GameControls::PadA;
            }
            else if (talkFrames > 0 && talkEndFrame == 0)
                talkEndFrame = frame;
            if (fightFrame == 0 && talkFrames > 0 && squid->getState() == SquidVarlot::kStateIdle)
            {
                fightFrame = frame;
                world.endingRequest = 1;
            }
        }
        if (frame == 3000)
            world.endingRequest = 1;
    };
    play(kSquidRoom);
    ASSERT_NE(squid, nullptr) << "the squid is placed";
    EXPECT_TRUE(sealed) << "the arena's walls are up";
    EXPECT_GT(talkFrames, 60) << "the intro talk started by itself and ran";
    EXPECT_TRUE(heldWhileTalking) << "no title and no fight while it runs";
    ASSERT_GT(talkEndFrame, 0) << "she read the talk through";
    EXPECT_GT(fightFrame, talkEndFrame) << "the fight came after the talk";
}
