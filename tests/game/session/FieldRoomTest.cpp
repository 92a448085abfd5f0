// The field's sample room, played in the real room loop with the island's own files:
// the scarecrows walk, vomit and throw pumpkins that burst into flames, the skull plant
// drops bones, and the heroine's blows clear the room.
#include "engine/Core/Volume.h"
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/Projectile.h"
#include "game/enemies/ScarecrowThrow.h"
#include "game/enemies/ScarecrowVomit.h"
#include "game/enemies/ScarecrowWalk.h"
#include "game/enemies/SkullPlant.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "tests/game/session/SampleRoomFixture.h"
#include "tools/make-sample-data/EffectArt.h"
#include "tools/make-sample-data/EnemyArt.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/ProjectileArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

constexpr const char* kFieldRoom = "LHI_FIELD";
// This is a cap, not a goal: both tests expect the room to end earlier.
constexpr int kFieldRoomFrames = 900;

class FieldRoomTest : public session_test::SampleRoomTest
{
protected:
    void SetUp() override
    {
        SampleRoomTest::SetUp();
        registerCreators();
        useSampleRoom(kFieldRoom, [](std::vector<sample_data::SampleFile>& shared) {
            sample_data::appendEnemyFiles(shared);
            sample_data::appendEffectFiles(shared);
            // The field foes' own files go in after the shared enemy and effect files.
            for (const sample_data::SampleFile& file : sample_data::fieldFoes().files)
                shared.push_back(file);
        });
    }

    // Once the room is shown and its volumes are in: true the first time.
    static bool spawnFieldOnce(World& world, bool& spawned)
    {
        // Returns false until the room is fully shown with no volume loading. After the one spawn
        // it returns false again, so the caller's block runs once.
        if (spawned || !Transition::isFullyVisible() || Zentrel::Volume::isAnyLoading())
            return false;
        spawned = true;
        // The room's tunables, as the island's "Global.cfg" has them, the vomit delay short.
        const std::string config =
            sample_data::fieldFoes().config + "scarecrow_vomitMin = 60\nscarecrow_vomitMax = 61\n";
        Global::loadConfigText(config.c_str(), config.size());
        // Every record with a creator spawns here, not only enemy types.
        for (const auto& record : world.getRecords())
            if (hasEntityCreator(record->entityType))
                record->spawn();
        return true;
    }
};

} // namespace

TEST_F(FieldRoomTest, TheScarecrowsWalkVomitAndThrowAndThePlantDropsBones)
{
    bool spawned = false;
    size_t walkers = 0, vomiters = 0, throwers = 0, plants = 0;
    float walkStartX = 0, walkFarthest = 0;
    bool cloudSeen = false, pumpkinSeen = false, plumeSeen = false, flameSeen = false, boneSeen = false;
    script = [&](World& world, int frame) {
        if (spawnFieldOnce(world, spawned))
        {
            walkers = all<ScarecrowWalk>(world).size();
            vomiters = all<ScarecrowVomit>(world).size();
            throwers = all<ScarecrowThrow>(world).size();
            plants = all<SkullPlant>(world).size();
            // The start x is taken only when there is exactly one walker. Otherwise it stays 0 and
            // the patrol distance is measured from x = 0.
            if (walkers == 1)
                walkStartX = all<ScarecrowWalk>(world)[0]->getPosition().x;
        }
        // This keeps the largest horizontal distance from the start over all frames, so a walker
        // that turned back still counts.
        for (ScarecrowWalk* walk : all<ScarecrowWalk>(world))
            walkFarthest = std::max(walkFarthest, std::fabs(walk->getPosition().x - walkStartX));
        for (Projectile* shot : all<Projectile>(world))
        {
            // A vomit cloud is a projectile whose own attack names the vomiter's type; a pumpkin
            // is told by its dynamic type.
            cloudSeen |= shot->getOwnAttack().attackerType == ScarecrowVomit::kEntityType;
            pumpkinSeen |= dynamic_cast<ScarecrowPumpkin*>(shot) != nullptr;
        }
        plumeSeen |= !all<ScarecrowFirePlume>(world).empty();
        // Flames and bones are both summons, told apart by the entity type they carry: the
        // thrower's or the plant's.
        for (EnemySummon* summon : all<EnemySummon>(world))
        {
            flameSeen |= summon->getEntityType() == ScarecrowThrow::kEntityType;
            boneSeen |= summon->getEntityType() == SkullPlant::kEntityType;
        }
        // The pumpkin is not part of this stop test, so it must be seen before the other sightings
        // complete.
        if (frame == kFieldRoomFrames || (cloudSeen && plumeSeen && flameSeen && boneSeen && walkFarthest > 1.0f))
            world.creditsRequested = 1;
    };
    play(kFieldRoom);
    ASSERT_TRUE(spawned);
    EXPECT_LT(worldFrame, kFieldRoomFrames);
    EXPECT_EQ(walkers, 1u);
    EXPECT_EQ(vomiters, 1u);
    EXPECT_EQ(throwers, 1u);
    EXPECT_EQ(plants, 1u);
    EXPECT_GT(walkFarthest, 1.0f) << "the walker patrols";
    EXPECT_TRUE(cloudSeen) << "the vomiter vomited";
    EXPECT_TRUE(pumpkinSeen);
    EXPECT_TRUE(plumeSeen) << "a pumpkin burst";
    EXPECT_TRUE(flameSeen);
    EXPECT_TRUE(boneSeen);
}

TEST_F(FieldRoomTest, TheHeroinesBlowsClearTheRoom)
{
    bool spawned = false;
    int struckAt = 0;
    size_t left = 99;
    script = [&](World& world, int frame) {
        if (spawnFieldOnce(world, spawned))
            struckAt = frame + 30;
        if (spawned && frame == struckAt)
        {
            // One blow of 100 damage is reused, with a fresh attack id for each victim.
            HitInfo blow{60, 100, 0, 0x2, 0, 0, {0.0f, 0.0f}, {0.5f, 0.5f}, 0, 0, -1};
            const auto strike = [&blow](Collidable* victim) {
                blow.attackId = Collidable::nextAttackId();
                victim->receiveHit(blow);
            };
            for (ScarecrowWalk* s : all<ScarecrowWalk>(world))
                strike(s);
            for (ScarecrowVomit* s : all<ScarecrowVomit>(world))
                strike(s);
            for (ScarecrowThrow* s : all<ScarecrowThrow>(world))
                strike(s);
            for (SkullPlant* s : all<SkullPlant>(world))
                strike(s);
        }
        // The count runs every frame after the blows, so the room ends only once every struck foe
        // is gone, not merely hit.
        if (spawned && frame > struckAt)
        {
            left = all<ScarecrowWalk>(world).size() + all<ScarecrowVomit>(world).size() +
                   all<ScarecrowThrow>(world).size() + all<SkullPlant>(world).size();
            if (left == 0)
                world.creditsRequested = 1;
        }
        // This cap makes EXPECT_LT fail if any foe outlasts it.
        if (frame == kFieldRoomFrames)
            world.creditsRequested = 1;
    };
    play(kFieldRoom);
    ASSERT_TRUE(spawned);
    EXPECT_EQ(left, 0u);
    EXPECT_LT(worldFrame, kFieldRoomFrames);
}
