// The final boss's arena of the bosses' wing, played in the real room loop with the
// island's own files: the sorcerer wakes as she comes within 5.5 tiles, talks, shows
// its title and runs one whole cycle of its pattern, in order.
#include "game/bosses/GloamlordPillar.h"
#include "game/bosses/GloamlordSmall.h"
#include "game/conversation/ConversationManager.h"
#include "game/player/Player.h"
#include "tests/game/session/ArenaRoomFixture.h"
#include "tools/make-sample-data/Pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr const char* kGloamRoom = "LHI_GLOAM";

class GloamRoomTest : public session_test::ArenaRoomTest
{
protected:
    GloamRoomTest() : ArenaRoomTest(kGloamRoom) {}

    void SetUp() override
    {
        ArenaRoomTest::SetUp();
        // The script NPC's talk prompt, a run-wide file of the island.
        resourceDir.write("ControllerButtons.anim", sample_data::controllerButtonsAnim());
    }
};

} // namespace

TEST_F(GloamRoomTest, TheSorcererTalksShowsItsTitleAndRunsOneCycleOfItsPatternInOrder)
{
    GloamlordSmall* boss = nullptr;
    float wakeDistance = -1.0f;
    int talkFrames = 0;
    bool titled = false;
    bool pillarsPlaced = false;
    std::vector<int32_t> states;
    script = [&](World& world, int frame) {
        if (!boss)
        {
            const auto bosses = all<GloamlordSmall>(world);
            if (!bosses.empty())
                boss = bosses[0];
        }
        if (boss && world.isObjectAlive(boss))
        {
            Tavessa& heroine = heroineOf(world);
            // Kept alive and unhurt to see the whole cycle.
            heroine.setHealth(uint8_t(Player::getMaxHealth()));
            heroine.invulnerableTicks = 60;
            const int32_t state = boss->getState();
            if (wakeDistance < 0.0f && state == Boss::kStageBattleStart)
                wakeDistance = std::fabs(heroine.getPosition().x - boss->getPosition().x);
            const ConversationManager* talk = world.conversationManager;
            if (talk && talk->isRunning() && std::strcmp(talk->getConversationKey(), "gloamlordBattle") == 0)
            {
                if (++talkFrames > 30 && frame % 10 == 0)
                    input.pad = GameControls::PadA;
            }
            titled = titled || state == Boss::kStageTitle;
            if (!pillarsPlaced && boss->getPillar(0) && boss->getPillar(1))
                pillarsPlaced = boss->getPillar(0)->getBase().x == world.levelMarkers[3].x &&
                                boss->getPillar(1)->getBase().x == world.levelMarkers[4].x;
            // State 0 lasts no longer than the tick that enters the opening taunt.
            const bool fighting = state >= GloamlordSmall::kStateOpening;
            if (titled && fighting && (states.empty() || states.back() != state))
                states.push_back(state);
            if (states.size() >= 8)
                world.endingRequest = 1;
        }
        if (frame == 6000)
            world.endingRequest = 1;
        if (frame == 6000)
        {
            if (boss && world.isObjectAlive(boss))
                std::fprintf(stderr, "DEBUG step %d repeat %d anim %d finished %d side %d y %f\n", boss->step,
                             boss->repeatCount, boss->getAnimSequencer().getState(),
                             int(boss->getAnimSequencer().isFinished()), boss->pillarSide, boss->getPosition().y);
            world.endingRequest = 1;
        }
    };
    play(kGloamRoom);
    ASSERT_NE(boss, nullptr) << "the sorcerer is placed";
    ASSERT_GE(wakeDistance, 0.0f) << "the encounter started";
    EXPECT_LT(wakeDistance, GloamlordSmall::kTriggerRange);
    EXPECT_GT(talkFrames, 30) << "its talk started by itself and ran";
    EXPECT_TRUE(titled);
    EXPECT_TRUE(pillarsPlaced);
    std::string seen;
    for (const int32_t state : states)
        seen += std::to_string(state) + " ";
    ASSERT_EQ(states.size(), 8u) << "one whole cycle: " << seen;
    EXPECT_EQ(states[0], GloamlordSmall::kStateOpening);
    EXPECT_EQ(states[1], GloamlordSmall::kStateTeleports);
    EXPECT_TRUE((states[2] == GloamlordSmall::kStateFanLeft && states[3] == GloamlordSmall::kStateFanRight) ||
                (states[2] == GloamlordSmall::kStateFanRight && states[3] == GloamlordSmall::kStateFanLeft));
    EXPECT_EQ(states[4], GloamlordSmall::kStatePillarsRise);
    EXPECT_EQ(states[5], GloamlordSmall::kStatePillarRide);
    EXPECT_TRUE(states[6] == GloamlordSmall::kStatePortalsLeft || states[6] == GloamlordSmall::kStatePortalsRight);
    EXPECT_EQ(states[7], GloamlordSmall::kStateTeleports) << "and the next cycle starts";
}
