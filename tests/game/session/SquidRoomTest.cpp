// The squid's arena of the bosses' wing, played in the real room loop with the island's
// own files: the encounter starts as she arrives, the intro talk holds the fight for as
// long as it runs, and once she has read it through the title card and the fight follow;
// and a player who takes the Scimitar from the hall's chest on the way wins the fight.
#include "game/bosses/SquidVarlot.h"
#include "game/conversation/ConversationManager.h"
#include "game/app/GameControls.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/GameEntityServices.h"
#include "game/effects/Pickup.h"
#include "game/effects/PickupSpawner.h"
#include "game/npc/NpcRegistry.h"
#include "game/player/InventoryManager.h"
#include "game/player/TavessaIds.h"
#include "tests/game/session/ArenaRoomFixture.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/make-sample-data/PickupArt.h"
#include "tools/make-sample-data/Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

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
                world.creditsRequested = 1;
            }
        }
        if (frame == 3000)
            world.creditsRequested = 1;
    };
    play(kSquidRoom);
    ASSERT_NE(squid, nullptr) << "the squid is placed";
    EXPECT_TRUE(sealed) << "the arena's walls are up";
    EXPECT_GT(talkFrames, 60) << "the intro talk started by itself and ran";
    EXPECT_TRUE(heldWhileTalking) << "no title and no fight while it runs";
    ASSERT_GT(talkEndFrame, 0) << "she read the talk through";
    EXPECT_GT(fightFrame, talkEndFrame) << "the fight came after the talk";
}

namespace
{

// From the bosses' hall: its chest past the squid's door, then that door.
class SquidFromTheHallTest : public session_test::BossesHallTest
{
protected:
    void SetUp() override
    {
        BossesHallTest::SetUp();
        registerEffectCreators();
        writeSampleRoom(kSquidRoom);
        writeSampleRoom("LAB_DE2_BOSS2");
    }

    // The hall as a player walks it: right to the chest, whipped open; onto the
    // Scimitar it drops; back to the squid's door (x 10 to 11.5) and up through it.
    uint32_t hallKeys(World& world, int frame)
    {
        const Tavessa& her = *world.getPlayer();
        if (!Transition::isFullyVisible() || her.getState() == kTavessaState_ItemGet)
            return 0;
        if (!SaveData::ownsTreasure(kTreasure_Scimitar))
        {
            const auto chests = all<PickupSpawner>(world);
            if (chests.empty())
                return GameControls::PadRight;
            if (chests[0]->isOpened())
            {
                const auto pickups = all<Pickup>(world);
                return pickups.empty() ? 0u : walkTo(her, pickups[0]->getPosition().x);
            }
            if (chests[0]->getPosition().x - her.getPosition().x > 1.5f)
                return walkTo(her, chests[0]->getPosition().x - 1.2f);
            return frame % 6 == 0 ? uint32_t(GameControls::PadX) : 0u;
        }
        const uint32_t walk = walkTo(her, 10.75f);
        return walk != 0 ? walk : frame % 4 == 0 ? uint32_t(GameControls::PadUp) : 0u;
    }

    // The fight as a player reads it: she whips it from the side it faces while it
    // stands, keeps to the middle while it rolls and jumps its charge, five tiles to
    // her side of where a leap comes down and in the air as it lands, over its waves; in
    // armour, she jumps onto it with the downward thrust.
    int jumpHold = 0;
    uint32_t jumpSteer = 0;

