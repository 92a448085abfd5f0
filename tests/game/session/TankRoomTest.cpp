// The tank's arena of the bosses' wing, played in the real room loop with the island's
// own files: the tank waits at the right, the encounter starts as she arrives, seals
// the arena, walks her toward the tank and starts the intro conversation.
#include "engine/Core/Volume.h"
#include "game/bosses/BossRegistry.h"
#include "game/bosses/TankBoss.h"
#include "game/conversation/ConversationManager.h"
#include "game/world/EntityFactory.h"
#include "tests/game/conversation/ConversationFiles.h"
#include "tests/game/session/SampleHeroineFixture.h"
#include "tools/datakit/VolumeWriter.h"
#include "tools/make-sample-data/ArenaRooms.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

constexpr const char* kTankRoom = "LHI_TANK";

// The heroine as the sample game has her, the arena's volume, the wing's run-wide files
// and music, its talks and the tank's title card.
class TankRoomTest : public session_test::SampleHeroineTest
{
protected:
    void SetUp() override
    {
        SampleHeroineTest::SetUp();
        registerBossCreators();
        writeSampleRoom(kTankRoom);
        for (const sample_data::SampleVolume& volume : sample_data::arenaVolumes())
        {
            std::vector<datakit::VolumeFile> files;
            for (const sample_data::SampleFile& file : volume.files)
                files.push_back({file.name, file.make(), {}});
            resourceDir.write(volume.name, datakit::writeVolume(files).file);
        }
        std::vector<sample_data::SampleFile> shared;
        sample_data::appendArenaFiles(shared);
        for (const sample_data::SampleFile& file : shared)
            resourceDir.write(file.name, file.make());
        std::vector<npc_test::Row> rows = npc_test::sampleRows();
        for (const sample_data::ArenaTalkLine& talk : sample_data::arenaTalks())
            rows.push_back({talk.text.key, talk.text.text[0]});
        const frontend_test::ResourceFiles files(resourceDir.path());
        files.write("Conversations.text", npc_test::conversationSheet(rows));
        datakit::TextSheetSource cards;
        cards.columns = {"English", "red", "green", "blue"};
        cards.rows = {{"Tank_Name", {"Ammo Varlot", "233", "196", "106"}}, {"Tank_Desc", {"Tank", "241", "250", "238"}}};
        files.write("BossInfo.text", datakit::writeTextSheet(cards));
        files.font("BossName.font", 20);
        files.font("BossDesc.font", 20);
    }

    void TearDown() override
    {
        for (int32_t type = 0; type <= kHighestEntityType; ++type)
            registerEntityCreator(type, {});
        SampleHeroineTest::TearDown();
    }
};

} // namespace

TEST_F(TankRoomTest, TheEncounterStartsOnArrivalSealsTheArenaAndStartsTheIntroTalk)
{
    TankBoss* tank = nullptr;
    bool sealed = false;
    bool talking = false;
    float heroineX = 0.0f;
    float tankX = 0.0f;
    int32_t stage = 0;
    script = [&](World& world, int frame) {
        if (!tank)
        {
            const auto tanks = all<TankBoss>(world);
            if (!tanks.empty())
                tank = tanks[0];
        }
        if (tank && world.isObjectAlive(tank))
        {
            stage = tank->getState();
            tankX = tank->getPosition().x;
            sealed = sealed || world.isArenaLocked();
            const ConversationManager* talk = world.conversationManager;
            if (talk && talk->isRunning() && std::strcmp(talk->getConversationKey(), "ammoIntroBoss") == 0)
            {
                talking = true;
                heroineX = heroineOf(world).getPosition().x;
                world.endingRequest = 1;
            }
        }
        if (frame == 900)
            world.endingRequest = 1;
    };
    play(kTankRoom);
    ASSERT_NE(tank, nullptr) << "the tank is placed";
    EXPECT_EQ(stage, Boss::kStageBattleStart);
    EXPECT_TRUE(sealed) << "the arena's walls are up";
    ASSERT_TRUE(talking) << "the intro conversation started by itself";
    EXPECT_NEAR(heroineX, tankX - 10.0f, 1.0f) << "she walked to 10 left of the tank first";
}
