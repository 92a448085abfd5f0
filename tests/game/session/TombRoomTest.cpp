// The tomb room of the sample island, played in the real room loop with the island's
// own files: its two cursed bats walk their floor and ledge, and a killed bat shakes,
// explodes and leaves its magic cloud, which the heroine's lamp takes in.
#include "engine/Core/Volume.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/effects/MagicCloud.h"
#include "game/enemies/CursedBat.h"
#include "game/player/TavessaIds.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "tests/game/session/SampleRoomFixture.h"
#include "tools/make-sample-data/AmbientArt.h"
#include "tools/make-sample-data/EnemyArt.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{

constexpr const char* kTombRoom = "LHI_TOMB";

class TombRoomTest : public session_test::SampleRoomTest
{
protected:
    void SetUp() override
    {
        SampleRoomTest::SetUp();
        SaveData::getCurrentSlot() = SaveSlot();
        registerEnemyCreators();
        useSampleRoom(kTombRoom, [](std::vector<sample_data::SampleFile>& files) {
            sample_data::appendEnemyFiles(files);
            sample_data::appendAmbientFiles(files);
        });
    }

    // Once the room is shown and its volumes are in, the bats' records spawn.
    bool spawnBats(World& world)
    {
        if (spawned || !Transition::isFullyVisible() || Zentrel::Volume::isAnyLoading())
            return false;
        spawned = true;
        for (const auto& record : world.getRecords())
            if (record->entityType == CursedBat::kEntityType)
                record->spawn();
        return true;
    }

    bool spawned = false;
};

} // namespace

TEST_F(TombRoomTest, TheBatsWalkTheirFloorAndTheirLedge)
{
    std::set<uint16_t> ids;
    std::set<int32_t> states;
    float ledgeLow = 99.0f;
    int spawnedAt = 0;
    script = [&](World& world, int frame) {
        if (spawnBats(world))
        {
            spawnedAt = frame;
            for (CursedBat* bat : all<CursedBat>(world))
                ids.insert(bat->getBatId());
        }
        for (CursedBat* bat : all<CursedBat>(world))
        {
            states.insert(bat->getState());
            if (bat->getBatId() == 9)
                ledgeLow = std::min(ledgeLow, bat->getPosition().y);
        }
        if (frame == 400 || (spawnedAt != 0 && frame == spawnedAt + 300))
            world.creditsRequested = 1;
    };
    play(kTombRoom);
    ASSERT_TRUE(spawned);
    EXPECT_EQ(ids, (std::set<uint16_t>{5, 9}));
    EXPECT_TRUE(states.count(CursedBat::kStateWalk));
    EXPECT_TRUE(states.count(CursedBat::kStateTurn)) << "at the ledge's edge or toward her";
    EXPECT_GT(ledgeLow, 6.5f) << "the ledge bat never walked off";
}

TEST_F(TombRoomTest, AKilledBatLeavesItsMagicAndTheLampTakesItIn)
{
    int killAt = 0;
    int cloudAt = 0;
    int takenAt = 0;
    bool dying = false;
    int32_t heroineAfter = -1;
    uint16_t cloudId = 0;
    script = [&](World& world, int frame) {
        if (spawnBats(world))
            killAt = frame + 10;
        if (killAt != 0 && frame == killAt)
        {
            HitInfo blow{60, 100, 0, 0x2, 0, 0, {0.0f, 0.0f}, {0.5f, 0.5f}, 0, 0, -1};
            blow.attackId = Collidable::nextAttackId();
            for (CursedBat* bat : all<CursedBat>(world))
                if (bat->getBatId() == 5)
                    bat->receiveHit(blow);
        }
        for (CursedBat* bat : all<CursedBat>(world))
            dying = dying || bat->getState() == CursedBat::kStateDying;
        const auto clouds = all<MagicCloud>(world);
        if (cloudAt == 0 && !clouds.empty())
        {
            cloudAt = frame;
            cloudId = clouds[0]->getCloudId();
            Tavessa& heroine = heroineOf(world);
            heroine.setPosition({clouds[0]->getPosition().x + 0.5f, 2.0f});
            heroine.setState(kTavessaState_Lamp, false);
        }
        if (cloudAt != 0 && takenAt == 0 && clouds.empty())
            takenAt = frame;
        if (takenAt != 0 && frame == takenAt + 1)
            heroineAfter = heroineOf(world).getState();
        if (frame == 1200 || (takenAt != 0 && frame == takenAt + 5))
            world.creditsRequested = 1;
    };
    play(kTombRoom);
    ASSERT_NE(killAt, 0);
    EXPECT_TRUE(dying);
    ASSERT_NE(cloudAt, 0) << "the cloud came";
    EXPECT_GE(cloudAt - killAt, 301 + 31) << "after the shaking and the explosions";
    EXPECT_EQ(cloudId, 6);
    ASSERT_NE(takenAt, 0) << "the lamp took it";
    EXPECT_LT(takenAt - cloudAt, 200);
    const SaveSlot& slot = SaveData::getCurrentSlot();
    EXPECT_TRUE(slot.isCursedBatDefeated(5));
    EXPECT_TRUE(slot.isCursedBatDefeated(6)) << "its magic collected";
    EXPECT_FALSE(slot.isCursedBatDefeated(9));
    EXPECT_EQ(heroineAfter, kTavessaState_ItemGet);
}