    uint32_t fightKeys(World& world, SquidVarlot& squid, int frame)
    {
        Tavessa& her = *world.getPlayer();
        const float x = her.getPosition().x;
        const float sx = squid.getPosition().x;
        const float dx = sx - x;
        const float dist = std::fabs(dx);
        const int32_t s = squid.getState();
        const uint32_t toward = dx > 0.0f ? GameControls::PadRight : GameControls::PadLeft;
        const uint32_t away = dx > 0.0f ? GameControls::PadLeft : GameControls::PadRight;
        const bool grounded = her.isOnGround();
        // In the air: the downward thrust over the armoured squid; else steered only
        // once she is higher than its body, so that she comes down on its far side.
        const bool thrust = squid.armoured && jumpSteer != 0 && dist < 1.0f && her.getVelocityY() < 0.0f;
        const uint32_t steer = her.getPosition().y > 5.0f ? jumpSteer : 0u;
        if (jumpHold > 0)
        {
            --jumpHold;
            return thrust ? uint32_t(GameControls::LeftTrigger) : GameControls::PadA | steer;
        }
        if (!grounded)
            return thrust ? uint32_t(GameControls::LeftTrigger) : steer;
        jumpSteer = 0;
        // The charge: clear of its back-step, then over the roll as it comes at her; to
        // the arena's middle while it rolls elsewhere, from where it comes back from a wall
        // only after she has landed.
        const float vx = squid.getVelocity().x;
        const uint32_t toMiddle = walkTo(her, 14.5f);
        if (s == SquidVarlot::kStateBackStep && vx * dx >= 0.0f)
            return dist < 3.5f ? away : toMiddle;
        if (s == SquidVarlot::kStateCharge || s == SquidVarlot::kStateBackStep)
        {
            if (vx * dx >= 0.0f)
                return (toMiddle == toward && dist < 3.0f) ? 0u : toMiddle;
            // Ticks until its body meets hers, as it speeds up to its top speed.
            const float top = squid.enraged ? 0.4375f : 0.375f;
            float gap = dist - 2.0f;
            int ticks = 0;
            for (float v = std::fabs(vx); gap > 0.0f && ticks < 60; ++ticks)
            {
                v = std::min(v + 0.05f, top);
                gap -= v;
            }
            if (ticks <= 10)
            {
                jumpHold = 12;
                jumpSteer = toward;
                return GameControls::PadA;
            }
            return 0;
        }
        // The waves: over each one that comes at her.
        for (EnemySummon* wave : all<EnemySummon>(world))
        {
            if (wave->entityType != SquidVarlot::kShockWaveType)
                continue;
            const float wx = wave->getPosition().x - x;
            const float closing = -(wave->getVelocity().x - her.getVelocity().x) * (wx > 0.0f ? 1.0f : -1.0f);
            if (closing > 0.0f && std::fabs(wx) - 1.5f < closing * 9.0f)
            {
                jumpHold = 12;
                jumpSteer = 0;
                return GameControls::PadA;
            }
        }
        // A leap: clear of it while it rises beside her, then five tiles to her side of
        // where it comes down, and in the air as it lands, so its waves run under her.
        if (s == SquidVarlot::kStateLeap || s == SquidVarlot::kStateHang || s == SquidVarlot::kStateDrop)
        {
            if (s == SquidVarlot::kStateLeap && squid.getPosition().y < 5.0f && dist < 3.5f)
                return away;
            const float tx = s == SquidVarlot::kStateLeap ? squid.jumpTarget.x : sx;
            if (s == SquidVarlot::kStateDrop && squid.getPosition().y < 3.0f && std::fabs(tx - x) < 6.5f)
            {
                jumpHold = 12;
                jumpSteer = 0;
                return GameControls::PadA;
            }
            // The middle's side of an outer landing: there it turns to face her.
            float side = tx > 15.5f ? tx - 5.0f : tx < 13.5f ? tx + 5.0f : x < tx ? tx - 5.0f : tx + 5.0f;
            const bool through = (side - x) * (sx - x) > 0.0f && squid.getPosition().y < 5.0f;
            if (through || std::fabs(side - x) < 0.3f)
                return 0;
            return side > x ? GameControls::PadRight : GameControls::PadLeft;
        }
        const bool still = s == SquidVarlot::kStateIdle || s == SquidVarlot::kStateLanded ||
                           s == SquidVarlot::kStateRecover || s == SquidVarlot::kStateMeal;
        // Out of the hit list while its armour splits or closes: through it to its front.
        if (s == SquidVarlot::kStateArmourBreak || s == SquidVarlot::kStateArmourUp)
        {
            const float front = std::fabs(sx - 14.5f) < 1.0f ? (dx > 0.0f ? -1.0f : 1.0f) : (sx > 14.5f ? -1.0f : 1.0f);
            return walkTo(her, sx + front * 3.0f);
        }
        if (!still)
            return dist < 3.0f ? away : 0u;
        // Blows from the side it faces: behind it, the back-step that starts its next
        // charge would run her down. After a charge comes a leap, so then from either side.
        const bool nextCharges = !(s == SquidVarlot::kStateIdle && squid.getPreviousState() == SquidVarlot::kStateCharge);
        // It turns to the middle when it stands still away from it, to her in the middle.
        const bool behind = std::fabs(sx - 14.5f) >= 1.0f && (sx > 14.5f) == (dx < 0.0f);
        if (behind && nextCharges)
        {
            // Over it to its front while it stands after a landing.
            if (s != SquidVarlot::kStateLanded && s != SquidVarlot::kStateRecover)
                return dist < 8.0f ? away : 0u;
            if (dist > 3.3f)
                return toward;
            jumpHold = 12;
            jumpSteer = toward;
            return GameControls::PadA | toward;
        }
        if (const uint32_t step = keepAtReach(her, sx, 2.7f, 3.3f))
            return step;
        if (squid.armoured)
        {
            jumpHold = 10;
            jumpSteer = toward;
            return GameControls::PadA | toward;
        }
        return frame % 2 == 0 ? uint32_t(GameControls::PadX) : 0u;
    }
};

} // namespace

