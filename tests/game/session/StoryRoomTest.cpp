// The puzzles' story room, played in the real room loop with the island's own files:
// its characters and props come to life with the room, a dash into the trigger by the
// far wall releases its gem once, and a scene holding the countdown brings the rope's
// figures out for their talk.
#include "game/app/Global.h"
#include "game/conversation/ConversationManager.h"
#include "game/effects/GameEntityServices.h"
#include "game/effects/Pickup.h"
#include "game/npc/NpcRegistry.h"
#include "game/npc/TutorialTrigger.h"
#include "game/platforms/DashTriggerSpawn.h"
#include "game/player/TavessaIds.h"
#include "game/props/DesertRope.h"
#include "game/props/ScriptProp.h"
#include "tests/game/conversation/ConversationFiles.h"
#include "tests/game/session/WorksRoomFixture.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/make-sample-data/PickupArt.h"
#include "tools/make-sample-data/PuzzleRooms.h"
#include "tools/make-sample-data/SampleData.h"
#include "tools/make-sample-data/VillageRooms.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr const char* kStoryRoom = "LHI_STORY";
constexpr int kStoryFrameLimit = 600;
constexpr int kGemSwitch = 50;
// Within the World's spawn reach of the dash trigger by the far wall.
constexpr float kAlongTheRunway = 36.0f;

class StoryRoomTest : public session_test::WorksRoomTest
{
protected:
    void SetUp() override
    {
        WorksRoomTest::SetUp();
        registerEffectCreators();
        registerNpcCreators();
        std::vector<sample_data::SampleVolume> volumes = sample_data::puzzleVolumes();
        volumes.push_back(sample_data::doorVolume());
        for (const sample_data::SampleVolume& volume : sample_data::villageVolumes())
            volumes.push_back(volume);
        std::vector<sample_data::SampleFile> shared;
        sample_data::appendPuzzleFiles(shared);
        sample_data::appendVillageFiles(shared);
        setUpWingRoom(kStoryRoom, volumes, shared);
        std::vector<npc_test::Row> rows = npc_test::sampleRows();
        for (const sample_data::ArenaTalkLine& talk : sample_data::storyTalks())
            rows.push_back({talk.text.key, talk.text.text[0]});
        const frontend_test::ResourceFiles files(resourceDir.path());
        files.write("Conversations.text", npc_test::conversationSheet(rows));
        // The characters' prompt and the gems, from the island's own volumes.
        for (const sample_data::SampleVolume& volume : sample_data::sampleVolumes())
            for (const sample_data::SampleFile& file : volume.files)
                if (file.name.rfind("ControllerButtons.", 0) == 0 || file.name.rfind("Gem_", 0) == 0)
                    sample_test::writeFile(resourceDir.path(), volume.name, file);
        Global::clearSwitches();
    }

    // A strike of hers on the trigger, made while she is in her dash.
    static void dashInto(Tavessa& heroine, DashTriggerSpawn& trigger)
    {
        const int32_t was = heroine.state;
        heroine.state = kTavessaState_WallBonk;
        HitInfo hit{60, 15, 0, 46, 0, 0, {0.0f, 0.0f}, {1.0f, 0.0f}, 0, 1, Collidable::nextAttackId()};
        trigger.receiveHit(hit);
        heroine.state = was;
    }
};

} // namespace

TEST_F(StoryRoomTest, TheTriggerReleasesItsGemOnceAndTheRopesFiguresComeOutForTheirTalk)
{
    enum Phase
    {
        kWaiting,
        kDashed,
        kScene,
        kDone,
    };
    Phase phase = kWaiting;
    bool nearOnes = false;
    bool allThere = false;
    size_t gemsBefore = 0;
    size_t gemsAfterFirst = 0;
    size_t gemsAfterSecond = 0;
    uint8_t freeze = 0;
    int sceneFrame = 0;
    std::string talked;
    bool figuresShown = false;
    script = [&](World& world, int frame) {
        if (frame == 1)
            waitForTheRecordsVolumes();
        if (frame > kStoryFrameLimit || phase == kDone)
        {
            world.creditsRequested = 1;
            return;
        }
        // The characters and the rope lie within reach of her start by the door back; the
        // trigger lies beyond the runway of the boots' charge, so she is put halfway along it.
        Tavessa& heroine = heroineOf(world);
        nearOnes = nearOnes || (all<TutorialTrigger>(world).size() == 1 && all<ScriptProp>(world).size() == 1 &&
                                all<DesertRope>(world).size() == 1);
        if (nearOnes && !allThere && heroine.getPosition().x < kAlongTheRunway)
            heroine.setPosition({kAlongTheRunway, heroine.getPosition().y});
        allThere = allThere || (nearOnes && all<DashTriggerSpawn>(world).size() == 1);
        if (!allThere || !Transition::isFullyVisible())
            return;
        DashTriggerSpawn& trigger = *all<DashTriggerSpawn>(world)[0];
        switch (phase)
        {
        case kWaiting:
            gemsBefore = all<Pickup>(world).size();
            dashInto(heroine, trigger);
            freeze = heroine.getFreezeFrames();
            phase = kDashed;
            break;
        case kDashed:
            gemsAfterFirst = all<Pickup>(world).size();
            dashInto(heroine, trigger);
            gemsAfterSecond = all<Pickup>(world).size();
            // A scene of the room's story holds the countdown.
            Global::setFrameCountdown(100);
            sceneFrame = frame;
            phase = kScene;
            break;
        case kScene:
        {
            const DesertRope& rope = *all<DesertRope>(world)[0];
            figuresShown = figuresShown || rope.areFiguresShown();
            if (ConversationManager* talk = world.conversationManager; talk && talk->isRunning())
                talked = talk->getConversationKey();
            if (!talked.empty() || frame > sceneFrame + 60)
                phase = kDone;
            break;
        }
        case kDone:
            break;
        }
    };
    play(kStoryRoom, 0);
    ASSERT_TRUE(allThere) << "the tutorial trigger, stone head, rope and dash trigger";
    EXPECT_TRUE(Global::isSwitchOn(kGemSwitch)) << "the released gem's switch";
    EXPECT_GT(gemsAfterFirst, gemsBefore) << "the dash released the gem";
    EXPECT_EQ(gemsAfterSecond, gemsAfterFirst) << "a second dash releases nothing";
    EXPECT_EQ(freeze, 20) << "the game froze for the jingle";
    EXPECT_TRUE(figuresShown);
    EXPECT_EQ(talked, DesertRope::kFirstTalk);
}