TEST_F(SquidFromTheHallTest, APlayerTakesTheScimitarOnTheWayAndWinsWithTheKeysAlone)
{
    // From the hall's start, the keys only (no call hurts the squid or moves her): the
    // hall's chest gives the Scimitar, whose downward thrust alone breaks the armour of
    // the squid's second half; the run ends in the room its exit leads to.
    Zentrel::seedRandom(7);
    maxWorldUpdates = 26000;
    std::vector<std::string> talks;
    bool scimitarBeforeTheFight = false;
    bool enraged = false;
    int armourBreaks = 0;
    int32_t lastState = -1;
    int lowestHealth = 8;
    bool defeated = false;
    int hits = 0;
    int shownHits = 0;
    int16_t lastHp = SquidVarlot::kHitPoints;
    script = [&](World& world, int frame) {
        if (world.getLevelName() == "LAB_DE2_BOSS2")
        {
            world.creditsRequested = 1;
            return;
        }
        const ConversationManager* talk = world.conversationManager;
        if (talk && talk->isRunning())
        {
            advanceTalk(world, talks, frame);
            return;
        }
        if (world.getLevelName() == kHall)
        {
            input.pad = hallKeys(world, frame);
            return;
        }
        const auto squids = all<SquidVarlot>(world);
        if (squids.empty())
            return;
        SquidVarlot& squid = *squids[0];
        scimitarBeforeTheFight = scimitarBeforeTheFight || SaveData::ownsTreasure(kTreasure_Scimitar);
        lowestHealth = std::min(lowestHealth, int(playerOf(world).getHealth()));
        // A blow shows: it blinks white and its number rises over it.
        if (squid.getHp() < lastHp)
        {
            ++hits;
            if (squid.damageBlinkTicks > 0 && world.getFloatingNumberCount() > 0)
                ++shownHits;
        }
        lastHp = squid.getHp();
        const int32_t state = squid.getState();
        enraged = enraged || squid.enraged != 0;
        if (state == SquidVarlot::kStateArmourBreak && lastState != state)
            ++armourBreaks;
        lastState = state;
        defeated = defeated || state == Boss::kStageDefeated;
        input.pad = fightKeys(world, squid, frame);
    };
    playFromTheHub();
    EXPECT_TRUE(scimitarBeforeTheFight) << "the hall's chest gave her the Scimitar";
    EXPECT_TRUE(enraged) << "it reached its armoured half";
    EXPECT_GE(armourBreaks, 1) << "her downward thrust broke its armour";
    EXPECT_GE(hits, SquidVarlot::kHitPoints / 5) << "five hit points a blow";
    EXPECT_EQ(shownHits, hits) << "every blow showed";
    EXPECT_GT(lowestHealth, 0);
    EXPECT_TRUE(defeated);
    EXPECT_EQ(levels.back(), "LAB_DE2_BOSS2") << "its exit warp took her on";
}
